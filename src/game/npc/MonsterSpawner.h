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
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/RosterSpawner.h"

namespace tdw {

class MonsterSpawner : public RosterSpawner, public MonsterDeathListener {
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

  MonsterSpawner();

  // --- server ---
  void ServerNotifyMonsterKilled(MonsterIdentityOnline* monster, engine::Vec3 deathPos) override;
  MonsterIdentityOnline* SpawnAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer);
  void SpawnOneMonster(const std::string& prefab, int mapNumber, int mapLayer);
  engine::Vec3 GetRandomPosition(int mapNumber, int mapLayer);
  void BuildRoster() override;

  // --- every copy ---
  // Reads the rows and tuning of the spawner table; false (errors listed) when it is broken.
  static bool Parse(const std::optional<std::string>& text, MonsterSpawner& into, TableErrors& errors);
  // The world's one spawner with the shipped rows (the kinds first); false, with the
  // problems logged and no rows, when a table is broken.
  static bool Ensure(engine::World& world);

  // RosterHooks
  bool RosterBusy(engine::GameObject&) override { return false; }
  void RosterMaterialise(RosterRecord& r) override;
  void RosterDematerialise(RosterRecord& r) override;

 protected:
  void OnStartServer() override;

 private:
  engine::Routine DirectStart();
  engine::Routine RespawnLater(std::string prefab, int mapNumber, int mapLayer);
};

}  // namespace tdw
