#pragma once
// What the item effects on ships share: the ship's hull renderer, whether it is drawn, a
// random point of the unit disc, and the first item of the table with a flag.
#include "engine/Math.h"
#include "engine/Random.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

struct UsableItemDefinition;

// The sprite controller's hull renderer, else the first sprite renderer of the object or its
// children (inactive ones too unless `activeOnly`); null for none.
render::SpriteRenderer* FindShipRenderer(const engine::GameObject& ship, bool activeOnly = false);
// Enabled and active in the scene.
bool RendererShown(const render::SpriteRenderer* sr);
// A uniform point of the unit disc.
engine::Vec2 InsideUnitDisc(engine::Random& rng);
// The first item of the current world's table for which `flag` holds; null without a table
// or such an item.
const UsableItemDefinition* FirstItemWith(bool (*flag)(const UsableItemDefinition&));

}  // namespace tdw
