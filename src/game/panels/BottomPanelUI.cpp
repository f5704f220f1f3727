#include "game/panels/BottomPanelUI.h"

#include "game/combat/CombatViewEvents.h"

namespace tdw {

void BottomPanelUI::Awake() {
  cooldown_ = ViewEvent<AttackCooldownShown>::Subscribe(
      world(), [this](const AttackCooldownShown& e) { SetAttackCooldown(e.value, e.remainingSeconds); });
  ammo_ = ViewEvent<SelectedAmmoShown>::Subscribe(world(),
                                                  [this](const SelectedAmmoShown& e) { SetSelectedAmmo(e.icon, e.amount); });
}

void BottomPanelUI::SetAttackCooldown(float value, float remainingSeconds) {
  attackCooldownValue = value;
  attackCooldownSeconds = remainingSeconds;
  cooldownLabelShown = remainingSeconds > 0.05f && value > 0;
  ++cooldownUpdates;
}

void BottomPanelUI::SetSelectedAmmo(const std::string& icon, int amount) {
  selectedAmmoIcon = icon;
  selectedAmmoAmount = amount;
}

}  // namespace tdw
