#pragma once
// A quad with free world-space corners and texture coordinates, for textures that repeat
// across it (overlays aligned to a world lattice). Corners: bottom-left, top-left, top-right,
// bottom-right; the texture coordinates span `uv` over them, so a repeating texture tiles.
#include <memory>

#include "render/Drawable.h"
#include "render/Rect.h"
#include "render/Texture.h"

namespace tdw::render {

class TiledQuadRenderer : public Drawable {
 public:
  std::shared_ptr<Texture> texture;
  Color color = Color::White();
  engine::Vec3 corners[4];
  Rect uv{0, 0, 1, 1};

  void Draw(DrawContext& ctx) override;
};

}  // namespace tdw::render
