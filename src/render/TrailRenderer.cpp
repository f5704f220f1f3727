/*
 * Keeps timestamped positions, oldest first, and builds a tapering ribbon of triangles from them
 * at draw time. LateUpdate feeds the queue through Sample, and only in worlds with a graphics
 * device. Draw works on a copy, so drawing leaves the queue as it was.
 */
#include "render/TrailRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw::render {

void TrailRenderer::LateUpdate() {
  if (!world().hasGraphicsDevice()) return;
  Sample();
}

void TrailRenderer::Sample() {
  const double now = world().time().time;
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Expiry comes first, so a trail that has stopped emitting still fades out.
  if (!emitting) return;
  Vec2 here = transform().position().xy();
  if (points_.empty() || Vec2::Distance(points_.back().position, here) >= minVertexDistance) points_.push_back({here, now});
}

void TrailRenderer::Draw(DrawContext& ctx) {
  std::vector<Point> pts(points_.begin(), points_.end());
  const double now = world().time().time;
  if (emitting) {
    Vec2 head = transform().position().xy();
    // The live position closes the gap since the last kept point; one on top of that point would
    // add a segment without direction.
    if (pts.empty() || Vec2::Distance(pts.back().position, head) > 1e-5f) pts.push_back({head, now});
  }
  if (pts.size() < 2) return;
  std::vector<Vertex> v;
  std::vector<int> idx;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < n ? i + 1 : i].position;
    Vec2 dir = (next - prev).Normalized();
    Vec2 normal{-dir.y, dir.x};
    // 0 at the object, 1 at the oldest point.
    float t = time > 0 ? std::clamp(static_cast<float>((now - pts[i].born) / time), 0.0f, 1.0f) : 1;
    // With time 2, a point 0.5 s old has t = 0.25, so widths 0.2 to 0 give 0.15.
    float w = startWidth + (endWidth - startWidth) * t;
    Color c = Color::Lerp(startColor, endColor, t);
    Vec2 a = pts[i].position + normal * (w / 2), b = pts[i].position - normal * (w / 2);
    float u = static_cast<float>(i) / static_cast<float>(n - 1);
    v.push_back({ctx.ToScreen({a.x, a.y, 0}), c, {u, 1}});
    v.push_back({ctx.ToScreen({b.x, b.y, 0}), c, {u, 0}});
    if (i + 1 < n) {
      int k = static_cast<int>(i * 2);
      // Two triangles per segment: i = 1 gives k = 2 and indices 2, 3, 5 and 5, 4, 2.
      for (int j : {k, k + 1, k + 3, k + 3, k + 2, k}) idx.push_back(j);
    }
  }
  ctx.renderer.DrawTriangles(texture.get(), v, idx);
}

}  // namespace tdw::render
