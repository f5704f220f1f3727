/*
 * Connects the server's ranking store to the rest of the game through callbacks and event
 * subscriptions, and loads the tables that both sides need. Battle point code reaches the store
 * through two function slots on BattlePointFactors, while guild and sinking events reach it
 * through GameEvent. The callbacks look up RankingManagerOnline at the moment they run and leave
 * the store alone when there is none, so the manager need not exist yet when InstallServer runs.
 */
#include "game/ranking/RankingModule.h"

#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/BattlePointFactors.h"
#include "game/player/PlayerEvents.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/LeaderboardWebSync.h"
#include "game/ranking/RankDatabase.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/ServerRestartManager.h"

namespace tdw::RankingModule {

namespace {

// Picks the name to store with a ranking row. The profile's name wins unless it is only whitespace
// or is exactly "Player", which is also the default used below and so counts as no real name. In
// those cases, or without a profile, the saved name is read for the account.
std::string SnapshotName(const engine::GameObject& ship, int accountId) {
  const auto* profile = ship.GetComponent<PlayerShipProfileOnline>();
  if (profile) {
    const std::string& name = profile->playerName.Value();
    if (name.find_first_not_of(" \t\r\n") != std::string::npos && name != "Player") return name;
  }
  return PlayerSaveUtility::LoadString(accountId, "PlayerName", "Player");
}

// The player's standing as the ranking store keeps it; nothing while the values it reads
// are still loading, since a half-loaded snapshot would lower the stored rank points.
void PushSnapshot(const engine::GameObject& ship, int accountId) {
  const auto* counters = ship.GetComponent<PlayerRankingStatsOnline>();
  // The counters are required, while the stats and level components further down are optional: a
  // missing one is skipped and its values keep their defaults, but one that is present and still
  // loading stops the whole snapshot.
  if (!counters || !counters->IsRankingLoaded() || accountId < 1) return;
  const auto* stats = ship.GetComponent<PlayerStatsOnline>();
  if (stats && !stats->IsStatsLoaded()) return;
  const auto* level = ship.GetComponent<PlayerLevelOnline>();
  if (level && !level->IsLevelDataLoaded()) return;
  int64_t elite = 0, xp = 0;
  int32_t eliteLevel = 1;
  if (stats) {
    // The running total is preferred once it holds at least 1; otherwise the current value stands
    // in. With a total of 0 and 40 current points, 40 is stored. The xp below follows the same
    // rule.
    elite = stats->totalElitePoint >= 1 ? stats->totalElitePoint.Value() : stats->elitePoint.Value();
    eliteLevel = stats->eliteLevel;
    xp = stats->totalXp >= 1 ? stats->totalXp.Value() : stats->currentXp.Value();
  }
  // The higher of the two xp sources is kept: 500 from the stats and 800 from the level component
  // give 800.
  if (level) xp = std::max<int64_t>(xp, level->questXp.Value());
  if (auto* ranking = RankingManagerOnline::Instance())
    ranking->ServerSavePlayerSnapshot(accountId, SnapshotName(ship, accountId), xp, elite, counters->battlePoint,
                                      counters->npcDamageTotal, counters->playerDamageTotal, 0, eliteLevel,
                                      counters->towerDamageTotal, counters->monsterDamageTotal,
                                      counters->monsterKillsTotal);
  // Comes after the save, so the refresh follows the new snapshot. It also runs when there is no
  // ranking manager.
  if (auto* rank = ship.GetComponent<PlayerRankOnline>()) rank->ServerRefreshRank();
}

}  // namespace

void InstallServer(engine::World& world) {
  ListenToCombat(world);
  auto& factors = world.Service<BattlePointFactors>();
  factors.snapshot = PushSnapshot;
  factors.clashBoard = [](const engine::GameObject& ship, int accountId, int64_t amount) {
    // Asked on each call rather than once at install, so points earned while the event is off are
    // dropped and no reinstall is needed when it is switched on.
    if (!ClashEventSettings::Enabled()) return;
    if (auto* ranking = RankingManagerOnline::Instance())
      ranking->ServerAddClashBp(accountId, SnapshotName(ship, accountId), amount);
  };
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
  ServerRestartManager::EnsureSceneObject(world);
}


bool InstallShared(engine::World& world) {
  // Both tables are loaded before the results are combined. Putting the calls straight into the &&
  // would skip the battle-rank ladder whenever the tier table failed, and its own problems would
  // stay hidden.
  const bool tiers = RankDatabase::EnsureLoaded(world);
  const bool battleRanks = BattleRankDatabase::EnsureLoaded(world);
  return tiers && battleRanks;
}

}  // namespace tdw::RankingModule
