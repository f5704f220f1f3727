/*
 * Draws a ship's health by scaling, shifting and recolouring the fill. One subscription per world
 * passes each event's fraction to the bar on that ship. Show derives every shape from the captured
 * full-health one, never from the last one drawn, so shrinking does not build up.
 */
#include "game/player/view/PlayerHpBarView.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/HitPointBar.h"
#include "game/player/ShipLookEvents.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
struct HpBarListener {
  ViewSubscription shown;
};
}  // namespace

void PlayerHpBarView::ListenIn(engine::World& world) {
  auto& l = world.Service<HpBarListener>();
  // Each waking bar calls this; a second subscription would redraw for the same event.
  if (l.shown.Active()) return;
  l.shown = ViewEvent<ShipHpBarShown>::Subscribe(world, [](const ShipHpBarShown& e) {
    if (auto* bar = e.ship ? e.ship->GetComponent<PlayerHpBarView>() : nullptr) bar->Show(e.fraction);
  });
}

void PlayerHpBarView::Awake() { ListenIn(world()); }

void PlayerHpBarView::Capture() {
  if (captured_) return;
  auto* f = fill.Get();
  if (!f) return;
  // Set only once a fill exists, so a bar without one tries again on the next Show.
  captured_ = true;
  fullScale = f->transform().localScale;
  fullLocalPos = f->transform().localPosition;
  if (auto* r = fillRenderer.Get(); r && r->sprite && r->sprite->rect().width > 0) fillPivotX = r->sprite->pivot().x;
}

void PlayerHpBarView::Show(float a) {
  Capture();
  auto* f = fill.Get();
  if (!f) return;
  f->transform().localScale = HitPointBar::FillScale(fullScale, a);
  f->transform().localPosition = HitPointBar::FillPosition(fullLocalPos, fullScale, a, fillPivotX);
  if (auto* r = fillRenderer.Get()) r->color = HitPointBar::Colour(a, highColor, mediumColor, lowColor);
}

}  // namespace tdw
