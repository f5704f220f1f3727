#pragma once
// A guild island in the scene, under its map's "Map_N_L" object: its id and map (fixed from
// the parent's name as it wakes), the twelve tower slot anchors and a mirror of its slot
// table. An island whose picture is named "obsidanguild..." has a sea channel cut through its
// shape as it wakes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/guild/IslandRules.h"

namespace tdw {

// Where the tower of one slot stands.
class IslandTowerSlot : public engine::Component {
 public:
  int32_t slotIndex = 0;
};

class IslandRuntime : public engine::Component {
 public:
  static constexpr std::string_view ChannelSpritePrefix = "obsidanguild";

  int32_t islandId = 0, mapNumber = 0, mapLayer = 0;
  // The island picture's sprite name (the client draws it).
  std::string spriteName;
  std::vector<IslandSlotData> slotData;
  std::vector<engine::Handle<IslandTowerSlot>> slots;

  IslandTowerSlot* GetSlot(int slotIndex) const;
  // Takes id and map from the parent's name when it is "Map_N_L"; true when they changed.
  bool FixIdFromMap();
  // Cuts the channel through the island's collider paths; true when a path changed.
  bool ApplyChannelFix();

 protected:
  void Awake() override {
    FixIdFromMap();
    ApplyChannelFix();
  }
};

}  // namespace tdw
