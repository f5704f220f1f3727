#pragma once
// Keeps glitter on a set of maps the way the chest spawner keeps chests (the same roster,
// LootRoster): each record rolls its kind (normal or rare) when it is made and again each
// time it comes back; a collected glitter comes back after a fixed 8 s; random points avoid
// land and fall back to the nearest water; the direct mode refills on a fixed pause; a
// sweep queues up to 8 creations and 8 removals.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/items/LootRoster.h"
#include "game/items/LootTables.h"

namespace tdw {

class GlitterPickupOnline;

class GlitterSpawnerOnline : public engine::Component, private LootRoster<GlitterDefinition>::Host {
 public:
  struct GlitterMapEntry {
    int32_t mapNumber = 1;
    int32_t mapLayer = 1;
    int32_t totalCount = 15;
    std::shared_ptr<const GlitterDefinition> normalDefinition;
    std::shared_ptr<const GlitterDefinition> rareDefinition;
    int32_t rareChancePercent = 20;
    std::vector<uint32_t> activeGlitters;  // direct mode
  };
  using VirtualGlitter = VirtualLoot<GlitterDefinition>;

  std::string eventKey;
  bool spawningEnabled = true;
  std::vector<GlitterMapEntry> mapEntries;
  std::string glitterPrefab = "Glitter";
  float respawnDelay = 8;
  float minDistanceBetweenItems = 2;
  int32_t maxSpawnAttempts = 30;
  float edgePadding = 3;
  bool virtualizePopulation = true;
  float spawnRadius = 75;
  float despawnRadius = 95;
  float sweepInterval = 0.75f;
  int32_t maxSpawnsPerSweep = 8;
  int32_t maxDespawnsPerSweep = 8;
  LootRoster<GlitterDefinition> population{64};
  bool spawningStarted = false;

  const std::vector<VirtualGlitter>& roster() const { return population.roster; }

  void ServerStartSpawning();
  void ServerSetSpawning(bool on);
  void ServerNotifyCollected(GlitterPickupOnline* glitter);
  void BuildRoster();
  void Sweep();
  // One frame of the queue pump.
  void PumpOnce();
  void CollectPlayerPositions(const GlitterMapEntry& entry);
  bool AnyWithin(engine::Vec2 p, float sqDistance) const { return population.AnyWithin(p, sqDistance); }
  engine::GameObject* Materialize(VirtualGlitter& record) override;
  engine::GameObject* SpawnGlitter(GlitterMapEntry& entry);
  // The kind of one glitter of the entry; none when the entry has neither kind.
  std::shared_ptr<const GlitterDefinition> RollDefinition(const GlitterMapEntry& entry);
  engine::Vec3 GetRandomValidPosition(int entryIndex);
  engine::Vec3 RandomFreePosition(const MapBox& box);
  bool IsFarEnough(engine::Vec3 p, int entryIndex);
  void CleanupList(std::vector<uint32_t>& ids);
  static MapBox GetBoundsFor(int mapNumber, int mapLayer) { return LootMapBounds(mapNumber, mapLayer); }

  // Switches every glitter spawner of the world whose key matches (letter case aside).
  static int ServerSetSpawningForKey(engine::World& world, std::string_view key, bool on);
  // Builds the world's glitter spawners from the loot tables.
  static void BuildFromTables(engine::World& world, const LootTables& tables);

 protected:
  void Update() override;

 private:
  bool ServerGuard(const char* op) const;
  std::pair<int, int> EntryMap(int entry) const override;
  std::optional<engine::Vec3> SearchPosition(int entry) override { return GetRandomValidPosition(entry); }
  void OnReturn(VirtualGlitter& record) override;
  void DestroyLive(engine::GameObject* live) override;
  engine::GameObject* MakeGlitter(GlitterMapEntry& entry, std::shared_ptr<const GlitterDefinition> def,
                                  engine::Vec3 at);
  void StopSpawning();
  engine::Routine SweepLoop();
  engine::Routine PumpLoop();
  engine::Routine DirectLoop();
  bool autoStartChecked_ = false;
  bool pumpPrepared_ = false;
  float despawnSq_ = 0;
  std::vector<engine::Vec2> scratch_;
  std::vector<uint64_t> routines_;
};

}  // namespace tdw
