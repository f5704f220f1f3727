#pragma once
// The zoom slider's look, made at run time: a navy capsule track with a gold rim and three
// ticks, a gold capsule fill, and round "+" and "−" badges beside the slider that step the
// zoom by 0.1. The pictures are drawn once per process and shared.
#include <functional>
#include <memory>

#include "render/Color.h"
#include "render/Sprite.h"

namespace tdw::ui {
class Slider;
}

namespace tdw {

class ZoomSliderSkin {
 public:
  static constexpr render::Color Gold{0.93f, 0.76f, 0.40f, 1};
  static constexpr render::Color GoldDark{0.55f, 0.38f, 0.15f, 1};
  static constexpr render::Color Navy{0.05f, 0.10f, 0.15f, 0.78f};
  static constexpr float Step = 0.1f;  // zoom change of one badge press
  static constexpr const char* MarkerName = "ZoomSkinMarker";

  // Colour of a shape's pixel from its (u, v) and its distance inside the outline in pixels.
  using CapsuleShader = std::function<render::Color(float u, float v, float edgeDistance)>;

  // Restyles one slider once: later calls on the same slider change nothing.
  static void Apply(ui::Slider* slider);

  // The generated pictures (made on first use).
  static std::shared_ptr<render::Sprite> trackSprite();
  static std::shared_ptr<render::Sprite> fillSprite();
  static std::shared_ptr<render::Sprite> badgeSprite();

  // The shapes: a w x h capsule (nine-slice border of its radius) and an n x n circle, each
  // pixel's alpha smoothed over the outline.
  static std::shared_ptr<render::Sprite> MakeCapsule(int w, int h, const CapsuleShader& shader);
  static std::shared_ptr<render::Sprite> MakeCircle(int n, const CapsuleShader& shader);
  static render::Color TrackShader(float u, float v, float edgeDistance);
  static render::Color FillShader(float u, float v, float edgeDistance);
  static render::Color BadgeShader(float u, float v, float edgeDistance);
};

}  // namespace tdw
