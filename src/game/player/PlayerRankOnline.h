#pragma once
// The player's daily rank tier; it comes with the rankings. So far the rank id as plain state
// (0: none), the rank table with each rank's old and new icon, the icon-set preference and its
// change event, and the lookup of the current rank.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"

namespace tdw {

struct RankDefinition {
  static constexpr const char* IconSetPref = "RankIconSet_New";
  int rankId = 0;
  std::string oldIcon;  // picture paths
  std::string newIcon;
  // The picture shown: the new icon when the icon-set preference (default new) selects it and
  // one is assigned, else the old one.
  const std::string& Icon(engine::World& world) const {
    const bool useNew = world.prefs().GetInt(IconSetPref, 1) != 0;
    return useNew && !newIcon.empty() ? newIcon : oldIcon;
  }
};

// The icon-set preference changed: every rank icon redraws.
struct RankIconSetChanged {};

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
  // Stores the preference and tells the icons.
  static void SetIconSet(engine::World& world, bool useNew) {
    world.prefs().SetInt(RankDefinition::IconSetPref, useNew ? 1 : 0);
    ViewEvent<RankIconSetChanged>::Raise(world, {});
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
