/*
 * Shows a reload icon and a turning arrow on the local player's ship while a weapon fires by
 * itself at a living target. The shared logic runs each frame: it leaves early without a weapon,
 * hides both pictures for other ships or when firing stops, and otherwise watches the next fire
 * time, where a change means a shot. The cannon and harpoon classes supply the weapon, its firing
 * state, that time and their own test for a dead target.
 */
#include "game/panels/combat/CannonReloadIconUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/common/DedicatedServer.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void ReloadIconLogic::Start() {
  FindWeapon();
  targeting = GetComponentInParent<PlayerTargeting>();
  HideBoth();
}

// Gathers the renderers whose visibility this class switches itself; one that isn't set is
// skipped.
void ReloadIconLogic::CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const {
  if (auto* r = IconRenderer()) out.push_back(r);
  if (auto* r = reloadArrowRenderer.Get()) out.push_back(r);
}

void ReloadIconLogic::HideBoth() {
  SetShown(IconRenderer(), false);
  SetShown(reloadArrowRenderer.Get(), false);
}

bool ReloadIconLogic::IsLocalShip() const {
  auto* id = GetComponentInParent<net::NetworkIdentity>();
  return id && id->isLocalPlayer();
}

void ReloadIconLogic::Update() {
  if (SwitchesOffOnServer() && DedicatedServer::DisableIfDedicated(this)) return;
  if (!HasWeapon()) return;
  if (!IsLocalShip()) {
    // Another player's ship is hidden once, and later frames stop here until the ship is the local
    // one again.
    if (remoteHidden) return;
    HideBoth();
    remoteHidden = true;
    initialized = false;
    return;
  }
  remoteHidden = false;
  if (!AutoFiring() || TargetDead()) {
    HideBoth();
    hideTimer = 0;
    // Forgetting the fire time makes the next firing spell take its first reading as a baseline,
    // not as a shot.
    lastKnownFireTime = -1;
    initialized = false;
    return;
  }
  if (auto* icon = IconRenderer(); icon && !icon->enabled()) icon->SetEnabled(true);
  const double next = NextFireTime();
  if (!initialized) {
    lastKnownFireTime = next;
    initialized = true;
  } else if (next != lastKnownFireTime) {
    // A salvo went off.
    lastKnownFireTime = next;
    // Only the arrow is hidden after a shot; the icon stays. The countdown starts in this same
    // frame: with a duration of 0.5 and frames of 0.1, 0.4 is left after the first.
    hideTimer = hideOnShotDuration;
  }
  render::SpriteRenderer* arrow = reloadArrowRenderer.Get();
  const float dt = world().time().deltaTime;
  if (hideTimer > 0) {
    hideTimer -= dt;
    SetShown(arrow, false);
    return;
  }
  SetShown(arrow, true);
  if (arrow) arrow->transform().localEulerAngles.z -= rotationSpeed * dt;
}

// --- cannons ---

void CannonReloadIconUI::FindWeapon() { combat = GetComponentInParent<PlayerCombatOnline>(); }
bool CannonReloadIconUI::AutoFiring() const { return combat.Get() && combat->autoAttacking.Value(); }
double CannonReloadIconUI::NextFireTime() const { return combat.Get() ? combat->nextFireTime.Value() : 0; }

bool CannonReloadIconUI::IsTargetDead() const {
  PlayerTargeting* t = targeting.Get();
  engine::GameObject* target = t ? t->currentTarget.Get() : nullptr;
  // No targeting, no target or a destroyed one all count as dead.
  if (!target || target->Destroyed()) return true;
  if (auto* npc = target->GetComponent<NpcIdentityOnline>()) return npc->currentHp.Value() < 1;
  if (auto* p = target->GetComponent<PlayerStatsOnline>()) return p->isDead.Value();
  // Towers and monsters never count as dead for the cannons.
  return false;
}

// --- harpoon ---

void HarpoonReloadIconUI::FindWeapon() { harpoon = GetComponentInParent<PlayerHarpoonOnline>(); }
bool HarpoonReloadIconUI::AutoFiring() const { return harpoon.Get() && harpoon->autoFiring; }
double HarpoonReloadIconUI::NextFireTime() const { return harpoon.Get() ? harpoon->nextFireTime : 0; }

bool HarpoonReloadIconUI::IsTargetDead() const {
  PlayerTargeting* t = targeting.Get();
  engine::GameObject* target = t ? t->currentTarget.Get() : nullptr;
  if (!target || target->Destroyed()) return true;
  // Only monsters can die for the harpoon: 0 hit points is dead, 1 is alive. Any other existing
  // target counts as living.
  if (auto* m = target->GetComponent<MonsterIdentityOnline>()) return m->currentHp < 1;
  return false;
}

}  // namespace tdw
