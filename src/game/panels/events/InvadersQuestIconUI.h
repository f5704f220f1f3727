#pragma once
// The invaders raid's quest icon over the safe haven's event-quest spot (see EventQuestIcon).
#include "engine/World.h"
#include "game/panels/events/EventQuestIcon.h"

namespace tdw {

class InvadersQuestIconUI : public EventQuestIcon, public engine::WorldSingleton<InvadersQuestIconUI> {
 public:
  static constexpr const char* IconResource = "Invaders/invaders_quest_icon";
  static constexpr const char* RaidKey = "invaders";
  static const Look kLook;

  // Makes the host "InvadersQuestIconUI" over the top panel's canvas with this icon unless one
  // exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();

 protected:
  bool EventActive() const override;
  bool QuestOpen(const QuestDefinition& quest) const override;
  void OnDestroy() override;
};

}  // namespace tdw
