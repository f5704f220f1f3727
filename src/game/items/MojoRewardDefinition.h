#pragma once
// The mojo cauldron as data (data/tables/mojo.json): its pearl price per use, the most uses
// one request may buy, and its reward table of weighted entries. Server and client read the
// same file, so the price the cauldron window shows is the one the server charges.
//
// The draws take the world's random generator, so tests call them with a seeded one. Assets
// are named by id: an ammunition id, an item id or a harpoon id of the installed tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"
#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

enum class MojoRewardType : int32_t { Gold = 0, Pearl = 1, Ammo = 2, Item = 3, Harpoon = 4, MojoDeck = 5 };
std::string_view MojoRewardTypeName(MojoRewardType t);

struct MojoRewardEntry {
  MojoRewardType rewardType = MojoRewardType::Gold;
  int64_t minAmount = 100;
  int64_t maxAmount = 1000;  // inclusive
  std::string ammoAsset;
  std::string itemAsset;
  std::string harpoonAsset;
  int32_t minCount = 1;
  int32_t maxCount = 5;  // inclusive
  int32_t weight = 100;
  std::string iconOverride;  // picture path under data/
  std::string displayNameOverride;

  // The override; else the asset's raw name from its table (the id when the table lacks
  // it); else the type's name.
  std::string GetDisplayName() const;
  // The override; else the icon of the ammunition, the main icon of the item, the icon of
  // the harpoon; empty for none.
  std::string GetIcon() const;
};

struct MojoRewardDefinition {
  std::string cauldronName = "Aruba Kazanı";
  int32_t rewardsPerUse = 7;
  std::vector<MojoRewardEntry> rewards;

  // rewardsPerUse independent weighted draws with replacement; a slot no weight reaches
  // (weights adding up to 0) takes the first entry. Empty for an empty table.
  std::vector<const MojoRewardEntry*> PickRewards(engine::Random& random) const;
  // The first entry whose display name is exactly `name`; null for none.
  const MojoRewardEntry* FindByName(std::string_view name) const;
};

// A whole number from min to max, both included, drawn in 64 bits (min when max lies below
// it). Within the 32-bit range it draws exactly what the loot's RollAmount draws.
int64_t RollAmount64(engine::Random& random, int64_t minAmount, int64_t maxAmount);

// Thousands grouped with "." (1250 -> "1.250").
std::string MojoGroupedAmount(int64_t value);

// The text that reports one won reward: display name, "|", value ("1.250", "x3", "7 Gün").
// The duration text of the mojo deck is passed in (the server localises it).
std::string MojoRewardLine(const MojoRewardEntry* entry, int64_t amount, int32_t count,
                           std::string_view mojoDeckDuration);

class MojoCauldronTable {
 public:
  static constexpr const char* kFile = "tables/mojo.json";

  int32_t pearlCostPerUse = 100;
  int32_t maxQtyPerUse = 100;
  std::shared_ptr<const MojoRewardDefinition> rewardTable;

  // Reads {"cauldron": {...}}. A malformed record, an unknown reward type or member, an
  // amount or count range whose minimum lies above its maximum, a negative weight, an Ammo,
  // Item or Harpoon entry without its asset and a missing picture are reported with the file
  // and the entry; nothing is returned then.
  static std::optional<MojoCauldronTable> Parse(std::string_view file, const std::optional<std::string>& text,
                                                TableErrors& errors,
                                                std::function<bool(std::string_view)> pictureExists = {});
  // The asset ids against the installed item, ammunition and harpoon tables (a table that
  // is not installed is not checked).
  static void CheckAssets(const MojoCauldronTable& table, std::string_view file, const engine::World& world,
                          TableErrors& errors);
  static std::optional<MojoCauldronTable> Load(const engine::World& world, TableErrors& errors);
  static const MojoCauldronTable* Instance();
  static void Install(engine::World& world, MojoCauldronTable table);
  // Loads the table into the world when it holds none; null (each fault logged) when the
  // file is missing or faulty.
  static const MojoCauldronTable* Ensure(engine::World& world);
};

}  // namespace tdw
