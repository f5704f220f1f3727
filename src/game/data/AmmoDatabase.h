#pragma once
// The ammunition table; it comes with cannon combat. So far only the look-up that the salvo
// range factor needs: whether the selected ammunition heals.
#include <string>
#include <string_view>
#include <vector>

#include "game/data/InstalledTable.h"

namespace tdw {

struct AmmoDefinition {
  std::string ammoId;
  std::string displayName;
  std::string nameKey;
  std::string icon;
  int damagePerCannon = 0;
  bool isHealAmmo = false;
};

class AmmoDatabase {
 public:
  std::vector<AmmoDefinition> allAmmos;

  // The first definition with exactly this id; null when none.
  const AmmoDefinition* GetAmmo(std::string_view ammoId) const {
    for (const auto& a : allAmmos)
      if (a.ammoId == ammoId) return &a;
    return nullptr;
  }
  static const AmmoDatabase* Instance() { return InstalledTable<AmmoDatabase>::Current(); }
  static void Install(engine::World& world, AmmoDatabase table) {
    InstalledTable<AmmoDatabase>::Install(world, std::move(table));
  }
};

}  // namespace tdw
