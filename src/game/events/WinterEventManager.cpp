#include "game/events/WinterEventManager.h"

#include <algorithm>
#include <vector>

#include "engine/World.h"
#include "game/level/QuestDefinition.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Kept per world: a test process runs several clients side by side.
struct WinterClientStateSlot {
  std::optional<WinterEventManager::PlayerState> state;
};

struct WinterManagers {
  std::vector<WinterEventManager*> list;
};

}  // namespace

void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject*, int) {}

bool WinterEventManager::IsWinterNpcName(std::string_view name) {
  auto* m = Instance();
  if (!m || name.empty()) return false;
  for (const std::string& ship : m->shipNames)
    if (util::EqualsOrdinalIgnoreCase(ship, name)) return true;
  return false;
}

void WinterEventManager::ServerOnQuestCompleted(const engine::Component* player) {
  auto* m = Instance();
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  if (!m || !wallet || wallet->accountId.Value() < 1) return;
  ++m->questsCompleted[wallet->accountId.Value()];
}

void WinterEventManager::Awake() {
  auto& list = world().Service<WinterManagers>().list;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void WinterEventManager::OnDestroy() {
  auto& list = world().Service<WinterManagers>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

WinterEventManager* WinterEventManager::Instance() {
  engine::World* w = engine::World::Current();
  auto* managers = w ? w->FindService<WinterManagers>() : nullptr;
  if (!managers) return nullptr;
  // The first in the world's order (their ids), as a search of its components finds it.
  WinterEventManager* first = nullptr;
  for (WinterEventManager* m : managers->list)
    if (!m->Destroyed() && (!first || m->InstanceId() < first->InstanceId())) first = m;
  return first;
}

std::string WinterEventManager::QuestRunKey() {
  auto* m = Instance();
  if (!m || !m->eventActive.Value()) return {};
  return "w" + std::to_string(m->runId) + "d" + std::to_string(m->currentDay);
}

bool WinterEventManager::IsQuestOpen(const QuestDefinition& quest) {
  if (!util::EqualsOrdinalIgnoreCase(quest.raidEvent, "winter")) return false;
  auto* m = Instance();
  if (!m || !m->eventActive.Value() || quest.questId.empty()) return false;
  for (const auto& id : util::Split(m->todaysQuestIds, ';'))
    if (id == quest.questId) return true;
  return false;
}

bool WinterEventManager::ClientActive() {
  auto* m = Instance();
  return m && m->eventActive.Value();
}

const WinterEventManager::PlayerState* WinterEventManager::ClientState() {
  engine::World* w = engine::World::Current();
  auto* slot = w ? w->FindService<WinterClientStateSlot>() : nullptr;
  return slot && slot->state ? &*slot->state : nullptr;
}

void WinterEventManager::SetClientState(std::optional<PlayerState> state) {
  if (engine::World* w = engine::World::Current()) w->Service<WinterClientStateSlot>().state = state;
}

}  // namespace tdw
