// The client end of the winter gift calls: the local player's gift standing, kept per world
// (a test process runs several clients side by side).
#include <algorithm>
#include <string>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/events/WinterGiftEvents.h"

namespace tdw {
namespace {

struct WinterClientGiftSlot {
  int64_t score = 0;
  int rank = 0;
  int bracket = 0;
};

const WinterClientGiftSlot* GiftSlot() {
  engine::World* w = engine::World::Current();
  return w ? w->FindService<WinterClientGiftSlot>() : nullptr;
}

}  // namespace

void WinterEventManager::TargetGiftInfoBody(net::NetworkConnection*, int64_t score, int32_t rank, int32_t bracket) {
  auto& slot = world().Service<WinterClientGiftSlot>();
  slot.score = score;
  slot.rank = rank;
  slot.bracket = std::clamp(bracket, 0, GiftBracketCount - 1);
}

void WinterEventManager::TargetGiftTextBody(net::NetworkConnection*, int32_t kind, int32_t arg) {
  ViewEvent<WinterGiftTextReceived>::Raise(world(), {kind, arg});
}

void WinterEventManager::TargetGiftWonBody(net::NetworkConnection*, std::string notice) {
  ViewEvent<WinterGiftWonReceived>::Raise(world(), {std::move(notice)});
}

void WinterEventManager::RpcGiftPointsBody(uint32_t holderNetId, int32_t points) {
  // A dedicated server shows nothing.
  if (isServer() && !isClient()) return;
  ViewEvent<WinterGiftPointsReceived>::Raise(world(), {holderNetId, points});
}

int64_t WinterEventManager::ClientGiftScore() {
  const auto* slot = GiftSlot();
  return slot ? slot->score : 0;
}

int WinterEventManager::ClientGiftRank() {
  const auto* slot = GiftSlot();
  return slot ? slot->rank : 0;
}

int WinterEventManager::ClientGiftBracket() {
  const auto* slot = GiftSlot();
  return slot ? slot->bracket : 0;
}

}  // namespace tdw
