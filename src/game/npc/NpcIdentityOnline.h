#pragma once
#include <string>
// The identity of a computer ship. So far only what interest management reads: whether
// the ship belongs to the hunt event, whose ships are seen map-wide on the hunt map.
#include "engine/Component.h"

namespace tdw {

class NpcIdentityOnline : public engine::Component {
 public:
  // Set on the admiral of the hunt event; cleared on the ships the bonus-map waves place.
  bool isEventNpc = false;
  // The ship's shown name (credited when it sinks a player).
  std::string npcName;
  // Network time until which a smoke bomb hides the ship (remote smoothing pins it then).
  double smokeEndTime = 0;
};

}  // namespace tdw
