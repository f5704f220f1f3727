/*
 * Builds sprites through two factories that return null without a texture; uvRect relies on that,
 * since it reads the texture's size unchecked.
 */
#include "render/Sprite.h"

#include <algorithm>

namespace tdw::render {

// A scale of zero, below zero or NaN fails the comparison and becomes 100, so worldSize never
// divides by zero.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu, Border border)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(ppu > 0 ? ppu : 100.0f),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float ppu,
                                       Border border) {
  if (!texture) return nullptr;
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, ppu, border);
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture, Border border) {
  if (!texture) return nullptr;
  // Measured before the pointer is moved into Create on the next line.
  Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), r, {0.5f, 0.5f}, 100.0f, border);
}

// For example, x 32 and width 64 in a 128-pixel-wide texture give 0.25 and 0.5.
Rect Sprite::uvRect() const {
  float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  return {rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th};
}

}  // namespace tdw::render
