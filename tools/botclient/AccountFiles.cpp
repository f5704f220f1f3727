/*
 * Opens a headless engine world on the given data folder and stores account positions in it
 * through PlayerSaveUtility, under the session save's own keys. AtSea writes and flushes one
 * account; call Finish last and check its result, since only it waits for the disk.
 */
#include "botclient/AccountFiles.h"

#include <utility>

#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"

namespace tdw::bot {

engine::WorldOptions AccountFiles::Options(const std::filesystem::path& dataDir, std::string worldName) {
  engine::WorldOptions o;
  o.name = std::move(worldName);
  o.batchMode = o.noGraphics = true;
  o.persistentDataPath = dataDir;
  return o;
}

// scope_ takes world_, so world_ must stay declared first; destruction then runs scope_ before
// world_.
AccountFiles::AccountFiles(const std::filesystem::path& dataDir, std::string worldName)
    : world_(Options(dataDir, std::move(worldName))), scope_(world_) {}

void AccountFiles::AtSea(int account, int mapNumber, int mapLayer, engine::Vec2 at) {
  using Session = PlayerSessionSaveOnline;
  PlayerSaveUtility::SaveInt(account, Session::HasSaveKey, 1);
  PlayerSaveUtility::SaveInt(account, Session::MapNumKey, mapNumber);
  PlayerSaveUtility::SaveInt(account, Session::MapLayKey, mapLayer);
  PlayerSaveUtility::SaveFloat(account, Session::PosXKey, at.x);
  PlayerSaveUtility::SaveFloat(account, Session::PosYKey, at.y);
  PlayerSaveUtility::Flush(account);
}

bool AccountFiles::Finish(int timeoutMs) { return PlayerSaveUtility::FlushAllAndWait(timeoutMs); }

}  // namespace tdw::bot
