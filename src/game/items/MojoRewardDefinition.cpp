/*
 * Loads the cauldron table from JSON and draws rewards from it. Ensure drives the loading: Load
 * parses the text, checks the asset ids against the item, ammunition and harpoon databases, and
 * hands back a table only if neither step added an error; Ensure then installs it. At play time
 * the weighted draw picks entries, the range roll gives their amounts and counts, and the line
 * builder turns each into text. The draw counts on the weights being non-negative, which parsing
 * enforces. Names and icons are looked up in the databases on each call, not stored with the
 * entry.
 */
#include "game/items/MojoRewardDefinition.h"

#include <limits>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/items/RewardTableOdds.h"
#include "game/loadout/TimedBuffRules.h"
#include "util/Json.h"

namespace tdw {

namespace {
// The position of a name must equal the value of its enumerator: parsing casts the index to the
// type, and MojoRewardTypeName indexes with the type. A new type needs its name at the matching
// place.
constexpr std::string_view kTypeNames[] = {"Gold", "Pearl", "Ammo", "Item", "Harpoon", "MojoDeck"};

// Joins two 32-bit draws into one 64-bit value, so each call takes two numbers from the generator.
// Changing that shifts the results of a seeded sequence.
uint64_t Wide(engine::Random& random) {
  return (static_cast<uint64_t>(random.NextUInt()) << 32) | random.NextUInt();
}
}  // namespace

std::string_view MojoRewardTypeName(MojoRewardType t) {
  // The unsigned cast turns a negative value into a huge one, so the single bound test below
  // covers both ends; out of range gives an empty name.
  const auto i = static_cast<size_t>(t);
  return i < std::size(kTypeNames) ? kTypeNames[i] : std::string_view{};
}

// --- entries ---

std::string MojoRewardEntry::GetDisplayName() const {
  // The first asset id that is set decides the name, not the reward type: a Gold entry that also
  // carries an ammoAsset shows the ammunition's name. An id that cannot be resolved is shown as it
  // stands.
  if (!displayNameOverride.empty()) return displayNameOverride;
  if (!ammoAsset.empty()) {
    const auto* db = AmmoDatabase::Instance();
    const auto* d = db ? db->GetAmmo(ammoAsset) : nullptr;
    return d && !d->displayName.empty() ? d->displayName : ammoAsset;
  }
  if (!itemAsset.empty()) {
    const auto* db = ItemDatabase::Instance();
    const auto* d = db ? db->GetItem(itemAsset) : nullptr;
    return d && !d->displayName.empty() ? d->displayName : itemAsset;
  }
  if (!harpoonAsset.empty()) {
    const auto* db = HarpoonDatabase::Instance();
    const auto* d = db ? db->Get(harpoonAsset) : nullptr;
    return d && !d->displayName.empty() ? d->displayName : harpoonAsset;
  }
  return std::string(MojoRewardTypeName(rewardType));
}

std::string MojoRewardEntry::GetIcon() const {
  if (!iconOverride.empty()) return iconOverride;
  // Unlike the name lookup, this goes on to the next asset when the ammunition is unknown or has
  // no icon. An empty result means no icon was found.
  if (!ammoAsset.empty())
    if (const auto* db = AmmoDatabase::Instance())
      if (const auto* d = db->GetAmmo(ammoAsset); d && !d->icon.empty()) return d->icon;
  if (!itemAsset.empty())
    if (const auto* db = ItemDatabase::Instance())
      if (const auto* d = db->GetItem(itemAsset); d && !d->GetMainIcon().empty()) return d->GetMainIcon();
  if (!harpoonAsset.empty())
    if (const auto* db = HarpoonDatabase::Instance())
      if (const auto* d = db->Get(harpoonAsset); d && !d->icon.empty()) return d->icon;
  return {};
}

// --- draws ---

std::vector<const MojoRewardEntry*> MojoRewardDefinition::PickRewards(engine::Random& random) const {
  std::vector<const MojoRewardEntry*> out;
  if (rewards.empty() || rewardsPerUse < 1) return out;
  // 64-bit sums: many large weights cannot wrap into a negative total.
  int64_t total = 0;
  for (const auto& e : rewards) total += e.weight;
  out.reserve(static_cast<size_t>(rewardsPerUse));
  for (int i = 0; i < rewardsPerUse; ++i) {
    // r lies from 0 to total - 1. With weights 5, 0, 3 the total is 8: r = 4 gives the first
    // entry, while r = 5 passes the sums 5 and 5 and stops at 8, the third. The strict comparison
    // below keeps zero weights from being hit. When the total is 0 no random number is taken,
    // nothing is hit, and the first entry is used.
    const int64_t r = total > 0 ? static_cast<int64_t>(Wide(random) % static_cast<uint64_t>(total)) : 0;
    const MojoRewardEntry* hit = nullptr;
    int64_t sum = 0;
    for (const auto& e : rewards) {
      sum += e.weight;
      if (sum > r) {
        hit = &e;
        break;
      }
    }
    // Draws are independent, so one entry can appear several times in a use. The pointers stay
    // valid only while this definition lives and its list is unchanged.
    out.push_back(hit ? hit : &rewards.front());
  }
  return out;
}

// Matches the resolved display name, not an id, so the outcome depends on overrides and on the
// loaded databases. Among equal names the first in table order wins.
const MojoRewardEntry* MojoRewardDefinition::FindByName(std::string_view name) const {
  for (const auto& e : rewards)
    if (e.GetDisplayName() == name) return &e;
  return nullptr;
}

int64_t RollAmount64(engine::Random& random, int64_t minAmount, int64_t maxAmount) {
  // Equal or reversed bounds give the minimum without touching the generator, so a fixed amount
  // does not advance the random sequence.
  if (maxAmount <= minAmount) return minAmount;
  // The span in unsigned arithmetic; 0 means the whole 64-bit range.
  const uint64_t span = static_cast<uint64_t>(maxAmount) - static_cast<uint64_t>(minAmount) + 1;
  const uint64_t wide = Wide(random);
  // A span of 0 must not reach the modulo, which would divide by zero; there the 64 random bits
  // are the offset themselves. For -5 to 5 the span is 11, and a remainder of 7 gives -5 + 7 = 2.
  const uint64_t offset = span == 0 ? wide : wide % span;
  return static_cast<int64_t>(static_cast<uint64_t>(minAmount) + offset);
}

std::string MojoGroupedAmount(int64_t value) { return FormatGroupedAmount(value); }

// Builds the name, a bar, then the value: a count of 3 ends in "|x3", and a deck shows the
// duration text passed in. A null entry gives an empty line.
std::string MojoRewardLine(const MojoRewardEntry* entry, int64_t amount, int32_t count,
                           std::string_view mojoDeckDuration) {
  if (!entry) return {};
  std::string line = entry->GetDisplayName();
  line.push_back('|');
  switch (entry->rewardType) {
    case MojoRewardType::Gold:
    case MojoRewardType::Pearl: line += MojoGroupedAmount(amount); break;
    case MojoRewardType::MojoDeck: line += mojoDeckDuration; break;
    case MojoRewardType::Ammo:
    case MojoRewardType::Item:
    case MojoRewardType::Harpoon: line += "x" + std::to_string(count); break;
  }
  return line;
}

// --- the table ---

std::optional<MojoCauldronTable> MojoCauldronTable::Parse(std::string_view file, const std::optional<std::string>& text,
                                                          TableErrors& errors,
                                                          std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(file, errors, std::move(pictureExists));
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* cauldron = util::FindMember(*root, "cauldron");
  if (!cauldron) {
    reader.Fail("cauldron", "yok");
    return std::nullopt;
  }
  MojoCauldronTable out;
  TableReader::Record c(reader, *cauldron, "cauldron");
  if (!c.IsObject()) return std::nullopt;
  out.pearlCostPerUse = c.Int("pearlCostPerUse", out.pearlCostPerUse, 0);
  out.maxQtyPerUse = c.Int("maxQtyPerUse", out.maxQtyPerUse, 1);
  c.OnlyMembers({"pearlCostPerUse", "maxQtyPerUse", "rewardTable"});

  auto def = std::make_shared<MojoRewardDefinition>();
  const util::Json* table = util::FindMember(*cauldron, "rewardTable");
  if (!table) {
    reader.Fail("cauldron.rewardTable", "yok");
    return std::nullopt;
  }
  TableReader::Record t(reader, *table, "cauldron.rewardTable");
  if (!t.IsObject()) return std::nullopt;
  // A blank or absent name leaves the definition's default in place.
  if (std::string name = t.Text("cauldronName", false); !name.empty()) def->cauldronName = std::move(name);
  def->rewardsPerUse = t.Int("rewardsPerUse", def->rewardsPerUse, 0);
  t.OnlyMembers({"cauldronName", "rewardsPerUse", "rewards"});
  const util::Json* list = util::FindMember(*table, "rewards");
  // An empty array is accepted; PickRewards then returns no entries.
  if (!list || !list->is_array()) {
    reader.Fail("cauldron.rewardTable.rewards", "dizi olmalı");
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record e(reader, (*list)[i], fmt::format("cauldron.rewardTable.rewards[{}]", i));
    if (!e.IsObject()) continue;
    MojoRewardEntry x;
    const std::string type = e.Text("rewardType", false);
    // An absent type keeps the entry's default. An unknown one is reported, but reading goes on
    // with that default so that other faults of the same entry are reported too.
    bool known = type.empty();
    for (size_t k = 0; k < std::size(kTypeNames); ++k)
      if (kTypeNames[k] == type) {
        x.rewardType = static_cast<MojoRewardType>(k);
        known = true;
      }
    if (!known) reader.Fail(e.label() + ".rewardType", fmt::format("bilinmeyen ödül türü \"{}\"", type));
    x.minAmount = e.Long("minAmount", x.minAmount);
    x.maxAmount = e.Long("maxAmount", x.maxAmount);
    x.ammoAsset = e.Text("ammoAsset", false);
    x.itemAsset = e.Text("itemAsset", false);
    x.harpoonAsset = e.Text("harpoonAsset", false);
    x.minCount = e.Int("minCount", x.minCount, std::numeric_limits<int>::min());
    x.maxCount = e.Int("maxCount", x.maxCount, std::numeric_limits<int>::min());
    x.weight = e.Int("weight", x.weight, std::numeric_limits<int>::min());
    x.iconOverride = e.Picture("iconOverride");
    x.displayNameOverride = e.Text("displayNameOverride", false);
    e.OnlyMembers({"rewardType", "minAmount", "maxAmount", "ammoAsset", "itemAsset", "harpoonAsset", "minCount",
                   "maxCount", "weight", "iconOverride", "displayNameOverride"});
    // Caught here because RollAmount64 would quietly return the minimum for a reversed range.
    if (x.minAmount > x.maxAmount)
      reader.Fail(e.label(), fmt::format("minAmount ({}) maxAmount değerinden ({}) büyük", x.minAmount, x.maxAmount));
    if (x.minCount > x.maxCount)
      reader.Fail(e.label(), fmt::format("minCount ({}) maxCount değerinden ({}) büyük", x.minCount, x.maxCount));
    // A negative weight would make the running sum fall and distort the odds: with 5, -2, 3 the
    // total is 6, and the third entry is reached only at r = 5.
    if (x.weight < 0) reader.Fail(e.label() + ".weight", fmt::format("negatif olamaz, {} yazılmış", x.weight));
    const auto needs = [&](const std::string& asset, std::string_view member) {
      if (asset.empty()) reader.Fail(e.label() + "." + std::string(member), "bu ödül türü için gerekli");
    };
    // Grant refuses these three types when their id is blank, so the omission is reported at load
    // time. The other types need no asset.
    switch (x.rewardType) {
      case MojoRewardType::Ammo: needs(x.ammoAsset, "ammoAsset"); break;
      case MojoRewardType::Item: needs(x.itemAsset, "itemAsset"); break;
      case MojoRewardType::Harpoon: needs(x.harpoonAsset, "harpoonAsset"); break;
      default: break;
    }
    def->rewards.push_back(std::move(x));
  }
  // Faulty entries were still added to the list so that one pass reports them together; the whole
  // definition is dropped here if this call found a fault.
  if (reader.ErrorCount() != before) return std::nullopt;
  out.rewardTable = std::move(def);
  return out;
}

void MojoCauldronTable::CheckAssets(const MojoCauldronTable& table, std::string_view file, const engine::World& world,
                                    TableErrors& errors) {
  if (!table.rewardTable) return;
  // Makes this world the current one for the Instance() lookups below. The cast is there because
  // the scope takes a non-const world; this function only reads.
  engine::World::Scope scope(const_cast<engine::World&>(world));
  const auto* ammo = AmmoDatabase::Instance();
  const auto* items = ItemDatabase::Instance();
  const auto* harpoons = HarpoonDatabase::Instance();
  const auto& rewards = table.rewardTable->rewards;
  for (size_t i = 0; i < rewards.size(); ++i) {
    const auto& e = rewards[i];
    const auto unknown = [&](std::string_view kind, const std::string& id) {
      errors.push_back(fmt::format("{}: cauldron.rewardTable.rewards[{}]: bilinmeyen {} \"{}\"", file, i, kind, id));
    };
    // A database that is not there leaves its ids unchecked, so it has to be installed before this
    // runs for them to be verified. Ids are checked whatever the reward type, so a stray unknown
    // ammoAsset on a Gold entry also counts as an error.
    if (ammo && !e.ammoAsset.empty() && !ammo->GetAmmo(e.ammoAsset)) unknown("gülle", e.ammoAsset);
    if (items && !e.itemAsset.empty() && !items->GetItem(e.itemAsset)) unknown("eşya", e.itemAsset);
    if (harpoons && !e.harpoonAsset.empty() && !harpoons->Get(e.harpoonAsset)) unknown("zıpkın", e.harpoonAsset);
  }
}

std::optional<MojoCauldronTable> MojoCauldronTable::Load(const engine::World& world, TableErrors& errors) {
  auto exists = [&world](std::string_view path) { return engine::Resources::Exists(world, path); };
  const size_t before = errors.size();
  auto table = Parse(kFile, engine::Resources::LoadText(world, kFile), errors, exists);
  if (table) CheckAssets(*table, kFile, world, errors);
  // Unknown ids show up only as added errors while the table itself is present, hence the second
  // test. Errors the caller's list already held do not count.
  if (!table || errors.size() != before) return std::nullopt;
  return table;
}

const MojoCauldronTable* MojoCauldronTable::Instance() { return InstalledTable<MojoCauldronTable>::Current(); }

void MojoCauldronTable::Install(engine::World& world, MojoCauldronTable table) {
  InstalledTable<MojoCauldronTable>::Install(world, std::move(table));
}

const MojoCauldronTable* MojoCauldronTable::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  // A failed load is not remembered: the next call reads the file and logs its errors again.
  if (!InstalledTable<MojoCauldronTable>::IsInstalled(world)) {
    TableErrors errors;
    auto t = Load(world, errors);
    for (const auto& e : errors) engine::Log::Error("[MojoData] {}", e);
    if (!t) return nullptr;
    // A use paid in pearls that gives more pearls back makes pearls out of nothing.
    if (const double back = ExpectedMojoAmountPerUse(*t->rewardTable, MojoRewardType::Pearl);
        !PaysBackWellBelowPrice(back, t->pearlCostPerUse))
      engine::Log::Warning("[MojoData] {}: bir kullanım ortalama {:.0f} inci geri veriyor, fiyatı {} inci.", kFile,
                           back, t->pearlCostPerUse);
    // The pearl check above only warns and does not stop the installation. It has to come first,
    // since the move empties t, and it may dereference rewardTable because Parse sets it before
    // returning a table.
    Install(world, std::move(*t));
  }
  return Instance();
}

}  // namespace tdw
