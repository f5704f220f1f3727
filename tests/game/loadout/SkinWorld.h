#pragma once
// The skin tests' world: the player world with the shipped skin catalogue and its pictures
// copied into the test's data folder, so every world loads them the way the boot does, and
// server ships of the template for an account, with their skins loaded or not.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

// The shipped catalogue and its pictures copied into the test's data folder, so every world
// loads them the way the boot does.
inline void CopyShippedSkins(const std::filesystem::path& res) {
  namespace fs = std::filesystem;
  const fs::path src = engine::SourceDataDir();
  fs::create_directories(res / "tables");
  fs::copy_file(src / ShipSkinDatabase::kFile, res / ShipSkinDatabase::kFile, fs::copy_options::overwrite_existing);
  for (const char* dir : {"Ships", "ChampionsLeague", "Effects"})
    fs::copy(src / dir, res / dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

inline void InstallSkins(engine::World& w) {
  TableErrors errors;
  auto table = ShipSkinDatabase::Load(w, errors);
  if (!table) throw std::runtime_error("the skin table does not load: " + (errors.empty() ? "" : errors.front()));
  ShipSkinDatabase::Install(w, std::move(*table));
}

class SkinWorld : public PlayerWorld {
 public:
  SkinWorld() {
    CopyShippedSkins(dir().path() / "res");
    InstallSkins(world());
  }
  void RestartWithSkins() {
    Restart();
    InstallSkins(world());
  }
  Client& Join(int account) {
    return AddClient(account, [](engine::World& w) { InstallSkins(w); });
  }
  // A server ship of the template for an account, its skins not loaded yet.
  PlayerShipSkinOnline* Ship(int account, int eliteLevel = 1) {
    auto* g = NewShip();
    Spawn(g, account);
    Part<PlayerStatsOnline>(g)->eliteLevel = eliteLevel;
    return test::Part<PlayerShipSkinOnline>(g);
  }
  PlayerShipSkinOnline* LoadedShip(int account, int eliteLevel = 1) {
    PlayerShipSkinOnline* s = Ship(account, eliteLevel);
    s->ServerLoadSkinNow();
    return s;
  }
};

}  // namespace tdw::test
