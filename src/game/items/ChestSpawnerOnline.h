#pragma once
// Keeps chests on a set of maps. By default a virtual roster: every chest that should exist
// has a record with a fixed position, and a chest object exists only while a player of its
// map is within the spawn radius (LootRoster). An opened chest's record waits a random 10 to
// 20 s and comes back at a new position. With the roster off, a direct mode keeps every
// chest alive and refills the maps on per-chest timers.
//
// The spawner starts with the server when it is enabled; world events switch it by its
// event key (ServerSetSpawningForKey).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "game/items/LootSpawner.h"
#include "game/items/LootTables.h"

namespace tdw {

class ChestOnline;

class ChestSpawnerOnline : public LootSpawner<ChestDefinition> {
 public:
  struct ChestMapEntry {
    int32_t mapNumber = 1;
    int32_t mapLayer = 1;
    int32_t maxChestCount = 3;
    std::shared_ptr<const ChestDefinition> chestDefinition;
    std::vector<uint32_t> activeChests;  // direct mode
    std::vector<float> respawnTimers;    // direct mode, seconds
  };
  using VirtualChest = VirtualLoot<ChestDefinition>;

  std::vector<ChestMapEntry> mapEntries;
  std::string chestPrefab = "Chest";
  float respawnDelayMin = 10;
  float respawnDelayMax = 20;
  float minDistanceBetweenChests = 5;
  float edgePadding = 4;
  int32_t maxSpawnAttempts = 30;

  ChestSpawnerOnline() : LootSpawner("ChestSpawnerOnline", 32, 4) {}

  void ServerNotifyCollected(ChestOnline* chest);
  void BuildRoster() override;
  // The chests the roster holds once spawning runs (entries without a chest kind hold none);
  // what the start log reports.
  int PlannedCount() const;
  void CollectPlayerPositions(const ChestMapEntry& entry);
  engine::GameObject* Materialize(VirtualChest& record) override;
  engine::GameObject* SpawnChest(ChestMapEntry& entry);
  std::optional<engine::Vec3> GetRandomValidPosition(int entryIndex);
  engine::Vec3 RandomFreePosition(const MapBox& box);
  bool IsFarEnough(engine::Vec3 p, int entryIndex);

  // Switches every chest spawner of the world whose key matches (letter case aside).
  static int ServerSetSpawningForKey(engine::World& world, std::string_view key, bool on);
  // Builds the world's chest spawners from the loot tables.
  static void BuildFromTables(engine::World& world, const LootTables& tables);

 private:
  std::pair<int, int> EntryMap(int entry) const override;
  std::optional<engine::Vec3> SearchPosition(int entry) override { return GetRandomValidPosition(entry); }
  engine::GameObject* MakeChest(ChestMapEntry& entry, engine::Vec3 at);
  engine::Routine DirectLoop() override;
  void ClearDirectMode(net::NetworkServer& server) override;
  std::vector<engine::Vec2> scratch_;
};

}  // namespace tdw
