#pragma once
// A region of a texture with a pivot, a scale (pixels per world unit) and a nine-slice
// border. Sprites are shared: whoever makes one hands out shared pointers.
#include <memory>
#include <string>

#include "render/Rect.h"
#include "render/Texture.h"

namespace tdw::render {

class Sprite {
 public:
  // rect is in texture pixels (row 0 at the bottom); pivot is normalised within rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, Border border = {});
  // A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture, Border border = {});

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const Border& border() const { return border_; }
  // Size in world units.
  Vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Texture coordinates (0..1, v up) of the rect.
  Rect uvRect() const;

  std::string name;

  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Border border);

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
  float pixelsPerUnit_;
  Border border_;
};

}  // namespace tdw::render
