#include "game/panels/BottomPanelUI.h"

#include "engine/GameObject.h"
#include "game/combat/CombatViewEvents.h"
#include "render/PixelSprite.h"
#include "ui/RectTransform.h"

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
  if (auto* fill = attackCooldownImage.Get()) {
    fill->SetEnabled(value > 0);
    fill->fillAmount = value;
  }
}

void BottomPanelUI::SetSelectedAmmo(const std::string& icon, int amount) {
  const bool newIcon = icon != selectedAmmoIcon;
  selectedAmmoIcon = icon;
  selectedAmmoAmount = amount;
  if (auto* text = selectedAmmoAmountText.Get()) text->text = std::to_string(amount);
  if (auto* image = selectedAmmoIconImage.Get(); image && newIcon && !icon.empty())
    if (auto sprite = render::PixelSprite::LoadPicture(icon)) image->sprite = std::move(sprite);
}

void CombatInfoSlotUI::Layout() {
  if (laidOut_) return;
  laidOut_ = true;
  if (auto* bg = gameObject().FindChild("Background")) {
    if (auto* rt = ui::RectTransform::Of(bg)) rt->Place({0.5f, 0.5f}, {0, 0}, {340, 68.74f});
    if (auto* img = bg->GetComponent<ui::Image>()) {
      img->type = ui::ImageType::Simple;
      img->raycastTarget = false;
    }
  }
}

}  // namespace tdw
