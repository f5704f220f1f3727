#pragma once
// A unit quad (-0.5..0.5 in x and y of its object's local space) drawn with a material,
// for full-view effects such as overlays. A material without an effect draws its
// "_MainTex" (untextured when absent) tinted by `color` and its "_Color"; an effect the
// device cannot draw, or no material, draws nothing.
#include <memory>

#include "render/Drawable.h"
#include "render/Material.h"

namespace tdw::render {

class QuadRenderer : public Drawable {
 public:
  std::shared_ptr<Material> material;
  Color color = Color::White();

  // World-space corners (bottom-left, top-left, top-right, bottom-right).
  void WorldCorners(engine::Vec3 out[4]) const;
  void Draw(DrawContext& ctx) override;
};

}  // namespace tdw::render
