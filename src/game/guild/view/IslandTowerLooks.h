#pragma once
// The drawn parts of an island tower on clients and what its state shows: the standing
// picture, or the wreck at a hit-point ratio of at most `wreckThreshold`; the bar at the
// effective fraction (hit points less the damage of shots in flight) in green, yellow or red;
// the name over the bar; fire at the ratio; the hit and the explosion; damage numbers.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render
namespace tdw::ui {
class Text;
}

namespace tdw {

class IslandTowerLook : public engine::Component {
 public:
  static constexpr render::Color HighHpColor{0, 1, 0, 1};
  static constexpr render::Color MediumHpColor{1, 0.92156863f, 0.015686275f, 1};
  static constexpr render::Color LowHpColor{1, 0, 0, 1};
  static constexpr const char* PictureFolder = "IslandTowers/";

  std::shared_ptr<render::Sprite> normalSprite, wreckSprite;
  float wreckThreshold = 0.4f;
  engine::Handle<ui::Text> nameText;
  engine::Handle<engine::GameObject> hpBarFill;
  engine::Handle<render::SpriteRenderer> hpBarFillRenderer, sr;
  engine::Vec3 hpFillFullScale{1, 1, 1};

  // current / max, 0 when max is below 1.
  static float Ratio(int currentHp, int maxHp);
  // (current - pending) / max clamped to 0..1, 0 when max is below 1.
  static float EffectiveFraction(int currentHp, int pendingDamage, int maxHp);
  static render::Color BarColor(float fraction);
  // "IslandTowers/tower_tierN" and its "_wreck" (tiers below 0 draw as tier 0).
  static std::string PicturePath(int tier, bool wreck);

  void Show(int currentHp, int pendingDamage, int maxHp);
  void ShowName(const std::string& name);
  bool showingWreck() const;
  float barFraction() const { return barFraction_; }

 private:
  float barFraction_ = 1;
};

// The tower template's drawn parts and what the tower's client calls play.
class IslandTowerDress {
 public:
  static constexpr float TowerScale = 1.0f;
  static constexpr engine::Vec3 HpBarPosition{0, 0.78f, 0};
  static constexpr engine::Vec3 HpBarSize{1.1f, 0.12f, 1};
  static constexpr float NameY = 1.02f;
  static constexpr int TowerSortingOrder = 4;
  static constexpr int HpBarSortingOrder = 20;

  // The picture of a tier (its wreck too), the bar, the name label and the fire, hit and
  // explosion effects; the look component that shows them. Nothing without a graphics device.
  static IslandTowerLook* Dress(engine::GameObject& tower, int tier);
  static void PlayHit(engine::GameObject& tower);
  // Left where the tower stood, whatever happens to its object.
  static void PlayExplosion(engine::GameObject& tower);
  static void DamagePopup(engine::World& world, engine::Vec3 at, int damage, bool shield);
};

}  // namespace tdw
