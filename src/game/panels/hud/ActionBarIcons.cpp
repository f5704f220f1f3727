#include "game/panels/hud/ActionBarIcons.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "render/Color.h"
#include "render/PixelSprite.h"

namespace tdw::ActionBarIcons {
namespace {

using render::Color;
using render::PixelSprite;

struct P {
  float x, y;
};

float Len(float x, float y) { return std::sqrt(x * x + y * y); }
float Circle(P p, P c, float r) { return Len(p.x - c.x, p.y - c.y) - r; }
float Ring(P p, P c, float r, float halfWidth) { return std::fabs(Len(p.x - c.x, p.y - c.y) - r) - halfWidth; }
// Distance to the segment a-b, less r: a stroke with round ends.
float Capsule(P p, P a, P b, float r) {
  const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
  return Len(px - bx * t, py - by * t) - r;
}
float Polyline(P p, std::initializer_list<P> points, float r) {
  float d = 1e9f;
  const P* prev = nullptr;
  for (const P& q : points) {
    if (prev) d = std::min(d, Capsule(p, *prev, q, r));
    prev = &q;
  }
  return d;
}
// A union that rounds the seam over k pixels.
float SmoothUnion(float a, float b, float k) {
  const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
  return std::min(a, b) - h * h * k * 0.25f;
}
P Mirror(P q) { return {ActionBarIcons::kSize - q.x, q.y}; }

const Color kInk = PixelSprite::Rgb(24, 16, 10);
constexpr float kRim = 3;

// One pixel's colour, shapes painted over each other back to front.
struct Paint {
  Color c = Color::Clear();
  void Fill(float d, Color col) {
    const float a = PixelSprite::Clamp01(0.5f - d) * col.a;
    if (a <= 0) return;
    const float out = a + c.a * (1 - a);
    c = {(col.r * a + c.r * c.a * (1 - a)) / out, (col.g * a + c.g * c.a * (1 - a)) / out,
         (col.b * a + c.b * c.a * (1 - a)) / out, out};
  }
  // A shape with its dark outline.
  void Shape(float d, Color fill, float rim = kRim) {
    Fill(d - rim, kInk);
    Fill(d, fill);
  }
};

Color Grey(Color c, float amount) {
  const float l = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
  return Color::Lerp(c, {l, l, l, c.a}, amount);
}

// A cannon on its wheel, the barrel raised to the upper right; `grey` 1 drains its colours.
void Cannon(Paint& k, P p, float grey) {
  const P breech{30, 52}, muzzle{90, 84};
  const float ax = muzzle.x - breech.x, ay = muzzle.y - breech.y, al = Len(ax, ay);
  // Lit from the upper left: brighter towards the barrel's upper edge.
  const float across = ((p.x - breech.x) * -ay + (p.y - breech.y) * ax) / al / 14.0f;
  const Color iron = Color::Lerp(PixelSprite::Rgb(40, 44, 52), PixelSprite::Rgb(126, 134, 148),
                                 PixelSprite::Clamp01(0.45f + 0.55f * across));
  const float barrel = std::min({Capsule(p, breech, muzzle, 13), Capsule(p, {86, 82}, {95, 87}, 16.5f),
                                 Circle(p, {20, 46}, 7.5f)});
  k.Shape(barrel, Grey(iron, grey));
  // A brass band round the barrel's middle.
  const float along = ((p.x - breech.x) * ax + (p.y - breech.y) * ay) / al;
  const float band = std::max(Capsule(p, breech, muzzle, 14), std::fabs(along - al * 0.42f) - 3.5f);
  k.Shape(band, Grey(Color::Lerp(PixelSprite::Rgb(130, 96, 36), PixelSprite::Rgb(226, 188, 96),
                                 PixelSprite::Clamp01(0.45f + 0.55f * across)), grey), 1.5f);
  const P hub{46, 36};
  const float lit = PixelSprite::Clamp01(0.5f + (p.y - hub.y - (p.x - hub.x) * 0.5f) / 44.0f);
  k.Shape(Circle(p, hub, 22), Grey(Color::Lerp(PixelSprite::Rgb(98, 58, 26), PixelSprite::Rgb(176, 116, 58), lit), grey));
  float spokes = Ring(p, hub, 16.5f, 2.2f);
  for (int i = 0; i < 3; ++i) {
    const float a = 0.5236f + static_cast<float>(i) * 1.0472f;
    spokes = std::min(spokes, Capsule(p, {hub.x - std::cos(a) * 16, hub.y - std::sin(a) * 16},
                                      {hub.x + std::cos(a) * 16, hub.y + std::sin(a) * 16}, 2.2f));
  }
  k.Fill(spokes, Grey(PixelSprite::Rgb(70, 40, 18), grey));
  k.Shape(Circle(p, hub, 5.5f), Grey(PixelSprite::Rgb(150, 156, 168), grey), 2);
}

Color AttackPixel(P p) {
  Paint k;
  // The flash leaves the muzzle along the barrel: an eight-pointed burst, yellow at its heart.
  const P flash{108, 95};
  const float dx = p.x - flash.x, dy = p.y - flash.y, r = Len(dx, dy), a = std::atan2(dy, dx);
  const float star = r - (13.0f + 7.0f * std::pow(std::fabs(std::cos(a * 4.0f)), 3.0f));
  k.Shape(star, PixelSprite::Rgb(244, 120, 32), 2.5f);
  k.Fill(r - 8.0f, PixelSprite::Rgb(255, 226, 120));
  Cannon(k, p, 0);
  return k.c;
}

Color StopAttackPixel(P p) {
  Paint k;
  Cannon(k, p, 0.75f);
  // The prohibition sign: a red ring and its bar from the upper left to the lower right.
  const P c{64, 64};
  const float bar = std::max(Capsule(p, {28, 100}, {100, 28}, 7.5f), Circle(p, c, 46));
  const float sign = std::min(Ring(p, c, 46, 7.5f), bar);
  k.Shape(sign, PixelSprite::Rgb(214, 44, 36), 2.5f);
  k.Fill(std::min(Ring(p, c, 50.5f, 1.2f), Capsule(p, {32, 100}, {100, 32}, 1.2f)) + 0.3f,
         PixelSprite::Rgb(244, 110, 96, 170));  // the light edge
  return k.c;
}

Color BoardPixel(P p) {
  Paint k;
  // The line coils away from the eye.
  k.Shape(Polyline(p, {{64, 112}, {82, 121}, {102, 114}, {113, 96}, {110, 76}, {116, 60}}, 4),
          PixelSprite::Rgb(206, 168, 104), 2.5f);
  const Color iron = Color::Lerp(PixelSprite::Rgb(150, 158, 172), PixelSprite::Rgb(52, 56, 66),
                                 PixelSprite::Clamp01((p.x - 30) / 70.0f));
  // Four tines curling up from the crown: the outer pair wide, the inner pair seen edge on.
  const P outer[] = {{64, 30}, {47, 28}, {35, 37}, {30, 52}, {32, 68}};
  const P inner[] = {{64, 30}, {55, 33}, {50, 43}, {50, 56}};
  auto tines = [&](auto mirror) {
    return std::min({Polyline(p, {mirror(outer[0]), mirror(outer[1]), mirror(outer[2]), mirror(outer[3]), mirror(outer[4])}, 5),
                     Polyline(p, {mirror(inner[0]), mirror(inner[1]), mirror(inner[2]), mirror(inner[3])}, 4),
                     Capsule(p, mirror(outer[4]), mirror(P{38, 64}), 3)});  // the barb
  };
  const float prongs = std::min({tines([](P q) { return q; }), tines([](P q) { return Mirror(q); }),
                                 Circle(p, {64, 30}, 8)});
  const float hook = std::min({prongs, Capsule(p, {64, 30}, {64, 98}, 6), Ring(p, {64, 108}, 9, 3.5f)});
  k.Shape(hook, iron);
  k.Fill(Capsule(p, {61, 38}, {61, 94}, 1.6f), PixelSprite::Rgb(196, 204, 216, 200));  // the shine
  return k.c;
}

Color ItemBagPixel(P p) {
  Paint k;
  const P c{64, 52};
  const float nx = (p.x - c.x) / 44.0f, ny = (p.y - c.y) / 44.0f;
  const float lit = PixelSprite::Clamp01(0.55f - nx * 0.45f + ny * 0.45f);
  // A faint weave over the cloth.
  const float weave = (static_cast<int>(p.x) + static_cast<int>(p.y)) % 4 == 0 ? 0.9f : 1.0f;
  Color cloth = Color::Lerp(PixelSprite::Rgb(112, 70, 34), PixelSprite::Rgb(214, 166, 104), lit) * weave;
  cloth.a = 1;
  const float body = SmoothUnion(Circle(p, {64, 48}, 40), Circle(p, {64, 80}, 20), 14);
  k.Shape(body, cloth);
  const float flaps = std::min({Circle(p, {50, 104}, 11), Circle(p, {78, 104}, 11), Circle(p, {64, 110}, 10)});
  k.Shape(flaps, cloth);
  k.Shape(Capsule(p, {46, 92}, {82, 92}, 4.5f), PixelSprite::Rgb(118, 74, 36), 2.5f);  // the tie
  k.Shape(Polyline(p, {{72, 92}, {80, 80}, {78, 70}}, 2.5f), PixelSprite::Rgb(118, 74, 36), 2);
  // A gold coin sewn on the front.
  k.Shape(Circle(p, {62, 46}, 13), PixelSprite::Rgb(234, 192, 72), 2.5f);
  k.Fill(Ring(p, {62, 46}, 8.5f, 1.5f), PixelSprite::Rgb(168, 124, 36));
  return k.c;
}

std::shared_ptr<render::Sprite> Make(const char* name, Color (*pixel)(P)) {
  auto sprite = PixelSprite::Draw(kSize, kSize, [pixel](int x, int y, int, int) {
    return pixel({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
  });
  if (sprite) sprite->name = std::string("ActionBar/") + name;
  return sprite;
}

}  // namespace

const std::shared_ptr<render::Sprite>& Attack() {
  static const std::shared_ptr<render::Sprite> s = Make("attack", &AttackPixel);
  return s;
}
const std::shared_ptr<render::Sprite>& StopAttack() {
  static const std::shared_ptr<render::Sprite> s = Make("stop_attack", &StopAttackPixel);
  return s;
}
const std::shared_ptr<render::Sprite>& Board() {
  static const std::shared_ptr<render::Sprite> s = Make("board", &BoardPixel);
  return s;
}
const std::shared_ptr<render::Sprite>& ItemBag() {
  static const std::shared_ptr<render::Sprite> s = Make("item_bag", &ItemBagPixel);
  return s;
}

}  // namespace tdw::ActionBarIcons
