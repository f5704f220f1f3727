#pragma once
// The server's ranking tables; they come with the rankings. So far it counts the player
// ships each account sank, in memory.
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class RankingManagerOnline : public engine::Component, public engine::WorldSingleton<RankingManagerOnline> {
 public:
  std::unordered_map<int, int64_t> sunkKills;
  // The clash battle-point board ends (its archive comes with the rankings); counted so far.
  int clashBoardsEnded = 0;
  void ServerOnClashEnded() { ++clashBoardsEnded; }
  void ServerAddSunkKill(int accountId, std::string_view /*playerName*/) {
    if (accountId > 0) ++sunkKills[accountId];
  }
  // A dissolved guild leaves the guild ranking. The guild ranking comes with the rankings;
  // so far there is nothing to forget.
  void ServerRemoveGuildSnapshot(int /*guildId*/) {}
  // The guild totals are recomputed (a guild's name changed); counted until the guild ranking
  // comes with the rankings.
  int guildTotalsUpdates = 0;
  void ServerUpdateGuildXpTotals() { ++guildTotalsUpdates; }

 protected:
  void Awake() override { world().SetSingleton(this); }
  void OnDestroy() override { world().ClearSingleton(this); }
};

}  // namespace tdw
