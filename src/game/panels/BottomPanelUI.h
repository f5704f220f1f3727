#pragma once
// The head-up display's bottom action panel, one per game scene: the action buttons, the two
// cooldown fills and the selected ammunition and harpoon with their counts. Cannon combat feeds
// the attack button's reload fill and the selected ammunition (the bar records what it was last
// handed and shows it on its widgets where the scene gave them); the touch overlay reads the
// widgets and mirrors them on its round buttons. The bar's full layout comes with the head-up
// display.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {

class BottomPanelUI : public engine::Component {
 public:
  void SetAttackCooldown(float value, float remainingSeconds);
  void SetSelectedAmmo(const std::string& icon, int amount);

  // --- boarding: the owner's scan lights the board button and shows its cooldown ---
  void SetBoardButtonInteractable(bool interactable);
  void SetBoardCooldown(float remainingSeconds, float totalSeconds);
  bool boardButtonInteractable = false;
  float boardCooldownRemaining = 0, boardCooldownTotal = 0;
  engine::Handle<ui::Image> boardCooldownImage;
  engine::Handle<ui::Text> boardCooldownText;

  // --- attack on the selected target (a double click asks for it) ---
  bool IsCurrentTargetInAttackRange() const;
  void StartAttack();
  int attacksStarted = 0;

  float attackCooldownValue = 0;
  float attackCooldownSeconds = 0;
  // Shown only while more than 0.05 s are left of a fill above 0.
  bool cooldownLabelShown = false;
  std::string selectedAmmoIcon;  // resource path of the icon last handed
  int selectedAmmoAmount = 0;
  int cooldownUpdates = 0;

  // --- widgets (scene data; any may be missing) ---
  // The attack button sits in a group object of its own (its parent).
  engine::Handle<ui::Button> attackButton, stopAttackButton, repairButton, boardButton, cannonPanelButton,
      itemPanelButton, buffPanelButton, centerShipButton, mapsPanelButton;
  engine::Handle<ui::Image> attackCooldownImage, repairCooldownImage;
  // The images of the selected ammunition and harpoon.
  engine::Handle<ui::Image> selectedAmmoIconImage, selectedHarpoonIcon;
  engine::Handle<ui::Text> selectedAmmoAmountText, selectedHarpoonAmountText;

 protected:
  void Awake() override;

 private:
  ViewSubscription cooldown_;
  ViewSubscription ammo_;
  ViewSubscription board_;
  ViewSubscription doubleClick_;
};

// The harpoon panel; its open button is one of the overlay's round buttons.
class HarpoonPanelUI : public engine::Component {
 public:
  engine::Handle<ui::Button> openButton;
};

// One slot of the combat information panel.
class CombatInfoSlotUI : public engine::Component {
 public:
  // Lays the slot out once: its "Background" centred at 340 x 68.74 as a simple image that
  // takes no clicks. Later calls do nothing.
  void Layout();
  bool laidOut() const { return laidOut_; }

 private:
  bool laidOut_ = false;
};

}  // namespace tdw
