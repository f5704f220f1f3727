#pragma once
// The virtual population of a spawner: plain records per map that turn into networked
// objects when a player ship comes near and back into records when none is near. The
// computer-ship spawner and the sea-monster spawner share the sweep and the queue pump and
// differ only in their hooks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct RosterRecord {
  std::string prefab;
  int mapNumber = 1;
  int mapLayer = 1;
  engine::Vec2 pos;
  // -1: no remembered value, the template's own hit points apply.
  int hp = -1;
  bool alive = true;
  double respawnAt = 0;
  // The materialised object; a stale handle (destroyed by other code) reads as gone.
  engine::Handle<engine::GameObject> live;
  bool HasLive() const;
};

// Player ship positions per map (number and layer); the lists are reused between sweeps.
class PlayerPositions {
 public:
  static int64_t Key(int mapNumber, int mapLayer) {
    return (static_cast<int64_t>(mapNumber) << 32) ^ static_cast<uint32_t>(mapLayer);
  }
  void Clear();
  void Add(int mapNumber, int mapLayer, engine::Vec2 p);
  // The list of that map, or null when the map never had a player.
  const std::vector<engine::Vec2>* On(int mapNumber, int mapLayer) const;
  // Whether some position lies within `radius` of p (inclusive, squared distances).
  static bool AnyWithin(const std::vector<engine::Vec2>* list, engine::Vec2 p, float radius);
  // Every player ship of the running server (offline ships too), by its map.
  void CollectFromServer();

 private:
  std::unordered_map<int64_t, std::vector<engine::Vec2>> byMap_;
};

// What a spawner supplies to the sweep and the pump.
class RosterHooks {
 public:
  virtual ~RosterHooks() = default;
  // A fresh random point for a record that returns after its sinking.
  virtual engine::Vec2 RosterRespawnPoint(const RosterRecord& r) = 0;
  // Whether the live object may not be taken away now (a ship holding a target).
  virtual bool RosterBusy(engine::GameObject& live) = 0;
  virtual void RosterMaterialise(RosterRecord& r) = 0;
  virtual void RosterDematerialise(RosterRecord& r) = 0;
};

struct RosterTuning {
  float spawnRadius = 75;
  float despawnRadius = 95;
  int maxSpawnsPerSweep = 12;
  int maxDespawnsPerSweep = 12;
  // Whether a live object's removal is judged at its record's place instead of where the
  // object is now (sea monsters never move off their place).
  bool despawnAtRecordPlace = false;
};

class VirtualRoster {
 public:
  static constexpr size_t RecordCapacity = 2048;
  static constexpr size_t QueueCapacity = 64;

  VirtualRoster();

  std::vector<RosterRecord> records;
  RosterTuning tuning;
  PlayerPositions players;

  // One pass over the records against the positions collected just before; queues the
  // records to create and to remove (earlier records first, within the per-sweep limits).
  struct SweepCounts {
    int spawnsQueued = 0;
    int despawnsQueued = 0;
  };
  SweepCounts Sweep(double now, RosterHooks& hooks);
  // Collects the players afresh and sweeps.
  SweepCounts SweepServer(double now, RosterHooks& hooks);
  // At most one creation or, when none waits, one removal; false when both queues were empty.
  bool PumpOne(RosterHooks& hooks);

  // The record whose live object is `g` (first in order), or null.
  RosterRecord* FindLive(const engine::GameObject* g);
  void ClearQueues();
  size_t SpawnQueued() const { return spawnQueue_.size(); }
  size_t DespawnQueued() const { return despawnQueue_.size(); }

 private:
  // Where a live object counts for its removal.
  engine::Vec2 PlaceOf(const RosterRecord& r, const engine::GameObject& live) const;
  // Indices into records; the pump re-checks each record when it takes it.
  std::deque<size_t> spawnQueue_;
  std::deque<size_t> despawnQueue_;
};

}  // namespace tdw
