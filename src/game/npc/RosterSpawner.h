#pragma once
// What the computer-ship spawner and the sea-monster spawner share: the tuning of their
// virtual population, the sweep loop and the per-frame pump over the roster, the random
// spawn point on a map, and the order in which a new object is placed, put on its map and
// spawned. The two differ in their rows, in what a record remembers when its object goes
// and in what happens around a sinking.
#include <string>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/data/TableReader.h"
#include "game/maps/MapBox.h"
#include "game/npc/VirtualRoster.h"
#include "net/NetworkBehaviour.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class RosterSpawner : public net::NetworkBehaviour, public RosterHooks {
 public:
  float respawnDelay;
  float edgePadding;
  bool virtualizePopulation = true;
  float spawnRadius = 75;
  float despawnRadius = 95;
  float sweepInterval = 0.75f;
  int maxSpawnsPerSweep;
  int maxDespawnsPerSweep;

  VirtualRoster roster;

  // --- server ---
  // The records of every row, at random places, with no live object yet.
  virtual void BuildRoster() = 0;
  // One sweep and one pump step (the loops run them; tests and benchmarks call them too).
  VirtualRoster::SweepCounts Sweep();
  bool PumpOne() { return roster.PumpOne(*this); }

  // --- every copy ---
  MapBox GetBoundsFor(int mapNumber, int mapLayer) const;

  // RosterHooks
  engine::Vec2 RosterRespawnPoint(const RosterRecord& r) override;

 protected:
  // What differs between the spawners' defaults and logs.
  struct Setup {
    float respawnDelay;
    float edgePadding;
    int maxPerSweep;
    bool despawnAtRecordPlace;
    // The spawner's name for its random spawn point, as its warnings say it.
    const char* randomPointName;
  };
  explicit RosterSpawner(const Setup& setup);

  // The tuning members both spawner tables share, read in table order.
  void ReadRosterTuning(TableReader::Record& tuning);
  void ApplyTuning();
  // The roster emptied (records and queues) and its tuning refreshed.
  void ResetRoster();
  // `count` records of one row at random places of its map.
  void AddRecords(const std::string& prefab, int count, int mapNumber, int mapLayer);
  // Builds the roster and starts the sweep loop and the pump.
  void StartVirtualPopulation();
  // The record of a killed object waits respawnDelay before it may come back.
  void ForgetKilled(const engine::GameObject* g);

  // A random point of the map, inside its bounds less edgePadding and off land; the nearest
  // water of the centre when 100 tries find none. `operation` names the caller in warnings.
  engine::Vec3 RandomSpawnPoint(int mapNumber, int mapLayer, const char* operation);
  // A fresh copy of the template at `pos`, with its template id for the network.
  engine::GameObject* InstantiateAt(const std::string& prefab, engine::Vec3 pos);
  // The map is set before the network spawn, so no client of another map is ever sent it.
  void SpawnOnMap(engine::GameObject& g, int mapNumber, int mapLayer);

  void Update() override;

 private:
  engine::Routine SweepLoop();
  bool despawnAtRecordPlace_;
  const char* randomPointName_;
  bool pumping_ = false;
};

}  // namespace tdw
