#include "game/events/WinterEventManager.h"

#include "engine/World.h"
#include "game/level/QuestDefinition.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Kept per world: a test process runs several clients side by side.
struct WinterClientStateSlot {
  std::optional<WinterEventManager::PlayerState> state;
};

}  // namespace

void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject*, int) {}

WinterEventManager* WinterEventManager::Instance() {
  engine::World* w = engine::World::Current();
  return w ? w->FindObjectOfType<WinterEventManager>(true) : nullptr;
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
  engine::World* w = engine::World::Current();
  if (!w) return false;
  auto* m = w->FindObjectOfType<WinterEventManager>(true);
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
