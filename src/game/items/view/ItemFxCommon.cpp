/*
 * Stateless helpers for item looks on ships: finding and testing the hull renderer, scattering
 * points, picking an item by flag and stepping a looping animation, whose timer and index stay
 * with the caller.
 */
#include "game/items/view/ItemFxCommon.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "game/data/ItemDatabase.h"
#include "game/maps/view/ShipSpriteController.h"
#include "render/SpriteRenderer.h"

namespace tdw {

render::SpriteRenderer* FindShipRenderer(const engine::GameObject& ship, bool activeOnly) {
  if (auto* c = ship.GetComponent<ShipSpriteController>(); c && c->shipSpriteRenderer) return c->shipSpriteRenderer.Get();
  if (auto* own = ship.GetComponent<render::SpriteRenderer>()) return own;
  return ship.GetComponentInChildren<render::SpriteRenderer>(!activeOnly);
}

bool RendererShown(const render::SpriteRenderer* sr) {
  return sr && sr->enabled() && sr->gameObject().activeInHierarchy();
}

engine::Vec2 InsideUnitDisc(engine::Random& rng) {
  const float angle = rng.Range(0.0f, 2 * std::numbers::pi_v<float>);
  // The square root spreads the points evenly by area: a draw of 0.25 gives radius 0.5, and the
  // disc within half the radius is a quarter of the whole.
  const float radius = std::sqrt(rng.Value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

const UsableItemDefinition* FirstItemWith(bool (*flag)(const UsableItemDefinition&)) {
  const ItemDatabase* table = ItemDatabase::Instance();
  if (!table) return nullptr;
  for (const auto& def : table->items)
    if (flag(def)) return &def;
  return nullptr;
}

bool StepFrameLoop(float& timer, int& index, int count, float dt, float secondsPerFrame) {
  timer += dt;
  if (timer < secondsPerFrame) return false;
  // However long `dt` is, one call moves one frame.
  timer = 0;
  index = (index + 1) % count;
  return true;
}

}  // namespace tdw
