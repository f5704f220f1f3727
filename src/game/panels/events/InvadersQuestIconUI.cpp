/*
 * Ties the shared quest icon to the invaders raid, whose manager decides whether the event runs
 * and which quests are open. EnsureCreated makes the host object, registers the component as the
 * world's singleton and then builds the button. A repeated call stops at the existing instance,
 * and OnDestroy clears the registration after the base class has removed the layer.
 */
#include "game/panels/events/InvadersQuestIconUI.h"

#include "engine/GameObject.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/panels/common/SocialUi.h"

namespace tdw {

const EventQuestIcon::Look InvadersQuestIconUI::kLook{
    "InvadersQuestIconUI",
    "InvadersQuestIconLayer",
    "InvadersQuestIconButton",
    IconResource,
    RaidKey,
    "RAID_QUEST_ICON_TITLE",
    "İSTİLACILAR BASKINI",
    "RAID_QUEST_ICON_TIP",
    "Etkinliğe özel görevleri buradan al. Her yeni gemiyle yeni görevler gelir.",
    {0, 0, 0},
};

void InvadersQuestIconUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, kLook.hostName);
  if (!go) return;
  auto* icon = go->AddComponent<InvadersQuestIconUI>();
  w->SetSingleton<InvadersQuestIconUI>(icon);
  icon->Build(kLook);
}

bool InvadersQuestIconUI::EventActive() const {
  auto* raid = InvadersRaidEventManager::Instance();
  // A missing manager counts as no event, which keeps the icon hidden.
  return raid && raid->eventActive.Value();
}

bool InvadersQuestIconUI::QuestOpen(const QuestDefinition& quest) const {
  return InvadersRaidEventManager::IsRaidQuestOpen(quest);
}

void InvadersQuestIconUI::OnDestroy() {
  EventQuestIcon::OnDestroy();
  world().ClearSingleton<InvadersQuestIconUI>(this);
}

}  // namespace tdw
