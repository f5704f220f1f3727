#pragma once
// The server's event answers for the admin panel, raised on the staff member's client: the
// events list, the invaders raid's status and the clash event's status with its multipliers.
#include <cstdint>
#include <string>
#include <vector>

namespace tdw {

// One entry per event in the server's order; seconds left -1 for an event without an end.
struct AdminEventsShown {
  std::vector<std::string> keys;
  std::vector<bool> active;
  std::vector<float> secondsLeft;
};
// The day counts from 1; off: an empty name and day 0.
struct AdminInvadersStatusShown {
  bool on = false;
  std::string shipName;
  int32_t day = 0;
};
// One entry per damage ammunition in catalogue order; 1 where no multiplier is stored.
struct AdminClashStatusShown {
  bool enabled = false;
  std::vector<std::string> ammoIds, ammoNames;
  std::vector<float> npcMults, playerMults;
};

}  // namespace tdw
