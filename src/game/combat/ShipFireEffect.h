#pragma once
// The fire visual under a ship. Its renderer switches its own visibility; the distance fade
// never switches it on and only scales its transparency. The flames themselves come with
// the combat visuals; until then the calls the ship's stats make are recorded.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class ShipFireEffect : public engine::Component {
 public:
  // The effect's renderer; the component's own sprite renderer when not set.
  engine::Handle<render::SpriteRenderer> fireRenderer;
  render::SpriteRenderer* Renderer() const {
    if (auto* r = fireRenderer.Get()) return r;
    return GetComponent<render::SpriteRenderer>();
  }

  // The ship's health fraction changed (1 without hit points to have).
  void UpdateFireState(float healthFraction) {
    ++fireStateUpdates;
    lastHealthFraction = healthFraction;
  }
  // The ship sank: the flames go out.
  void StopFire() { ++fireStops; }

  int fireStateUpdates = 0;
  float lastHealthFraction = 1.0f;
  int fireStops = 0;
};

}  // namespace tdw
