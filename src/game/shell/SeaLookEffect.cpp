/*
 * Draws sea textures through lit copies that are computed pixel by pixel and cached. Draw asks
 * ShadedCopy for the copy, and ShadedCopy calls MakeShaded only when the cached one no longer
 * fits. The cache holds one entry per texture id, made for the material it was last drawn with, so
 * a change of texture or material replaces the copy.
 */
#include "game/shell/SeaLookEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Renderer.h"
#include "render/Texture.h"

namespace tdw {

std::shared_ptr<render::Texture> SeaLookEffect::MakeShaded(const render::Texture& src, float relief, float depth,
                                                           float gloss) {
  const int w = src.width(), h = src.height();
  auto out = render::Texture::Create(w, h, src.filterMode, src.wrapMode);
  out->name = src.name + " (3D)";
  std::vector<render::Color32> rgba(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) src.ReadRow32(y, rgba.data() + static_cast<size_t>(y) * w);
  // Brightness stands in for height: crests are light, troughs dark.
  std::vector<float> height(rgba.size());
  for (size_t i = 0; i < rgba.size(); ++i)
    height[i] = (0.299f * rgba[i].r + 0.587f * rgba[i].g + 0.114f * rgba[i].b) / 255.0f;
  // A repeating texture takes its neighbours from the opposite edge, so the lighting shows no seam
  // between tiles.
  const bool wrap = src.wrapMode == render::WrapMode::Repeat;
  auto at = [&](int x, int y) {
    if (wrap) {
      // The remainder of a negative number is negative in C++, hence the second step: for w = 64,
      // x = -1 gives -1, then 63.
      x = ((x % w) + w) % w;
      y = ((y % h) + h) % h;
    } else {
      x = std::clamp(x, 0, w - 1);
      y = std::clamp(y, 0, h - 1);
    }
    return height[static_cast<size_t>(y) * w + x];
  };
  // Light from the upper left, a little above the surface.
  const float lx = -0.55f, ly = 0.55f, lz = 0.63f;
  auto& px = out->mutablePixels();
  for (int y = 0; y < h; ++y) {
    // Row 0 is darkened by the full depth and the last row not at all: depth 0.12 gives 0.88 and
    // 1. The max keeps a one-row texture from dividing by zero.
    const float fall = 1.0f - depth * (1.0f - static_cast<float>(y) / static_cast<float>(std::max(1, h - 1)));
    for (int x = 0; x < w; ++x) {
      const float gx = (at(x + 1, y) - at(x - 1, y)) * relief * 4.0f;
      const float gy = (at(x, y + 1) - at(x, y - 1)) * relief * 4.0f;
      const float inv = 1.0f / std::sqrt(gx * gx + gy * gy + 1.0f);
      const float nx = -gx * inv, ny = -gy * inv, nz = inv;
      // Flat water has the normal (0, 0, 1), so diffuse is 0.63 and shade is 0.9225 before the
      // fall.
      const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
      const float shade = (0.45f + 0.75f * diffuse) * fall;
      // The high power keeps the highlight to slopes that face the light: 0.9 shrinks to about
      // 0.08.
      const float spec = gloss * std::pow(std::max(0.0f, diffuse), 24.0f);
      const size_t i = static_cast<size_t>(y) * w + x;
      auto ch = [&](uint8_t c) {
        // Shade can exceed 1, so the clamp must come before the cast; converting an out-of-range
        // float is undefined.
        return static_cast<uint8_t>(std::clamp(static_cast<float>(c) * shade + 255.0f * spec, 0.0f, 255.0f));
      };
      px[i] = {ch(rgba[i].r), ch(rgba[i].g), ch(rgba[i].b), rgba[i].a};
    }
  }
  out->Apply();
  return out;
}

std::shared_ptr<render::Texture> SeaLookEffect::ShadedCopy(const render::Texture& source, const render::Material& m) {
  // Drop copies of textures that are gone.
  for (auto it = cache_.begin(); it != cache_.end();)
    it = it->second.source.expired() ? cache_.erase(it) : std::next(it);
  Entry& e = cache_[source.id()];
  if (!e.shaded || e.version != source.version() || e.materialId != m.id() || e.materialVersion != m.version()) {
    // Held weakly, so the cache does not keep a texture alive and the sweep above can see that it
    // is gone.
    e.source = source.weak_from_this();
    e.version = source.version();
    e.materialId = m.id();
    e.materialVersion = m.version();
    e.shaded = MakeShaded(source, m.GetFloat("_Relief", 1.2f), m.GetFloat("_Depth", 0.12f), m.GetFloat("_Gloss", 0.25f));
  }
  return e.shaded;
}

void SeaLookEffect::Draw(const render::EffectDraw& draw) {
  if (!draw.texture) {
    draw.renderer.DrawTriangles(nullptr, draw.vertices, draw.indices);
    return;
  }
  auto shaded = ShadedCopy(*draw.texture, draw.material);
  // A sprite's quad goes through the renderer's quad drawing, which tiles a repeating sea
  // picture cell by cell instead of leaving the repeats to the rasteriser's sampling.
  if (draw.vertices.size() == 4 && draw.indices.size() == 6) {
    // Vertices 0 and 2 must be opposite corners, and vertex 0 gives the colour of the whole quad.
    const auto& v = draw.vertices;
    const engine::Vec2 corners[4] = {v[0].position, v[1].position, v[2].position, v[3].position};
    const auto uv = render::Rect::MinMax(v[0].uv.x, v[0].uv.y, v[2].uv.x, v[2].uv.y);
    draw.renderer.DrawQuad(shaded.get(), corners, uv, v[0].color);
    return;
  }
  draw.renderer.DrawTriangles(shaded.get(), draw.vertices, draw.indices);
}

}  // namespace tdw
