#pragma once
// A lit candle's zone on the sea; it comes with the candle zones. So far it only keeps the
// lifetime its candle item gave it.
#include "engine/Component.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class CandleZoneOnline : public engine::Component {
 public:
  float lifetimeSeconds = 0;
  bool started = false;
  void ServerInit(float durationSeconds) {
    lifetimeSeconds = durationSeconds;
    started = true;
  }
  // Experience raised by the zones covering the player; no zone applies a bonus yet, so the
  // amount passes unchanged.
  static int ApplyXpBonus(const engine::GameObject* /*player*/, int xp) { return xp; }
};

}  // namespace tdw
