/*
 * Creates the ship design panel's full-screen object on the social UI's canvas when the world has
 * a host and no instance yet, and keeps the component registered as world singleton from waking
 * until destruction.
 */
#include "game/panels/ship/ShipDesignPanelUI.h"

#include "engine/GameObject.h"
#include "game/panels/common/SocialUi.h"

namespace tdw {

void ShipDesignPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, "ShipDesignPanelUI")) go->AddComponent<ShipDesignPanelUI>();
}

void ShipDesignPanelUI::Awake() { world().SetSingleton<ShipDesignPanelUI>(this); }

void ShipDesignPanelUI::OnDestroy() { world().ClearSingleton<ShipDesignPanelUI>(this); }

}  // namespace tdw
