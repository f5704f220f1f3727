#pragma once
// What the item effects on ships share: the ship's hull renderer, whether it is drawn, a
// random point of the unit disc, the first item of the table with a flag, and the step of a
// looping flip-book.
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
// Moves a looping flip-book of `count` frames (at least 1) on by `dt`: once `timer` reaches
// `secondsPerFrame` it restarts from 0 (the excess is dropped) and `index` goes to the next
// frame, back to the first after the last. True when the frame changed.
bool StepFrameLoop(float& timer, int& index, int count, float dt, float secondsPerFrame);

}  // namespace tdw
