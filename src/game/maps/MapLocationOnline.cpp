/*
 * Moves networked objects between maps on the server and passes map changes on to the local
 * player's client. ServerSetMap limits the requested id, writes the synchronised pair, moves the
 * ship's registry entry and starts a routine that asks for interest rebuilds a frame later. The
 * registry lives with the world and lets a map's player connections be found from its ships. A
 * started ship without a map waits in a separate unplaced set until its first placement or its
 * server stop.
 */
#include "game/maps/MapLocationOnline.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationHooks.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"

namespace tdw {

// Both arguments are changed in place even when the answer is false, so ServerSetMap works on
// copies and can log the request beside the limited id. The special kinds are tested first,
// because the grid clamp would turn a number beyond the grid into a grid map. On the grid path 0/7
// becomes 0/2 and is refused, while 0/-3 becomes 0/0 and passes.
bool MapLocationOnline::LimitMapId(int& n, int& l) {
  if (MapRulesOnline::IsBonusMap(n)) {
    l = std::clamp(l, 1, MapRulesOnline::BonusMapMaxSlots);
    return true;
  }
  if (MapRulesOnline::IsKrakenMap(n) || MapRulesOnline::IsSafeHaven(n)) {
    l = 1;
    return true;
  }
  n = std::clamp(n, 0, MapRulesOnline::GridMapLast);
  l = std::clamp(l, 0, 2);
  // Grid maps have layers 1 and 2 only; layer 0 belongs to the hunt map alone.
  return (n == 0) == (l == 0);
}

void MapLocationOnline::ServerSetMap(int number, int layer) {
  if (!RequireServer(*this, "MapLocationOnline", "ServerSetMap")) return;
  int n = number, l = layer;
  if (!LimitMapId(n, l)) {
    engine::Log::Warning("[MapLocationOnline] ServerSetMap: {}/{} bir harita değil ({}/{}), {} üzerinde kalıyor",
                         number, layer, n, l, MapCode());
    return;
  }
  // Saved before the fields are written: the hunt-map test, the unregistering below and the
  // delayed rebuild all need the id being left.
  prevMapNumber = mapNumber;
  prevMapLayer = mapLayer;
  if (MapRulesOnline::IsKrakenMap(n)) {
    mapLayer = l;
    mapNumber = n;
  } else {
    mapNumber = n;
    mapLayer = l;
  }
  StartRoutine(RebuildNextFrame());
  // True only on arrival from another id, so a repeated call for 0/0 neither resends the hunt
  // state nor queues that map again.
  if (n == 0 && l == 0 && !(prevMapNumber == 0 && prevMapLayer == 0)) {
    if (auto* events = world().GetSingleton<HuntMapArrivals>(); events && connectionToClient())
      events->ServerSendCurrentStateTo(connectionToClient(), 0, 0);
    MapInterestManagement::RebuildAllOnMap(0, 0);
  }
  if (auto* stats = GetComponent<PlayerStatsOnline>()) {
    // Unregister comes first because both ids may be equal; the other way round, the new entry
    // would be erased again.
    PlayerMapRegistry::Unregister(stats, prevMapNumber, prevMapLayer);
    PlayerMapRegistry::Register(stats, n, l);
    if (!placed_) PlayerMapRegistry::SetUnplaced(stats, false);
  }
  placed_ = true;
}

// The mover's own rebuild settles who sees it. The rebuilds of the players on the new and the
// previous map settle whether the mover still observes them. The fields are read after the wait,
// so the routine uses the ids current at that moment.
engine::Routine MapLocationOnline::RebuildNextFrame() {
  co_await engine::NextFrame();
  if (auto* id = netIdentity()) MapInterestManagement::RebuildForIdentity(id);
  RebuildPlayersOnMap(mapNumber, mapLayer);
  if (prevMapNumber > 0) RebuildPlayersOnMap(prevMapNumber, prevMapLayer);
}

std::string MapLocationOnline::MapCode() const { return fmt::format("{}/{}", mapNumber.Value(), mapLayer.Value()); }

bool MapLocationOnline::IsSameMap(const MapLocationOnline* other) const {
  return other && other->mapNumber.Value() == mapNumber.Value() && other->mapLayer.Value() == mapLayer.Value();
}

void MapLocationOnline::RebuildPlayersOnMap(int n, int l) {
  // Collected first: a rebuild may change the connection table's observers. They go into
  // the interest policy's queue (at once without one): a map's players rebuilt in full for
  // every arrival would cost the square of the crowd in a login burst.
  std::vector<ConnectionPlayer> players;
  ConnectionPlayersOnMap(n, l, players);
  for (const auto& [conn, player] : players) MapInterestManagement::RebuildForIdentity(player);
}

void MapLocationOnline::ConnectionPlayersOnMap(int n, int l, std::vector<ConnectionPlayer>& out) {
  out.clear();
  auto* server = net::NetworkServer::Current();
  if (!server || !server->active()) return;
  // The registry only narrows the search; a ship counts when its synchronised fields match the map
  // too.
  auto onMap = [&](const net::NetworkIdentity& player) {
    const auto* loc = player.GetComponent<MapLocationOnline>();
    return loc && loc->mapNumber.Value() == n && loc->mapLayer.Value() == l;
  };
  auto add = [&](const PlayerMapRegistry::PlayerSet& ships) {
    for (const auto& ship : ships) {
      const PlayerStatsOnline* stats = ship.Get();
      net::NetworkIdentity* player = stats ? stats->netIdentity() : nullptr;
      net::NetworkConnection* conn = player ? player->connectionToClient() : nullptr;
      // Only a ship that is its connection's player, on a connection the server still holds.
      if (!conn || conn->identity() != player || server->FindConnection(conn->connectionId()) != conn) continue;
      if (onMap(*player)) out.emplace_back(conn, player);
    }
  };
  add(PlayerMapRegistry::GetPlayersOnMap(n, l));
  // A ship that was never placed sits on 0/0 too.
  if (n == 0 && l == 0) add(PlayerMapRegistry::GetUnplaced());
  // The registry sets are unordered, so sorting by connection id gives callers a repeatable order.
  std::sort(out.begin(), out.end(),
            [](const ConnectionPlayer& a, const ConnectionPlayer& b) { return a.first->connectionId() < b.first->connectionId(); });
}

// A component that is missing now is remembered as missing, since siblingsResolved_ stops further
// lookups until OnStartServer resolves again.
void MapLocationOnline::ResolveSiblings() const {
  stats_ = GetComponent<PlayerStatsOnline>();
  eventShip_ = GetComponent<HuntEventShip>();
  // The interface pointer cannot tell whether its object still exists, so a handle to the same
  // component tracks its lifetime. IsHuntEventShip tests that handle before using the pointer.
  eventShipLife_ = eventShip_ ? dynamic_cast<engine::Component*>(eventShip_) : nullptr;
  siblingsResolved_ = true;
}

PlayerStatsOnline* MapLocationOnline::Stats() const {
  if (!siblingsResolved_) ResolveSiblings();
  return stats_.Get();
}

bool MapLocationOnline::IsHuntEventShip() const {
  if (!siblingsResolved_) ResolveSiblings();
  return eventShipLife_.Alive() && eventShip_->IsHuntEventShip();
}

// The prefab is complete once the object spawns: look again then.
void MapLocationOnline::OnStartServer() {
  ResolveSiblings();
  // A ship placed before it started is already registered under its map, so it must not join the
  // unplaced set as well.
  if (!placed_ && stats_.Assigned()) PlayerMapRegistry::SetUnplaced(stats_.Get(), true);
}

void MapLocationOnline::OnStopServer() {
  // By handle: the hit-point component may already be destroyed with its object.
  if (!siblingsResolved_) ResolveSiblings();
  if (stats_.Assigned()) PlayerMapRegistry::UnregisterFromAll(stats_);
}

void MapLocationOnline::OnStartLocalPlayer() { StartRoutine(ShowMapNextFrame()); }

engine::Routine MapLocationOnline::ShowMapNextFrame() {
  co_await engine::NextFrame();
  if (auto* layout = MapGridLayout::Instance()) layout->OnLocalPlayerMapChanged(mapNumber, mapLayer);
}

// Both fields share this hook and the arguments do not say which one changed, so the pair is read
// from the fields themselves.
void MapLocationOnline::OnMapSynced(const int32_t& /*oldVal*/, const int32_t& /*newVal*/) {
  if (!isLocalPlayer()) return;
  int n = mapNumber, l = mapLayer;
  if (auto* layout = MapGridLayout::Instance()) layout->OnLocalPlayerMapChanged(n, l);
  for (auto* follower : gameObject().GetComponents<LocalMapFollower>()) follower->OnLocalMapChanged();
  // The map title, the hunt-map leave button and the buff strip follow it.
  ViewEvent<LocalMapShown>::Raise(world(), {n, l});
}

// --- registry ---

namespace {
// Null while no world is current; the registry's methods then change nothing or return an empty
// set.
PlayerMapRegistry* Registry() {
  auto* w = engine::World::Current();
  return w ? &w->Service<PlayerMapRegistry>() : nullptr;
}
}  // namespace

// The separator keeps ids apart that would otherwise run together: 1/12 gives "1_12" and 11/2
// gives "11_2".
std::string PlayerMapRegistry::Key(int n, int l) { return fmt::format("{}_{}", n, l); }

void PlayerMapRegistry::Register(PlayerStatsOnline* player, int n, int l) {
  auto* r = Registry();
  if (!player || !r) return;
  r->byMap[Key(n, l)].insert(player);
}

void PlayerMapRegistry::Unregister(PlayerStatsOnline* player, int n, int l) {
  auto* r = Registry();
  if (!player || !r) return;
  // Looked up with find, since indexing would create an empty set for a map nobody has registered
  // on.
  if (auto it = r->byMap.find(Key(n, l)); it != r->byMap.end()) it->second.erase(player);
}

void PlayerMapRegistry::UnregisterFromAll(PlayerStatsOnline* player) {
  if (player) UnregisterFromAll(engine::Handle<PlayerStatsOnline>(player));
}

void PlayerMapRegistry::UnregisterFromAll(const engine::Handle<PlayerStatsOnline>& player) {
  auto* r = Registry();
  if (!player.Assigned() || !r) return;
  // Every map's set is searched, so removal does not depend on knowing the ship's last id.
  for (auto& [key, set] : r->byMap) set.erase(player);
  r->unplaced.erase(player);
}

void PlayerMapRegistry::SetUnplaced(PlayerStatsOnline* player, bool unplaced) {
  auto* r = Registry();
  if (!player || !r) return;
  if (unplaced) r->unplaced.insert(player);
  else r->unplaced.erase(player);
}

const PlayerMapRegistry::PlayerSet& PlayerMapRegistry::GetUnplaced() {
  static const PlayerSet kEmpty;
  auto* r = Registry();
  return r ? r->unplaced : kEmpty;
}

// The reference is to the live set, so registering or unregistering ships while iterating over it
// can invalidate the iteration. The shared empty set keeps the reference valid when there is no
// world or no entry for the map.
const PlayerMapRegistry::PlayerSet& PlayerMapRegistry::GetPlayersOnMap(int n, int l) {
  static const PlayerSet kEmpty;
  auto* r = Registry();
  if (!r) return kEmpty;
  auto it = r->byMap.find(Key(n, l));
  return it == r->byMap.end() ? kEmpty : it->second;
}

}  // namespace tdw
