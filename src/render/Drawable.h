#pragma once
// Base of everything a camera draws in the world (sprites, quads, particles, trails).
// Drawables are sorted by sorting layer, then sorting order, then depth (higher z is
// farther away).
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
  // Keeps the drawable from being drawn while its object and component stay as they are
  // (enabled, updating), so visibility can be switched without touching game state.
  bool forceRenderingOff = false;
  virtual void Draw(DrawContext& ctx) = 0;
};

}  // namespace tdw::render
