#pragma once
// The hunt event's computer-ship manager (one per server scene, may be absent). So far only
// the call made when a ship enters the hunt map; the hunt events themselves are not built,
// so there is no counter or admiral to report.
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

namespace net {
class NetworkConnection;
}

class EventNpcManager : public engine::Component, public engine::WorldSingleton<EventNpcManager> {
 public:
  // Server: sends the connection the hunt state of a map (its remaining kill count or the
  // admiral notice) when that map has a hunt event that shows a counter.
  void ServerSendCurrentStateTo(net::NetworkConnection* conn, int mapNumber, int mapLayer);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
