#pragma once
// What the winter event's client calls tell the views (ViewEvent), beside the notices, which
// go out as ShortNotice, and the manager's own record and gift events.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// Gift points just earned by the carrier of the networked object `netId`: they float over it.
struct WinterGiftPointsShown {
  uint32_t netId = 0;
  int points = 0;
};

// An award line for the logbook that no notice panel took (a shown notice enters the logbook
// by itself, so the line is written once either way).
struct WinterGiftWonLogged {
  std::string line;
};

}  // namespace tdw
