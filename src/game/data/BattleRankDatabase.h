#pragma once
// The battle ranks a player climbs with battle points: each rank needs a number of points.
// The table comes with the rankings; the action bar asks which rank a count reaches and which
// is next. Without an installed table there are no ranks.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/InstalledTable.h"

namespace tdw {

struct BattleRankDefinition {
  int rankId = 0;
  std::string displayName;
  int64_t requiredPoints = 0;
  std::string icon;
};

class BattleRankDatabase {
 public:
  std::vector<BattleRankDefinition> ranks;

  // The rank with the smallest requirement above the points; none at the top.
  const BattleRankDefinition* GetNextRank(int64_t points) const {
    const BattleRankDefinition* best = nullptr;
    for (const auto& r : ranks)
      if (r.requiredPoints > points && (!best || r.requiredPoints < best->requiredPoints)) best = &r;
    return best;
  }
  // The rank with the highest positive requirement the points reach; none below the first.
  const BattleRankDefinition* GetRankByPoint(int64_t points) const {
    const BattleRankDefinition* best = nullptr;
    for (const auto& r : ranks)
      if (r.requiredPoints > 0 && r.requiredPoints <= points && (!best || r.requiredPoints > best->requiredPoints))
        best = &r;
    return best;
  }
  const BattleRankDefinition* GetRankById(int rankId) const {
    for (const auto& r : ranks)
      if (r.rankId == rankId) return &r;
    return nullptr;
  }
  static const BattleRankDatabase* Instance() { return InstalledTable<BattleRankDatabase>::Current(); }
  static void Install(engine::World& world, BattleRankDatabase table) {
    InstalledTable<BattleRankDatabase>::Install(world, std::move(table));
  }
};

}  // namespace tdw
