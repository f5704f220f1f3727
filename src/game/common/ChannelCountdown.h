#pragma once
// The countdown shown while a channel runs on the own ship (a safe-haven entry, a teleport
// or bonus-map channel, a queue): the subsystem that runs it raises these on its client; the
// countdown panel subscribes.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

struct ChannelCountdownShown {
  int seconds = 0;
  std::string format;        // "{0}" stands for the seconds; empty takes the panel's localised default
  bool cancellable = true;   // the leave button turns into its cancel button while it shows
};

struct ChannelCountdownUpdated {
  int seconds = 0;
};

struct ChannelCountdownHidden {};

}  // namespace tdw
