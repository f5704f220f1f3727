#pragma once
// The bottom action bar's attack button and selected-ammunition slot, as far as cannon combat
// feeds them: the reload fill with its seconds label and the ammunition's icon and count.
// The bar itself (its widgets and layout) comes with the head-up display; this records what
// it was last handed.
#include <string>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class BottomPanelUI : public engine::Component {
 public:
  void SetAttackCooldown(float value, float remainingSeconds);
  void SetSelectedAmmo(const std::string& icon, int amount);

  float attackCooldownValue = 0;
  float attackCooldownSeconds = 0;
  // Shown only while more than 0.05 s are left of a fill above 0.
  bool cooldownLabelShown = false;
  std::string selectedAmmoIcon;
  int selectedAmmoAmount = 0;
  int cooldownUpdates = 0;

 protected:
  void Awake() override;

 private:
  ViewSubscription cooldown_;
  ViewSubscription ammo_;
};

}  // namespace tdw
