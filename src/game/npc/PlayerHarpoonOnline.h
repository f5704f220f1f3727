#pragma once
// The player's harpoon against sea monsters; it comes with the sea monsters. So far: whether
// its auto-fire runs and stopping it, and the grant that rewards call, which refuses
// everything until the harpoon inventory exists.
#include <string_view>

#include "engine/Component.h"
#include "game/player/GrantCaller.h"

namespace tdw {

class PlayerHarpoonOnline : public engine::Component {
 public:
  bool autoFiring = false;
  // Clears harpoon auto-fire and its target and stops the fire loop.
  void StopHarpoonServer() { autoFiring = false; }
  bool ServerAddHarpoon(std::string_view /*harpoonId*/, int /*amount*/, std::string_view /*caller*/ = CallerMember(),
                        std::string_view /*callerFile*/ = CallerFile()) {
    return false;
  }
};

}  // namespace tdw
