#pragma once
// The staff event switch: one entry for every event key. The clash event has its own setting,
// the champions, invaders and winter events are switched by their own managers, and every
// other key goes to the event switchboard; the key's calendar end is cleared with the switch.
#include <string>
#include <string_view>

namespace tdw {

class AdminEvents {
 public:
  // The reply for staff: the started/stopped line, then the switchboard's failure text on a
  // line of its own; a reply beginning with "!" is a failure.
  static std::string ServerSet(std::string_view key, bool on);
  // The name staff see for a key.
  static std::string DisplayName(std::string_view key);
};

}  // namespace tdw
