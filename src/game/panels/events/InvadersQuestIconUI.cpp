#include "game/panels/events/InvadersQuestIconUI.h"

#include "engine/GameObject.h"
#include "game/panels/common/SocialUi.h"

namespace tdw {

void InvadersQuestIconUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, "InvadersQuestIconUI")) go->AddComponent<InvadersQuestIconUI>();
}

void InvadersQuestIconUI::Awake() { world().SetSingleton<InvadersQuestIconUI>(this); }

void InvadersQuestIconUI::OnDestroy() { world().ClearSingleton<InvadersQuestIconUI>(this); }

}  // namespace tdw
