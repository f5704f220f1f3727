/*
 * Passes a typed line from the owning client to the server, which trims and limits it and keeps
 * just the latest one.
 */
#include "game/player/PlayerChatOnline.h"

#include "game/common/ServerGuard.h"
#include "game/player/PlayerIdentityOnline.h"
#include "util/Text.h"

namespace tdw {

void PlayerChatOnline::SendChatMessage(const std::string& text, int32_t channel) {
  if (!isLocalPlayer() && !isOwned()) return;
  CmdSendChat(text, channel);
}

void PlayerChatOnline::CmdSendChatBody(std::string text, int32_t channel) {
  if (!RequireServer(*this, "PlayerChatOnline", "CmdSendChat")) return;
  // The playerId stays 0 until a login is accepted, so earlier lines are dropped.
  if (auto* id = GetComponent<PlayerIdentityOnline>(); !id || id->playerId <= 0) return;
  std::u32string cps = util::DecodeUtf8(util::Trim(text));
  if (cps.empty()) return;
  // The limit counts code points, so the cut cannot split a UTF-8 sequence.
  if (cps.size() > MaxMessageChars) cps.resize(MaxMessageChars);
  lastReceivedText = util::EncodeUtf8(cps);
  lastReceivedChannel = channel;
}

}  // namespace tdw
