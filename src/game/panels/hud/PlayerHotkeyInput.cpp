/*
 * Turns key presses of the local player into calls on the ship's components and on panels found in
 * the scene. Update walks the Bindings table in order, asks for the key saved for each entry and
 * hands a pressed one to Fire, which runs the action and says whether the walk goes on. Components
 * and the camera controller are held in handles and looked up again when empty, so a missing one
 * makes its key do nothing.
 */
#include "game/panels/hud/PlayerHotkeyInput.h"

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/PlayerTargeting.h"
#include "game/common/HitPoints.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/maps/MapChangeButtonUI.h"
#include "game/panels/quests/QuestTrackerUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

MapChangeButtonUI* PlayerHotkeyInput::mapChangeButton() {
  if (!mapChangeButton_) mapChangeButton_ = world().FindObjectOfType<MapChangeButtonUI>(true);
  return mapChangeButton_.Get();
}

void PlayerHotkeyInput::Awake() {
  combat = GetComponent<PlayerCombatOnline>();
  repair = GetComponent<PlayerRepairOnline>();
}

void PlayerHotkeyInput::OnStartLocalPlayer() { cameraController = world().FindObjectOfType<SeaCameraController>(true); }

// Each case checks its receiver before using it. A key whose component or panel is absent still
// returns true, so the later bindings are checked as usual.
bool PlayerHotkeyInput::Fire(Action action) {
  switch (action) {
    case Action::Attack: {
      auto* id = net::NetworkClient::For(world()).localPlayer();
      engine::GameObject* local = id ? id->Owner() : nullptr;
      auto* targeting = local ? local->GetComponent<PlayerTargeting>() : nullptr;
      engine::GameObject* target = targeting ? targeting->currentTarget.Get() : nullptr;
      // The kind of the current target decides the weapon: a sea monster gets the harpoon, while
      // another target, or none, goes to the ordinary attack request.
      if (const HitPoints* hp = HitPoints::Of(target); hp && hp->HpKind() == HitPointKind::SeaMonster) {
        auto* harpoon = local->GetComponent<PlayerHarpoonOnline>();
        // While the harpoon is already firing by itself, a further press sends no new request.
        if (harpoon && !harpoon->autoFiring) harpoon->RequestFire();
        // Attack is the first entry of the table, so this skips all the other bindings: a repair
        // key pressed in the same frame is not acted on.
        return false;
      }
      if (auto* c = combat.Get()) c->RequestAttackCurrentTarget();
      return true;
    }
    case Action::CancelAttack:
      if (auto* c = combat.Get()) c->RequestStopAttack();
      return true;
    case Action::Repair:
      if (auto* r = repair.Get()) r->CmdStartRepair();
      return true;
    case Action::CenterShip:
      if (!cameraController) cameraController = world().FindObjectOfType<SeaCameraController>(true);
      if (auto* cam = cameraController.Get()) cam->ReturnToLocalPlayerNow();
      return true;
    case Action::AmmoPanel: {
      auto* ammo = GetComponent<PlayerAmmoInventoryOnline>();
      // The bag's component sits on the window it hides: a closed bag is an inactive object.
      auto* bag = world().FindObjectOfType<AmmoPanelUI>(true);
      if (ammo && bag) bag->Toggle(ammo);
      return true;
    }
    case Action::QuestTracker:
      if (auto* tracker = world().FindObjectOfType<QuestTrackerUI>(true)) tracker->Toggle();
      return true;
    case Action::MapChange:
      // Pressed only while the button shows for a pending map change.
      if (auto* button = mapChangeButton()) button->TriggerIfVisible();
      return true;
    case Action::Boarding:
      if (auto* b = GetComponent<PlayerBoardingOnline>()) b->TryBoard();
      return true;
    case Action::HarpoonPanel:
      // H opens and closes the harpoon bag like its button on the action bar.
      if (auto* bag = world().FindObjectOfType<HarpoonPanelUI>(true)) bag->TogglePanel();
      return true;
  }
  return true;
}

void PlayerHotkeyInput::Update() {
  // Keys are a client's: a dedicated server's copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  // While the player types in a text field, letters such as F or Q must not trigger actions.
  if (!isLocalPlayer() || InputBlocker::IsTypingIn(world())) return;
  // The template may add them after this component.
  if (!combat) combat = GetComponent<PlayerCombatOnline>();
  if (!repair) repair = GetComponent<PlayerRepairOnline>();
  auto& input = render::Input::Of(world());
  // Quiet frames end here, before any saved key is looked up.
  if (!input.anyKeyDown()) return;
  // The walk does not stop at the first match: two actions bound to the same key both run, in
  // table order, unless Fire returns false.
  for (const Binding& b : Bindings)
    if (input.GetKeyDown(SettingsControlsUI::GetSavedKey(b.id, b.defaultKey)) && !Fire(b.action)) return;
}

}  // namespace tdw
