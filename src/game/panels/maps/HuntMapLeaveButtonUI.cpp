/*
 * Combines two independent flags, the map offering a way out and a countdown that can be
 * cancelled, into the visibility and caption of one button. SetVisible and SetChannelActive each
 * store their flag and go through Apply, so it does not matter which of the two changes first. A
 * click sends either the leave request or the cancel commands through the local player's
 * components.
 */
#include "game/panels/maps/HuntMapLeaveButtonUI.h"

#include "engine/GameObject.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/panels/maps/TalismanChannelCountdownUI.h"
#include "game/data/LocalizationManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tdw {

std::string HuntMapLeaveButtonUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

void HuntMapLeaveButtonUI::Awake() {
  world().SetSingleton<HuntMapLeaveButtonUI>(this);
  if (!root) root = &gameObject();
  root->SetActive(false);
  map_ = ViewEvent<LocalMapShown>::Subscribe(
      world(), [this](const LocalMapShown& e) { SetVisible(MapRulesOnline::IsSpecialMap(e.mapNumber, e.mapLayer)); });
}

void HuntMapLeaveButtonUI::Start() {
  if (!leaveButton) return;
  // The listener holds a handle instead of this, so a click that comes after the component is gone
  // resolves to null and does nothing.
  leaveButton->onClick.AddListener([self = engine::Handle<HuntMapLeaveButtonUI>(this)] {
    if (auto* s = self.Get()) s->OnLeaveButtonClicked();
  });
}

void HuntMapLeaveButtonUI::OnDestroy() {
  world().ClearSingleton<HuntMapLeaveButtonUI>(this);
  map_.Reset();
}

void HuntMapLeaveButtonUI::SetVisible(bool visible) {
  mapVisible = visible;
  Apply();
}

void HuntMapLeaveButtonUI::SetChannelActive(bool active) {
  channelActive = active;
  Apply();
}

std::string HuntMapLeaveButtonUI::Caption() {
  // The flag is set before the search, so the lookup runs once even when it finds no text. The
  // original caption has to be read before Apply first writes to the label; otherwise a cancel
  // caption could become the fallback of the leave state.
  if (!labelLookedUp_) {
    labelLookedUp_ = true;
    if (!label && leaveButton) label = leaveButton->gameObject().GetComponentInChildren<ui::Text>(true);
    if (label) originalLabel = label->text;
  }
  return channelActive ? L(kCancelKey, cancelLabel) : L(kLeaveKey, originalLabel);
}

void HuntMapLeaveButtonUI::Apply() {
  if (root) root->SetActive(mapVisible || channelActive);
  // Must come before the label check: the first call to Caption is what fills label when it was
  // not set.
  const std::string caption = Caption();
  if (label) label->text = caption;
}

void HuntMapLeaveButtonUI::OnLeaveButtonClicked() {
  net::NetworkIdentity* player = net::NetworkClient::For(world()).localPlayer();
  auto* inventory = player ? player->Owner()->GetComponent<PlayerItemInventoryOnline>() : nullptr;
  if (!inventory) return;
  if (channelActive || TalismanChannelCountdownUI::IsShowing()) {
    inventory->CmdCancelTalismanChannel();
    // The channel cancel leaves a pending safe-haven entry alone; the same press ends
    // that too, so the cancel caption never lies during a haven countdown.
    if (auto* transition = player->Owner()->GetComponent<MapTransitionOnline>();
        transition && transition->ClientHavenCountdown >= 0)
      transition->CmdCancelHavenEntry();
    return;
  }
  inventory->CmdRequestLeaveHuntMap();
}

}  // namespace tdw
