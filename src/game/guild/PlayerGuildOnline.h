#pragma once
// The player's guild membership (0 or below: no guild).
#include "engine/Component.h"

namespace tdw {

class PlayerGuildOnline : public engine::Component {
 public:
  int guildId = 0;
};

}  // namespace tdw
