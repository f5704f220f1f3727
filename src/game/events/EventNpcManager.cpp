#include "game/events/EventNpcManager.h"

namespace tdw {

void EventNpcManager::Awake() {
  if (Instance()) return;
  world().SetSingleton<EventNpcManager>(this);
  world().SetSingleton<HuntMapArrivals>(this);
}
void EventNpcManager::OnDestroy() {
  world().ClearSingleton<EventNpcManager>(this);
  world().ClearSingleton<HuntMapArrivals>(this);
}

void EventNpcManager::ServerSendCurrentStateTo(net::NetworkConnection* /*conn*/, int /*mapNumber*/, int /*mapLayer*/) {
  // No hunt event definitions exist yet, so no map shows a counter.
}

}  // namespace tdw
