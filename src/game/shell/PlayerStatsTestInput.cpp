/*
 * Turns two key presses on a client into commands that change the stats component of the same
 * object on the server. Update runs its cheap tests first and looks up components only on a frame
 * with a new key press. Each command body asks ServerSenderIsAdmin before it uses stats_, so the
 * server does not rely on the client's own check.
 */
#include "game/shell/PlayerStatsTestInput.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/InputBlocker.h"
#include "render/Input.h"

namespace tdw {

void PlayerStatsTestInput::Awake() {
  stats_ = GetComponent<PlayerStatsOnline>();
  admin_ = GetComponent<AdminSystem>();
}

void PlayerStatsTestInput::FindParts() {
  if (!stats_) stats_ = GetComponent<PlayerStatsOnline>();
  if (!admin_) admin_ = GetComponent<AdminSystem>();
}

void PlayerStatsTestInput::Update() {
  // Keys are a client's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!isLocalPlayer() || InputBlocker::IsTypingIn(world())) return;
  auto& input = render::Input::Of(world());
  if (!input.anyKeyDown()) return;
  FindParts();
  if (!admin_ || !admin_->IsAdmin()) return;
  if (input.GetKeyDown(render::Key::H)) CmdTestDamage();
  if (input.GetKeyDown(render::Key::J)) CmdTestXp();
}

// True means server side, stats_ found and an administrator's role, so callers use stats_ without
// a null check. Missing stats fail silently; a missing admin_ counts as no role and is logged.
bool PlayerStatsTestInput::ServerSenderIsAdmin(const char* op) {
  if (!isServer()) return false;
  FindParts();
  if (!stats_) return false;
  if (admin_ && admin_->IsAdmin()) return true;
  engine::Log::Warning("[PlayerStatsTestInput] {}: yetkisiz istek reddedildi", op);
  return false;
}

void PlayerStatsTestInput::CmdTestDamageBody() {
  if (ServerSenderIsAdmin("CmdTestDamage")) stats_->ServerTakeDamage(TestDamage);
}

void PlayerStatsTestInput::CmdTestXpBody() {
  if (ServerSenderIsAdmin("CmdTestXp")) stats_->ServerAddXp(TestXp, true);
}

}  // namespace tdw
