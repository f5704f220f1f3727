#include "game/panels/events/WinterQuestIconUI.h"

#include "engine/GameObject.h"
#include "game/panels/common/SocialUi.h"

namespace tdw {

void WinterQuestIconUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, "WinterQuestIconUI")) go->AddComponent<WinterQuestIconUI>();
}

void WinterQuestIconUI::Awake() { world().SetSingleton<WinterQuestIconUI>(this); }

void WinterQuestIconUI::OnDestroy() { world().ClearSingleton<WinterQuestIconUI>(this); }

}  // namespace tdw
