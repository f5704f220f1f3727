/*
 * Draws a line as one textured quad per leg, working in x and y only. Draw measures the whole line
 * with Length first, then walks the legs and uses the distance covered so far to blend width,
 * colour and texture position.
 */
#include "render/LineRenderer.h"

#include <cmath>

namespace tdw::render {

float LineRenderer::Length() const {
  const size_t n = points_.size();
  if (n < 2) return 0;
  float len = 0;
  const size_t legs = loop ? n : n - 1;
  for (size_t i = 0; i < legs; ++i) {
    // The modulo closes a loop: with three points, leg 2 runs from point 2 back to point 0.
    const engine::Vec3 a = points_[i], b = points_[(i + 1) % n];
    len += Vec2::Distance({a.x, a.y}, {b.x, b.y});
  }
  return len;
}

void LineRenderer::Draw(DrawContext& ctx) {
  const size_t n = points_.size();
  if (n < 2) return;
  const size_t legs = loop ? n : n - 1;
  const float total = Length();
  // Guards the divisions by total below.
  if (total <= 0) return;
  std::shared_ptr<Texture> texture = material ? material->GetTexture("_MainTex") : nullptr;
  const Vec4 scale = material ? material->GetVector("_MainTex_ST", {1, 1, 0, 0}) : Vec4{1, 1, 0, 0};
  float along = 0;
  for (size_t i = 0; i < legs; ++i) {
    const engine::Vec3 a3 = points_[i], b3 = points_[(i + 1) % n];
    const Vec2 a{a3.x, a3.y}, b{b3.x, b3.y};
    const float len = Vec2::Distance(a, b);
    // Too short to give a direction; dividing by its length could blow up.
    if (len <= 1e-6f) continue;
    const float t0 = along / total, t1 = (along + len) / total;
    const Vec2 dir = (b - a) * (1.0f / len);
    // A quarter turn: direction (1, 0) gives (0, 1).
    const Vec2 normal{-dir.y, dir.x};
    // Halved because the corners lie on both sides of the line.
    const float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f;
    const float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f;
    const Vec2 c[4] = {ctx.ToScreen({a.x - normal.x * w0, a.y - normal.y * w0, 0}),
                       ctx.ToScreen({a.x + normal.x * w0, a.y + normal.y * w0, 0}),
                       ctx.ToScreen({b.x + normal.x * w1, b.y + normal.y * w1, 0}),
                       ctx.ToScreen({b.x - normal.x * w1, b.y - normal.y * w1, 0})};
    // Tiled: one repeat per 1 / scale world units; stretched: 0..1 over the whole line.
    const float u0 = textureMode == LineTextureMode::Tile ? along * scale.x : t0;
    // With scale.x = 2, a leg from 3 to 4 units spans 6 to 8.
    const float u1 = textureMode == LineTextureMode::Tile ? (along + len) * scale.x : t1;
    const Color col = Color::Lerp(startColor, endColor, (t0 + t1) * 0.5f);
    ctx.renderer.DrawQuad(texture.get(), c, Rect::MinMax(u0, 0, u1, 1), col);
    along += len;
  }
}

}  // namespace tdw::render
