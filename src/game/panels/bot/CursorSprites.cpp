// The directors' drawn pointer and click ring, computed pixel by pixel: a cream-to-amber arrow
// inside a dark outline over a soft shadow, and a white ring with soft edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "game/panels/bot/TrophyDemoDirector.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {

namespace {

using engine::Vec2;

constexpr int ArrowW = 72, ArrowH = 100, RingSize = 128;
// The outline in pixels of the 72 x 100 picture, y down; the first vertex is the tip.
constexpr std::array<Vec2, 7> ArrowOutline{{{4, 4}, {4, 80}, {22, 64}, {34, 92}, {46, 86}, {34, 59}, {58, 58}}};

render::Color Blend(render::Color from, render::Color to, float f) {
  return {from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
          from.a + (to.a - from.a) * f};
}

}  // namespace

float TrophyDemoDirector::SignedDist(Vec2 p, std::span<const Vec2> polygon) {
  const size_t n = polygon.size();
  if (n == 0) return std::numeric_limits<float>::max();
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  for (size_t k = 0; k < n; ++k) {
    const Vec2 a = polygon[(k + n - 1) % n];
    const Vec2 b = polygon[k];
    const Vec2 ab{b.x - a.x, b.y - a.y};
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float u = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    u = std::clamp(u, 0.0f, 1.0f);
    const float dx = p.x - (a.x + u * ab.x), dy = p.y - (a.y + u * ab.y);
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
    // Even-odd rule; the division happens only for an edge that spans the point's row.
    if ((p.y < b.y) != (p.y < a.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside ? -best : best;
}

std::shared_ptr<render::Sprite> TrophyDemoDirector::ArrowSprite() {
  auto tex = render::Texture::Create(ArrowW, ArrowH);
  tex->name = "DemoArrow";
  std::vector<render::Color32> pixels(static_cast<size_t>(ArrowW) * ArrowH);
  const render::Color outline{0.16f, 0.09f, 0.03f, 1};
  for (int y = 0; y < ArrowH; ++y)
    for (int x = 0; x < ArrowW; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      const float d = SignedDist(p, ArrowOutline);
      const render::Color shadow =
          SignedDist({p.x - 3, p.y - 4}, ArrowOutline) < 0 ? render::Color{0, 0, 0, 0.35f} : render::Color{0, 0, 0, 0};
      const float t = std::clamp((y + 0.5f) / ArrowH, 0.0f, 1.0f);
      render::Color c = shadow;
      if (d < 0.5f) {
        const render::Color fill =
            d < -3.2f ? render::Color{1 - 0.14f * t, 0.93f - 0.31f * t, 0.66f - 0.44f * t, 1} : outline;
        c = Blend(shadow, fill, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
      // Texture rows count from the bottom: the picture stands upright, tip at the top left.
      pixels[static_cast<size_t>(ArrowH - 1 - y) * ArrowW + static_cast<size_t>(x)] = c.To32();
    }
  tex->SetPixels32(pixels);
  tex->Apply();
  return render::Sprite::Create(tex, render::Rect{0, 0, ArrowW, ArrowH}, {0, 1});
}

std::shared_ptr<render::Sprite> TrophyDemoDirector::RingSprite() {
  auto tex = render::Texture::Create(RingSize, RingSize);
  tex->name = "DemoRing";
  for (int y = 0; y < RingSize; ++y)
    for (int x = 0; x < RingSize; ++x) {
      const float r = std::sqrt(static_cast<float>((x - 64) * (x - 64) + (y - 64) * (y - 64))) / 64;
      const float alpha = std::clamp(1 - std::abs(r - 0.85f) / 0.12f, 0.0f, 1.0f);
      tex->SetPixel(x, y, {1, 1, 1, alpha});
    }
  tex->Apply();
  return render::Sprite::Create(tex, render::Rect{0, 0, RingSize, RingSize}, {0.5f, 0.5f});
}

}  // namespace tdw
