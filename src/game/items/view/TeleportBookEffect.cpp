/*
 * Every late update compares the ship's channeling flag with what is on screen and acts on the
 * difference. The first channel builds one child sprite, and later ones only switch that object on
 * and off and restart its frames. While shown, the sprite copies the hull's visibility and alpha
 * and steps through the book's pictures. The item search runs first in the frame because both
 * building and the pictures depend on it.
 */
#include "game/items/view/TeleportBookEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "render/Material.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void TeleportBookEffect::Awake() {
  inventory_ = GetComponent<PlayerItemInventoryOnline>();
  shipRenderer_ = FindShipRenderer(gameObject());
}

// Once, as soon as the table is there.
void TeleportBookEffect::FindItem() {
  // A search that finds no teleport book is not repeated either, so item_ can stay null for good
  // and each use has to test it.
  if (itemSearched_ || !ItemDatabase::Instance()) return;
  itemSearched_ = true;
  item_ = FirstItemWith([](const UsableItemDefinition& d) { return d.isTeleportBook; });
  if (item_) frames_ = CombatPictures(item_->iconFrames);
}

void TeleportBookEffect::Build() {
  auto* ship = shipRenderer_.Get();
  engine::GameObject* g = world().CreateObject("TeleportBookFx", &gameObject());
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  if (ship) {
    sr->sortingLayer = ship->sortingLayer;
    sr->sortingOrder = ship->sortingOrder - 4;  // under the ship
  }
  std::shared_ptr<render::Material> mat;
  if (item_ && !item_->teleportEffectMaterial.empty()) mat = render::Material::Load(world(), item_->teleportEffectMaterial);
  // With no item, no material name or a failed load, the sprite borrows the hull's material.
  sr->material = mat ? mat : (ship ? ship->material : nullptr);
  if (item_) {
    g->transform().localPosition = {item_->teleportEffectOffset.x, item_->teleportEffectOffset.y, 0};
    // The floor keeps a zero or negative scale from collapsing or mirroring the sprite: 0 becomes
    // 0.01.
    const float s = std::max(item_->teleportEffectScale, 0.01f);
    g->transform().localScale = {s, s, s};
    const ItemColor& c = item_->teleportEffectColor;
    sr->color = {c.r, c.g, c.b, c.a};
  }
  fxRenderer_ = sr;
}

void TeleportBookEffect::LateUpdate() {
  FindItem();
  auto* inv = inventory_.Get();
  if (!inv) {
    if (shown_) {
      shown_ = false;
      if (auto* fx = fxRenderer_.Get()) fx->gameObject().SetActive(false);
    }
    return;
  }
  const bool channel = inv->teleportBookChanneling;
  if (channel != shown_) {
    shown_ = channel;
    if (shown_) {
      if (!fxRenderer_) Build();
      // Starting over here makes each channel begin at the first picture, not where the last one
      // broke off.
      frameTimer_ = 0;
      frameIndex_ = 0;
      if (!frames_.empty() && frames_.front()) fxRenderer_->sprite = frames_.front();
    }
    if (auto* fx = fxRenderer_.Get()) fx->gameObject().SetActive(shown_);
  }
  auto* fx = fxRenderer_.Get();
  if (!shown_ || !fx) return;
  auto* ship = shipRenderer_.Get();
  const bool visible = ship && RendererShown(ship);
  // Only the renderer is switched, not the object, so the frames below keep stepping while the
  // hull is hidden.
  if (fx->enabled() != visible) fx->SetEnabled(visible);
  if (visible) {
    // The two alphas multiply: 0.8 on the item and 0.5 on the hull give 0.4. Differences up to
    // 0.004 are not written.
    const float alpha = (item_ ? item_->teleportEffectColor.a : 1.0f) * ship->color.a;
    if (std::fabs(fx->color.a - alpha) > 0.004f) fx->color.a = alpha;
  }
  // At least one frame a second, which also keeps a rate of 0 out of the division below.
  const float rate = std::max(item_ ? item_->iconFrameRate : 1.0f, 1.0f);
  if (frames_.size() > 1 &&
      StepFrameLoop(frameTimer_, frameIndex_, static_cast<int>(frames_.size()), world().time().deltaTime, 1.0f / rate))
    if (const auto& f = frames_[static_cast<size_t>(frameIndex_)]) fx->sprite = f;
}

void TeleportBookEffect::OnDestroy() {
  if (auto* fx = fxRenderer_.Get()) world().Destroy(&fx->gameObject());
}

}  // namespace tdw
