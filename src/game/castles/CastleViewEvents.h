#pragma once
// What the castle component tells the client's views: the castle panel is made when the local
// player starts and redraws when a list or an answer changes; the lookout's vision takes the
// castles' vision percent.
#include "game/common/ViewEvent.h"

namespace tdw {

// The local player started: the castle panel is made (once).
struct CastleLocalPlayerStarted {};

// The local player's castle lists changed or a result key arrived: the panel redraws.
struct CastlePanelDirty {};

// The local ship's castle vision bonus in percent of its base distance (0 when it stops).
struct CastleVisionChanged {
  float percent = 0;
};

}  // namespace tdw
