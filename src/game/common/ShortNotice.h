#pragma once
// A short line for the player's notice area (the reward message line): refusals, rewards,
// cancelled entries. Every subsystem that tells its own player something raises this one
// event on the client; the notice panel subscribes.
//
//   ViewEvent<ShortNotice>::Raise(world(), {text});
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

struct ShortNotice {
  std::string text;  // shown as it stands, already localised
};

}  // namespace tdw
