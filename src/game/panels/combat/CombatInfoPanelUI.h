#pragma once
// The combat information panel of the head-up display: the target slot (the ship, monster or
// tower the player attacks) and the list of attackers that hit the player in the last few
// seconds, each slot with a picture, a name, a hit-point bar and "hp / max". A listed
// attacker also gets its red ring switched on in the world. The panel asks the server
// nothing: combat, the player's stats, the targeting and the map change push into it through
// view events, and it redraws its slots from the synchronised fields every refreshSeconds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerTargeting;

// One slot: the background picture (1919 x 388 pixels, drawn 340 units wide) with the
// target's picture, name, hit-point bar and text.
class CombatInfoSlotUI : public engine::Component {
 public:
  static constexpr float PanelW = 340;
  static constexpr float PanelPxW = 1919;
  static constexpr float PanelPxH = 388;

  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> nameText;
  engine::Handle<ui::Image> hpBarFill;
  engine::Handle<ui::Text> hpText;
  bool laidOut = false;

  void Set(std::string_view displayName, int hp, int maxHp, std::shared_ptr<render::Sprite> picture);
  void SetHpOnly(int hp, int maxHp);
  void SetHpFill(float fill);
  static std::string FormatNumber(int64_t value);
  // Places the slot's parts on its picture once (the HUD layout editor calls it too).
  void Layout();
};

class CombatInfoPanelUI : public engine::Component {
 public:
  // The panel of the current world's scene (none when no panel exists).
  static CombatInfoPanelUI* Instance();

  // --- scene references ---
  engine::Handle<engine::GameObject> targetRoot;
  engine::Handle<CombatInfoSlotUI> targetSlot;
  engine::Handle<engine::GameObject> attackersRoot;
  engine::Handle<engine::GameObject> attackersContent;
  // Makes one attacker slot inside the given container (the scene's slot template).
  std::function<CombatInfoSlotUI*(engine::GameObject* parent)> attackerSlotPrefab;

  // --- settings (scene data may override) ---
  float refreshSeconds = 0.1f;
  bool hideDeadTarget = true;
  float targetIdleSeconds = 7;
  float attackerExpireSeconds = 3;
  float targetOutOfRangeSeconds = 2;
  std::string enemyRingChildName = "EnemyAttackRing";

  // --- state ---
  engine::Handle<engine::GameObject> currentTarget;
  double lastTargetActivityTime = 0;
  double lastInRangeTime = 0;
  std::unordered_map<uint32_t, engine::Handle<engine::GameObject>> attackers;
  std::unordered_map<uint32_t, engine::Handle<CombatInfoSlotUI>> attackerSlots;
  std::unordered_map<uint32_t, double> attackerLastHit;
  float refreshTimer = 0;

  void SetTarget(engine::GameObject* target);
  void ClearTarget();
  void MarkTargetActivity(engine::GameObject* target);
  void AddOrUpdateAttacker(engine::GameObject* attacker);
  void ForceSetHealth(engine::GameObject* target, int hp, int maxHp);
  void RefreshVisibleSlots();
  void HideEnemyRingFor(engine::GameObject* ship);
  void ReshowEnemyRingIfAttacking(engine::GameObject* ship);
  void ClearAll();

  // Fills a slot from a networked object (target or attacker form); false when the slot
  // should not stand.
  bool RefreshSlot(CombatInfoSlotUI* slot, engine::GameObject* obj, bool isTargetSlot);
  void RefreshTarget();
  void RefreshAttackers();
  void RemoveAttacker(uint32_t id);
  void ClearAttackers();

 protected:
  void Awake() override;
  void OnEnable() override { refreshTimer = 0; }
  void Update() override;
  void OnDestroy() override;

 private:
  double Now() const;
  engine::GameObject* FindSpawned(uint32_t id) const;
  PlayerTargeting* LocalTargeting();
  void ShowRing(engine::GameObject* ship);
  void SetRing(engine::GameObject* ship, bool on);
  void UpdateAttackersRoot();
  static void SetActive(const engine::Handle<engine::GameObject>& go, bool on);

  engine::Handle<PlayerTargeting> targeting_;
  bool targetingSearched_ = false;
  ViewSubscription cleared_, selected_, deselected_, attackTarget_, health_, attacker_, registered_, refresh_,
      redraw_, mapChanged_;
};

}  // namespace tdw

namespace tdw {
// Builds the panel into the game scene's HUD: the target slot at the top centre and the
// attacker list under it, with the slot template.
void BuildCombatInfoPanel(engine::World& world, engine::GameObject* hud);
}  // namespace tdw
