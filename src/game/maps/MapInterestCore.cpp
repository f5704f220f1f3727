/*
 * Decides frame by frame which objects have their observers recomputed, and keeps the index of
 * players by map that those rebuilds read. Tick limits the tuning, refills the queue when a sweep
 * is due and the queue has run dry, then starts a pass. A pass brings the index up to date,
 * derives crowd radii from it when due, rebuilds maps where a player's dead state changed, and
 * takes queued ids until the count or time limit. Spawns refused by a connection's budget are
 * collected during the pass and queued again at its end.
 */
#include "game/maps/MapInterestCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tdw {

MapInterestCore::MapInterestCore() {
  // The queue reaches a few thousand ids on a full server; reserve the sets for that.
  queuedNetIds.reserve(4096);
}

// The squared distance is derived here after limiting, so a new hardObserverDistance reaches the
// range checks only once this has run.
void MapInterestCore::LimitTuning() {
  hardObserverDistance = std::max(1.0f, hardObserverDistance);
  rebuildInterval = std::max(0.1f, rebuildInterval);
  maxObserverRebuildsPerFrame = std::clamp(maxObserverRebuildsPerFrame, 1, 1000);
  maxRebuildMsPerFrame = std::max(0.0, maxRebuildMsPerFrame);
  playerSpawnsPerSecond = std::max(0.0f, playerSpawnsPerSecond);
  playerSpawnBurst = std::max(1, playerSpawnBurst);
  crowdFullRateShips = std::clamp(crowdFullRateShips, 0, 1000);
  hardObserverDistanceSqr = hardObserverDistance * hardObserverDistance;
}

// The set mirrors the queue's contents, so a duplicate is refused without searching the deque.
bool MapInterestCore::Enqueue(NetId netId) {
  if (netId == 0 || !queuedNetIds.insert(netId).second) return false;
  rebuildQueue.push_back(netId);
  return true;
}

// A connection's budget is created on its first request, and isNew lets the rule tell that case
// from a known budget.
bool MapInterestCore::TakeSpawnToken(ConnId conn, double now) {
  auto [it, isNew] = spawnBudgets.try_emplace(conn);
  return interest::TakeSpawnToken(it->second, isNew, now, playerSpawnsPerSecond, playerSpawnBurst);
}

// The lists belong to listStore_ for the life of the core; the pool and the index hold plain
// pointers. Growth of listStore_ moves only the owning pointers, so list addresses held by slots
// stay valid.
MapInterestCore::EntryList* MapInterestCore::TakeList() {
  if (!observerListPool.empty()) {
    EntryList* l = observerListPool.back();
    observerListPool.pop_back();
    return l;
  }
  listStore_.push_back(std::make_unique<EntryList>());
  return listStore_.back().get();
}

// Dead-state changes are noticed only in the full build. The quick path can skip that, because the
// host must report false when any view differs in more than its position.
void MapInterestCore::BuildObserverIndex(Host& host) {
  const uint64_t epoch = host.ObserverKeysEpoch();
  // A failed refresh may leave slots half written, which does no harm: the full build below
  // discards them all.
  if (epoch != 0 && epoch == slotsEpoch_ && host.RefreshObserverPositions(observerSlots_)) {
    // The same players on the same maps in the same states: the lists keep their entries
    // and their order, and only the positions move.
    for (const ObserverSlot& slot : observerSlots_)
      if (slot.list) (*slot.list)[slot.at].pos = slot.view.pos;
    ++positionIndexRefreshes;
    return;
  }
  ++fullIndexBuilds;
  // Stays 0 until the walk has finished, so slots of an interrupted build are not refreshed later.
  slotsEpoch_ = 0;
  observerSlots_.clear();
  for (auto& [key, list] : observersByMap) {
    list->clear();
    observerListPool.push_back(list);
  }
  observersByMap.clear();
  allObservers.clear();
  host.ForEachObserverSlot([&](ObserverSlot& slot) {
    const ConnId conn = slot.conn;
    const InterestView& player = slot.view;
    allObservers.push_back(conn);
    bool dead = player.deadPlayer;
    // A connection starts out as alive, so a player first seen dead counts as a change and one
    // first seen alive does not.
    auto [it, isNew] = lastDeadByConn.try_emplace(conn, false);
    if (it->second != dead) {
      it->second = dead;
      if (player.hasMapLocation) deadStateChangedMaps.insert(interest::MapKey(player.mapNumber, player.mapLayer));
    }
    slot.list = nullptr;
    if (!dead && player.hasMapLocation) {
      EntryList*& list = observersByMap[interest::MapKey(player.mapNumber, player.mapLayer)];
      if (!list) list = TakeList();
      slot.list = list;
      // An index rather than a pointer to the entry, since later additions may reallocate the
      // list.
      slot.at = list->size();
      list->push_back({conn, player.pos});
    }
    if (epoch != 0) observerSlots_.push_back(slot);
  });
  slotsEpoch_ = epoch;
}

// Starts from an empty result, so observers no longer crowded fall back to a third of the
// distance.
void MapInterestCore::UpdateCrowdPace() {
  crowdNearSqr.clear();
  if (!paceByDistance || crowdFullRateShips <= 0) return;
  const size_t k = static_cast<size_t>(crowdFullRateShips);
  const float third = hardObserverDistance / 3;
  for (const auto& [key, list] : observersByMap) {
    // Beyond this check each player has at least k others, which the k-th nearest search by pairs
    // relies on. With k = 24, a map needs 25 players.
    if (list->size() <= k) continue;  // fewer others than k: nobody's radius shrinks
    if (list->size() <= static_cast<size_t>(std::max(0, crowdGridFrom))) CrowdPaceByPairs(*list, k, third * third);
    else CrowdPaceByGrid(*list, k, third);
  }
  // PaceNearSqr does a binary search by connection id, and the index is an unordered map.
  std::sort(crowdNearSqr.begin(), crowdNearSqr.end());
}

// Only radii below the third are stored. At a distance of 60 the third is 20, squared 400: a k-th
// neighbour 10 away stores 100, one 20 or more away stores nothing.
void MapInterestCore::CrowdPaceByPairs(const EntryList& list, size_t k, float thirdSqr) {
  for (const ObserverEntry& e : list) {
    distanceScratch_.clear();
    for (const ObserverEntry& o : list) {
      if (&o == &e) continue;
      const float dx = o.pos.x - e.pos.x, dy = o.pos.y - e.pos.y;
      distanceScratch_.push_back(dx * dx + dy * dy);
    }
    const float kth = KthNearestSqr(k);
    if (kth < thirdSqr) crowdNearSqr.emplace_back(e.conn, kth);
  }
}

// Needs k of at least 1 and reorders the scratch list without sorting it fully. For 9, 1, 4 and k
// = 2 the result is 4.
float MapInterestCore::KthNearestSqr(size_t k) {
  auto at = distanceScratch_.begin() + static_cast<std::ptrdiff_t>(k - 1);
  std::nth_element(distanceScratch_.begin(), at, distanceScratch_.end());
  return *at;
}

void MapInterestCore::CrowdPaceByGrid(const EntryList& list, size_t k, float third) {
  const size_t n = list.size();
  float minX = list[0].pos.x, minY = list[0].pos.y, maxX = minX, maxY = minY;
  for (const ObserverEntry& e : list) {
    // A position that is not finite has no cell, so the whole map is compared by pairs instead.
    if (!std::isfinite(e.pos.x) || !std::isfinite(e.pos.y)) return CrowdPaceByPairs(list, k, third * third);
    minX = std::min(minX, e.pos.x), maxX = std::max(maxX, e.pos.x);
    minY = std::min(minY, e.pos.y), maxY = std::max(maxY, e.pos.y);
  }
  // Cells of a quarter of the full-rate third, coarser where the players are spread so far
  // that the grid would hold many more cells than players.
  float cell = std::max(third / 4, 0.25f);
  int width = 0, height = 0;
  // Doubling ends because both sides shrink toward one cell. With 100 players the cap is 1664
  // cells: a 1000 by 1000 spread and third 20 starts at cell 5 with 201 * 201 and settles at 40
  // with 26 * 26. Counting in double avoids integer overflow on wide spreads.
  for (;; cell *= 2) {
    const double w = std::floor((static_cast<double>(maxX) - minX) / cell) + 1;
    const double h = std::floor((static_cast<double>(maxY) - minY) / cell) + 1;
    if (w * h <= 16.0 * static_cast<double>(n) + 64) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      break;
    }
  }
  // Players by cell, counted and then placed (gridOrder_ holds the entries of cell c from
  // gridStart_[c] to gridStart_[c + 1]).
  gridStart_.assign(static_cast<size_t>(width) * height + 1, 0);
  gridCell_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int cx = std::clamp(static_cast<int>((list[i].pos.x - minX) / cell), 0, width - 1);
    const int cy = std::clamp(static_cast<int>((list[i].pos.y - minY) / cell), 0, height - 1);
    gridCell_[i] = static_cast<uint32_t>(cy * width + cx);
    // Counting one place further on turns the running sum below into start offsets: cells holding
    // 2, 0 and 3 players give 0, 2, 2, 5.
    ++gridStart_[gridCell_[i] + 1];
  }
  for (size_t c = 1; c < gridStart_.size(); ++c) gridStart_[c] += gridStart_[c - 1];
  gridOrder_.resize(n);
  {
    // A moving copy of the starts, because gridStart_ itself must still mark the cell borders for
    // the search.
    std::vector<uint32_t> next(gridStart_.begin(), gridStart_.end() - 1);
    for (size_t i = 0; i < n; ++i) gridOrder_[next[gridCell_[i]]++] = static_cast<uint32_t>(i);
  }
  const float thirdSqr = third * third;
  // Every player within the third lies at most this many rings of cells out.
  const int rings = static_cast<int>(third / cell) + 1;
  for (size_t i = 0; i < n; ++i) {
    const ObserverEntry& e = list[i];
    const int cx = static_cast<int>(gridCell_[i] % static_cast<uint32_t>(width));
    const int cy = static_cast<int>(gridCell_[i] / static_cast<uint32_t>(width));
    distanceScratch_.clear();
    auto take = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= width || y >= height) return;
      const size_t c = static_cast<size_t>(y) * width + x;
      for (uint32_t at = gridStart_[c]; at < gridStart_[c + 1]; ++at) {
        const uint32_t j = gridOrder_[at];
        if (j == i) continue;
        const float dx = list[j].pos.x - e.pos.x, dy = list[j].pos.y - e.pos.y;
        const float d2 = dx * dx + dy * dy;
        // Players beyond the third are dropped, so an observer with fewer than k inside it gets no
        // entry and keeps the third.
        if (d2 <= thirdSqr) distanceScratch_.push_back(d2);
      }
    };
    bool done = false;
    for (int r = 0; r <= rings && !done; ++r) {
      for (int dy = -r; dy <= r; ++dy) {
        // Visits only the border of the square, so no cell is taken twice: ring 0 is the player's
        // own cell, ring 1 the 8 around it.
        if (dy == -r || dy == r) {
          for (int dx = -r; dx <= r; ++dx) take(cx + dx, cy + dy);
        } else {
          take(cx - r, cy + dy);
          take(cx + r, cy + dy);
        }
      }
      // Whoever lies in the rings further out is at least r cells away.
      if (distanceScratch_.size() >= k) {
        const float reach = static_cast<float>(r) * cell;
        const float d = KthNearestSqr(k);
        // A k-th distance within reach cannot be beaten from further out. With cell 5 after ring
        // 2, reach is 10: a squared 100 is final, 121 needs another ring. At the last ring
        // everyone within the third has been seen.
        if (d <= reach * reach || r == rings) {
          if (d < thirdSqr) crowdNearSqr.emplace_back(e.conn, d);
          done = true;
        }
      }
    }
  }
}

// With nothing queued no index is built, and crowdPaceDue_ stays set for the next pass that has
// work.
void MapInterestCore::ProcessRebuildQueue(Host& host, double /*now*/) {
  if (rebuildQueue.empty()) return;
  BuildObserverIndex(host);
  if (crowdPaceDue_) {
    crowdPaceDue_ = false;
    UpdateCrowdPace();
  }
  useObserverIndex = true;
  // Clears the flag even if a host call throws; otherwise later rebuilds outside a pass would read
  // a stale index.
  struct IndexOff {
    bool& flag;
    ~IndexOff() { flag = false; }
  } off{useObserverIndex};
  // These rebuilds skip the queue and count toward neither limit, so a death or revival shows in
  // the same pass.
  if (!deadStateChangedMaps.empty()) {
    host.RebuildObjectsOnMaps(deadStateChangedMaps);
    deadStateChangedMaps.clear();
  }
  int done = 0;
  const auto start = std::chrono::steady_clock::now();
  auto spentMs = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
  while (done < maxObserverRebuildsPerFrame && !rebuildQueue.empty()) {
    if (maxRebuildMsPerFrame > 0 && done > 0 && spentMs() >= maxRebuildMsPerFrame) break;
    NetId id = rebuildQueue.front();
    rebuildQueue.pop_front();
    // Removed before the rebuild, so the object can be queued again while it is being rebuilt.
    queuedNetIds.erase(id);
    // Ids whose object is gone do not use up the count.
    if (host.RebuildObservers(id)) ++done;
  }
  useObserverIndex = false;
  // Queued only after the loop, so a refused spawn waits for a later pass instead of being retried
  // in this one.
  if (!deferredSpawns.empty()) {
    // Only ids that still name a spawned object go back into the queue.
    for (NetId id : deferredSpawns)
      if (host.IsSpawned(id)) Enqueue(id);
    deferredSpawns.clear();
  }
}

void MapInterestCore::Tick(Host& host, double now) {
  LimitTuning();
  if (now >= nextQueueRefreshTime) {
    nextQueueRefreshTime = now + rebuildInterval;
    crowdPaceDue_ = true;
    // A backlog is left to drain before the next sweep. At 60 rebuilds a frame, 3000 objects need
    // at least 50 frames, and a refresh falling due meanwhile adds no ids.
    if (rebuildQueue.empty()) {
      queuedNetIds.clear();
      host.ForEachSpawned([&](NetId id) { Enqueue(id); });
    }
    // The slack of 64 spares a scan at each refresh: with 200 connections, pruning starts above
    // 264 entries.
    size_t limit = host.ConnectionCount() + 64;
    // A pruned state is learned again by the next full build (which may then see a change).
    if (lastDeadByConn.size() > limit &&
        std::erase_if(lastDeadByConn, [&](const auto& kv) { return !host.IsConnected(kv.first); }) > 0)
      slotsEpoch_ = 0;
    if (spawnBudgets.size() > limit)
      std::erase_if(spawnBudgets, [&](const auto& kv) { return !host.IsConnected(kv.first); });
  }
  ProcessRebuildQueue(host, now);
}

}  // namespace tdw
