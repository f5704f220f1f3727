/*
 * Connects invites to a world: the settings are loaded early, and on the server the level event is
 * passed on to the qualification check.
 */
#include "game/invite/InviteModule.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/invite/InviteDatabase.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/level/LevelEvents.h"

namespace tdw::InviteModule {
namespace {
void LoadSettings(engine::World& world) {
  // A failed load is only logged, and the subscriptions are still made, because later uses call
  // Load again.
  if (!InviteDatabase::Load(world))
    engine::Log::Warning("[Invite] {} okunamadı: davet kodları hazır değil.", InviteDatabase::kFile);
}
}  // namespace

void InstallServer(engine::World& world) {
  LoadSettings(world);
  ListenToPlayer(world);
  GameEvent<LevelReached>::Subscribe(
      world, [](const LevelReached& e) { PlayerInviteOnline::ServerOnLevelUp(e.player, e.level); });
}

void InstallClientScene(engine::World& world) { LoadSettings(world); }

}  // namespace tdw::InviteModule
