#pragma once
// The mojo deck's effect object under a ship, shown on every client while the mojo deck runs.
// It is moved down by half its sprite's height once, on first use, so it sits under the hull.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class MojoDeckVisual : public engine::Component {
 public:
  engine::Handle<engine::GameObject> effectObject;

  void SetActive(bool active) {
    auto* fx = effectObject.Get();
    if (!fx) return;
    if (!shifted_) {
      shifted_ = true;
      if (auto* r = fx->GetComponent<render::SpriteRenderer>(); r && r->sprite)
        fx->transform().localPosition.y -= r->sprite->worldSize().y * 0.5f;
    }
    fx->SetActive(active);
  }

 private:
  bool shifted_ = false;
};

}  // namespace tdw
