#pragma once
// The loot of the sea as data: chest kinds with their weighted reward tables, glitter kinds
// with their loot tables, and the chest and glitter spawners of the server with their map
// entries (data/tables/loot.json). Definitions are shared: a spawner entry, a roster record
// and a live chest hold the same definition, which never changes once loaded.
//
// The weighted draws are free of engine state apart from the world's random generator, so
// tests call them with a seeded one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "game/data/TableReader.h"
#include "game/common/GameMessages.h"

namespace tdw::engine {
class World;
}

namespace tdw {

enum class ChestRewardType : int32_t {
  Gold = 0,
  Pearl = 1,
  Item = 2,
  Ammo = 3,
  ShipSkin = 4,
  Cannon = 5,
  XpBoost = 6,
  EliteBoost = 7,
  CrystalBlessing = 8
};
// The boosts and the blessing: their amount is time, and no bonus raises it.
inline bool IsTimedChestReward(ChestRewardType t) {
  return t == ChestRewardType::XpBoost || t == ChestRewardType::EliteBoost || t == ChestRewardType::CrystalBlessing;
}

struct ChestRewardEntry {
  float weight = 1;  // a negative weight counts as 0
  ChestRewardType rewardType = ChestRewardType::Gold;
  std::string itemId;  // item (Item), ammunition (Ammo) or cannon (Cannon) id
  int32_t skinId = 0;  // special ship skin (ShipSkin)
  int32_t minAmount = 1;
  int32_t maxAmount = 1;  // inclusive
};

struct ChestDefinition {
  std::string chestId = "chest_01";
  std::string displayName = "Sandık";
  std::vector<std::string> idleFrames;  // picture paths under data/
  float idleFps = 8;
  std::vector<std::string> openFrames;
  float openFps = 12;
  std::string requiredKeyItemId = "chest_key";
  std::vector<ChestRewardEntry> rewards;
  float pickupRadius = 1.2f;

  // The draw over the whole table: none for an empty table, the first entry when the
  // weights add up to 0 or less.
  const ChestRewardEntry* PickReward(engine::Random& random) const;
};

// The chest draw over candidates in table order: the total of their weights (negatives as
// 0); a total of 0 or less gives the first; otherwise a float r from 0 to the total, both
// included, and the first whose running sum reaches r (the last when none does).
const ChestRewardEntry* PickWeightedChestReward(std::span<const ChestRewardEntry* const> candidates,
                                                engine::Random& random);

struct GlitterDefinition {
  std::string glitterId;
  std::string displayName;
  std::vector<std::string> animationFrames;
  float animFps = 8;
  std::vector<GlitterLootEntry> lootTable;

  // Whole-number weights summed in 64 bits; r from 0 up to the total, the first entry whose
  // running sum is above r; the first entry when the total is 0. None for an empty table.
  const GlitterLootEntry* PickReward(engine::Random& random) const;
};

// A whole number from min to max, both included (min when max lies below it).
int32_t RollAmount(engine::Random& random, int32_t minAmount, int32_t maxAmount);

// A spawner as the data gives it; the components take these values at their creation.
struct LootSpawnerTuning {
  std::string name;
  std::string eventKey;
  bool spawningEnabled = true;
  bool virtualizePopulation = true;
};

struct ChestSpawnerData : LootSpawnerTuning {
  struct Entry {
    int32_t mapNumber = 1;
    int32_t mapLayer = 1;
    int32_t maxChestCount = 3;
    std::string chestId;
  };
  std::vector<Entry> mapEntries;
};

struct GlitterSpawnerData : LootSpawnerTuning {
  struct Entry {
    int32_t mapNumber = 1;
    int32_t mapLayer = 1;
    int32_t totalCount = 15;
    std::string normalGlitterId;
    std::string rareGlitterId;
    int32_t rareChancePercent = 20;
  };
  std::vector<Entry> mapEntries;
};

class LootTables {
 public:
  static constexpr const char* kFile = "tables/loot.json";
  // The chest kind a chest template carries until its spawner sets another.
  static constexpr const char* kTemplateChestId = "chest_01";

  std::vector<std::shared_ptr<const ChestDefinition>> chests;
  std::vector<std::shared_ptr<const GlitterDefinition>> glitters;
  std::vector<ChestSpawnerData> chestSpawners;
  std::vector<GlitterSpawnerData> glitterSpawners;

  // Exact ids; a later definition with the same id wins. Null for a blank or unknown id.
  std::shared_ptr<const ChestDefinition> GetChest(std::string_view chestId) const;
  std::shared_ptr<const GlitterDefinition> GetGlitter(std::string_view glitterId) const;

  // Reads the file. A malformed record, a member of the wrong type or unknown, a missing
  // picture, an empty chest reward table, an amount range whose minimum lies above its
  // maximum, a negative glitter weight and a spawner entry naming an unknown kind are
  // reported with the file and the record; nothing is returned then.
  static std::optional<LootTables> Parse(std::string_view file, const std::optional<std::string>& text,
                                         TableErrors& errors, std::function<bool(std::string_view)> pictureExists = {});
  // The ids the rewards name, against the tables that are loaded: a test that is null
  // means that table is not there, and its ids are not checked.
  struct KnownIds {
    std::function<bool(std::string_view)> item, ammo, cannon, harpoon;
  };
  static void CheckIds(const LootTables& tables, std::string_view file, const KnownIds& known, TableErrors& errors);
  // The installed item, ammunition, cannon and harpoon tables of the world.
  static KnownIds KnownIdsOf(const engine::World& world);

  static std::optional<LootTables> Load(const engine::World& world, TableErrors& errors);
  static const LootTables* Instance();
  static void Install(engine::World& world, LootTables tables);
};

// The scene's glitter table: the definitions of the world's loot tables by id.
class GlitterDatabase {
 public:
  static std::shared_ptr<const GlitterDefinition> GetGlitter(std::string_view glitterId);
};

// Loads the loot tables into the world when it holds none; false (each fault logged) when
// the file is missing or faulty.
bool EnsureLootTables(engine::World& world);
// The server's chest and glitter spawners, built once from the loot tables; false when the
// tables are broken.
bool StartLootSpawners(engine::World& world);

}  // namespace tdw
