#pragma once
// What the winter gift calls tell the client's views (ViewEvent), as the server sent them:
// the carrier's gift notices, an award notice, the points just earned over a carrying ship.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// TargetGiftText: kind 0 picked up (arg: points a minute), 1 lost, 2 left the bracket's maps
// (arg: the bracket).
struct WinterGiftTextReceived {
  int kind = 0;
  int arg = 0;
};
// TargetGiftWon: "rank:bracket:piece given:pieces owned".
struct WinterGiftWonReceived {
  std::string notice;
};
// RpcGiftPoints: the points over the ship of that network id.
struct WinterGiftPointsReceived {
  uint32_t holderNetId = 0;
  int points = 0;
};
// An award line for the logbook that no notice panel took (a shown notice enters the logbook
// by itself, so the line is written once either way).
struct WinterGiftWonLogged {
  std::string line;
};

}  // namespace tdw
