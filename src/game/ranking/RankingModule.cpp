#include "game/ranking/RankingModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/player/PlayerEvents.h"
#include "game/ranking/LeaderboardWebSync.h"
#include "game/ranking/RankDatabase.h"
#include "game/ranking/RankingManagerOnline.h"

namespace tdw::RankingModule {

void InstallServer(engine::World& world) {
  ListenToCombat(world);
  // Counted only where the ranking manager runs.
  GameEvent<GuildDisbanded>::Subscribe(world, [](const GuildDisbanded& e) {
    if (auto* ranking = RankingManagerOnline::Instance()) ranking->ServerRemoveGuildSnapshot(e.guildId);
  });
  GameEvent<GuildRenamed>::Subscribe(world, [](const GuildRenamed&) {
    if (auto* ranking = RankingManagerOnline::Instance()) ranking->ServerUpdateGuildXpTotals();
  });
  GameEvent<PlayerShipKilledPlayer>::Subscribe(world, [](const PlayerShipKilledPlayer& e) {
    if (auto* ranking = RankingManagerOnline::Instance()) ranking->ServerAddSunkKill(e.killerAccountId, e.killerName);
  });
}

void InstallServerObjects(engine::World& world) {
  engine::World::Scope scope(world);
  RankingManagerOnline::EnsureSceneObject(world);
  LeaderboardWebSync::EnsureSceneObject(world);
}

bool InstallShared(engine::World& world) { return RankDatabase::EnsureLoaded(world); }

}  // namespace tdw::RankingModule
