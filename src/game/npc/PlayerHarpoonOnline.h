#pragma once
// The player's harpoon against sea monsters; it comes with the sea monsters. So far: the
// selected harpoon and the auto-fire flag as plain state, the client's fire and stop requests
// (counted until the commands exist), the cooldown read-outs (no shot has a cooldown yet), the
// stock (none yet), stopping on the server, and the grant that rewards call, which refuses
// everything until the harpoon inventory exists.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "game/player/GrantCaller.h"

namespace tdw {

class PlayerHarpoonOnline : public engine::Component {
 public:
  std::string selectedHarpoonId;
  bool autoFiring = false;
  double nextFireTime = 0;
  int fireRequests = 0;
  int stopRequests = 0;
  int selectRequests = 0;

  // Clears harpoon auto-fire and its target and stops the fire loop.
  void StopHarpoonServer() { autoFiring = false; }
  bool ServerAddHarpoon(std::string_view /*harpoonId*/, int /*amount*/, std::string_view /*caller*/ = CallerMember(),
                        std::string_view /*callerFile*/ = CallerFile()) {
    return false;
  }
  int GetCount(std::string_view /*harpoonId*/) const { return 0; }
  void RequestFire() { ++fireRequests; }
  void RequestStop() { ++stopRequests; }
  // The owner's choice of harpoon (counted until the command exists).
  std::string lastSelectRequested;
  void SelectHarpoon(std::string_view harpoonId) { CmdSelectHarpoon(harpoonId); }
  void CmdSelectHarpoon(std::string_view harpoonId) {
    ++selectRequests;
    lastSelectRequested = harpoonId;
  }
  float GetCooldownFill01() const { return 0; }
  float GetCooldownRemaining() const { return 0; }
};

}  // namespace tdw
