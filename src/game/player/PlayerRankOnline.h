#pragma once
// The player's daily rank tier; it comes with the rankings. So far the rank id as plain state
// (0: none), the rank table (RankDefinition) and the lookup of the current rank.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/player/RankDefinition.h"

namespace tdw {

class RankDatabase {
 public:
  std::vector<RankDefinition> ranks;
  const RankDefinition* GetRankById(int id) const {
    for (const auto& r : ranks)
      if (r.rankId == id) return &r;
    return nullptr;
  }
  static const RankDatabase* Instance() { return InstalledTable<RankDatabase>::Current(); }
  static void Install(engine::World& world, RankDatabase table) {
    InstalledTable<RankDatabase>::Install(world, std::move(table));
  }
};

class PlayerRankOnline : public engine::Component {
 public:
  int32_t rankId = 0;
  const RankDefinition* GetCurrentRank() const {
    const RankDatabase* db = RankDatabase::Instance();
    return db ? db->GetRankById(rankId) : nullptr;
  }
};

}  // namespace tdw
