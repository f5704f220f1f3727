#pragma once
// The battle ranks a player climbs with battle points: each rank is reached at a number of
// points and pays a one-time reward when first reached. The ladder is loaded from
// "tables/battle_ranks.json" on both sides and checked: ids consecutive from 1, names, rising
// requirements, no negative rewards, extras of the four kinds. The ship panel, the bottom bar
// and the icon over ships look ranks up here too; a world without the table has no ranks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/TableReader.h"
#include "game/market/StarterPackDefinition.h"

namespace tdw {

namespace engine {
class World;
}

struct BattleRankDefinition {
  int32_t rankId = 0;
  std::string rankName;
  // A rank of 0 or less is never reached by points.
  int64_t requiredBattlePoint = 0;
  std::string icon;
  int64_t rewardGold = 0;
  int64_t rewardPearl = 0;
  int32_t rewardMojo = 0;
  // A special ship design unlocked once; 0 or less: none.
  int32_t rewardSpecialSkinId = 0;
  std::vector<StarterPackExtraReward> extraRewards;
  // Localisation key of the name (the client shows the name in the player's language).
  std::string nameKey;
};

class BattleRankDatabase {
 public:
  static constexpr const char* kFile = "tables/battle_ranks.json";
  std::vector<BattleRankDefinition> ranks;

  // Among ranks with a positive requirement the points reach, the one with the highest
  // requirement (the earlier on equal ones); none below every positive requirement.
  const BattleRankDefinition* GetRankByPoint(int64_t points) const {
    const BattleRankDefinition* best = nullptr;
    for (const auto& r : ranks)
      if (r.requiredBattlePoint > 0 && r.requiredBattlePoint <= points &&
          (!best || r.requiredBattlePoint > best->requiredBattlePoint))
        best = &r;
    return best;
  }
  // The rank with the lowest requirement above the points (the earlier on equal ones); none at
  // the top.
  const BattleRankDefinition* GetNextRank(int64_t points) const {
    const BattleRankDefinition* best = nullptr;
    for (const auto& r : ranks)
      if (r.requiredBattlePoint > points && (!best || r.requiredBattlePoint < best->requiredBattlePoint)) best = &r;
    return best;
  }
  const BattleRankDefinition* GetRankById(int32_t rankId) const {
    for (const auto& r : ranks)
      if (r.rankId == rankId) return &r;
    return nullptr;
  }

  static const BattleRankDatabase* Instance();
  static void Install(engine::World& world, BattleRankDatabase table);
  static std::optional<BattleRankDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Loads the shipped ladder into the world; false, with every fault logged, when it is broken.
  static bool EnsureLoaded(engine::World& world);
};

}  // namespace tdw
