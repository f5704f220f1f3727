#pragma once
// The minimum player level of each map (the map gates). One per world; the table itself
// comes with the levels subsystem, so far it holds what the scene or a test puts in it.
#include <map>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class MapLevelRequirementDatabase : public engine::Component,
                                    public engine::WorldSingleton<MapLevelRequirementDatabase> {
 public:
  // Map number -> minimum level; maps not listed have none.
  std::map<int, int> requiredLevels;

  int GetRequiredLevel(int mapNumber) const {
    auto it = requiredLevels.find(mapNumber);
    return it == requiredLevels.end() ? 0 : it->second;
  }

 protected:
  void Awake() override { world().SetSingleton<MapLevelRequirementDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<MapLevelRequirementDatabase>(this); }
};

}  // namespace tdw
