/*
 * Draws rounded plates and a ring pixel by pixel and dresses images and buttons with them. The
 * pixel rules give one colour at a time, PixelSprite turns them into sprites, and the fixed
 * sprites are made once and then shared. Apply puts a sprite on an image, and the round buttons go
 * through it too. The public pixel functions read the same plate constants as the sprites, so a
 * change to a constant shows in both.
 */
#include "game/panels/design_editor/DesignSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using P = render::PixelSprite;

// Does not limit t, so callers clamp it to 0..1 first. Alpha is blended along with the colour.
Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr int kPlate = 48;
// The slice border of 12 is wider than the radius of 7, so the rounded corners lie wholly in the
// unstretched parts.
constexpr float kPlateRadius = 7, kPlateBorder = 12;

// Colours for the bottom and top of the fill and the edge, with e as the edge's thickness in
// pixels. Equal bottom and top colours, as in kEmpty, give a flat plate.
struct Plate {
  Color fillBottom, fillTop, edgeBottom, edgeTop;
  float e;
};
constexpr Plate kFilled{Color::FromBytes(10, 9, 7, 245), Color::FromBytes(44, 35, 20, 250),
                        Color::FromBytes(140, 108, 50, 255), Color::FromBytes(236, 204, 124, 255), 1.6f};
constexpr Plate kEmpty{Color::FromBytes(8, 8, 8, 215), Color::FromBytes(8, 8, 8, 215), Color::FromBytes(78, 72, 60, 255),
                       Color::FromBytes(78, 72, 60, 255), 1.2f};
constexpr Plate kStashOk{Color::FromBytes(6, 14, 6, 245), Color::FromBytes(22, 46, 18, 250),
                         Color::FromBytes(70, 120, 50, 255), Color::FromBytes(150, 214, 110, 255), 1.6f};

// Has to pass the same size, radius and colours as MakePlate, or the single pixels would no longer
// match the sprite.
Color PlatePixel(const Plate& p, int x, int y) {
  return DesignSkin::RoundRectPixel(x, y, kPlate, kPlate, kPlateRadius, p.e, DesignSkin::Blend(p.fillBottom, p.fillTop),
                                    DesignSkin::Blend(p.edgeBottom, p.edgeTop));
}

std::shared_ptr<render::Sprite> MakePlate(const Plate& p) {
  return DesignSkin::RoundRect(kPlate, kPlate, kPlateRadius, kPlateBorder, DesignSkin::Blend(p.fillBottom, p.fillTop),
                               DesignSkin::Blend(p.edgeBottom, p.edgeTop), p.e);
}

struct Drawn {
  std::shared_ptr<render::Sprite> slotFilled, slotEmpty, stashOk, ring;
};

// Made together on the first request and never changed afterwards.
const Drawn& Sprites() {
  static const Drawn drawn = [] {
    Drawn d;
    d.slotFilled = MakePlate(kFilled);
    d.slotEmpty = MakePlate(kEmpty);
    d.stashOk = MakePlate(kStashOk);
    d.ring = P::Draw(256, 256, [](int x, int y, int, int) { return DesignSkin::RingPixel(x, y); });
    return d;
  }();
  return drawn;
}

}  // namespace

// The colours are captured by value, so the returned function stays valid after this call. Heights
// outside 0..1 take the nearer end colour.
DesignSkin::Gradient DesignSkin::Blend(Color bottom, Color top) {
  return [bottom, top](float v) { return Lerp(bottom, top, P::Clamp01(v)); };
}

Color DesignSkin::RoundRectPixel(int x, int y, int w, int h, float r, float e, const Gradient& fill,
                                 const Gradient& edge) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  const float v = py / fh;
  const Color F = fill(v), E = edge(v);
  const float ax = std::fabs(px - fw / 2), ay = std::fabs(py - fh / 2);
  // Both values are positive only inside a corner's square, where the distance is measured to the
  // arc; elsewhere the nearest straight side counts. The result d is negative inside the shape and
  // positive outside.
  const float cx = std::max(r - fw / 2 + ax, 0.0f), cy = std::max(r - fh / 2 + ay, 0.0f);
  const float dx = ax - fw / 2, dy = ay - fh / 2;
  const float d = cx > 0 && cy > 0 ? std::sqrt(cx * cx + cy * cy) - r : std::max(dx, dy);
  // The edge band lies just inside the outline. On a plate 48 wide with e = 1.6, halfway up the
  // left side, pixels x = 0 and 1 get m = 1, x = 2 gets 0.9 and x = 3 gets 0, which is pure fill.
  const float m = P::Clamp01(e + 0.5f - std::fabs(d + e / 2 + 0.5f));
  const Color c = Lerp(F, E, m);
  // Alpha falls from full to zero as d goes from -0.5 to 0.5, which smooths the outline. At the
  // plate's corner pixel d is about 2.2, so it is fully transparent.
  return {c.r, c.g, c.b, P::Clamp01(0.5f - d) * c.a};
}

std::shared_ptr<render::Sprite> DesignSkin::RoundRect(int w, int h, float r, float b, const Gradient& fill,
                                                      const Gradient& edge, float e) {
  return P::Draw(
      w, h, [&](int x, int y, int, int) { return RoundRectPixel(x, y, w, h, r, e, fill, edge); }, {b, b, b, b});
}

// Layers three parts in order, each blended over the last: a soft glow, a bright band and a thin
// inner line. The radius r is a fraction of the half size, 128, so the band at 0.965 lies about
// 123.5 pixels from the centre.
Color DesignSkin::RingPixel(int x, int y) {
  const float dx = static_cast<float>(x) + 0.5f - 128, dy = static_cast<float>(y) + 0.5f - 128;
  const float r = std::sqrt(dx * dx + dy * dy) / 128;
  Color c{0, 0, 0, 0};
  if (r < 0.9f) {
    // Squaring f gathers the glow in the middle: its alpha is about 0.19 at the centre and 0.03 at
    // the rim.
    const float f = P::Clamp01(1 - r / 0.9f);
    c = {0.86f, 0.66f, 0.3f, 0.03f + 0.16f * f * f};
  }
  // The band is strongest at its middle and fades out over 2.2 pixels on either side.
  const float w = P::Clamp01(1 - std::fabs(r - 0.965f) * 128 / 2.2f);
  if (w > 0) {
    const float s = (static_cast<float>(y) / 256) * 0.35f + 0.65f;
    c = Lerp(c, {0.87f * s, 0.74f * s, 0.44f * s, 1}, w);
  }
  const float l = P::Clamp01(1 - std::fabs(r - 0.9f) * 128);
  if (l > 0) c = Lerp(c, {0.55f, 0.43f, 0.22f, 0.9f}, l);
  return c;
}

Color DesignSkin::SlotFilledPixel(int x, int y) { return PlatePixel(kFilled, x, y); }
Color DesignSkin::SlotEmptyPixel(int x, int y) { return PlatePixel(kEmpty, x, y); }
Color DesignSkin::StashOkPixel(int x, int y) { return PlatePixel(kStashOk, x, y); }

std::shared_ptr<render::Sprite> DesignSkin::SlotFilled() { return Sprites().slotFilled; }
std::shared_ptr<render::Sprite> DesignSkin::SlotEmpty() { return Sprites().slotEmpty; }
std::shared_ptr<render::Sprite> DesignSkin::StashOk() { return Sprites().stashOk; }
std::shared_ptr<render::Sprite> DesignSkin::Ring() { return Sprites().ring; }

ui::Image* DesignSkin::Apply(ui::Image* image, std::shared_ptr<render::Sprite> sprite) {
  if (!image) return nullptr;
  // Has to be read before the move below, which leaves the parameter empty. Only a sprite with a
  // border is sliced; a null sprite gives a simple image.
  const bool sliced = sprite && !sprite->border().IsZero();
  image->sprite = std::move(sprite);
  image->type = sliced ? ui::ImageType::Sliced : ui::ImageType::Simple;
  // White lets the sprite's own colours show unchanged, whatever tint the image had before.
  image->color = Color::White();
  if (auto* outline = image->Owner()->GetComponent<ui::Outline>()) outline->SetEnabled(false);
  return image;
}

ui::Image* DesignSkin::Diamond(ui::RectTransform* parent, engine::Vec2 position) {
  if (!parent) return nullptr;
  ui::RectTransform* rt = SocialUi::Rect("Ornament", &parent->gameObject(), position, {30, 26});
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = SettingsPanelSkin::DiamondSprite();
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

ui::Image* DesignSkin::TitleLine(ui::RectTransform* parent, engine::Vec2 position, float width) {
  if (!parent) return nullptr;
  ui::RectTransform* rt = SocialUi::Rect("TitleLine", &parent->gameObject(), position, {width, 1});
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  // No sprite is set, so this is a plain coloured strip one unit high.
  img->color = Color::FromBytes(120, 98, 52, 200);
  img->raycastTarget = false;
  return img;
}

ui::Button* DesignSkin::RoundButton(const ui::Text* style, ui::RectTransform* parent, const std::string& name,
                                    engine::Vec2 position, const std::string& label, std::function<void()> onClick,
                                    float size) {
  if (!parent) return nullptr;
  // Stays null if no label is handed back, hence the test before it is styled.
  ui::Text* text = nullptr;
  ui::Button* b = SocialUi::MakeButton(style, &parent->gameObject(), name, position, {size, size}, Color::White(), &text,
                                       std::move(onClick));
  if (!b) return nullptr;
  // Apply returns null when the button has no image; otherwise the aspect is kept so the circle
  // stays round.
  if (auto* img = Apply(b->Owner()->GetComponent<ui::Image>(), SettingsPanelSkin::CircleSprite()))
    img->preserveAspect = true;
  b->colors.normalColor = {1, 1, 1, 1};
  b->colors.highlightedColor = {1.25f, 1.2f, 1.1f, 1};
  b->colors.pressedColor = {0.75f, 0.75f, 0.75f, 1};
  b->colors.selectedColor = {1, 1, 1, 1};
  if (text) {
    text->text = label;
    text->color = Gold;
    text->fontStyle = ui::FontStyle::Bold;
    text->fontSize = size >= 32 ? 15.0f : 16.0f;
  }
  return b;
}

ui::Button* DesignSkin::CloseButton(const ui::Text* style, ui::RectTransform* parent, engine::Vec2 position,
                                    std::function<void()> onClick) {
  return RoundButton(style, parent, "Close", position, "X", std::move(onClick), 32);
}

}  // namespace tdw
