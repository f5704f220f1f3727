#pragma once
// The action bar at the bottom of the client's screen: the local ship's hit points, quest
// experience, battle and elite points as filled bars with labels, the selected ammunition and
// harpoon with their stock, and cooldown circles with seconds for the attack (or harpoon) and
// for boarding. Its buttons attack, stop attacking, board, repair, bring the camera back to the
// ship and open the bags. The local player's components feed its setters through view events;
// on a headless world it switches itself off.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class PlayerCombatOnline;
class PlayerRepairOnline;
class PlayerStatsOnline;
class PlayerRankingStatsOnline;
class SeaCameraController;

class BottomPanelUI : public engine::Component {
 public:
  static constexpr const char* MapsButtonName = "MapsPanelButton";
  static constexpr render::Color BpTurquoise{26 / 255.0f, 188 / 255.0f, 172 / 255.0f, 1};
  static constexpr render::Color ElpGold{218 / 255.0f, 165 / 255.0f, 32 / 255.0f, 1};
  static constexpr std::array<const char*, 9> RowOrder{
      "AttackButton",   "StopAttackButton", "BoardButton",     "CannonballPanelButton", "HarpoonPanelButton",
      "ItemPanelButton", "BuffPanelButton", "MapsPanelButton", "RepairButton"};

  // --- scene data (any may be missing) ---
  engine::Handle<ui::Image> hpBarFill, xpBarFill, battlePointBarFill;
  engine::Handle<ui::Text> hpText, xpText, battlePointText;
  engine::Handle<ui::Button> centerShipButton, attackButton, stopAttackButton, cannonPanelButton, itemPanelButton,
      buffPanelButton, repairButton, boardButton;
  // The bags the buttons open.
  engine::Handle<engine::GameObject> itemPanel, buffPanel, ammoPanel;
  engine::Handle<ui::Image> repairButtonImage;
  std::shared_ptr<render::Sprite> repairNormalSprite, repairActiveSprite;
  engine::Handle<ui::Image> selectedAmmoIcon;
  engine::Handle<ui::Text> selectedAmmoAmountText;
  engine::Handle<engine::GameObject> selectedAmmoInfinityIcon;
  engine::Handle<ui::Image> selectedHarpoonIcon;
  engine::Handle<ui::Text> selectedHarpoonAmountText;
  engine::Handle<ui::Image> attackCooldownImage, repairCooldownImage;

  // --- tuning ---
  float repairBlinkSpeed = 0.35f;
  render::Color hpGreen{16 / 255.0f, 139 / 255.0f, 30 / 255.0f, 1};
  render::Color hpYellow{1, 210 / 255.0f, 0, 1};
  render::Color hpRed{200 / 255.0f, 35 / 255.0f, 35 / 255.0f, 1};

  // --- run time ---
  engine::Handle<SeaCameraController> cameraController;
  engine::Handle<PlayerCombatOnline> localCombat;
  engine::Handle<PlayerRepairOnline> localRepair;
  engine::Handle<PlayerStatsOnline> localStats;
  engine::Handle<PlayerRankingStatsOnline> localRanking;
  float repairBlinkTimer = 0;
  bool repairBlinkState = false;
  float battleRefreshTimer = 0;
  engine::Handle<ui::Image> boardCooldownImage;
  engine::Handle<ui::Text> boardCooldownLabel;
  engine::Handle<ui::Button> mapsPanelButton;
  engine::Handle<ui::Text> attackCooldownLabel;
  engine::Handle<ui::Image> elpBarFill;
  engine::Handle<ui::Text> elpText;
  bool barsStyled = false;

  // --- setters ---
  void SetHp(float current, float max);
  void SetQuestXp(int32_t current, int32_t required, int32_t level);
  void SetXp(float current, float max);
  void SetBattlePoint(int64_t battlePoints);
  void SetElitePoint(int32_t points);
  void SetSelectedAmmo(std::shared_ptr<render::Sprite> icon, int32_t amount);
  void SetSelectedAmmoIcon(std::shared_ptr<render::Sprite> icon) { SetSelectedAmmo(std::move(icon), 0); }
  void SetAttackCooldown(float value);
  void SetAttackCooldown(float value, float remainingSeconds);
  void SetRepairCooldown(float value);
  void SetBoardButtonInteractable(bool canBoard);
  void SetBoardCooldown(float remainingSeconds, float totalSeconds);

  bool IsCurrentTargetInAttackRange();
  void StartAttack();
  void StopAttack();
  static float MaxEquippedCannonRange(const engine::GameObject* player);
  static std::string FormatNumber(int64_t value);
  static std::string FormatNumber(float value);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::GameObject* LocalPlayer() const;
  engine::GameObject* CurrentTarget() const;
  void AfterClick();
  void Wire(ui::Button* b, void (BottomPanelUI::*action)());
  void CenterShip();
  void OpenAmmoPanel();
  void OpenItemPanel();
  void OpenBuffPanel();
  void OpenMapsPanel();
  void Repair();
  void Board();
  void MakeMapsButton();
  void RestyleSlider();
  void MakeElitePointBar();
  ui::Text* StyleText() const;
  void UpdateHarpoon();
  void UpdateRepairButton();
  void UpdateBattleRefresh();
  void UpdateAttackButtons();
  void UpdateHarpoonCooldown();

  // Writes the bar's numbers again from what they last showed: a change of language changes
  // their labels and their digit grouping.
  void RewriteNumbers();

  ViewSubscription cooldown_, ammo_, hp_, elite_, level_, board_, doubleClick_, battlePoint_;
  bool dedicatedChecked_ = false;
  uint64_t languageSub_ = 0;
  // What the numbers last showed, for RewriteNumbers.
  struct Shown {
    std::optional<std::pair<float, float>> hp;
    std::optional<std::array<int32_t, 3>> questXp;  // current, required, level
    std::optional<std::pair<float, float>> ep;      // the bar's other use of the experience text
    std::optional<int64_t> battlePoint;
    std::optional<int32_t> elitePoint;
    std::optional<int32_t> ammoAmount;
  } shown_;
};

// Folds the bar's content away and back: the content's own background and every child but
// the slider and the orientation toggles.
class BottomPanelSlideToggleUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panelToToggle;
  engine::Handle<ui::Button> toggleButton;
  engine::Handle<ui::Graphic> panelOwnGraphic;

  bool IsContentVisible() const;
  void Toggle();

 protected:
  void Start() override;
};

}  // namespace tdw
