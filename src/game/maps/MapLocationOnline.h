#pragma once
// Puts a networked object on a map: its map id in two synchronised fields that only the
// server writes. ServerSetMap is the one way for server logic to move an object onto a
// map; it limits the id to what the map kinds allow, asks interest management to look
// again and keeps the per-map player registry current. On the owning client a change of
// the local player's map switches the shown sea map and the map-bound parts of the HUD.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class HuntEventShip;
class PlayerStatsOnline;

class MapLocationOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(MapLocationOnline);

 public:
  // Synchronised; the number is applied before the layer.
  net::SyncVar<int32_t> mapNumber{this, 0, &MapLocationOnline::OnMapSynced};
  net::SyncVar<int32_t> mapLayer{this, 0, &MapLocationOnline::OnMapSynced};
  // Server only: the id before the last ServerSetMap.
  int prevMapNumber = 0;
  int prevMapLayer = 0;

  // Server: moves the object onto a map. An id that is no map is refused and the object
  // stays where it is.
  void ServerSetMap(int number, int layer);
  // "{number}/{layer}".
  std::string MapCode() const;
  bool IsSameMap(const MapLocationOnline* other) const;
  // Server: rebuilds at once the observers of every player object on exactly that map.
  static void RebuildPlayersOnMap(int mapNumber, int mapLayer);
  // Server: every connection whose player ship is on exactly that map, with the ship, in
  // connection order. Found through the map's registry, not by asking every connection.
  using ConnectionPlayer = std::pair<net::NetworkConnection*, net::NetworkIdentity*>;
  static void ConnectionPlayersOnMap(int mapNumber, int mapLayer, std::vector<ConnectionPlayer>& out);

  // What ServerSetMap stores for a requested id; false for an id that is no map.
  static bool LimitMapId(int& number, int& layer);

  // The object's hit-point component and whether it is a hunt-event ship, found once
  // (interest management asks for them for every object many times a second).
  PlayerStatsOnline* Stats() const;
  bool IsHuntEventShip() const;

  void OnStartServer() override;
  void OnStartLocalPlayer() override;
  void OnStopServer() override;

 private:
  void ResolveSiblings() const;
  bool placed_ = false;  // server: ServerSetMap has put it on a map
  mutable bool siblingsResolved_ = false;
  mutable engine::Handle<PlayerStatsOnline> stats_;
  mutable HuntEventShip* eventShip_ = nullptr;
  mutable engine::Handle<engine::Component> eventShipLife_;
  void OnMapSynced(const int32_t& oldVal, const int32_t& newVal);
  engine::Routine RebuildNextFrame();
  engine::Routine ShowMapNextFrame();
};

// The server's players by map. One per world.
class PlayerMapRegistry {
 public:
  using PlayerSet = std::unordered_set<engine::Handle<PlayerStatsOnline>>;

  static std::string Key(int mapNumber, int mapLayer);
  static void Register(PlayerStatsOnline* player, int mapNumber, int mapLayer);
  static void Unregister(PlayerStatsOnline* player, int mapNumber, int mapLayer);
  static void UnregisterFromAll(PlayerStatsOnline* player);
  // Also for a player whose component is already gone.
  static void UnregisterFromAll(const engine::Handle<PlayerStatsOnline>& player);
  // The live set of that map (not a copy); an empty set when none exists.
  static const PlayerSet& GetPlayersOnMap(int mapNumber, int mapLayer);
  // Player ships that have started on the server but were never put on a map: they sit on
  // 0/0 unregistered until their first ServerSetMap.
  static void SetUnplaced(PlayerStatsOnline* player, bool unplaced);
  static const PlayerSet& GetUnplaced();

  std::unordered_map<std::string, PlayerSet> byMap;
  PlayerSet unplaced;
};

}  // namespace tdw
