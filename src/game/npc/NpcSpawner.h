#pragma once
// Keeps the world's computer ships: per spawn row a fixed number of ships per map, held as
// plain roster records that become networked ships when a player comes near and records
// again when none is near (or, in direct mode, every ship spawned at start). Sunk ships
// return after respawnDelay; every requiredKills-th sinking of a trigger ship on a map
// calls an admiral next to the wreck and tells every client.
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/data/TableReader.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/RosterSpawner.h"

namespace tdw {

class NpcSpawner : public RosterSpawner, public NpcDeathListener {
  TDW_NETWORK_BEHAVIOUR(NpcSpawner);

 public:
  static constexpr const char* kFile = "tables/npc_spawner.json";
  static constexpr const char* kObjectName = "NpcSpawner";

  struct NpcSpawnEntry {
    std::string npcPrefab;
    int count = 5;
    int mapNumber = 1;
    int mapLayer = 1;
  };
  struct AdmiralSpawnRule {
    std::string triggerNpcName = "Morvessa";
    int requiredKills = 3;
    std::string admiralPrefab;
    float spawnNearRadius = 2;
    bool resetAfterSpawn = true;
  };

  std::vector<NpcSpawnEntry> npcList;
  std::vector<AdmiralSpawnRule> admiralRules;
  int npcZigzagTightness = 2;

  NpcSpawner();
  std::unordered_map<std::string, int> killCounts;
  NpcIdentityOnline* lastSpawned = nullptr;

  // --- server ---
  void SpawnNpcAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer);
  void SpawnOneNpc(const std::string& prefab, int mapNumber, int mapLayer);
  NpcIdentityOnline* ServerSpawnMinion(const std::string& prefab, engine::Vec3 center, float radius, int mapNumber,
                                       int mapLayer);
  void ServerNotifyNpcKilled(NpcIdentityOnline& npc, engine::Vec3 position) override;
  std::string ServerRefreshRowsFor(const std::set<std::string>& prefabs);
  engine::Vec3 GetRandomSpawnPosition(int mapNumber, int mapLayer);
  engine::Vec3 GetNearPosition(engine::Vec3 center, float radius, int mapNumber, int mapLayer);
  void BuildRoster() override;
  void CheckAdmiralSpawn(const std::string& npcName, engine::Vec3 deathPos, int mapNumber, int mapLayer);

  TDW_CLIENT_RPC(RpcAdmiralSpawned)(std::string message);

  // --- every copy ---
  // Reads the rows and tuning of the spawner table; false (errors listed) when it is broken.
  static bool Parse(const std::optional<std::string>& text, NpcSpawner& into, TableErrors& errors);
  // The world's one spawner with the shipped roster (the kinds first); false, with the
  // problems logged and an empty roster, when a table is broken.
  static bool Ensure(engine::World& world);

  std::vector<std::string> GetKnownPrefabs() const;

  std::string clientLastNotice;

  // RosterHooks
  bool RosterBusy(engine::GameObject& live) override;
  void RosterMaterialise(RosterRecord& r) override;
  void RosterDematerialise(RosterRecord& r) override;

 protected:
  void OnStartServer() override;

 private:
  engine::GameObject* Create(const std::string& prefab, engine::Vec3 pos);
  engine::Routine StartUp();
  engine::Routine RespawnLater(std::string prefab, int mapNumber, int mapLayer);
};

}  // namespace tdw
