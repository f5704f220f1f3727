/*
 * Turns a sprite, its transform and its draw mode into screen-space vertices for the renderer.
 * WorldCorners places the four corners, which both the bounds and the single-quad path of Draw
 * use, so the two agree on flips and size. Sliced sprites with a border take a second path that
 * builds a grid of its own. On either path a material's effect is tried first, and plain drawing
 * follows when it reports false.
 */
#include "render/SpriteRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "render/Camera.h"

namespace tdw::render {

Vec2 DrawContext::ToScreen(engine::Vec3 world) const { return camera.WorldToScreenPoint(world); }

namespace {
// Local extents of the sprite around its pivot, mirrored by the flips.
Rect LocalRect(const Sprite& s, SpriteDrawMode mode, Vec2 size) {
  // Only Simple mode takes the sprite's own size. A centred pivot on a 2 x 1 sprite gives a
  // rectangle from (-1, -0.5) to (1, 0.5).
  Vec2 ws = mode == SpriteDrawMode::Simple ? s.worldSize() : size;
  return {-s.pivot().x * ws.x, -s.pivot().y * ws.y, ws.x, ws.y};
}
}  // namespace

Rect SpriteRenderer::WorldBounds() const {
  engine::Vec3 c[4];
  WorldCorners(c);
  // Rotation and flips can make any corner the outermost one, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const engine::Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

void SpriteRenderer::WorldCorners(engine::Vec3 out[4]) const {
  // Without a sprite the corners collapse onto the object's position, which leaves bounds of zero
  // size there.
  if (!sprite) {
    for (int i = 0; i < 4; ++i) out[i] = transform().position();
    return;
  }
  Rect r = LocalRect(*sprite, drawMode, size);
  float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
  // Mirrors about the pivot, not the middle: -1..3 becomes 1..-3. Corner 0 still receives the left
  // texture edge but now lies on the right, which is what mirrors the picture.
  if (flipX) { x0 = -x0; x1 = -x1; }
  if (flipY) { y0 = -y0; y1 = -y1; }
  const auto& t = transform();
  out[0] = t.TransformPoint({x0, y0, 0});
  out[1] = t.TransformPoint({x0, y1, 0});
  out[2] = t.TransformPoint({x1, y1, 0});
  out[3] = t.TransformPoint({x1, y0, 0});
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!sprite || !sprite->texture() || color.a <= 0) return;
  Rect uv = sprite->uvRect();
  if (drawMode == SpriteDrawMode::Tiled && sprite->texture()->wrapMode == WrapMode::Repeat) {
    // Whole repeats of the texture across the drawn size, counted from the lower-left corner.
    const Vec2 tile = sprite->worldSize();
    // With a tile 2 units wide and a size of 6, the uv width triples and the quad shows three
    // repeats. The check above keeps an empty sprite from dividing by zero.
    if (tile.x > 0 && tile.y > 0) uv = {uv.x, uv.y, uv.width * size.x / tile.x, uv.height * size.y / tile.y};
  }
  // A sliced sprite without a border needs no grid; WorldCorners still stretches it to `size`.
  if (drawMode != SpriteDrawMode::Sliced || sprite->border().IsZero()) {
    engine::Vec3 w[4];
    WorldCorners(w);
    Vec2 s[4] = {ctx.ToScreen(w[0]), ctx.ToScreen(w[1]), ctx.ToScreen(w[2]), ctx.ToScreen(w[3])};
    if (material && !material->effect().empty()) {
      Vertex v[4] = {{s[0], color, {uv.xMin(), uv.yMin()}},
                     {s[1], color, {uv.xMin(), uv.yMax()}},
                     {s[2], color, {uv.xMax(), uv.yMax()}},
                     {s[3], color, {uv.xMax(), uv.yMin()}}};
      static constexpr int idx[6] = {0, 1, 2, 2, 3, 0};
      if (DrawWithMaterial(ctx.renderer, ctx.camera, material.get(), sprite->texture().get(), v, idx, &gameObject()))
        return;
    }
    ctx.renderer.DrawQuad(sprite->texture().get(), s, uv, color);
    return;
  }
  // Nine-slice: a 4 x 4 grid of vertices, borders kept at the sprite's own scale.
  Rect r = LocalRect(*sprite, drawMode, size);
  const Border& b = sprite->border();
  float ppu = sprite->pixelsPerUnit();
  float bl = b.left / ppu, br = b.right / ppu, bb = b.bottom / ppu, bt = b.top / ppu;
  // Borders wider than the drawn size shrink together so the inner edges meet instead of crossing:
  // borders summing to 4 in a width of 2 are halved. The tiny minimum covers a border sum of zero.
  float sx = std::min(1.0f, r.width / std::max(1e-6f, bl + br)), sy = std::min(1.0f, r.height / std::max(1e-6f, bb + bt));
  float xs[4] = {r.xMin(), r.xMin() + bl * sx, r.xMax() - br * sx, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb * sy, r.yMax() - bt * sy, r.yMax()};
  float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
  // Texture cuts stay at the full border widths even when the drawn borders were shrunk, so
  // corners are squeezed rather than cropped.
  float us[4] = {uv.xMin(), uv.xMin() + b.left / tw, uv.xMax() - b.right / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + b.bottom / th, uv.yMax() - b.top / th, uv.yMax()};
  Vertex v[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float x = flipX ? -xs[i] : xs[i], y = flipY ? -ys[j] : ys[j];
      v[j * 4 + i] = {ctx.ToScreen(transform().TransformPoint({x, y, 0})), color, {us[i], vs[j]}};
    }
  // Nine cells of two triangles, six indices each.
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // The cell's lower-left vertex; adding 4 moves up a row. The middle cell has a = 5 and draws
      // 5, 9, 10 and 10, 6, 5.
      int a = j * 4 + i;
      int q[6] = {a, a + 4, a + 5, a + 5, a + 1, a};
      for (int k : q) idx[n++] = k;
    }
  if (material && !material->effect().empty() &&
      DrawWithMaterial(ctx.renderer, ctx.camera, material.get(), sprite->texture().get(), v, idx, &gameObject()))
    return;
  ctx.renderer.DrawTriangles(sprite->texture().get(), v, idx);
}

}  // namespace tdw::render
