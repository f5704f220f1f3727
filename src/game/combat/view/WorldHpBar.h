#pragma once
// The hit-point bar over a ship or a sea monster: a dark backing and a fill, each one white
// pixel per world unit stretched by its object's scale, drawn above hull and wake. The owner
// scales and colours the fill.
#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

struct WorldHpBar {
  engine::GameObject* fill = nullptr;
  render::SpriteRenderer* fillRenderer = nullptr;

  // "HpBar" under `owner` at `position`, holding "HpBack" and "HpFill" (`size`); the backing
  // draws at `sortingOrder`, the fill just above it.
  static WorldHpBar Add(engine::World& world, engine::GameObject& owner, engine::Vec3 position, engine::Vec3 size,
                        int sortingOrder);
};

}  // namespace tdw
