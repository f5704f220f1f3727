/*
 * Works out where a muzzle flash sits on a hull, paints the glow and puff textures in code, and
 * rations flashes per frame. Both textures go through MakeAlphaTexture, which asks a small
 * function for the alpha of each pixel. The puff's noise comes from an integer hash without random
 * state, so each run paints the same picture. Only MuzzleFlashBudget keeps state between calls.
 */
#include "game/combat/MuzzleFlashFx.h"

#include <algorithm>
#include <cmath>

namespace tdw {

namespace {

// A zero vector stays zero instead of dividing by zero.
engine::Vec2 Normalise(engine::Vec2 v) {
  const float m = v.Magnitude();
  return m > 0 ? engine::Vec2{v.x / m, v.y / m} : engine::Vec2{0, 0};
}

// Multiplies as unsigned because signed overflow is undefined; the product wraps modulo 2^32,
// which Hash relies on.
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// One 64 x 64 white picture whose alpha comes from `alpha(u, v, r)` in [0, 1], truncated.
template <typename F>
std::shared_ptr<render::Texture> MakeAlphaTexture(const char* name, F alpha) {
  constexpr int n = MuzzleFlashFx::TextureSize;
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = name;
  auto& px = tex->mutablePixels();
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      // Samples pixel centres: column 0 gives u = -0.984 and column 63 gives 0.984. In the corners
      // r reaches about 1.39, so the alpha functions must cope with r above 1.
      const float u = (static_cast<float>(col) + 0.5f) / n * 2 - 1;
      const float v = (static_cast<float>(row) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const auto a = static_cast<uint8_t>(std::clamp(alpha(u, v, r), 0.0f, 1.0f) * 255.0f);
      px[static_cast<size_t>(row) * n + static_cast<size_t>(col)] = render::Color32{255, 255, 255, a};
    }
  tex->Apply();
  return tex;
}

}  // namespace

// Places the muzzle along the hull by `t` (-1 to 1, clamped), then pushes it towards the target's
// side. For a width of 2, t = 1 moves it 0.54 along the hull and 0.14 across.
engine::Vec3 MuzzleFlashFx::HullMuzzle(const render::Rect& bounds, engine::Vec2 facing, engine::Vec2 toTarget, float t) {
  // Only the signs of the facing count, and zero counts as positive, so the hull axis is one of
  // four diagonals.
  const float fx = facing.x >= 0 ? 1.0f : -1.0f;
  const float fy = facing.y >= 0 ? 1.0f : -1.0f;
  const engine::Vec2 along = Normalise({fx, VerticalScale * fy});
  engine::Vec2 across = Normalise({-fy, VerticalScale * fx});
  // `across` is turned round when it points away from the target.
  if (toTarget.x * across.x + toTarget.y * across.y < 0) across = {-across.x, -across.y};
  const float W = bounds.width, H = bounds.height;
  const float s = std::clamp(t, -1.0f, 1.0f) * W * 0.27f;
  const float cx = bounds.x + W / 2, cy = bounds.y + H / 2;
  return {cx + along.x * s + across.x * 0.07f * W, cy - 0.03f * H + along.y * s + across.y * 0.07f * W, 0};
}

float MuzzleFlashFx::Hash(int32_t x, int32_t y) {
  int32_t h = static_cast<int32_t>(static_cast<uint32_t>(WrapMul(x, 374761393)) + static_cast<uint32_t>(WrapMul(y, 668265263)));
  // The shift works on a signed value and copies the sign bit down; an unsigned shift would give a
  // different pattern.
  h ^= h >> 13;
  h = WrapMul(h, 1274126177);
  h ^= h >> 16;
  // The mask drops the sign bit. The largest value rounds up to 2147483648 as a float, so the
  // result can be exactly 1.
  return static_cast<float>(h & 0x7FFFFFFF) / 2147483648.0f;
}

float MuzzleFlashFx::Noise(float x, float y) {
  const float flx = std::floor(x), fly = std::floor(y);
  // Floor, not a plain cast, keeps negative coordinates right: -0.3 lies in cell -1 with fraction
  // 0.7.
  const auto ix = static_cast<int32_t>(flx), iy = static_cast<int32_t>(fly);
  const float fx = x - flx, fy = y - fly;
  // Smoothstep flattens the blend at the cell borders, so no creases show; a fraction of 0.25
  // becomes 0.156.
  const float sx = std::clamp(fx * fx * (3 - 2 * fx), 0.0f, 1.0f);
  const float sy = std::clamp(fy * fy * (3 - 2 * fy), 0.0f, 1.0f);
  auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
  return lerp(lerp(Hash(ix, iy), Hash(ix + 1, iy), sx), lerp(Hash(ix, iy + 1), Hash(ix + 1, iy + 1), sx), sy);
}

std::shared_ptr<render::Texture> MuzzleFlashFx::MakeGlowTexture() {
  return MakeAlphaTexture("MuzzleGlow", [](float, float, float r) {
    const float b = std::clamp(1 - r, 0.0f, 1.0f);
    return b * b * (0.45f * b + 0.55f);
  });
}

std::shared_ptr<render::Texture> MuzzleFlashFx::MakePuffTexture() {
  return MakeAlphaTexture("MuzzlePuff", [](float u, float v, float r) {
    const float N = 0.6f * Noise(2.5f * u + 3.7f, 2.5f * v + 1.3f) + 0.4f * Noise(5 * u + 9.1f, 5 * v + 4.2f);
    // N runs from 0 to 1, so the puff ends between r = 0.6 and r = 0.95, which makes its outline
    // ragged yet keeps it inside the picture.
    const float c = std::clamp(1 - r / (0.6f + 0.35f * N), 0.0f, 1.0f);
    return (0.7f + 0.3f * N) * c * c * (3 - 2 * c);
  });
}

FlashWeight MuzzleFlashBudget::Take(uint64_t frame, bool mobile) {
  if (static_cast<int64_t>(frame) != budgetFrame_) {
    budgetFrame_ = static_cast<int64_t>(frame);
    spawnedThisFrame_ = 0;
  }
  // Refused calls are not counted. Up to FullPerFrame flashes are full, later ones light until
  // MaxPerFrame; on mobile all granted ones are light.
  if (spawnedThisFrame_ >= MuzzleFlashFx::MaxPerFrame) return FlashWeight::None;
  ++spawnedThisFrame_;
  return spawnedThisFrame_ > MuzzleFlashFx::FullPerFrame || mobile ? FlashWeight::Light : FlashWeight::Full;
}

engine::Vec2 MuzzleDirection(engine::Vec2 dir) {
  // Directions shorter than 0.01 are too small to trust and become straight right.
  return dir.SqrMagnitude() > 0.0001f ? Normalise(dir) : engine::Vec2{1, 0};
}

}  // namespace tdw
