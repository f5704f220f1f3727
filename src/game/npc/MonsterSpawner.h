#pragma once
// Keeps the world's sea monsters the way the computer-ship spawner keeps its ships: per row a
// number of monsters per map, held as roster records that become networked monsters when a
// player comes within spawnRadius of their place and records again when none is within
// despawnRadius; a killed monster returns after respawnDelay at a new random place. Direct
// mode spawns every row at start instead. No admirals, no client calls.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/data/TableReader.h"
#include "game/maps/MapBox.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/VirtualRoster.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class MonsterSpawner : public net::NetworkBehaviour, public MonsterDeathListener, public RosterHooks {
  TDW_NETWORK_BEHAVIOUR(MonsterSpawner);

 public:
  static constexpr const char* kFile = "tables/monster_spawner.json";
  static constexpr const char* kObjectName = "MonsterSpawner";

  struct MonsterMapEntry {
    int mapNumber = 1;
    int mapLayer = 1;
    std::string monsterPrefab;
    int count = 3;
  };

  std::vector<MonsterMapEntry> mapEntries;
  float spawnDelay = 0.2f;
  float respawnDelay = 60;
  float edgePadding = 5;
  bool virtualizePopulation = true;
  float spawnRadius = 75;
  float despawnRadius = 95;
  float sweepInterval = 0.75f;
  int maxSpawnsPerSweep = 8;
  int maxDespawnsPerSweep = 8;

  VirtualRoster roster;

  // --- server ---
  void ServerNotifyMonsterKilled(MonsterIdentityOnline* monster, engine::Vec3 deathPos) override;
  MonsterIdentityOnline* SpawnAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer);
  void SpawnOneMonster(const std::string& prefab, int mapNumber, int mapLayer);
  engine::Vec3 GetRandomPosition(int mapNumber, int mapLayer);
  void BuildRoster();
  // One sweep and one pump step (the loops run them; tests and benchmarks call them too).
  VirtualRoster::SweepCounts Sweep();
  bool PumpOne() { return roster.PumpOne(*this); }

  // --- every copy ---
  // Reads the rows and tuning of the spawner table; false (errors listed) when it is broken.
  static bool Parse(const std::optional<std::string>& text, MonsterSpawner& into, TableErrors& errors);
  MapBox GetBoundsFor(int mapNumber, int mapLayer) const;

  // RosterHooks
  engine::Vec2 RosterRespawnPoint(const RosterRecord& r) override;
  bool RosterBusy(engine::GameObject&) override { return false; }
  void RosterMaterialise(RosterRecord& r) override;
  void RosterDematerialise(RosterRecord& r) override;

 protected:
  void OnStartServer() override;
  void Update() override;

 private:
  engine::Routine SweepLoop();
  engine::Routine DirectStart();
  engine::Routine RespawnLater(std::string prefab, int mapNumber, int mapLayer);
  void ApplyTuning();
  bool pumping_ = false;
};

}  // namespace tdw
