#pragma once
// Base of everything a camera draws in the world (sprites, quads, particles, trails).
// Drawables are sorted by sorting layer, then sorting order, then depth (higher z is
// farther away).
#include <cstddef>
#include <vector>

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

  // The drawables enabled on active objects of a world, in no particular order: kept as they
  // are enabled and disabled, so that a frame reads these instead of searching every
  // component of the world. Those marked for destruction stay until their OnDisable.
  static const std::vector<Drawable*>& Active(engine::World& world);
  void OnEnable() final;
  void OnDisable() final;

 private:
  static constexpr size_t kNotListed = static_cast<size_t>(-1);
  size_t activeSlot_ = kNotListed;
};

}  // namespace tdw::render
