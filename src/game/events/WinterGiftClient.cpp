// The client end of the winter gift calls, as the server sent them: each is raised as it
// came for the views, and the manager's client half keeps the standing and shows the notices.
#include <string>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/events/WinterGiftEvents.h"

namespace tdw {

void WinterEventManager::TargetGiftInfoBody(net::NetworkConnection*, int64_t score, int32_t rank, int32_t bracket) {
  ClientGiftInfo(score, rank, bracket);
}

void WinterEventManager::TargetGiftTextBody(net::NetworkConnection*, int32_t kind, int32_t arg) {
  ViewEvent<WinterGiftTextReceived>::Raise(world(), {kind, arg});
  ClientGiftText(kind, arg);
}

void WinterEventManager::TargetGiftWonBody(net::NetworkConnection*, std::string notice) {
  ViewEvent<WinterGiftWonReceived>::Raise(world(), {notice});
  ClientGiftWon(notice);
}

void WinterEventManager::RpcGiftPointsBody(uint32_t holderNetId, int32_t points) {
  // A dedicated server shows nothing.
  if (isServer() && !isClient()) return;
  ViewEvent<WinterGiftPointsReceived>::Raise(world(), {holderNetId, points});
}

}  // namespace tdw
