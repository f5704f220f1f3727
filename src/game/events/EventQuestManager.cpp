#include "game/events/EventQuestManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/common/ViewEvent.h"
#include "game/level/QuestViewEvents.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

EventQuestManager* EventQuestManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<EventQuestManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<EventQuestManager>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

const std::vector<std::string>& EventQuestManager::TodaysEventQuestIds() const {
  const std::string& ids = todaysEventQuestIds.Value();
  const std::string source = ids.empty() ? "\x01" + firstEventQuestId.Value() : ids;
  if (cacheValid_ && source == cachedFrom_) return cached_;
  cached_.clear();
  if (!ids.empty()) {
    for (auto& id : util::Split(ids, ';'))
      if (!id.empty()) cached_.push_back(std::move(id));
  } else if (!firstEventQuestId->empty()) {
    cached_.push_back(firstEventQuestId.Value());
  }
  cachedFrom_ = source;
  cacheValid_ = true;
  return cached_;
}

bool EventQuestManager::IsTodaysEventQuest(std::string_view questId) {
  auto* m = Instance();
  if (!m || questId.empty()) return false;
  const auto& ids = m->TodaysEventQuestIds();
  return std::find(ids.begin(), ids.end(), questId) != ids.end();
}

void EventQuestManager::OnTextChanged(const std::string&, const std::string&) {
  if (!isServer()) ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {false});
}

}  // namespace tdw
