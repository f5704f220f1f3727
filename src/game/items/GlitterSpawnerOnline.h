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

#include "engine/Routine.h"
#include "game/items/LootSpawner.h"
#include "game/items/LootTables.h"

namespace tdw {

class GlitterPickupOnline;

class GlitterSpawnerOnline : public LootSpawner<GlitterDefinition> {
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

  std::vector<GlitterMapEntry> mapEntries;
  std::string glitterPrefab = "Glitter";
  float respawnDelay = 8;
  float minDistanceBetweenItems = 2;
  int32_t maxSpawnAttempts = 30;
  float edgePadding = 3;

  GlitterSpawnerOnline() : LootSpawner("GlitterSpawnerOnline", 64, 8) {}

  void ServerNotifyCollected(GlitterPickupOnline* glitter);
  void BuildRoster() override;
  // The glitter the roster holds once spawning runs (entries with no kind to roll hold none);
  // what the start log reports.
  int PlannedCount() const;
  void CollectPlayerPositions(const GlitterMapEntry& entry);
  engine::GameObject* Materialize(VirtualGlitter& record) override;
  engine::GameObject* SpawnGlitter(GlitterMapEntry& entry);
  // The kind of one glitter of the entry; none when the entry has neither kind.
  std::shared_ptr<const GlitterDefinition> RollDefinition(const GlitterMapEntry& entry);
  engine::Vec3 GetRandomValidPosition(int entryIndex);
  engine::Vec3 RandomFreePosition(const MapBox& box);
  bool IsFarEnough(engine::Vec3 p, int entryIndex);

  // Switches every glitter spawner of the world whose key matches (letter case aside).
  static int ServerSetSpawningForKey(engine::World& world, std::string_view key, bool on);
  // Builds the world's glitter spawners from the loot tables.
  static void BuildFromTables(engine::World& world, const LootTables& tables);

 private:
  std::pair<int, int> EntryMap(int entry) const override;
  std::optional<engine::Vec3> SearchPosition(int entry) override { return GetRandomValidPosition(entry); }
  void OnReturn(VirtualGlitter& record) override;
  engine::GameObject* MakeGlitter(GlitterMapEntry& entry, std::shared_ptr<const GlitterDefinition> def,
                                  engine::Vec3 at);
  engine::Routine DirectLoop() override;
  void ClearDirectMode(net::NetworkServer& server) override;
  std::vector<engine::Vec2> scratch_;
};

}  // namespace tdw
