/*
 * Supplies the sprites, text styles and layout helpers that the settings pages share. The drawn
 * sprites are computed pixel by pixel: a function for each shape returns a colour, P::Draw makes
 * the sprite from it, and Sprites keeps the set for the life of the program. Pictures read from
 * files are kept with the current world and loaded on first request, so without a world their
 * getters return null or an empty list.
 */
#include "game/panels/settings/SettingsPanelSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/panels/theme/MarketSkin.h"
#include "render/PixelSprite.h"
#include "game/data/LocalizationManager.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using P = render::PixelSprite;

// The drawn sprites: the same for every world, made once and never changed.
struct Drawn {
  std::shared_ptr<render::Sprite> frame, pill, tab, tabActive, circle, diamond, track, fill, bar;
};

// The pictures loaded from a world's data folder, kept per world.
struct Loaded {
  // A null sprite cannot tell "not tried yet" from "not found", so this flag records the attempt
  // and a missing picture is not looked for again.
  bool checksLoaded = false;
  std::shared_ptr<render::Sprite> checkOn, checkOff;
  std::vector<std::shared_ptr<render::Sprite>> loadingFrames;
};

Loaded* LoadedOfCurrentWorld() {
  auto* w = engine::World::Current();
  return w ? &w->Service<Loaded>() : nullptr;
}

bool IsEdge(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

// The bands run inwards by distance from the edge: a dark outline at 0, the bevel from 1 to 7,
// three thin lines at 8, 9 and 10, then the dark inside. Together they are 11 pixels deep, so the
// slicing border of 12 in Sprites holds all of them at their drawn width.
Color FramePixel(int x, int y, int w, int h) {
  const int d = P::EdgeDistance(x, y, w, h);
  if (d == 0) return P::Rgb(20, 14, 6);
  if (d <= 7) {
    // Bronze bevel, brightest 40 % of the way in.
    const float t = P::Clamp01(1 - 2 * std::fabs((static_cast<float>(d) - 1) / 7 - 0.4f));
    // Red shows the bevel's course: about 120 at distance 1, 207 at distance 4 and 106 at distance
    // 7.
    return P::Rgb(96 + t * 118, 70 + t * 106, 30 + t * 66);
  }
  if (d == 8) return P::Rgb(16, 12, 6);
  if (d == 9) return P::Rgb(110, 88, 46);
  if (d == 10) return P::Rgb(10, 9, 7);
  return P::Rgb(9, 9, 9, 250);
}

Color PillPixel(int x, int y, int w, int h) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  // s is negative inside the shape and grows outwards. Alpha is 0.5 - s, so a pixel at -0.5 is
  // solid, one at 0 is half clear and one at 0.5 is gone, which smooths the outline.
  const float s = P::RoundRect(px, py, static_cast<float>(w), static_cast<float>(h), 15);
  if (s > 0.5f) return Color::Clear();
  const float u = py / static_cast<float>(h);
  float g;
  // The two gradients meet at grey 30 where u is 0.55: the lower climbs from 6 to 30, the upper
  // from 30 to 92. In the seam the grey is drawn 60 % back towards 30, so 36 becomes 32.4.
  if (u > 0.55f) {
    g = (30 + 62 * P::Clamp01((u - 0.55f) / 0.45f)) / 255;
    if (u < 0.6f) g = g + (30.0f / 255 - g) * 0.6f;  // a darker seam just above the middle
  } else {
    g = (6 + 24 * P::Clamp01(u / 0.55f)) / 255;
  }
  // Rim light one pixel inside the outline, stronger towards the top.
  const float k = P::Clamp01((u * 0.5f + 0.45f) * P::Clamp01(1 - std::fabs(s + 1)));
  g = g + k * (170.0f / 255 - g);
  return {g, g, g, P::Clamp01(0.5f - s)};
}

Color TabPixel(int x, int y, int w, int h) { return IsEdge(x, y, w, h) ? P::Rgb(142, 132, 106) : P::Rgb(4, 4, 4); }

Color TabActivePixel(int x, int y, int w, int h) {
  if (IsEdge(x, y, w, h)) return P::Rgb(208, 190, 138);
  // A soft oval glow; measured from the pixel's corner.
  const float hw = static_cast<float>(w) / 2, hh = static_cast<float>(h) / 2;
  const float nx = (static_cast<float>(x) - hw) / hw, ny = (static_cast<float>(y) - hh) / hh;
  // In the centre c is 1 and red is 96. Halfway to the side the root is about 0.47, so c squared
  // is about 0.28 and red about 37. The smaller weight on ny makes the glow fade less towards the
  // top and bottom.
  float c = P::Clamp01(1 - std::sqrt(0.9f * nx * nx + 0.35f * ny * ny));
  c = std::min(c * c, 1.0f);
  return P::Rgb(14 + c * 82, 14 + c * 80, 13 + c * 75);
}

// The ring lies beyond radius 26 and is brightest at 28.5, where red is 226; at 26 and 31 it falls
// to 120. Alpha drops from full at 30.5 to zero at 31.5, just inside the 32 pixels from centre to
// edge.
Color CirclePixel(int x, int y, int w, int h) {
  const float r = MarketSkin::Dist(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                   static_cast<float>(w) / 2, static_cast<float>(h) / 2);
  if (r > 31.5f) return Color::Clear();
  const float a = P::Clamp01(31.5f - r);
  if (r > 26) {
    const float c = P::Clamp01(1 - std::fabs(r - 28.5f) / 2.5f);
    return P::Rgb(120 + c * 106, 92 + c * 98, 40 + c * 64, a * 255);
  }
  const float m = std::min(r / 31, 1.0f);  // darker towards the ring
  return P::Rgb(48 - m * 36, 44 - m * 33, 36 - m * 27, a * 255);
}

Color DiamondPixel(int x, int y, int w, int h) {
  // Adding the horizontal and vertical distances makes lines of equal m diamonds, not circles. The
  // outline is centred on 21 and ends at 23.2, within the sprite's half width of 24.
  const float m = std::fabs(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2) +
                  std::fabs(static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2);
  float a = P::Clamp01(2.2f - std::fabs(m - 21));              // outline
  // Taking the larger alpha joins the three parts without adding them up. The inner ring peaks at
  // 0.9, and the core is solid up to 4 and fades out at 5.
  a = std::max(a, 0.9f * P::Clamp01(1.6f - std::fabs(m - 13)));  // inner ring
  if (m < 5) a = std::max(a, P::Clamp01(5 - m));               // core
  const float v = P::HeightFraction(y, h);
  return P::Rgb(120 + v * 108, 92 + v * 104, 44 + v * 74, a * 255);
}

Color TrackPixel(int x, int y, int w, int h) {
  const float s = P::RoundRect(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(w),
                               static_cast<float>(h), 4.5f);
  if (s > 0.5f) return Color::Clear();
  const float a = P::Clamp01(0.5f - s) * 255;
  // The rim covers pixels less than 1.2 inside the outline; the rest is the dark groove. Both
  // share the softened alpha.
  return s > -1.2f ? P::Rgb(126, 102, 58, a) : P::Rgb(8, 8, 8, a);
}

Color FillPixel(int, int y, int, int h) {
  const float v = P::HeightFraction(y, h);
  return P::Rgb(140 + v * 96, 104 + v * 96, 40 + v * 72);
}

Color BarPixel(int, int y, int, int h) {
  if (y == 0 || y == h - 1) return P::Rgb(110, 92, 52);
  const float v = P::HeightFraction(y, h);
  return P::Rgb(6 + v * 24, 6 + v * 23, 6 + v * 20);
}

const Drawn& Sprites() {
  // The set is made on the first request and a static local is initialised once, even with several
  // threads. The braces are slicing borders: the pill keeps 16 pixels at each side and 15 above
  // and below, which leaves a middle of 32 by 2 to stretch.
  static const Drawn drawn = [] {
    Drawn d;
    d.pill = P::Draw(64, 32, PillPixel, {16, 15, 16, 15});
    d.tab = P::Draw(16, 31, TabPixel, {2, 2, 2, 2});
    d.tabActive = P::Draw(150, 31, TabActivePixel);
    d.circle = P::Draw(64, 64, CirclePixel);
    d.diamond = P::Draw(48, 48, DiamondPixel);
    d.track = P::Draw(24, 10, TrackPixel, {6, 4, 6, 4});
    d.fill = P::Draw(16, 6, FillPixel, {2, 2, 2, 2});
    d.bar = P::Draw(16, 30, BarPixel, {2, 2, 2, 2});
    d.frame = P::Draw(64, 64, FramePixel, {12, 12, 12, 12});
    return d;
  }();
  return drawn;
}

}  // namespace

std::shared_ptr<render::Sprite> SettingsPanelSkin::FrameSprite() { return Sprites().frame; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::PillSprite() { return Sprites().pill; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::TabSprite() { return Sprites().tab; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::TabActiveSprite() { return Sprites().tabActive; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::CircleSprite() { return Sprites().circle; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::DiamondSprite() { return Sprites().diamond; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::BarSprite() { return Sprites().bar; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::TrackSprite() { return Sprites().track; }
std::shared_ptr<render::Sprite> SettingsPanelSkin::FillSprite() { return Sprites().fill; }

namespace {
// The check boxes of the current world, loaded on first use (null without a world).
Loaded* Checks() {
  Loaded* l = LoadedOfCurrentWorld();
  if (l && !l->checksLoaded) {
    l->checksLoaded = true;
    l->checkOn = P::LoadPicture("SettingsUI/checkbox_on");
    l->checkOff = P::LoadPicture("SettingsUI/checkbox_off");
  }
  return l;
}
}  // namespace

std::shared_ptr<render::Sprite> SettingsPanelSkin::CheckOnSprite() {
  Loaded* l = Checks();
  return l ? l->checkOn : nullptr;
}
std::shared_ptr<render::Sprite> SettingsPanelSkin::CheckOffSprite() {
  Loaded* l = Checks();
  return l ? l->checkOff : nullptr;
}

std::vector<std::shared_ptr<render::Sprite>> SettingsPanelSkin::LoadingFrames() {
  Loaded* l = LoadedOfCurrentWorld();
  if (!l) return {};
  // An empty result is not remembered as an attempt, so the next call tries again. The caller gets
  // its own list, though the sprites in it are shared.
  if (l->loadingFrames.empty()) l->loadingFrames = LoadLoadingFrames();
  return l->loadingFrames;
}

std::vector<std::shared_ptr<render::Sprite>> SettingsPanelSkin::LoadLoadingFrames() {
  std::vector<std::shared_ptr<render::Sprite>> frames;
  for (int i = 0; i < 8; ++i) {
    // The first number counts from 1 and the last from 0: the first path is
    // "Loading/1_preloader_bmpref0" and the last ends in "8_preloader_bmpref7".
    const std::string path = "Loading/" + std::to_string(i + 1) + "_preloader_bmpref" + std::to_string(i);
    // Pictures that fail to load are left out and the rest keep their order, so callers must go by
    // the list's size and not count on eight.
    if (auto sprite = P::LoadPicture(path)) frames.push_back(std::move(sprite));
  }
  return frames;
}

void SettingsPanelSkin::ResetCachesForTests() {
  // Clears only the current world's pictures, including the flag, so the next request loads them
  // again. The drawn sprites stay.
  if (Loaded* l = LoadedOfCurrentWorld()) *l = Loaded{};
}

// --- layout and text helpers ---

ui::Image* SettingsPanelSkin::MakeImage(const std::string& name, ui::RectTransform* parent,
                                        std::shared_ptr<render::Sprite> sprite, engine::Vec2 anchor,
                                        engine::Vec2 position, engine::Vec2 size) {
  auto* go = ui::CreateUiObject(parent->gameObject().world(), name, &parent->gameObject());
  auto* rt = ui::RectTransform::Of(go);
  // Pivot and both anchors share one point, so position is the offset between matching points of
  // parent and image: {0.5, 1} hangs the image from the parent's top centre. The parent must not
  // be null.
  rt->pivot = rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  auto* img = go->AddComponent<ui::Image>();
  // This is read before the move below, which leaves sprite empty. An image without a sprite has
  // no proportions to keep and fills its given size.
  img->preserveAspect = sprite != nullptr;
  img->sprite = std::move(sprite);
  // Images made here do not catch the pointer, so they cannot block controls behind them; one
  // meant to be clicked needs this turned on.
  img->raycastTarget = false;
  return img;
}

void SettingsPanelSkin::Stretch(ui::RectTransform* r, float inset) {
  if (r) r->Stretch(inset, inset, inset, inset);
}

void SettingsPanelSkin::StyleText(ui::Text* t, float size, render::Color colour, ui::TextAnchor alignment) {
  if (!t) return;
  MarketSkin::Style(t, size, colour, alignment);
  t->fontStyle = ui::FontStyle::Normal;
}

void SettingsPanelSkin::HeaderStyle(ui::Text* t) {
  if (!t) return;
  StyleText(t, 17, Gold, ui::TextAnchor::MiddleLeft);
  // Bold has to follow StyleText, which ends by setting the font style to normal.
  t->fontStyle = ui::FontStyle::Bold;
}

std::string SettingsPanelSkin::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

}  // namespace tdw
