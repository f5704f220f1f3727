/*
 * Computes the login screen's pictures pixel by pixel instead of loading them. Each small sprite
 * has a rule that turns a pixel position into a colour, and the first getter called draws them
 * all. The banner and the planks are larger, so their random shapes are worked out first, from
 * fixed seeds, and several threads then fill the rows. Sepia instead makes toned copies of given
 * textures and keeps them in a cache of the current world.
 */
#include "game/panels/login/LoginSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "render/PixelSprite.h"
#include "util/PerlinNoise.h"

namespace tdw {
namespace {

using render::Color;
using P = render::PixelSprite;

constexpr float kPi = engine::mathf::kPi;

float Noise(float x, float y) { return util::PerlinNoise(x, y); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A working colour without alpha. Nothing is clamped here, so shading may pass 1 for a while; Pack
// brings the result back into range.
struct Rgb3 {
  float r, g, b;  // 0..1
  Rgb3 operator*(float s) const { return {r * s, g * s, b * s}; }
};
Rgb3 Lerp(Rgb3 a, Rgb3 b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
// Takes floats on the byte scale, so that a rule can compute a gradient such as 4 + v * 26 without
// rounding in between.
Rgb3 Bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// A colour with components 0..1 as bytes (rounded, as Color::To32), inline for the big pictures.
inline render::Color32 Pack(float r, float g, float b, float a) {
  // Clamping comes first so the cast to a byte stays in range; adding 0.5 rounds, so 0.5 becomes
  // 128.
  auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {q(r), q(g), q(b), q(a)};
}

// Pixel centre and the shared terms of the rules.
float Px(int x) { return static_cast<float>(x) + 0.5f; }
// Using floor keeps the result in 0..1 for negative input too: -0.25 gives 0.75.
float Frac(float v) { return v - std::floor(v); }

// Rows y0..y1 of an h-row picture, split over a few threads; f(y) fills one row.
void ForRows(int h, const std::function<void(int)>& f) {
  // hardware_concurrency may return 0 when the number is unknown; that counts as one.
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const int threads = static_cast<int>(std::min(8u, hw));
  // Below 64 rows, or with a single thread, the work is done right here.
  if (threads <= 1 || h < 64) {
    for (int y = 0; y < h; ++y) f(y);
    return;
  }
  // A jthread joins when it is destroyed, so leaving this function waits for every row. Callers
  // rely on that when they call Apply directly afterwards.
  std::vector<std::jthread> pool;
  pool.reserve(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      // The threads take turns by row: with 4 of them, thread 1 fills rows 1, 5, 9 and so on.
      // There is no lock, so f may write only to its own row.
      for (int y = t; y < h; y += threads) f(y);
    });
}

// --- the thirteen small sprites ---

Color FramePixel(int x, int y, int w, int h) {
  const int d = P::EdgeDistance(x, y, w, h);
  if (d <= 2) return P::Rgb(8, 6, 4);
  if (d == 3) return P::Rgb(118, 90, 44);
  if (d == 4) return P::Rgb(20, 14, 8);
  // Inside the rim lies a black shadow that fades inward with the square of the distance: alpha
  // 0.85 at d = 5, about 0.21 at d = 13 and 0 at d = 21.
  const float a = P::Clamp01(1 - (static_cast<float>(d) - 5) / 16);
  return {0, 0, 0, 0.85f * a * a};
}

Color BarPixel(int x, int y, int w, int h) {
  // s is the signed distance to the rounded outline, negative inside. Between -0.5 and 0.5 the
  // alpha runs from 1 to 0, which smooths the edge; the other rounded sprites do the same.
  const float s = P::RoundRect(Px(x), Px(y), static_cast<float>(w), static_cast<float>(h), 6);
  if (s > 0.5f) return Color::Clear();
  // The rim is strongest 0.8 inside the outline and gone one pixel to either side of that. It also
  // lifts the opacity of the bar, which is 230 of 255 elsewhere.
  const float rim = 0.9f * P::Clamp01(1 - std::fabs(s + 0.8f));
  const float v = P::HeightFraction(y, h);
  const Rgb3 base = Bytes(4 + v * 26, 4 + v * 24, 4 + v * 20);
  const Rgb3 c = Lerp(base, Bytes(120, 100, 62), rim);
  const float a = P::Clamp01(0.5f - s) * (230.0f / 255 + (1 - 230.0f / 255) * rim);
  return {c.r, c.g, c.b, a};
}

Color FieldPixel(int x, int y, int w, int h) {
  const int d = P::EdgeDistance(x, y, w, h);
  if (d == 0) return P::Rgb(128, 120, 104);
  if (d == 1) return P::Rgb(30, 28, 26);
  const float v = P::HeightFraction(y, h);
  float k = h - 1 - y <= 4 ? 0.4f : 1.0f;  // the top rows 60 % of the way to black
  return P::Rgb((6 + v * 10) * k, (6 + v * 9) * k, (6 + v * 8) * k);
}

// Works inward in bands: a dark rim down to -1.2, a gold one to -3.2, a thin dark green line to
// -4.2, then the face. The tests run from the outside in, so their order matters.
Color GreenPixel(int x, int y, int w, int h) {
  const float px = Px(x), py = Px(y);
  const float s = P::RoundRect(px, py, static_cast<float>(w), static_cast<float>(h), 6);
  if (s > 0.5f) return Color::Clear();
  const float a = P::Clamp01(0.5f - s);
  const float v = P::HeightFraction(y, h);
  Rgb3 c;
  if (s > -1.2f) c = Bytes(14, 18, 8);
  else if (s > -3.2f) c = Bytes(96 + v * 94, 80 + v * 86, 40 + v * 56);
  else if (s > -4.2f) c = Bytes(10, 30, 10);
  else {
    // The face has two ramps that meet at half height: the lower one ends at (40, 120, 44),
    // exactly where the upper one begins, so no seam shows.
    const float u = py / static_cast<float>(h);
    if (u > 0.5f) {
      const float l = P::Clamp01((u - 0.5f) * 2);
      c = Bytes(40 + l * 56, 120 + l * 56, 44 + l * 34);
    } else {
      const float m = P::Clamp01(2 * u);
      c = Bytes(18 + m * 22, 70 + m * 50, 24 + m * 20);
    }
    if (u > 0.62f && u < 0.8f) c = Lerp(c, Bytes(150, 214, 120), 0.25f);  // highlight band
  }
  return {c.r, c.g, c.b, a};
}

Color PlatePixel(int x, int y, int w, int h) {
  const float s = P::RoundRect(Px(x), Px(y), static_cast<float>(w), static_cast<float>(h), 14);
  // The shadow grows from nothing at the outline to 0.75 at 13 pixels inside; 6.5 pixels in, it is
  // 0.375.
  return {0, 0, 0, 0.75f * P::Clamp01(-s / 13)};
}

Color ShadePixel(int, int y, int, int h) {
  const float v = P::HeightFraction(y, h);
  // A smooth step with no visible start or end: v = 0 gives 0, 0.5 gives 0.46 and 1 gives 0.92.
  // Rows count upward, so the top is darkest.
  return {0, 0, 0, 0.92f * (3 * v * v - 2 * v * v * v)};
}

Color RopePixel(int x, int y, int, int h) {
  // 0 along the middle of the rope and close to 1 at its upper and lower edge, so it serves both
  // for the round shading and for the soft border.
  const float a = std::fabs(Px(y) / static_cast<float>(h) - 0.5f) * 2;
  // The strands repeat every 8 columns; x is taken modulo 8 so the repeat is exact.
  const float b = std::clamp(Frac((1.1f * static_cast<float>(y) + static_cast<float>(x % 8)) * 0.125f), 0.0f, 1.0f);
  const float alpha = P::Clamp01((1 - a) * 4);
  // Close to where b wraps round lies the dark groove between two strands.
  if (b > 0.92f || b < 0.08f) return P::Rgb(40, 26, 8, alpha * 255);
  const float c = P::Clamp01((1 - 0.6f * a) * std::sin(b * kPi));
  return P::Rgb(70 + c * 166, 46 + c * 150, 14 + c * 90, alpha * 255);
}

Color MedallionPixel(int x, int y, int, int) {
  // The centre is fixed at 24, so this rule fits only the 48 x 48 picture it is drawn with. The
  // delete dot and the arrow are tied to their sizes in the same way.
  const float qx = Px(x) - 24, qy = Px(y) - 24;
  const float r = std::hypot(qx, qy);
  if (r > 22.5f) return Color::Clear();
  const float c = P::Clamp01(22.5f - r) * 255;
  // Light falls from the upper left: at (-14, 14) from the centre e is 1, at (14, -14) it is 0,
  // and in the middle 0.55.
  const float e = P::Clamp01((qy - qx) / 50 + 0.55f);
  if (r > 20) return P::Rgb(30, 20, 6, c);
  if (r > 15) return P::Rgb(110 + e * 130, 78 + e * 126, 24 + e * 88, c);
  if (r > 13.5f) return P::Rgb(36, 24, 8, c);
  if (r > 6) {
    const float e2 = P::Clamp01(e * std::fabs(std::cos(4 * std::atan2(qy, qx))));  // four-pointed star
    return P::Rgb(60 + e2 * 136, 40 + e2 * 116, 12 + e2 * 58, c);
  }
  return P::Rgb(150 + e * 105, 110 + e * 120, 40 + e * 110, c);
}

Color DeleteDotPixel(int x, int y, int, int) {
  const float r = std::hypot(Px(x) - 16, Px(y) - 16);
  if (r > 15.5f) return Color::Clear();
  const float c = P::Clamp01(15.5f - r);
  if (r > 13.5f) return P::Rgb(180, 156, 90, c * 255);
  return P::Rgb(20, 36, 16, c * 235);
}

Color ArrowPixel(int x, int y, int, int) {
  const float px = Px(x), py = Px(y);
  if (py < 3 || py > 21) return {1, 1, 1, 0};
  // The half width grows with height, from 0 at 3 to 7 at 12 and 14 at 21. As rows count upward,
  // the arrow points down.
  return {1, 1, 1, P::Clamp01((py - 3) / 18 * 14 - std::fabs(px - 16) + 0.5f)};
}

Color ListBgPixel(int x, int y, int w, int h) {
  if (P::EdgeDistance(x, y, w, h) == 0) return P::Rgb(110, 92, 56);
  return P::Rgb(10, 10, 10, 245);
}

Color TrackPixel(int, int, int, int) { return P::Rgb(12, 12, 12); }

Color HandlePixel(int x, int y, int w, int h) {
  const float px = Px(x);
  const float s = P::RoundRect(px, Px(y), static_cast<float>(w), static_cast<float>(h), 3);
  if (s > 0.5f) return Color::Clear();
  const float g = P::Clamp01(px / static_cast<float>(w));
  return P::Rgb(150 + g * 70, 126 + g * 64, 70 + g * 40, P::Clamp01(0.5f - s) * 255);
}

struct Small {
  std::shared_ptr<render::Sprite> frame, bar, field, green, plate, shade, rope, medallion, del, arrow, listBg, track,
      handle;
};

// The static is filled on the first call and once only, even if threads arrive together. The
// sprites then live until the program ends.
const Small& SmallSprites() {
  static const Small s = [] {
    Small m;
    // The border of 22 covers the rim and the whole inner shadow, which ends at d = 21, so only
    // the clear middle is stretched.
    m.frame = P::Draw(48, 48, FramePixel, {22, 22, 22, 22});
    m.bar = P::Draw(32, 26, BarPixel, {8, 8, 8, 8});
    m.field = P::Draw(16, 32, FieldPixel, {4, 4, 4, 4});
    m.green = P::Draw(64, 32, GreenPixel, {10, 10, 10, 10});
    m.plate = P::Draw(32, 32, PlatePixel, {15, 15, 15, 15});
    m.shade = P::Draw(4, 64, ShadePixel);
    // 24 columns hold three whole strands of 8, so the repeated picture joins without a break.
    m.rope = P::Draw(24, 10, RopePixel, {}, render::WrapMode::Repeat);
    m.medallion = P::Draw(48, 48, MedallionPixel);
    m.del = P::Draw(32, 32, DeleteDotPixel);
    m.arrow = P::Draw(32, 24, ArrowPixel);
    m.listBg = P::Draw(16, 16, ListBgPixel, {2, 2, 2, 2});
    m.track = P::Draw(16, 16, TrackPixel, {2, 2, 2, 2});
    m.handle = P::Draw(16, 24, HandlePixel, {4, 5, 4, 5});
    return m;
  }();
  return s;
}

// --- the sepia cache of one world ---

struct SepiaCache {
  // The source is held weakly, so the cache does not keep it alive. The copy has both a weak and a
  // strong reference; the strong one, kept, holds it between calls for as long as the entry
  // exists.
  struct Entry {
    std::weak_ptr<render::Texture> source;
    std::weak_ptr<render::Texture> copy;
    std::shared_ptr<render::Texture> kept;
  };
  std::map<uint64_t, Entry> byId;
};

// Moves each channel 72 % of the way to a tinted grey and then darkens it to 88 %. White turns
// into (237, 221, 198), with fractions cut off, not rounded. The copy is opaque whatever alpha the
// source had.
std::shared_ptr<render::Texture> MakeSepia(const render::Texture& src) {
  const int w = src.width(), h = src.height();
  auto out = render::Texture::Create(w, h, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  auto& px = out->mutablePixels();
  std::vector<render::Color32> row(static_cast<size_t>(w));
  auto tone = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  for (int y = 0; y < h; ++y) {
    src.ReadRow32(y, row.data());
    for (int x = 0; x < w; ++x) {
      const render::Color32 c = row[static_cast<size_t>(x)];
      const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
      const float l = 0.30f * r + 0.59f * g + 0.11f * b;
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {
          tone(0.88f * (r + 0.72f * (1.08f * l - r))), tone(0.88f * (g + 0.72f * (0.98f * l - g))),
          tone(0.88f * (b + 0.72f * (0.84f * l - b))), 255};
    }
  }
  out->Apply();
  if (!src.name.empty()) out->name = src.name + " (sepia)";
  return out;
}

}  // namespace

// This getter and those after it hand out shared sprites, so a change made to one would show
// wherever it is used.
std::shared_ptr<render::Sprite> LoginSprites::PanelFrame() { return SmallSprites().frame; }
std::shared_ptr<render::Sprite> LoginSprites::Bar() { return SmallSprites().bar; }
std::shared_ptr<render::Sprite> LoginSprites::Field() { return SmallSprites().field; }
std::shared_ptr<render::Sprite> LoginSprites::GreenButton() { return SmallSprites().green; }
std::shared_ptr<render::Sprite> LoginSprites::Plate() { return SmallSprites().plate; }
std::shared_ptr<render::Sprite> LoginSprites::ShadeDown() { return SmallSprites().shade; }
std::shared_ptr<render::Sprite> LoginSprites::Rope() { return SmallSprites().rope; }
std::shared_ptr<render::Sprite> LoginSprites::Medallion() { return SmallSprites().medallion; }
std::shared_ptr<render::Sprite> LoginSprites::DeleteDot() { return SmallSprites().del; }
std::shared_ptr<render::Sprite> LoginSprites::Arrow() { return SmallSprites().arrow; }
std::shared_ptr<render::Sprite> LoginSprites::ListBg() { return SmallSprites().listBg; }
std::shared_ptr<render::Sprite> LoginSprites::Track() { return SmallSprites().track; }
std::shared_ptr<render::Sprite> LoginSprites::Handle() { return SmallSprites().handle; }

// --- banner ---

std::shared_ptr<render::Texture> LoginSprites::MakeBannerTexture(int W, int H) {
  // Sizes below 1 are raised to 1, which keeps the divisions and the tables valid.
  W = std::max(1, W);
  H = std::max(1, H);
  const float fw = static_cast<float>(W), fh = static_cast<float>(H);

  // The torn lower edge: scallops of random length and depth, deepest mid-banner.
  std::vector<float> edge(static_cast<size_t>(W));
  // The fixed seed gives the same torn edge each time. One more draw in the loop would change
  // every scallop after it.
  engine::Random rng(17);
  for (int k = 0; k < W;) {
    const int n = rng.Range(5, 17);
    const float f = rng.Value();
    // The factor is 1 in the middle and about 0.55 at the sides. With f = 0 in mid-banner b is 40,
    // so the edge lies at 168 at the ends of the scallop and at 150 at its centre, before the
    // noise. A lower value hangs further down.
    const float b = (f * 150 + 40) * (1 - 0.9f * std::fabs((static_cast<float>(k) + static_cast<float>(n) / 2) / fw - 0.5f));
    int i = 0;
    // The last scallop is cut off at the banner's width, and k then moves on by the columns really
    // filled.
    for (; i < n && k + i < W; ++i)
      edge[static_cast<size_t>(k + i)] =
          190 - b * (0.45f * std::sin(static_cast<float>(i) / static_cast<float>(n) * kPi) + 0.55f) +
          6 * Noise(static_cast<float>(k + i) * 0.3f, 3.1f);
    k += i;
  }

  // The broad shading across the cloth depends on the column alone.
  std::vector<float> broad(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) broad[static_cast<size_t>(x)] = Noise(static_cast<float>(x) * 0.018f, 0.5f);

  auto tex = render::Texture::Create(W, H, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  auto& px = tex->mutablePixels();
  // The threads only read the edge and shading tables, which are complete by now, and each writes
  // its own row of pixels.
  ForRows(H, [&](int y) {
    const float fy = static_cast<float>(y);
    const float sideNoiseL = Noise(fy * 0.05f, 1.7f), sideNoiseR = Noise(fy * 0.05f, 8.3f);
    const float topW = P::Clamp01((fy / fh - 0.93f) / 0.07f);
    for (int x = 0; x < W; ++x) {
      const size_t idx = static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
      const float fx = static_cast<float>(x);
      const float ex = edge[static_cast<size_t>(x)];
      const int e = std::min(x, W - 1 - x);
      const float e2 = static_cast<float>(e) - 3 * (x < W / 2 ? sideNoiseL : sideNoiseR);  // ragged sides
      // Coverage is the smaller of the distances to the side and to the torn edge, plus a half. A
      // pixel exactly on the edge gets 0.5, and half a pixel further out it is fully transparent.
      const float l = P::Clamp01(std::min(e2 + 0.5f, fy - ex + 0.5f));
      if (l <= 0) {
        px[idx] = {0, 0, 0, 0};
        continue;
      }
      const float N = 0.75f + 0.35f * broad[static_cast<size_t>(x)] + 0.12f * Noise(fx * 0.9f, fy * 0.07f) +
                      0.06f * Noise(fx * 0.08f, fy * 0.9f);
      Rgb3 C{N * 0.085f, N * 0.078f, N * 0.07f};
      C = Lerp(C * 0.55f, C, P::Clamp01((fy - ex) / 160));  // darker just above the torn edge
      C = Lerp(C, C * 0.7f, P::Clamp01(1 - e2 / 30));        // darker at the sides
      // A decorated band 15 columns wide along each side, centred on column 19. It fades in
      // between 40 and 100 pixels above the torn edge, so the tear does not cut through it at full
      // strength.
      if (e >= 12 && e <= 26) {
        const float o = P::Clamp01((fy - ex - 40) / 60);
        if (o > 0) {
          Rgb3 B;
          if (e == 12 || e == 26) B = Bytes(150, 116, 52);
          else {
            // Adds the distances from the middle of a 16-row step and from column 19, which draws
            // diamonds. At row 8, column 19, q is 0 and falls in the filled core; around 0.75 lies
            // the outline; at row 0 of that column q is 1, the dark ground.
            const float q = std::fabs(P::Clamp01(Frac(fy / 16)) - 0.5f) * 2 + std::fabs(static_cast<float>(e) - 19) / 7;
            if (std::fabs(q - 0.75f) < 0.16f) B = Bytes(176, 136, 62);
            else if (q < 0.35f) B = Bytes(120, 92, 40);
            else B = Bytes(34, 26, 14);
          }
          C = Lerp(C, B * (0.62f + 0.25f * Noise(fx * 0.4f, fy * 0.4f)), o);
        }
      }
      // Only the top 7 % is affected: at 96.5 % of the height topW is 0.5 and the cloth 20 %
      // darker, at the very top nearly 40 %.
      C = Lerp(C, C * 0.6f, topW);
      px[idx] = Pack(C.r, C.g, C.b, l);
    }
  });
  tex->Apply();
  tex->name = "LoginBanner";
  return tex;
}

std::shared_ptr<render::Sprite> LoginSprites::Banner() {
  // The first call pays for the whole texture; later calls return the same sprite.
  static const std::shared_ptr<render::Sprite> banner = [] {
    auto tex = MakeBannerTexture(BannerWidth, BannerHeight);
    auto s = render::Sprite::Whole(std::move(tex));
    s->name = "LoginBanner";
    return s;
  }();
  return banner;
}

// --- planks ---

std::shared_ptr<render::Texture> LoginSprites::MakeWood(int W, int H) {
  W = std::max(1, W);
  H = std::max(1, H);
  // Plank edges of the 512-wide texture, scaled for another width.
  static constexpr std::array<int, 8> kEdges = {0, 74, 150, 218, 300, 372, 446, 512};
  std::array<int, 8> edges{};
  // At a width of 256 the edges 74 and 150 become 37 and 75.
  for (size_t i = 0; i < kEdges.size(); ++i) edges[i] = kEdges[i] * W / 512;
  edges.back() = W;
  struct Plank {
    float shade, seed;
    int joint;
  };
  std::array<Plank, 7> planks{};
  // Each plank takes its three values in this order from one fixed sequence, so a changed or added
  // draw alters the planks that follow.
  engine::Random rng(5);
  for (auto& p : planks) {
    p.shade = 0.8f + 0.25f * rng.Value();
    // Shifts the plank to another part of the noise, so that neighbours do not share their grain.
    p.seed = 100 * rng.Value();
    // The joint stays 80 rows clear of both ends where the height allows. For H = 100 the upper
    // bound would be 20, and the max raises it to 81 so that the range is not empty.
    p.joint = rng.Range(80, std::max(81, H - 80));
  }
  // The plank of each column.
  std::vector<int> plankOf(static_cast<size_t>(W));
  // p carries over from column to column, as the edges only rise. At small widths edges can
  // coincide, so one column may have to step over several planks.
  for (int x = 0, p = 0; x < W; ++x) {
    while (p < 6 && x >= edges[static_cast<size_t>(p) + 1]) ++p;
    plankOf[static_cast<size_t>(x)] = p;
  }

  auto tex = render::Texture::Create(W, H, render::FilterMode::Bilinear, render::WrapMode::Repeat);
  auto& px = tex->mutablePixels();
  ForRows(H, [&](int y) {
    const float fy = static_cast<float>(y);
    // The sway of the grain depends on the plank and the row alone.
    std::array<float, 7> sway{};
    for (size_t p = 0; p < planks.size(); ++p) sway[p] = Noise(planks[p].seed, fy * 0.004f);
    for (int x = 0; x < W; ++x) {
      const int p = plankOf[static_cast<size_t>(x)];
      const Plank& pl = planks[static_cast<size_t>(p)];
      const int dx = x - edges[static_cast<size_t>(p)];
      const int pw = edges[static_cast<size_t>(p) + 1] - edges[static_cast<size_t>(p)];
      Rgb3 c;
      // The first two columns and the last one of a plank belong to the gap. In the plank from 0
      // to 74 these are 0, 1 and 73; columns 2 and 3 are the lit rim and 70 to 72 the shaded one.
      if (dx > 1 && dx < pw - 1) {
        const float fdx = static_cast<float>(dx);
        const float m1 = sway[static_cast<size_t>(p)];
        // Shifts the grain sideways by an amount that changes slowly along the plank, so its lines
        // bend.
        const float xw = fdx + 14 * m1;
        const float m2 = Noise(xw * 0.35f + pl.seed, fy * 0.012f);
        const float m3 = Noise(xw * 1.3f, fy * 0.05f + pl.seed);
        const float m4 = Noise(fdx * 0.05f + 2 * pl.seed, fy * 0.02f);
        // The last term acts only where m4 passes 0.7 and makes scattered dark spots: m4 = 0.9
        // takes 0.24 off.
        const float q = 0.62f + 0.45f * m2 + 0.12f * m3 - 1.2f * std::max(0.0f, m4 - 0.7f);
        c = Bytes(44, 25, 13) * (pl.shade * q);
        if (dx <= 3) c = c * 1.25f;        // the lit left rim
        if (dx >= pw - 4) c = c * 0.6f;    // the shaded right rim
      } else {
        c = Bytes(8, 5, 3);  // the gap between planks
      }
      // The joint covers three rows in a near-black tone and shades the two rows on either side.
      // It is applied last, so it also runs across rims and gaps.
      const int j = std::abs(y - pl.joint);
      if (j < 2) c = Bytes(10, 6, 4);
      else if (j <= 3) c = c * 0.7f;
      px[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] = Pack(c.r, c.g, c.b, 1);
    }
  });
  tex->Apply();
  tex->name = "LoginWood";
  return tex;
}

std::shared_ptr<render::Texture> LoginSprites::WoodTexture() {
  static const std::shared_ptr<render::Texture> wood = MakeWood(WoodWidth, WoodHeight);
  return wood;
}

// --- sepia ---

std::shared_ptr<render::Texture> LoginSprites::Sepia(const std::shared_ptr<render::Texture>& source) {
  if (!source) return nullptr;
  engine::World* w = engine::World::Current();
  // Without a current world there is nowhere to keep the copy, so each call makes a new one.
  if (!w) return MakeSepia(*source);
  auto& cache = w->Service<SepiaCache>();
  auto it = cache.byId.find(source->id());
  if (it != cache.byId.end()) {
    // A matching id is not enough: the entry counts only if its source is still alive and is this
    // very texture. Otherwise it is dropped and made again below.
    if (auto copy = it->second.copy.lock(); copy && it->second.source.lock() == source) return copy;
    cache.byId.erase(it);
  }
  // Our textures keep their pixels on the CPU, so the copy reads them directly.
  auto copy = MakeSepia(*source);
  // The copy is passed twice, once for the weak reference and once for the strong one that keeps
  // it for the next call.
  cache.byId[source->id()] = {source, copy, copy};
  return copy;
}

}  // namespace tdw
