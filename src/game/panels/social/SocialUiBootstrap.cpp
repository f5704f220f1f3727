/*
 * Ensure makes one object that survives scene changes, and its Update asks each of six panels to
 * create itself whenever that panel has no instance. A panel that cannot be built yet is simply
 * asked again at the next check.
 */
#include "game/panels/social/SocialUiBootstrap.h"

#include "engine/GameObject.h"
#include "game/panels/events/InvadersQuestIconUI.h"
#include "game/panels/events/WinterQuestIconUI.h"
#include "game/panels/bokor/BokorPanelUI.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/social/GroupPanelUI.h"
#include "game/panels/social/WarBoardPanelUI.h"
#include "net/NetworkClient.h"

namespace tdw {

void SocialUiBootstrap::Ensure() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  engine::GameObject* go = w->CreateObject("SocialUiBootstrap");
  w->DontDestroyOnLoad(go);
  // Registering the instance is what makes further calls to Ensure return early.
  w->SetSingleton<SocialUiBootstrap>(go->AddComponent<SocialUiBootstrap>());
}

void SocialUiBootstrap::OnDestroy() { world().ClearSingleton<SocialUiBootstrap>(this); }

void SocialUiBootstrap::Update() {
  const float now = static_cast<float>(world().time().unscaledTime);
  if (now < next) return;
  // Set before the player test, so waiting on the login screen is limited to the same pace.
  next = now + CheckSeconds;
  // Nothing on the login screen: only once this client has its ship.
  if (!net::NetworkClient::For(world()).localPlayer()) return;
  // Each of these waits, without building, until the top panel and its canvas exist.
  if (!WarBoardPanelUI::Instance()) WarBoardPanelUI::EnsureCreated();
  // GroupPanelUI also requests the war board in its own Build; the instance checks keep that from
  // making two.
  if (!GroupPanelUI::Instance()) GroupPanelUI::EnsureCreated();
  if (!ShipDesignPanelUI::Instance()) ShipDesignPanelUI::EnsureCreated();
  if (!BokorPanelUI::Instance()) BokorPanelUI::EnsureCreated();
  if (!InvadersQuestIconUI::Instance()) InvadersQuestIconUI::EnsureCreated();
  if (!WinterQuestIconUI::Instance()) WinterQuestIconUI::EnsureCreated();
}

}  // namespace tdw
