/*
 * Drives the bottom panel's attack, boarding and ammunition displays from view events, and starts
 * an attack when a target in range is double-clicked. Each setter stores the value in a plain
 * field first and then updates its widget if one is bound, so the state is right even without
 * widgets. The attack path goes from the local player's ship to its targeting, a range check and
 * its combat component.
 */
#include "game/panels/BottomPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatRange.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/player/BoardingViewEvents.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/RectTransform.h"

namespace tdw {

void BottomPanelUI::Awake() {
  cooldown_ = ViewEvent<AttackCooldownShown>::Subscribe(
      world(), [this](const AttackCooldownShown& e) { SetAttackCooldown(e.value, e.remainingSeconds); });
  ammo_ = ViewEvent<SelectedAmmoShown>::Subscribe(world(),
                                                  [this](const SelectedAmmoShown& e) { SetSelectedAmmo(e.icon, e.amount); });
  board_ = ViewEvent<BoardButtonShown>::Subscribe(world(), [this](const BoardButtonShown& e) {
    SetBoardButtonInteractable(e.interactable);
    SetBoardCooldown(e.cooldownRemaining, e.cooldownTotal);
  });
  doubleClick_ = ViewEvent<TargetDoubleClicked>::Subscribe(world(), [this](const TargetDoubleClicked&) {
    // The range is checked here and not in StartAttack, so other callers of StartAttack get no
    // range check from it.
    if (IsCurrentTargetInAttackRange()) StartAttack();
  });
}

namespace {
engine::GameObject* LocalShip(engine::World& world) {
  auto* id = net::NetworkClient::For(world).localPlayer();
  // Null until the client has a local player; callers test for that before using the ship.
  return id ? id->Owner() : nullptr;
}
}  // namespace

bool BottomPanelUI::IsCurrentTargetInAttackRange() const {
  engine::GameObject* me = LocalShip(world());
  auto* targeting = me ? me->GetComponent<PlayerTargeting>() : nullptr;
  engine::GameObject* target = targeting ? targeting->currentTarget.Get() : nullptr;
  if (!target || target->Destroyed()) return false;
  // Player stats mark the target as another player's ship, which may be attacked only on a PvP
  // map. Other targets skip this rule.
  if (target->GetComponent<PlayerStatsOnline>()) {
    auto* map = me->GetComponent<MapLocationOnline>();
    if (map && !MapRulesOnline::IsPvpMap(map->mapNumber, map->mapLayer)) return false;
  }
  const float range = CombatRange::MaxCannonRange(me);
  // A negative range counts as no range at all and refuses the attack. A target exactly at the
  // maximum distance is still in range.
  return range >= 0 && CombatRange::Distance(me->transform().position(), target->transform().position()) <= range;
}

void BottomPanelUI::StartAttack() {
  engine::GameObject* me = LocalShip(world());
  auto* combat = me ? me->GetComponent<PlayerCombatOnline>() : nullptr;
  if (!combat) return;
  // Counted only once a combat component is found, so it tells requests sent and not clicks.
  ++attacksStarted;
  combat->RequestAttackCurrentTarget();
}

void BottomPanelUI::SetBoardButtonInteractable(bool interactable) {
  boardButtonInteractable = interactable;
  if (auto* button = boardButton.Get()) button->interactable = interactable;
}

void BottomPanelUI::SetBoardCooldown(float remainingSeconds, float totalSeconds) {
  boardCooldownRemaining = std::max(0.0f, remainingSeconds);
  boardCooldownTotal = totalSeconds;
  // With 3 of 12 seconds left the fill is 0.25. A total of zero or less gives 0 and avoids the
  // division.
  const float fill = totalSeconds > 0 ? std::clamp(boardCooldownRemaining / totalSeconds, 0.0f, 1.0f) : 0.0f;
  if (auto* image = boardCooldownImage.Get()) {
    image->SetEnabled(fill > 0);
    image->fillAmount = fill;
  }
  if (auto* text = boardCooldownText.Get()) {
    text->SetEnabled(boardCooldownRemaining > 0.05f);
    // Rounded up, so 2.3 seconds reads "3"; the line above hides the label for the last 0.05
    // seconds, when it would still read "1".
    text->text = std::to_string(static_cast<int>(std::ceil(boardCooldownRemaining)));
  }
}

void BottomPanelUI::SetAttackCooldown(float value, float remainingSeconds) {
  attackCooldownValue = value;
  attackCooldownSeconds = remainingSeconds;
  // Both conditions are needed: time left above 0.05 seconds and a fill above zero.
  cooldownLabelShown = remainingSeconds > 0.05f && value > 0;
  ++cooldownUpdates;
  if (auto* fill = attackCooldownImage.Get()) {
    fill->SetEnabled(value > 0);
    fill->fillAmount = value;
  }
}

void BottomPanelUI::SetSelectedAmmo(const std::string& icon, int amount) {
  // Compared before the stored icon is overwritten; afterwards the two would be equal and the
  // picture would not be loaded.
  const bool newIcon = icon != selectedAmmoIcon;
  selectedAmmoIcon = icon;
  selectedAmmoAmount = amount;
  if (auto* text = selectedAmmoAmountText.Get()) text->text = std::to_string(amount);
  // Loads only on a changed, non-empty path, so a mere change of amount costs no load. If the load
  // fails, the previous picture stays.
  if (auto* image = selectedAmmoIconImage.Get(); image && newIcon && !icon.empty())
    if (auto sprite = render::PixelSprite::LoadPicture(icon)) image->sprite = std::move(sprite);
}

void CombatInfoSlotUI::Layout() {
  // Runs once per component. The flag is set before the background is looked up, so a call that
  // finds none is not repeated.
  if (laidOut_) return;
  laidOut_ = true;
  if (auto* bg = gameObject().FindChild("Background")) {
    if (auto* rt = ui::RectTransform::Of(bg)) rt->Place({0.5f, 0.5f}, {0, 0}, {340, 68.74f});
    if (auto* img = bg->GetComponent<ui::Image>()) {
      img->type = ui::ImageType::Simple;
      // The background is decoration and must not catch pointer input.
      img->raycastTarget = false;
    }
  }
}

}  // namespace tdw
