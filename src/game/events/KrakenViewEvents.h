#pragma once
// What the kraken event's client calls tell the views (ViewEvent): the poison animation of a
// tick over a ship, and the final countdown before the kraken map closes.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class KrakenEventManager;

// A poison tick landed on a ship in view: its frame animation plays over the ship with the
// manager's frames and rate.
struct KrakenPoisonAnimationStarted {
  engine::GameObject& ship;
  KrakenEventManager& manager;
};
// The kraken map closes in `seconds`; `format` holds the text with {0} for the seconds.
struct KrakenFinalCountdownShown {
  int seconds = 0;
  std::string format;
};
struct KrakenFinalCountdownHidden {};

}  // namespace tdw
