#pragma once
// The harpoon table (data/tables/harpoons.json): the kinds of harpoon a ship fires at sea
// monsters, with their damage, reach, cooldown, flight and look. The first record is the
// default harpoon a ship selects when it has none. Ids are exact, case included.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"

namespace tdw {

struct HarpoonDefinition {
  std::string harpoonId;
  std::string displayName;
  std::string nameKey;
  int32_t damage = 50;
  float range = 15;
  float cooldownSeconds = 3;
  // Resource paths of the pictures; the icon flies when there are no projectile frames.
  std::string icon;
  std::vector<std::string> projectileFrames;
  float projectileAnimFps = 12;
  float projectileFlyDuration = 0.8f;
  // The shooter's own sounds at launch and at the hit (empty: silent).
  std::string fireSound;
  std::string impactSound;
  int64_t buyPrice = 5000;
  int32_t stackSize = 50;
};

class HarpoonDatabase {
 public:
  static constexpr const char* kFile = "tables/harpoons.json";

  std::vector<HarpoonDefinition> harpoons;

  // The definition of exactly this id (a later record of a repeated id wins); null when none.
  const HarpoonDefinition* Get(std::string_view harpoonId) const {
    for (auto it = harpoons.rbegin(); it != harpoons.rend(); ++it)
      if (!it->harpoonId.empty() && it->harpoonId == harpoonId) return &*it;
    return nullptr;
  }
  // The default harpoon: the first record; null for an empty table.
  const HarpoonDefinition* Default() const { return harpoons.empty() ? nullptr : &harpoons.front(); }

  // {"harpoons":[{"harpoonId":..,"damage":..,...}]}; nothing when any record is faulty (each
  // fault reported), the table is empty or an id repeats.
  static std::optional<HarpoonDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static std::optional<HarpoonDatabase> Load(const engine::World& world, TableErrors& errors);

  static const HarpoonDatabase* Instance() { return InstalledTable<HarpoonDatabase>::Current(); }
  static void Install(engine::World& world, HarpoonDatabase table) {
    InstalledTable<HarpoonDatabase>::Install(world, std::move(table));
  }
};

}  // namespace tdw
