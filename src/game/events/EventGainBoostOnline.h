#pragma once
// Experience and elite boosts of running world events. No event runs yet, so no boost
// applies and amounts pass unchanged.
#include "engine/Component.h"

namespace tdw {

class EventGainBoostOnline : public engine::Component {
 public:
  static int BoostXp(int amount, const engine::Component* /*player*/) { return amount; }
  static int BoostElite(int amount, const engine::Component* /*player*/) { return amount; }
};

}  // namespace tdw
