#pragma once
// Base of everything a camera draws in the world (sprites, particles, trails). Drawables
// are sorted by sorting layer, then sorting order, then depth (higher z is farther away).
#include "engine/Component.h"
#include "render/Renderer.h"

namespace tdw::render {

class Camera;

struct DrawContext {
  Renderer& renderer;
  const Camera& camera;
  Vec2 ToScreen(engine::Vec3 world) const;
};

class Drawable : public engine::Component {
 public:
  int sortingLayer = 0;
  int sortingOrder = 0;
  virtual void Draw(DrawContext& ctx) = 0;
};

}  // namespace tdw::render
