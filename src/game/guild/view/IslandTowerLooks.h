#pragma once
// The island towers' looks on clients (the world's IslandTowerLooks): the picture, standing or
// wrecked, of the tower's template; the hit-point bar, emptying toward its left end, in the
// colour the tower chose; the name over the bar with its owner prefix; fire by the hit-point
// ratio; the hit, the explosion left where the tower stood, damage numbers and the hit on
// what the tower's shot struck.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/guild/IslandTowerLooks.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render
namespace tdw::ui {
class Text;
}

namespace tdw {

// The drawn parts of one tower, linked when its template is dressed.
class IslandTowerVisual : public engine::Component {
 public:
  std::shared_ptr<render::Sprite> normalSprite, wreckSprite;
  engine::Handle<ui::Text> nameText;
  engine::Handle<engine::GameObject> hpBarFill;
  engine::Handle<render::SpriteRenderer> hpBarFillRenderer, sr;
  engine::Vec3 hpFillFullScale{1, 1, 1};

  void Show(bool wreck, float hpRatio, float barFraction, render::Color barColor);
  void ShowName(const std::string& name);
  bool showingWreck() const;

 protected:
  // The name label is a world text, not a drawable: it follows the tower's picture when the
  // vision range stops drawing the tower.
  void LateUpdate() override;
};

class IslandTowerLooksView : public IslandTowerLooks {
 public:
  static constexpr engine::Vec3 HpBarPosition{0, 0.78f, 0};
  static constexpr engine::Vec3 HpBarSize{1.1f, 0.12f, 1};
  static constexpr float NameY = 1.02f;
  static constexpr int TowerSortingOrder = 4;
  static constexpr int HpBarSortingOrder = 20;

  void DressTower(IslandTowerIdentity& tower) override;
  void ShowTowerStatus(IslandTowerIdentity& tower) override;
  void HideTower(IslandTowerIdentity& tower) override;
  void PlayTowerHit(IslandTowerIdentity& tower) override;
  void PlayTowerExplosion(IslandTowerIdentity& tower) override;
  void ShowDamagePopup(engine::World& world, engine::Vec3 at, int32_t damage, bool shield) override;
  void PlayTargetHit(engine::GameObject& target) override;
};

}  // namespace tdw
