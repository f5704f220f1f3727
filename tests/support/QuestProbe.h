#pragma once
// A probe quest for tests of the quest sinks: one goal of a kind and target, added to the
// world's quest catalogue with a count no play reaches and made active on a ship, so every
// event that matches the goal adds one (or the damage) to its count. The account's quests are
// loaded first (the account's load would otherwise clear the probe).
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw::test {

inline std::string WatchQuestGoal(engine::GameObject* ship, QuestGoalType type, const std::string& target = "") {
  if (!ship) throw std::logic_error("no ship");
  // A ship bound to an account loads its wallet, and with it its quests, at the latest when it
  // is first paid: loaded now, so that the load does not clear the probe later.
  engine::World::Scope scope(ship->world());
  if (auto* wallet = ship->GetComponent<PlayerWalletOnline>()) wallet->EnsureWalletLoaded();
  auto* db = QuestDatabase::Instance();
  auto* quests = ship ? ship->GetComponent<PlayerQuestOnline>() : nullptr;
  if (!db || !quests) throw std::logic_error("no quest catalogue or quest component");
  const std::string id = "probe_" + std::string(QuestGoalTypeName(type)) + "_" + target;
  if (!db->GetQuest(id)) {
    QuestDefinition q;
    q.questId = id;
    q.displayName = id;
    q.requiredLevel = 99;  // listed for nobody
    q.goals = {{type, target, 1'000'000'000}};
    db->allQuests.push_back(std::make_shared<const QuestDefinition>(std::move(q)));
  }
  quests->activeQuests.Set(id, "0");
  return id;
}

inline int QuestCount(const engine::GameObject* ship, const std::string& probeId) {
  auto* quests = ship ? ship->GetComponent<PlayerQuestOnline>() : nullptr;
  return quests ? quests->GetProgress(probeId, 1)[0] : -1;
}

}  // namespace tdw::test
