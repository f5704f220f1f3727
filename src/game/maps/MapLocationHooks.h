#pragma once
// What a map change asks of the later subsystems, declared here so the map location names
// none of them: the hunt event's manager (a world singleton of `HuntMapArrivals` while it
// exists) tells a ship entering the hunt map its state; the components of the local player
// that follow its map (`LocalMapFollower`, on the player object) rebuild what they show.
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

}  // namespace tdw
