#pragma once
// The working half of interest management by map, kept apart from the networking layer:
// the rebuild queue with its periodic full sweep, the per-map observer index rebuilt
// every pass, the dead-state watch that rebuilds a map at once, and the per-connection
// spawn budget. The policy object plugs it into the networking layer through the host
// interface below; tests and the benchmark drive it with plain objects.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/maps/MapInterestRules.h"

namespace tdw {

class MapInterestCore {
 public:
  using ConnId = int;
  using NetId = uint32_t;

  struct ObserverEntry {
    ConnId conn = 0;
    engine::Vec2 pos;
  };
  using EntryList = std::vector<ObserverEntry>;

  // One connection's player as the observer index's last full build saw it, in the walk's
  // order: the host's own keys (what it checks the player by), its view, and where the
  // index holds its entry (none for a dead player or one without a map location).
  struct ObserverSlot {
    ConnId conn = 0;
    const void* player = nullptr;
    const void* location = nullptr;
    const void* stats = nullptr;
    InterestView view;
    EntryList* list = nullptr;
    size_t at = 0;
  };

  // What the core needs of the networked world.
  class Host {
   public:
    virtual ~Host() = default;
    // Every client connection that has a player object, with that object's view.
    virtual void ForEachObserverConnection(const std::function<void(ConnId, const InterestView&)>& fn) = 0;
    // The same walk with the host's keys filled in (the default leaves them empty).
    virtual void ForEachObserverSlot(const std::function<void(ObserverSlot&)>& fn) {
      ForEachObserverConnection([&](ConnId conn, const InterestView& view) {
        ObserverSlot slot;
        slot.conn = conn;
        slot.view = view;
        fn(slot);
      });
    }
    // A count under which the keys of a full build stay sound (the objects they name live
    // on); 0 when the host keeps none, and then every pass builds the index in full.
    virtual uint64_t ObserverKeysEpoch() { return 0; }
    // For the slots of a build at the current count: walks the connections again and sets
    // each slot's position, true when the walk met the same connections with the same
    // players in the same order and every view but its position is as the slot holds it;
    // false (the slots then partly written) when anything differs.
    virtual bool RefreshObserverPositions(std::vector<ObserverSlot>& /*slots*/) { return false; }
    // Every spawned object's net id, in the order of the spawned-object table.
    virtual void ForEachSpawned(const std::function<void(NetId)>& fn) = 0;
    virtual bool IsSpawned(NetId netId) = 0;
    // Rebuilds the observers of one spawned object now; false when no such object exists.
    virtual bool RebuildObservers(NetId netId) = 0;
    // Rebuilds every spawned object whose map location is on one of these maps.
    virtual void RebuildObjectsOnMaps(const std::unordered_set<uint64_t>& mapKeys) = 0;
    virtual bool IsConnected(ConnId conn) = 0;
    virtual size_t ConnectionCount() = 0;
  };

  // Tuning, limited every frame.
  float hardObserverDistance = 60.0f;
  float rebuildInterval = 0.5f;
  bool showObjectsWithoutMapLocation = true;
  int maxObserverRebuildsPerFrame = 60;
  // And at most this long a frame (ms; 0: the count alone): a rebuild that adds observers
  // sends each of them the whole object, so a login burst's first views (every ship a
  // newcomer sees, the newcomer to every ship that sees it) cost far more than the sweep's
  // rebuilds that change nothing. Once a frame's rebuilds have taken it the rest wait in the
  // queue, in order; the first rebuild of a frame always runs.
  double maxRebuildMsPerFrame = 0;
  float playerSpawnsPerSecond = 40.0f;
  int playerSpawnBurst = 2;
  float hardObserverDistanceSqr = 3600.0f;
  // Far observers take ships' movement less often (interest::PaceTier).
  bool paceByDistance = true;
  // In a crowd an observer takes about this many ships at full rate, its nearest: its
  // full-rate radius shrinks from a third of the observer distance to the distance of its
  // k-th nearest other player on the map, and the half and quarter rates follow it out
  // (interest::PaceTierAround). 0 keeps the thirds everywhere.
  int crowdFullRateShips = 24;

  // Working state.
  std::unordered_map<ConnId, interest::SpawnBudget> spawnBudgets;
  std::unordered_set<NetId> deferredSpawns;
  double nextQueueRefreshTime = 0;
  std::deque<NetId> rebuildQueue;
  std::unordered_set<NetId> queuedNetIds;
  std::unordered_map<uint64_t, EntryList*> observersByMap;
  std::vector<EntryList*> observerListPool;
  std::vector<ConnId> allObservers;
  bool useObserverIndex = false;
  std::unordered_map<ConnId, bool> lastDeadByConn;
  std::unordered_set<uint64_t> deadStateChangedMaps;
  // The squared full-rate radius of each observer a crowd narrowed, by connection id in
  // ascending order (it is asked for every observer at every send), worked out from the
  // index once a sweep; the others keep a third of the observer distance.
  std::vector<std::pair<ConnId, float>> crowdNearSqr;

  MapInterestCore();

  void LimitTuning();
  // One server frame: limits, the periodic sweep and pruning, then the queue.
  void Tick(Host& host, double now);
  // Appends an object to the queue unless its id is 0 or it is queued already.
  bool Enqueue(NetId netId);
  void ProcessRebuildQueue(Host& host, double now);
  // Builds the index of observers by map from every connection's player. When the host
  // keeps keys and the last build's still hold (no player changed its map or its dead
  // state, no connection or player came or went), only the entries' positions are read again.
  void BuildObserverIndex(Host& host);
  // Index builds of each kind so far (for the benchmarks and tests).
  uint64_t fullIndexBuilds = 0, positionIndexRefreshes = 0;
  bool TakeSpawnToken(ConnId conn, double now);
  // The crowd radii from the index as it stands (crowdNearSqr). A map of up to
  // crowdGridFrom players compares every pair; a larger one buckets its players in a grid
  // and looks outward from each only as far as its k-th nearest lies.
  void UpdateCrowdPace();
  int crowdGridFrom = 96;
  // The squared full-rate radius of an observer's movement pace.
  float PaceNearSqr(ConnId conn) const {
    if (!crowdNearSqr.empty()) {
      auto it = std::lower_bound(crowdNearSqr.begin(), crowdNearSqr.end(), conn,
                                 [](const std::pair<ConnId, float>& e, ConnId c) { return e.first < c; });
      if (it != crowdNearSqr.end() && it->first == conn) return it->second;
    }
    return hardObserverDistanceSqr / 9;
  }

  // The observers of one object from the index. ownConn is the connection whose player
  // object this is (still connected), or nothing; observes tells whether a connection
  // observes the object already; add receives each observer.
  struct Subject {
    NetId netId = 0;
    InterestView view;
    bool isPlayerShip = false;  // carries the player hit-point component: uses the budget
    std::optional<ConnId> ownConn;
  };
  template <typename Observes, typename Add>
  void RebuildObserversIndexed(const Subject& s, double now, Observes&& observes, Add&& add);

 private:
  EntryList* TakeList();
  std::vector<ObserverSlot> observerSlots_;
  uint64_t slotsEpoch_ = 0;  // 0: the slots are not to be refreshed
  std::vector<std::unique_ptr<EntryList>> listStore_;
  bool crowdPaceDue_ = false;
  std::vector<float> distanceScratch_;
  std::vector<uint32_t> gridStart_, gridOrder_, gridCell_;
  void CrowdPaceByPairs(const EntryList& list, size_t k, float thirdSqr);
  void CrowdPaceByGrid(const EntryList& list, size_t k, float third);
  // The k-th smallest of distanceScratch_ (which holds at least k).
  float KthNearestSqr(size_t k);
};

template <typename Observes, typename Add>
void MapInterestCore::RebuildObserversIndexed(const Subject& s, double now, Observes&& observes, Add&& add) {
  if (s.ownConn) add(*s.ownConn);
  if (!s.view.hasMapLocation) {
    if (showObjectsWithoutMapLocation)
      for (ConnId c : allObservers) add(c);
    return;
  }
  if (s.view.deadPlayer) return;
  auto it = observersByMap.find(interest::MapKey(s.view.mapNumber, s.view.mapLayer));
  if (it == observersByMap.end()) return;
  bool mapWide = s.view.mapNumber == 0 && s.view.mapLayer == 0 && s.view.eventNpc;
  bool immediate = playerSpawnsPerSecond <= 0 || !s.isPlayerShip;
  for (const ObserverEntry& e : *it->second) {
    if (!mapWide) {
      float dx = e.pos.x - s.view.pos.x, dy = e.pos.y - s.view.pos.y;
      if (dx * dx + dy * dy > hardObserverDistanceSqr) continue;
    }
    if ((s.ownConn && *s.ownConn == e.conn) || immediate || observes(e.conn) || TakeSpawnToken(e.conn, now)) {
      add(e.conn);
    } else {
      deferredSpawns.insert(s.netId);
    }
  }
}

}  // namespace tdw
