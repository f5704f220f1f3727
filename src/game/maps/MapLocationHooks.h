#pragma once
// What a map change asks of the later subsystems, declared here so the map location names
// none of them: the hunt event's manager (a world singleton of `HuntMapArrivals` while it
// exists) tells a ship entering the hunt map its state; the components of the local player
// that follow its map (`LocalMapFollower`, on the player object) rebuild what they show; the
// level (`MapAccessGate`) says which maps a ship may enter; the quests (`MapJumpFollower`) hear
// that the own ship's jump is over; a computer ship (`HuntEventShip`) says whether it belongs
// to the hunt event, which everyone on the hunt map sees.
namespace tdw {

namespace net {
class NetworkConnection;
}

class HuntMapArrivals {
 public:
  // Server: sends the connection the hunt state of that map.
  virtual void ServerSendCurrentStateTo(net::NetworkConnection* conn, int mapNumber, int mapLayer) = 0;

 protected:
  ~HuntMapArrivals() = default;
};

class LocalMapFollower {
 public:
  // The local player's map synchronised to a new id.
  virtual void OnLocalMapChanged() = 0;

 protected:
  ~LocalMapFollower() = default;
};

// On the ship: the maps its level opens.
class MapAccessGate {
 public:
  virtual bool CanAccessMap(int mapNumber) const = 0;
  // The level the map asks for (shown when the ship reaches a closed edge).
  virtual int RequiredLevelForMap(int mapNumber) const = 0;

 protected:
  ~MapAccessGate() = default;
};

// On the local player: its jump to the next map is over (the ship shows again).
class MapJumpFollower {
 public:
  virtual void OnMapJumpFinished() = 0;

 protected:
  ~MapJumpFollower() = default;
};

// On a computer ship: whether it is a ship of the hunt event.
class HuntEventShip {
 public:
  virtual bool IsHuntEventShip() const = 0;

 protected:
  ~HuntEventShip() = default;
};

}  // namespace tdw
