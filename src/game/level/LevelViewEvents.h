#pragma once
// What the level component tells the client's views. The bottom bar, the ship panel and the
// quest panel show the local player's level and quest XP; the world map redraws its level
// overlays; the notice line shows the novice notices.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// The local player's level values changed (required < 1: no further level, shown as "MAX").
struct LevelInfoShown {
  int32_t level = 1;
  int32_t questXp = 0;
  int32_t required = 0;
};

// A player's level changed: the world map's level overlays are out of date.
struct LevelOverlaysChanged {};

// A novice status notice of kind 1..4 (lost, restored, restore soon, ended).
struct NoviceStatusShown {
  int32_t kind = 0;
};

// The attacked ship is a protected novice (an empty name when it has no profile).
struct NoviceTargetProtectedShown {
  std::string targetName;
};

}  // namespace tdw
