#pragma once
// The invaders raid. Its stages, ships and schedule come with the world events; so far the
// manager holds what the scene or a test sets: whether the raid runs, its run id (the start
// time in ticks) and its current stage.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

struct QuestDefinition;

class InvadersRaidEventManager : public engine::Component, public engine::WorldSingleton<InvadersRaidEventManager> {
 public:
  bool eventActive = false;
  int64_t runStartTicks = 0;
  int currentStage = 0;

  // While the raid runs, its run id as invariant digits; else "".
  static std::string RaidRunKey();
  // An invaders quest (raid event "invaders", any case) of the raid's current stage while
  // the raid runs.
  static bool IsRaidQuestOpen(const QuestDefinition& quest);

 protected:
  void Awake() override { world().SetSingleton<InvadersRaidEventManager>(this); }
  void OnDestroy() override { world().ClearSingleton<InvadersRaidEventManager>(this); }
};

}  // namespace tdw
