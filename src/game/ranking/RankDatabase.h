#pragma once
// The table of daily rank tiers, lowest first and highest last, loaded from
// "tables/ranks.json" on both sides and checked: every tier id of the daily tiers (11..19)
// once, each with a name and an old icon (the new one may be empty: the old one then shows).
#include <optional>
#include <string>
#include <vector>

#include "game/data/TableReader.h"
#include "game/ranking/RankDefinition.h"

namespace tdw {

namespace engine {
class World;
}

class RankDatabase {
 public:
  static constexpr const char* kFile = "tables/ranks.json";
  std::vector<RankDefinition> ranks;

  const RankDefinition* GetRankById(int rankId) const;
  const RankDefinition* GetLowestRank() const { return ranks.empty() ? nullptr : &ranks.front(); }
  const RankDefinition* GetHighestRank() const { return ranks.empty() ? nullptr : &ranks.back(); }

  static const RankDatabase* Instance();
  static void Install(engine::World& world, RankDatabase table);
  static std::optional<RankDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Loads the shipped table into the world; false, with every fault logged, when it is broken.
  static bool EnsureLoaded(engine::World& world);
};

}  // namespace tdw
