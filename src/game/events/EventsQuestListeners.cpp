// What the player's quests ask of the later subsystems, handed to them for the world: the
// daily event quests and the winter event, the reward granter, and the trophy sink and
// bonuses. Then the idle event neighbours the quests read (no event day, no raid).
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/Log.h"
#include "game/events/EventQuestManager.h"
#include "game/events/EventWiring.h"
#include "game/events/EventsModule.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventNpcManager.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/level/QuestNeighbours.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"

namespace tdw::EventsModule {

// Fills the world's quest hooks. The event-quest hooks look the manager up on every call, so they
// may be installed before it exists and answer with plain defaults until then.
void ListenToQuests(engine::World& world) {
  QuestNeighbours& n = QuestNeighbours::For(world);
  n.eventQuests.exists = [] { return EventQuestManager::Instance() != nullptr; };
  n.eventQuests.dayKey = [] {
    auto* m = EventQuestManager::Instance();
    // Without a manager the day key is empty, as is the list of today's ids below.
    return m ? m->eventDayKey.Value() : std::string();
  };
  n.eventQuests.todaysIds = [] {
    auto* m = EventQuestManager::Instance();
    return m ? m->todaysEventQuestIds.Value() : std::string();
  };
  n.eventQuests.isTodays = &EventQuestManager::IsTodaysEventQuest;
  n.eventQuests.useOwnSlots = [] {
    auto* m = EventQuestManager::Instance();
    return m && m->eventQuestsUseOwnSlots.Value();
  };
  n.eventQuests.maxActiveEventQuests = [] {
    auto* m = EventQuestManager::Instance();
    // The fallback of 2 equals the default of maxActiveEventQuests in EventQuestPoolData; change
    // both together.
    return m ? static_cast<int>(m->maxActiveEventQuests.Value()) : 2;
  };
  n.isWinterNpcName = &WinterEventManager::IsWinterNpcName;
  n.winterQuestCompleted = &WinterEventManager::ServerOnQuestCompleted;
  n.grantOrKeep = [](const engine::Component* player, const QuestReward& reward, std::string_view source) {
    // Translates the granter's outcome into the quests' own type. Refused leaves the switch and
    // shares the return below with any value the cases don't name.
    switch (RewardUtil::GrantOrKeep(player, reward, source)) {
      case RewardUtil::Outcome::Paid: return QuestNeighbours::Grant::Paid;
      case RewardUtil::Outcome::Pending: return QuestNeighbours::Grant::Pending;
      case RewardUtil::Outcome::Refused: break;
    }
    return QuestNeighbours::Grant::Refused;
  };
  n.rewardLabel = [](const QuestReward& reward) { return RewardUtil::Label(&reward); };
  n.boost = [](const engine::Component* player, std::string_view stat, int32_t amount) {
    return TrophyBonusManager::Boost(player, stat, amount);
  };
  n.addProgress = [](const engine::Component* player, std::string_view key, int32_t amount) {
    PlayerTrophyOnline::ServerAdd(player, key, amount);
  };
}

// Makes the event objects and reads the wiring they need. The quest manager comes first because
// the pool is written into it.
bool InstallNeighbours(engine::World& world) {
  auto* quests = EventQuestManager::EnsureSceneObject(world);
  bool ok = true;
  // Wiring already stored in the world is reused, so a second call doesn't read the file again.
  if (!world.FindService<EventWiring>()) {
    TableErrors errors;
    if (auto wiring = EventWiring::Load(world, errors)) {
      world.Service<EventWiring>() = std::move(*wiring);
    } else {
      // Every collected fault gets its own line before the summary with their count.
      for (const auto& e : errors) engine::Log::Error("[Events] {}", e);
      engine::Log::Error("[Events] {} bozuk, {} hata; yüklenmedi.", EventWiring::kFile, errors.size());
      ok = false;
    }
  }
  // Looked up again to cover both wiring loaded just now and wiring stored earlier. After a failed
  // load it is null: the pool, roaming ships and boosts are skipped, while the managers below are
  // still made.
  if (const EventWiring* wiring = world.FindService<EventWiring>()) {
    EventWiringBuild::QuestPool(*quests, *wiring);
    EventWiringBuild::SceneObjects(world, *wiring);
  }
  WinterEventManager::EnsureSceneObject(world);
  KrakenEventManager::EnsureSceneObject(world);
  InvadersRaidEventManager::EnsureSceneObject(world);
  EventNpcManager::EnsureSceneObject(world);
  ChampionsLeagueEventManager::EnsureSceneObject(world);
  return ok;
}

}  // namespace tdw::EventsModule
