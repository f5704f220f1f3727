#pragma once
// Holds the deck-mark object in its place under the ship: after every frame's updates it
// puts the object back at `localOffset` with no rotation and a scale of 0.01, whatever the
// ship's sprite did to it. Idle on the headless server.
#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw {

class DeckVisualLock : public engine::Component {
 public:
  static constexpr float LockedScale = 0.01f;
  engine::Vec3 localOffset{0, -0.5f, 0};

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace tdw
