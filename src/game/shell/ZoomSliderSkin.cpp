/*
 * Draws the zoom slider's sprites pixel by pixel and dresses a slider with them. MakeCapsule and
 * MakeCircle work out each pixel's distance to the edge, ask a shader for the colour and soften
 * the rim; Sprites keeps the results. Apply leaves a marker child so that a second call does
 * nothing, restyles the background and fill if present, and adds a step button at each end.
 */
#include "game/shell/ZoomSliderSkin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {

using engine::Vec2;
using render::Color;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The distance is positive inside the shape. Half a pixel outside gives alpha 0, the edge itself
// half, and half a pixel inside the colour's full alpha.
Color WithSmoothedEdge(Color c, float edgeDistance) {
  c.a *= Clamp01(edgeDistance + 0.5f);
  return c;
}

struct SkinSprites {
  std::shared_ptr<render::Sprite> track, fill, badge;
};

const SkinSprites& Sprites() {
  // Drawn once and shared by every world of the process; never changed afterwards.
  static const SkinSprites s = [] {
    SkinSprites made;
    made.track = ZoomSliderSkin::MakeCapsule(32, 16, ZoomSliderSkin::TrackShader);
    made.track->name = "ZoomTrack";
    made.fill = ZoomSliderSkin::MakeCapsule(32, 12, ZoomSliderSkin::FillShader);
    made.fill->name = "ZoomFill";
    made.badge = ZoomSliderSkin::MakeCircle(48, ZoomSliderSkin::BadgeShader);
    made.badge->name = "ZoomBadge";
    return made;
  }();
  return s;
}

void AddBadge(ui::Slider* slider, const char* name, const char* glyph, float x, float change) {
  engine::World& w = slider->world();
  engine::GameObject* go = ui::CreateUiObject(w, name, slider->Owner());
  auto* rt = ui::RectTransform::Of(go);
  rt->Place({0.5f, 0.5f}, {x, 0}, {24, 24});
  // Upright on a turned slider.
  go->transform().localEulerAngles.z = -slider->transform().localEulerAngles.z;
  auto* image = go->AddComponent<ui::Image>();
  image->sprite = ZoomSliderSkin::badgeSprite();
  auto* button = go->AddComponent<ui::Button>();
  button->targetGraphic = image;
  button->colors.highlightedColor = Color{1, 0.95f, 0.8f, 1};
  button->colors.pressedColor = Color{0.8f, 0.7f, 0.55f, 1};
  // The handle lets a click that comes after the slider is gone do nothing. The clamp stops steps
  // at the ends: 0.95 plus 0.1 gives 1.
  button->onClick.AddListener([s = engine::Handle<ui::Slider>(slider), change] {
    if (auto* sl = s.Get()) sl->SetValue(std::clamp(sl->value() + change, 0.0f, 1.0f));
  });

  engine::GameObject* g = ui::CreateUiObject(w, "Glyph", go);
  ui::RectTransform::Of(g)->Stretch(0, 1, 0, -1);
  auto* text = g->AddComponent<ui::Text>();
  text->text = glyph;
  text->fontSize = 20;
  text->fontStyle = ui::FontStyle::Bold;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->enableWordWrapping = false;
  text->color = ZoomSliderSkin::Gold;
  // The glyph lies over the badge and must not take the pointer, or clicks would miss the button's
  // image.
  text->raycastTarget = false;
}

}  // namespace

std::shared_ptr<render::Sprite> ZoomSliderSkin::trackSprite() { return Sprites().track; }
std::shared_ptr<render::Sprite> ZoomSliderSkin::fillSprite() { return Sprites().fill; }
std::shared_ptr<render::Sprite> ZoomSliderSkin::badgeSprite() { return Sprites().badge; }

std::shared_ptr<render::Sprite> ZoomSliderSkin::MakeCapsule(int w, int h, const CapsuleShader& shader) {
  const float r = static_cast<float>(h) / 2.0f;
  // The border covers the whole round cap, rounded up for odd heights (15 gives 8), so slicing
  // stretches only the straight middle.
  const float border = std::ceil(r);
  return render::PixelSprite::Draw(
      w, h,
      [&shader, r](int x, int y, int pw, int ph) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Clamping px finds the nearest point on the capsule's centre line, which gives round ends
        // and straight sides. At 32 by 16 the line runs from 8 to 24; pixel (16, 0) has dx 0 and
        // lies 7.5 from it, so edge is 0.5.
        const float dx = px - std::clamp(px, r, static_cast<float>(pw) - r);
        const float edge = r - std::sqrt(dx * dx + (py - r) * (py - r));
        return WithSmoothedEdge(shader(px / static_cast<float>(pw), py / static_cast<float>(ph), edge), edge);
      },
      render::Border{border, border, border, border});
}

std::shared_ptr<render::Sprite> ZoomSliderSkin::MakeCircle(int n, const CapsuleShader& shader) {
  const float c = static_cast<float>(n) / 2.0f;
  return render::PixelSprite::Draw(n, n, [&shader, c](int x, int y, int pw, int) {
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const float d = std::sqrt((px - c) * (px - c) + (py - c) * (py - c));
    const float edge = c - d;
    // Unlike in a capsule, the shader's first argument is the distance from the centre as a share
    // of the radius, not the horizontal position.
    return WithSmoothedEdge(shader(d / c, py / static_cast<float>(pw), edge), edge);
  });
}

Color ZoomSliderSkin::TrackShader(float, float v, float edgeDistance) {
  // The outer 1.6 pixels form the rim, which reaches full Gold at a v of about 0.83.
  if (edgeDistance < 1.6f) return Color::Lerp(GoldDark, Gold, Clamp01(1.2f * v));
  return Navy;
}

Color ZoomSliderSkin::FillShader(float, float v, float) {
  // Brightest at v 0.62 and darker to both sides: at 0.12 the blend is down to 0.05.
  return Color::Lerp(GoldDark, Color{1, 0.9f, 0.6f, 1}, Clamp01(1.0f - 1.9f * std::fabs(v - 0.62f)));
}

Color ZoomSliderSkin::BadgeShader(float u, float v, float) {
  // Here u is the share of the radius, so on the 48-pixel badge the rim starts about 20.2 pixels
  // from the centre.
  if (u > 0.84f) return Color::Lerp(GoldDark, Gold, Clamp01(v));
  const float t = Clamp01(v);
  // The added colour has alpha 0, so the badge's opacity stays at 0.92 from bottom to top.
  return Color{0.04f, 0.08f, 0.12f, 0.92f} + Color{0.08f, 0.12f, 0.16f, 0} * t;
}

void ZoomSliderSkin::Apply(ui::Slider* slider) {
  if (!slider || slider->gameObject().FindChild(MarkerName)) return;
  ui::CreateUiObject(slider->world(), MarkerName, slider->Owner());
  const SkinSprites& sprites = Sprites();

  if (engine::GameObject* bg = slider->gameObject().FindChild("Background")) {
    if (auto* image = bg->GetComponent<ui::Image>()) {
      image->sprite = sprites.track;
      image->type = ui::ImageType::Sliced;
      image->color = Color::White();
      auto* rt = ui::RectTransform::Ensure(bg);
      // The track takes the middle 60% of the height: 12 on a slider 20 high.
      rt->anchorMin = {0, 0.2f};
      rt->anchorMax = {1, 0.8f};
      rt->SetOffsetMin({0, 0});
      rt->SetOffsetMax({0, 0});
      for (int i = 1; i <= 3; ++i) {
        engine::GameObject* tick = ui::CreateUiObject(slider->world(), "Tick" + std::to_string(i), bg);
        // Anchored at 0.25, 0.5 and 0.75 of the track, so the ticks keep their places when its
        // width changes.
        ui::RectTransform::Of(tick)->Place({0.25f * static_cast<float>(i), 0.5f}, {0, 0}, {1.5f, 6});
        auto* t = tick->AddComponent<ui::Image>();
        t->color = Gold.WithAlpha(0.45f);
        t->raycastTarget = false;
      }
    }
  }

  if (ui::RectTransform* fill = slider->fillRect.Get()) {
    if (ui::RectTransform* area = fill->parentRect()) {
      // The same band as the track, drawn in by 2 on each side, so the track's rim shows around
      // the fill.
      area->anchorMin = {0, 0.2f};
      area->anchorMax = {1, 0.8f};
      area->SetOffsetMin({2, 2});
      area->SetOffsetMax({-2, -2});
    }
    if (auto* image = fill->GetComponent<ui::Image>()) {
      image->sprite = sprites.fill;
      image->type = ui::ImageType::Sliced;
      image->color = Color::White();
      image->raycastTarget = false;
    }
    fill->sizeDelta = {0, 0};
  }

  // The width is read once, so the slider needs its final size before this call. At width 200 the
  // badges sit at 115 and -115; being 24 wide, each leaves a gap of 3.
  const float width = ui::RectTransform::Ensure(slider->Owner())->rect().width;
  AddBadge(slider, "ZoomIn", "+", width / 2 + 15, Step);
  AddBadge(slider, "ZoomOut", "\u2212", -(width / 2 + 15), -Step);
  slider->UpdateVisuals();
}

}  // namespace tdw
