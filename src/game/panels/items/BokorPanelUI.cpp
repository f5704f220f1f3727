/*
 * Creates the voodoo crate panel on demand and passes crate and result events to it for as long as
 * it lives.
 */
#include "game/panels/items/BokorPanelUI.h"

#include "engine/GameObject.h"
#include "game/panels/common/SocialUi.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void BokorPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  // Instance() is set in Awake, so calling this again while a panel exists adds no second one.
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, "BokorPanelUI")) go->AddComponent<BokorPanelUI>();
}

void BokorPanelUI::Awake() {
  world().SetSingleton<BokorPanelUI>(this);
  crates_ = ViewEvent<VoodooCratesChanged>::Subscribe(world(), [this](const VoodooCratesChanged&) { Refresh(); });
  result_ = ViewEvent<VoodooUseResult>::Subscribe(world(),
                                                  [this](const VoodooUseResult& e) { OnUseResult(e.key, e.gotThisTime); });
}

void BokorPanelUI::OnDestroy() {
  world().ClearSingleton<BokorPanelUI>(this);
  // Both callbacks capture `this`, so the subscriptions must end with the panel.
  crates_.Reset();
  result_.Reset();
}

}  // namespace tdw
