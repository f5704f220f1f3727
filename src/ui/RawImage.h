#pragma once
// Shows a texture (not a sprite) in its rectangle through a UV rectangle of it, so a
// picture can be cropped, zoomed or, with a repeating texture and a rectangle beyond 0..1,
// tiled. Without a texture it is a plain rectangle in its colour.
#include <memory>

#include "render/Rect.h"
#include "render/Texture.h"
#include "ui/Graphic.h"

namespace tdw::ui {

class RawImage : public Graphic {
 public:
  std::shared_ptr<render::Texture> texture;
  // Texture coordinates (0..1 covers the texture once, v up) shown across the rectangle.
  Rect uvRect{0, 0, 1, 1};

  void PopulateMesh(UiMesh& mesh) override;
  const render::Texture* mainTexture() const override { return texture.get(); }
};

}  // namespace tdw::ui
