#pragma once
// The virtual population that chest and glitter spawners share: every piece of loot that
// should exist has a record with a fixed position, but a networked object exists only while
// a player of its map is near. A sweep every few tenths of a second queues the records that
// came into range for creation and the live ones that fell out of range for removal, each
// up to a cap; the pump then creates or removes exactly one a frame (spawns first), so
// network spawns spread over frames. Collected loot leaves its record waiting; the first
// sweep after its return time gives it a new position.
//
// The spawner owns the roster and answers for what differs between kinds (its host): the
// map of an entry, the position search, what a returning record does, and the creation and
// removal of the objects. The player positions and both queues live as long as the roster
// and are reused: sweeps and the pump allocate nothing once warmed up.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapWaterPoint.h"

namespace tdw {

struct LootSweepSettings {
  float spawnRadius = 75;
  float despawnRadius = 95;
  int32_t maxSpawnsPerSweep = 4;
  int32_t maxDespawnsPerSweep = 4;
};

// First in, first out over reused storage.
class LootIndexQueue {
 public:
  explicit LootIndexQueue(size_t capacity = 32) { ring_.resize(std::max<size_t>(capacity, 1)); }
  void Push(uint32_t v) {
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = v;
    ++count_;
  }
  uint32_t Pop() {
    uint32_t v = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return v;
  }
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  size_t capacity() const { return ring_.size(); }
  void Clear() { head_ = count_ = 0; }
  uint32_t At(size_t i) const { return ring_[(head_ + i) % ring_.size()]; }

 private:
  void Grow() {
    std::vector<uint32_t> bigger(ring_.size() * 2);
    for (size_t i = 0; i < count_; ++i) bigger[i] = At(i);
    ring_ = std::move(bigger);
    head_ = 0;
  }
  std::vector<uint32_t> ring_;
  size_t head_ = 0, count_ = 0;
};

template <class Def>
struct VirtualLoot {
  int32_t entry = 0;             // index of its map entry
  engine::Vec3 pos{};            // z is 0
  bool placed = true;            // false while no free point was found for it
  engine::Handle<engine::GameObject> live;
  double respawnAt = -1;         // network time of its return; -1 while not waiting
  std::shared_ptr<const Def> def;
};

// Whether no point of `points` lies strictly nearer than minDistance to p.
inline bool FarFromAll(engine::Vec2 p, float minDistance, const std::vector<engine::Vec2>& points) {
  const float sq = minDistance * minDistance;
  for (auto q : points)
    if ((q - p).SqrMagnitude() < sq) return false;
  return true;
}

// Letter case of the invariant culture ignored.
bool SameEventKey(std::string_view a, std::string_view b);

// Switches every spawner of type S in the world whose event key matches (letter case aside);
// returns how many were switched.
template <class S>
int SetSpawningForKey(engine::World& world, std::string_view key, bool on) {
  int n = 0;
  for (auto* s : world.FindObjectsOfType<S>(true)) {
    if (!SameEventKey(s->eventKey, key)) continue;
    s->ServerSetSpawning(on);
    ++n;
  }
  return n;
}

template <class Def>
class LootRoster {
 public:
  using Record = VirtualLoot<Def>;

  class Host {
   public:
    virtual ~Host() = default;
    virtual std::pair<int, int> EntryMap(int entry) const = 0;
    // A new position for a record of the entry (the roster's records keep their distance);
    // none when no free point was found.
    virtual std::optional<engine::Vec3> SearchPosition(int entry) = 0;
    // A record whose return time has come, before its new position is searched.
    virtual void OnReturn(Record& /*record*/) {}
    // Creates the record's object; null when it cannot.
    virtual engine::GameObject* Materialize(Record& record) = 0;
    virtual void DestroyLive(engine::GameObject* live) = 0;
  };

  std::vector<Record> roster;
  std::vector<engine::Vec2> playerPositions;
  LootIndexQueue spawnQueue, despawnQueue;

  explicit LootRoster(size_t queueCapacity = 32) : spawnQueue(queueCapacity), despawnQueue(queueCapacity) {
    playerPositions.reserve(8);
  }

  // The positions of the records of one entry, whatever their state.
  void EntryPoints(int entry, std::vector<engine::Vec2>& out) const {
    out.clear();
    for (const auto& r : roster)
      if (r.entry == entry && r.placed) out.push_back(r.pos.xy());
  }

  // Players of a map, dead ones included.
  template <class Players>
  void CollectPlayerPositions(const Players& players) {
    playerPositions.clear();
    for (const auto& h : players)
      if (auto* p = h.Get()) playerPositions.push_back(p->transform().position().xy());
  }
  bool AnyWithin(engine::Vec2 p, float sqDistance) const {
    for (auto q : playerPositions)
      if ((q - p).SqrMagnitude() <= sqDistance) return true;
    return false;
  }

  // One pass over the roster that fills the two queues; `players(map, layer)` gives the
  // players registered there.
  template <class PlayersOf>
  void Sweep(Host& host, double now, const LootSweepSettings& s, PlayersOf&& players) {
    int spawns = 0, despawns = 0;
    int lastEntry = -1;
    const float spawnSq = s.spawnRadius * s.spawnRadius;
    const float despawnSq = s.despawnRadius * s.despawnRadius;
    for (size_t i = 0; i < roster.size(); ++i) {
      Record& r = roster[i];
      if (r.respawnAt >= 0) {
        if (now < r.respawnAt) continue;
        host.OnReturn(r);
        if (auto p = host.SearchPosition(r.entry)) {
          r.pos = *p;
          r.placed = true;
        } else {
          r.placed = false;
        }
        r.respawnAt = -1;
      }
      if (!r.placed) {
        // No free point last time: try again, and leave the record empty until one is found.
        auto p = host.SearchPosition(r.entry);
        if (!p) continue;
        r.pos = *p;
        r.placed = true;
      }
      if (r.entry != lastEntry) {
        lastEntry = r.entry;
        auto [n, l] = host.EntryMap(r.entry);
        CollectPlayerPositions(players(n, l));
      }
      if (!r.live) {
        if (spawns < s.maxSpawnsPerSweep && AnyWithin(r.pos.xy(), spawnSq)) {
          spawnQueue.Push(static_cast<uint32_t>(i));
          ++spawns;
        }
      } else if (despawns < s.maxDespawnsPerSweep && !AnyWithin(r.pos.xy(), despawnSq)) {
        despawnQueue.Push(static_cast<uint32_t>(i));
        ++despawns;
      }
    }
  }

  // Handles one queued record, spawns first; false when both queues were empty.
  template <class PlayersOf>
  bool PumpOne(Host& host, float despawnSq, PlayersOf&& players) {
    if (!spawnQueue.empty()) {
      const uint32_t i = spawnQueue.Pop();
      if (i < roster.size()) {
        Record& r = roster[i];
        if (!r.live && r.respawnAt < 0 && r.placed) {
          if (auto* g = host.Materialize(r)) r.live = engine::Handle<engine::GameObject>(g);
        }
      }
      return true;
    }
    if (!despawnQueue.empty()) {
      const uint32_t i = despawnQueue.Pop();
      if (i < roster.size()) {
        Record& r = roster[i];
        if (auto* g = r.live.Get()) {
          auto [n, l] = host.EntryMap(r.entry);
          CollectPlayerPositions(players(n, l));
          if (!AnyWithin(r.pos.xy(), despawnSq)) {
            host.DestroyLive(g);
            r.live = nullptr;
          }
        }
      }
      return true;
    }
    return false;
  }

  // The record whose live object this is loses it and waits until `respawnAt`.
  bool NotifyCollected(const engine::GameObject* live, double respawnAt) {
    if (!live) return false;
    for (auto& r : roster) {
      if (r.live.Get() == live) {
        r.live = nullptr;
        r.respawnAt = respawnAt;
        return true;
      }
    }
    return false;
  }

  // Removes every live object and forgets the population.
  void Clear(Host& host) {
    spawnQueue.Clear();
    despawnQueue.Clear();
    for (auto& r : roster)
      if (auto* g = r.live.Get()) host.DestroyLive(g);
    roster.clear();
  }

  size_t LiveCount() const {
    size_t n = 0;
    for (const auto& r : roster)
      if (r.live) ++n;
    return n;
  }
};

}  // namespace tdw
