#pragma once
// The life of a loot spawner that chest and glitter spawners share: it starts itself with
// the server when enabled, world events switch it by its event key, and while it runs it
// keeps either the virtual roster (a sweep loop and a per-frame pump over LootRoster) or
// its own direct mode. Stopping ends the loops, takes the roster's objects away and clears
// the direct mode's objects. The kind of loot supplies the roster, the direct mode and the
// objects.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/items/LootRoster.h"

namespace tdw::net {
class NetworkServer;
}

namespace tdw {

template <class Def>
class LootSpawner : public engine::Component, protected LootRoster<Def>::Host {
 public:
  using Record = VirtualLoot<Def>;

  std::string eventKey;
  bool spawningEnabled = true;
  bool virtualizePopulation = true;
  float spawnRadius = 75;
  float despawnRadius = 95;
  float sweepInterval = 0.75f;
  int32_t maxSpawnsPerSweep;
  int32_t maxDespawnsPerSweep;
  LootRoster<Def> population;
  bool spawningStarted = false;

  const std::vector<Record>& roster() const { return population.roster; }

  void ServerStartSpawning();
  void ServerSetSpawning(bool on);
  // The records of every map entry at free points, with no live object yet.
  virtual void BuildRoster() = 0;
  void Sweep();
  // One frame of the queue pump.
  void PumpOnce();
  bool AnyWithin(engine::Vec2 p, float sqDistance) const { return population.AnyWithin(p, sqDistance); }
  // Drops the ids whose objects are gone.
  void CleanupList(std::vector<uint32_t>& ids);
  static MapBox GetBoundsFor(int mapNumber, int mapLayer) { return LootMapBounds(mapNumber, mapLayer); }

 protected:
  // `className` names the spawner in its warnings.
  LootSpawner(const char* className, size_t queueCapacity, int32_t maxPerSweep);

  bool ServerGuard(const char* op) const;
  void Update() override;
  void DestroyLive(engine::GameObject* live) override;
  // Refills the maps while the roster is off.
  virtual engine::Routine DirectLoop() = 0;
  // Destroys the direct mode's objects through `server` and forgets them.
  virtual void ClearDirectMode(net::NetworkServer& server) = 0;

 private:
  void StopSpawning();
  engine::Routine SweepLoop();
  engine::Routine PumpLoop();
  const char* className_;
  bool autoStartChecked_ = false;
  bool pumpPrepared_ = false;
  float despawnSq_ = 0;
  std::vector<uint64_t> routines_;
};

struct ChestDefinition;
struct GlitterDefinition;
extern template class LootSpawner<ChestDefinition>;
extern template class LootSpawner<GlitterDefinition>;

}  // namespace tdw
