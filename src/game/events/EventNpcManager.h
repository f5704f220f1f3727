#pragma once
// The hunt event's computer-ship manager (one per server scene, may be absent). So far the
// call made when a ship enters the hunt map and the two sinkings the hunt counts; the hunt
// events themselves are not built, so the manager keeps what it was told for them.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapLocationHooks.h"

namespace tdw {

namespace net {
class NetworkConnection;
}

class EventNpcManager : public engine::Component,
                        public engine::WorldSingleton<EventNpcManager>,
                        public HuntMapArrivals {
 public:
  // Server: sends the connection the hunt state of a map (its remaining kill count or the
  // admiral notice) when that map has a hunt event that shows a counter.
  void ServerSendCurrentStateTo(net::NetworkConnection* conn, int mapNumber, int mapLayer) override;

  struct HuntSinking {
    int mapNumber = 0;
    int mapLayer = 0;
    engine::Vec3 position;
  };
  // Server: an ordinary ship of a hunt map sank (it counts towards the hunt's admiral).
  void ServerNotifyNormalNpcKilled(int mapNumber, int mapLayer, engine::Vec3 position) {
    normalKills.push_back({mapNumber, mapLayer, position});
  }
  // Server: a hunt admiral sank (its map's counter starts again).
  void ServerNotifyEventAdmiralDied(int mapNumber, int mapLayer, engine::Vec3 position) {
    admiralDeaths.push_back({mapNumber, mapLayer, position});
  }
  std::vector<HuntSinking> normalKills, admiralDeaths;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
