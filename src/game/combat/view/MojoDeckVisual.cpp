#include "game/combat/view/MojoDeckVisual.h"

#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void MojoDeckVisual::ShiftOnce() {
  auto* deck = deckEffectObject.Get();
  // Not wired yet: nothing to try, so the attempt is not used up.
  if (!deck || shifted_) return;
  shifted_ = true;
  if (auto* r = deck->GetComponent<render::SpriteRenderer>(); r && r->sprite) {
    engine::Vec3& p = deck->transform().localPosition;
    p.y -= DownShiftOfHeight * r->sprite->worldSize().y * deck->transform().localScale.y;
  }
}

void MojoDeckVisual::SetActive(bool active) {
  ShiftOnce();
  if (auto* deck = deckEffectObject.Get()) deck->SetActive(active);
}

}  // namespace tdw
