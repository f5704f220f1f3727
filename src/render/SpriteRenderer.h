#pragma once
// Shows a sprite at its object's transform: tinted, optionally mirrored, sorted with the
// other drawables. In sliced mode the sprite is stretched to `size` (world units) by its
// nine-slice border; in tiled mode it repeats at its own scale to fill `size` (a repeating
// texture tiles in one quad, anything else is stretched). A material with an effect draws the sprite through that effect; one
// the device cannot draw leaves the sprite drawn plainly.
#include <memory>

#include "render/Drawable.h"
#include "render/Material.h"
#include "render/Rect.h"
#include "render/Sprite.h"

namespace tdw::render {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Drawable {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};
  // Null draws the sprite plainly.
  std::shared_ptr<Material> material;

  // World-space corners (bottom-left, top-left, top-right, bottom-right) as drawn.
  void WorldCorners(engine::Vec3 out[4]) const;
  // The smallest world-space rectangle holding those corners.
  Rect WorldBounds() const;
  void Draw(DrawContext& ctx) override;
};

}  // namespace tdw::render
