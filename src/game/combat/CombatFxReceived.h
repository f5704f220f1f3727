#pragma once
#include "game/common/GameMessages.h"

namespace tdw {

// Raised on a client for every combat visual message its handler receives, before the visual
// is staged (whether or not a spawner is there to stage it): the effect probe counts these.
struct CombatFxReceived {
  const CombatFxMessage& message;
};

}  // namespace tdw
