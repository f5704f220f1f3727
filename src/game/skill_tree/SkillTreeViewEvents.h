#pragma once
// What the skill tree component tells the client's views: the skill tree panel reloads the
// learned levels and points from the local player's component, and drops its unsaved levels
// after a reset.
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerSkillTreeOnline;

// The local player's skill tree changed, or an answer of the server arrived.
struct SkillTreeStateChanged {
  const PlayerSkillTreeOnline* tree = nullptr;
};

// A reset went through: the panel's local levels are void.
struct SkillTreeSkillsReset {};

}  // namespace tdw
