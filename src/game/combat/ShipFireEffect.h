#pragma once
// The fire visual under a ship. Its renderer switches its own visibility; the distance fade
// never switches it on and only scales its transparency. The effect itself comes with the
// combat visuals; this is what the fade reads of it.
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
};

}  // namespace tdw
