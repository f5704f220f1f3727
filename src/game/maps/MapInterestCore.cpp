#include "game/maps/MapInterestCore.h"

#include <algorithm>

namespace tdw {

MapInterestCore::MapInterestCore() {
  // The queue reaches a few thousand ids on a full server; reserve the sets for that.
  queuedNetIds.reserve(4096);
}

void MapInterestCore::LimitTuning() {
  hardObserverDistance = std::max(1.0f, hardObserverDistance);
  rebuildInterval = std::max(0.1f, rebuildInterval);
  maxObserverRebuildsPerFrame = std::clamp(maxObserverRebuildsPerFrame, 1, 1000);
  playerSpawnsPerSecond = std::max(0.0f, playerSpawnsPerSecond);
  playerSpawnBurst = std::max(1, playerSpawnBurst);
  crowdFullRateShips = std::clamp(crowdFullRateShips, 0, 1000);
  hardObserverDistanceSqr = hardObserverDistance * hardObserverDistance;
}

bool MapInterestCore::Enqueue(NetId netId) {
  if (netId == 0 || !queuedNetIds.insert(netId).second) return false;
  rebuildQueue.push_back(netId);
  return true;
}

bool MapInterestCore::TakeSpawnToken(ConnId conn, double now) {
  auto [it, isNew] = spawnBudgets.try_emplace(conn);
  return interest::TakeSpawnToken(it->second, isNew, now, playerSpawnsPerSecond, playerSpawnBurst);
}

MapInterestCore::EntryList* MapInterestCore::TakeList() {
  if (!observerListPool.empty()) {
    EntryList* l = observerListPool.back();
    observerListPool.pop_back();
    return l;
  }
  listStore_.push_back(std::make_unique<EntryList>());
  return listStore_.back().get();
}

void MapInterestCore::BuildObserverIndex(Host& host) {
  for (auto& [key, list] : observersByMap) {
    list->clear();
    observerListPool.push_back(list);
  }
  observersByMap.clear();
  allObservers.clear();
  host.ForEachObserverConnection([&](ConnId conn, const InterestView& player) {
    allObservers.push_back(conn);
    bool dead = player.deadPlayer;
    auto [it, isNew] = lastDeadByConn.try_emplace(conn, false);
    if (it->second != dead) {
      it->second = dead;
      if (player.hasMapLocation) deadStateChangedMaps.insert(interest::MapKey(player.mapNumber, player.mapLayer));
    }
    if (dead || !player.hasMapLocation) return;
    EntryList*& list = observersByMap[interest::MapKey(player.mapNumber, player.mapLayer)];
    if (!list) list = TakeList();
    list->push_back({conn, player.pos});
  });
}

void MapInterestCore::UpdateCrowdPace() {
  crowdNearSqr.clear();
  if (!paceByDistance || crowdFullRateShips <= 0) return;
  const size_t k = static_cast<size_t>(crowdFullRateShips);
  const float thirdSqr = hardObserverDistanceSqr / 9;
  for (const auto& [key, list] : observersByMap) {
    if (list->size() <= k) continue;  // fewer others than k: nobody's radius shrinks
    for (const ObserverEntry& e : *list) {
      distanceScratch_.clear();
      for (const ObserverEntry& o : *list) {
        if (&o == &e) continue;
        const float dx = o.pos.x - e.pos.x, dy = o.pos.y - e.pos.y;
        distanceScratch_.push_back(dx * dx + dy * dy);
      }
      auto kth = distanceScratch_.begin() + static_cast<std::ptrdiff_t>(k - 1);
      std::nth_element(distanceScratch_.begin(), kth, distanceScratch_.end());
      if (*kth < thirdSqr) crowdNearSqr.emplace_back(e.conn, *kth);
    }
  }
  std::sort(crowdNearSqr.begin(), crowdNearSqr.end());
}

void MapInterestCore::ProcessRebuildQueue(Host& host, double /*now*/) {
  if (rebuildQueue.empty()) return;
  BuildObserverIndex(host);
  if (crowdPaceDue_) {
    crowdPaceDue_ = false;
    UpdateCrowdPace();
  }
  useObserverIndex = true;
  struct IndexOff {
    bool& flag;
    ~IndexOff() { flag = false; }
  } off{useObserverIndex};
  if (!deadStateChangedMaps.empty()) {
    host.RebuildObjectsOnMaps(deadStateChangedMaps);
    deadStateChangedMaps.clear();
  }
  int done = 0;
  while (done < maxObserverRebuildsPerFrame && !rebuildQueue.empty()) {
    NetId id = rebuildQueue.front();
    rebuildQueue.pop_front();
    queuedNetIds.erase(id);
    if (host.RebuildObservers(id)) ++done;
  }
  useObserverIndex = false;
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
    if (rebuildQueue.empty()) {
      queuedNetIds.clear();
      host.ForEachSpawned([&](NetId id) { Enqueue(id); });
    }
    size_t limit = host.ConnectionCount() + 64;
    if (lastDeadByConn.size() > limit)
      std::erase_if(lastDeadByConn, [&](const auto& kv) { return !host.IsConnected(kv.first); });
    if (spawnBudgets.size() > limit)
      std::erase_if(spawnBudgets, [&](const auto& kv) { return !host.IsConnected(kv.first); });
  }
  ProcessRebuildQueue(host, now);
}

}  // namespace tdw
