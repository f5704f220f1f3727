#pragma once
// The harpoon table; it comes with the sea monsters. So far the look-up that rewards need:
// a harpoon's name, picture, damage and reach by id. Without an installed table no id is known.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"

namespace tdw {

struct HarpoonDefinition {
  std::string harpoonId;
  std::string displayName;
  std::string nameKey;
  std::string icon;
  // The flight's frame strip (resource paths) and its rate.
  std::vector<std::string> projectileFrames;
  float projectileAnimFps = 12;
  int32_t damage = 0;
  float range = 0;
};

class HarpoonDatabase {
 public:
  std::vector<HarpoonDefinition> harpoons;

  // The first definition with exactly this id; null when none.
  const HarpoonDefinition* Get(std::string_view harpoonId) const {
    for (const auto& h : harpoons)
      if (h.harpoonId == harpoonId) return &h;
    return nullptr;
  }
  static const HarpoonDatabase* Instance() { return InstalledTable<HarpoonDatabase>::Current(); }
  static void Install(engine::World& world, HarpoonDatabase table) {
    InstalledTable<HarpoonDatabase>::Install(world, std::move(table));
  }
};

}  // namespace tdw
