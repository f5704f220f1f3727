#pragma once
// The small hit-point bar over a player ship: its fill object and renderer (the template's bar),
// the three fill colours, and the fill's full-health scale, position and pivot, captured once
// before the first redraw. The ship's stats say how full it is (ShipHpBarShown); the world
// listens once, from the first bar that wakes.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class PlayerHpBarView : public engine::Component {
 public:
  static constexpr render::Color HighColor{0, 1, 0, 1};
  static constexpr render::Color MediumColor{1, 0.92156863f, 0.015686275f, 1};
  static constexpr render::Color LowColor{1, 0, 0, 1};

  engine::Handle<engine::GameObject> fill;
  engine::Handle<render::SpriteRenderer> fillRenderer;
  render::Color highColor = HighColor;
  render::Color mediumColor = MediumColor;
  render::Color lowColor = LowColor;
  engine::Vec3 fullScale{1, 1, 1};
  engine::Vec3 fullLocalPos{0, 0, 0};
  float fillPivotX = 0.5f;

  // The fill at `fraction` of its full width, in the colour of that fraction.
  void Show(float fraction);

  static void ListenIn(engine::World& world);

 protected:
  void Awake() override;

 private:
  void Capture();
  bool captured_ = false;
};

}  // namespace tdw
