#include "game/events/WinterEventManager.h"

#include "engine/World.h"

namespace tdw {
namespace {

// Kept per world: a test process runs several clients side by side.
struct WinterClientStateSlot {
  std::optional<WinterEventManager::PlayerState> state;
};

}  // namespace

void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject*, int) {}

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
