/*
 * Reads the loot file into chest, glitter and spawner definitions, checks it and draws rewards
 * from it. EnsureLootTables drives the loading: Load parses the text, then compares the reward ids
 * with the item tables installed in the world, and the result is installed only if neither step
 * added an error. Errors gather in one shared list instead of stopping at the first, so a single
 * start reports as many as it can. Once installed, the tables are reached through Instance, and
 * the draws work on the definitions alone.
 */
#include "game/items/LootTables.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "util/Json.h"

namespace tdw {

// --- draws ---

const ChestRewardEntry* PickWeightedChestReward(std::span<const ChestRewardEntry* const> candidates,
                                                engine::Random& random) {
  // An empty candidate list is the one case that gives null, so callers must be ready for it.
  if (candidates.empty()) return nullptr;
  float total = 0;
  // A negative weight counts as zero here and in the loop below; both must clamp alike or the
  // running sum would not reach the total.
  for (const auto* e : candidates) total += std::max(0.0f, e->weight);
  // With no positive weight there is nothing to draw by, so the first candidate wins.
  if (total <= 0) return candidates.front();
  // Weights 1 and 3 give a total of 4: r = 0.5 picks the first entry (1 >= 0.5), r = 2.5 passes it
  // and picks the second (4 >= 2.5).
  const float r = random.Range(0.0f, total);
  float sum = 0;
  for (const auto* e : candidates) {
    sum += std::max(0.0f, e->weight);
    if (sum >= r) return e;
  }
  // Catches a draw that lies above the final running sum.
  return candidates.back();
}

const ChestRewardEntry* ChestDefinition::PickReward(engine::Random& random) const {
  std::vector<const ChestRewardEntry*> all;
  all.reserve(rewards.size());
  // The pointers refer into this definition's own rewards, so the picked entry lives only as long
  // as the definition does.
  for (const auto& e : rewards) all.push_back(&e);
  return PickWeightedChestReward(all, random);
}

const GlitterLootEntry* GlitterDefinition::PickReward(engine::Random& random) const {
  if (lootTable.empty()) return nullptr;
  // 64-bit sums: many large weights cannot wrap into a negative total.
  int64_t total = 0;
  for (const auto& e : lootTable) total += e.weight;
  // All weights zero: the first entry is given rather than nothing.
  if (total <= 0) return &lootTable.front();
  // Two draws are joined into one wide number so that the remainder can cover a total beyond 32
  // bits.
  const uint64_t wide = (static_cast<uint64_t>(random.NextUInt()) << 32) | random.NextUInt();
  const int64_t r = static_cast<int64_t>(wide % static_cast<uint64_t>(total));
  int64_t sum = 0;
  for (const auto& e : lootTable) {
    sum += e.weight;
    // r runs from 0 to total - 1, so the comparison is strict. Weights 70 and 30 give 0 to 99: 69
    // still picks the first entry (70 > 69), 70 picks the second. An entry of weight 0 is never
    // picked while others have weight.
    if (sum > r) return &e;
  }
  return &lootTable.front();
}

int32_t RollAmount(engine::Random& random, int32_t minAmount, int32_t maxAmount) {
  // Equal or reversed bounds give the minimum and use up no random number.
  if (maxAmount <= minAmount) return minAmount;
  // Both ends are included: 5 to 8 gives a span of 4, remainders 0 to 3 and amounts 5 to 8. The
  // subtraction is done in 64 bits because the distance between two int32 values can exceed an
  // int32.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxAmount) - minAmount) + 1;
  const uint64_t wide = (static_cast<uint64_t>(random.NextUInt()) << 32) | random.NextUInt();
  return static_cast<int32_t>(minAmount + static_cast<int64_t>(wide % span));
}

// --- look-ups ---

std::shared_ptr<const ChestDefinition> LootTables::GetChest(std::string_view chestId) const {
  if (chestId.empty()) return nullptr;
  // Searched from the end, so the later of two chests with the same id wins.
  for (auto it = chests.rbegin(); it != chests.rend(); ++it)
    if ((*it)->chestId == chestId) return *it;
  return nullptr;
}

std::shared_ptr<const GlitterDefinition> LootTables::GetGlitter(std::string_view glitterId) const {
  if (glitterId.empty()) return nullptr;
  // The later duplicate wins here too, as for chests.
  for (auto it = glitters.rbegin(); it != glitters.rend(); ++it)
    if ((*it)->glitterId == glitterId) return *it;
  return nullptr;
}

std::shared_ptr<const GlitterDefinition> GlitterDatabase::GetGlitter(std::string_view glitterId) {
  const auto* t = LootTables::Instance();
  // Null both when no table is installed and when the id is unknown. The shared pointer keeps the
  // definition alive for its holder.
  return t ? t->GetGlitter(glitterId) : nullptr;
}

// --- reading ---

namespace {

// Parse casts a name's position straight to ChestRewardType, so the names must stand in the order
// of the enum; a new type needs its name at the same place.
constexpr std::string_view kChestTypes[] = {"Gold", "Pearl", "Item", "Ammo", "ShipSkin",
                                            "Cannon", "XpBoost", "EliteBoost", "CrystalBlessing"};
// Bound to GlitterRewardType by position in the same way. The two lists differ in order, so an
// index from one means nothing in the other.
constexpr std::string_view kGlitterTypes[] = {"Gold", "Pearl", "Xp", "Hp", "Mojo",
                                              "Item", "Ammo", "Harpoon", "KrakenQueue"};

template <size_t N>
int EnumIndex(TableReader::Record& r, std::string_view member, const std::string_view (&names)[N], TableErrors& errors,
              std::string_view file) {
  std::string text = r.Text(member, false);
  // A missing or empty type falls back to the first name, which is Gold in both lists.
  if (text.empty()) return 0;
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text) return static_cast<int>(i);
  // The match is exact, letter case included. The 0 returned after this is only a placeholder,
  // since the added error makes Load refuse the whole table.
  errors.push_back(fmt::format("{}: {}.{}: bilinmeyen ödül türü \"{}\"", file, r.label(), member, text));
  return 0;
}

std::string Labelled(std::string label, const util::Json& obj, std::string_view idMember) {
  // Puts the name into error labels, as in "chestSpawners[0] (north)"; without a string member the
  // plain index has to do.
  if (const util::Json* id = obj.is_object() ? util::FindMember(obj, idMember) : nullptr; id && id->is_string())
    label += fmt::format(" ({})", id->get<std::string>());
  return label;
}

// The records of a nested array of `obj`; null members and absent arrays give none.
template <class Fn>
void EachNested(TableReader& reader, const util::Json& obj, std::string_view member, const std::string& owner,
                Fn&& fn) {
  const util::Json* list = obj.is_object() ? util::FindMember(obj, member) : nullptr;
  // Absence is no error here; a caller that needs at least one record must check for that itself,
  // as the chest rewards do.
  if (!list || list->is_null()) return;
  if (!list->is_array()) {
    reader.Fail(fmt::format("{}.{}", owner, member), "dizi olmalı");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    // Skipped nulls still count in the index, so a label points at the record's real place in the
    // file.
    if ((*list)[i].is_null()) continue;
    TableReader::Record r(reader, (*list)[i], fmt::format("{}.{}[{}]", owner, member, i));
    if (r.IsObject()) fn(r);
  }
}

void CheckRange(TableReader& reader, const std::string& label, int32_t minAmount, int32_t maxAmount) {
  // Equal bounds are fine and mean a fixed amount. Reversed ones are reported because RollAmount
  // would quietly give the minimum.
  if (minAmount > maxAmount)
    reader.Fail(label, fmt::format("minAmount ({}) maxAmount değerinden ({}) büyük", minAmount, maxAmount));
}

// The lowest finite float, passed as the lower bound of a chest weight so that negative weights
// are accepted; the draw treats them as zero.
constexpr float kAnyWeight = -std::numeric_limits<float>::max();

}  // namespace

std::optional<LootTables> LootTables::Parse(std::string_view file, const std::optional<std::string>& text,
                                            TableErrors& errors, std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(file, errors, std::move(pictureExists));
  // The list may already hold errors from elsewhere; only those added from here on make this parse
  // fail.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  LootTables out;

  if (const util::Json* list = reader.Array(*root, "chests")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& obj = (*list)[i];
      if (obj.is_null()) continue;
      TableReader::Record r(reader, obj, fmt::format("chests[{}]", i));  // Id() adds the id
      if (!r.IsObject()) continue;
      auto d = std::make_shared<ChestDefinition>();
      d->chestId = r.Id("chestId");
      d->displayName = r.Text("displayName", true);
      d->idleFrames = r.PictureList("idleFrames");
      d->idleFps = r.Float("idleFps", d->idleFps, 0);
      d->openFrames = r.PictureList("openFrames");
      d->openFps = r.Float("openFps", d->openFps, 0);
      d->requiredKeyItemId = r.Text("requiredKeyItemId", false);
      // A chest that names no key asks for the common one, so a chest cannot be made keyless by
      // leaving the member out.
      if (d->requiredKeyItemId.empty()) d->requiredKeyItemId = "chest_key";
      d->pickupRadius = r.Float("pickupRadius", d->pickupRadius, 0);
      // Must name every member read from the chest, including the rewards read separately below. A
      // new member has to be added both here and where it is read.
      r.OnlyMembers({"chestId", "displayName", "idleFrames", "idleFps", "openFrames", "openFps", "requiredKeyItemId",
                     "pickupRadius", "rewards"});
      EachNested(reader, obj, "rewards", r.label(), [&](TableReader::Record& e) {
        ChestRewardEntry x;
        x.weight = e.Float("weight", x.weight, kAnyWeight);
        x.rewardType = static_cast<ChestRewardType>(EnumIndex(e, "rewardType", kChestTypes, errors, file));
        x.itemId = e.Text("itemId", false);
        x.skinId = e.Int("skinId", x.skinId, 0);
        // The lowest int as bound leaves negative amounts alone; only the order of the two amounts
        // is checked, once both are read.
        x.minAmount = e.Int("minAmount", x.minAmount, std::numeric_limits<int>::min());
        x.maxAmount = e.Int("maxAmount", x.maxAmount, std::numeric_limits<int>::min());
        e.OnlyMembers({"weight", "rewardType", "itemId", "skinId", "minAmount", "maxAmount"});
        CheckRange(reader, e.label(), x.minAmount, x.maxAmount);
        d->rewards.push_back(std::move(x));
      });
      // A chest that can give nothing would still take its opener's key.
      if (d->rewards.empty()) reader.Fail(r.label() + ".rewards", "ödül tablosu boş");
      out.chests.push_back(std::move(d));
    }
  }

  if (const util::Json* list = reader.Array(*root, "glitters")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& obj = (*list)[i];
      if (obj.is_null()) continue;
      TableReader::Record r(reader, obj, fmt::format("glitters[{}]", i));
      if (!r.IsObject()) continue;
      auto d = std::make_shared<GlitterDefinition>();
      d->glitterId = r.Id("glitterId");
      d->displayName = r.Text("displayName", true);
      d->animationFrames = r.PictureList("animationFrames");
      d->animFps = r.Float("animFps", d->animFps, 0);
      r.OnlyMembers({"glitterId", "displayName", "animationFrames", "animFps", "lootTable"});
      // Unlike a chest, a glitter may have an empty loot table; PickReward then returns null.
      EachNested(reader, obj, "lootTable", r.label(), [&](TableReader::Record& e) {
        GlitterLootEntry x;
        x.rewardType = static_cast<GlitterRewardType>(EnumIndex(e, "rewardType", kGlitterTypes, errors, file));
        x.minAmount = e.Int("minAmount", x.minAmount, std::numeric_limits<int>::min());
        x.maxAmount = e.Int("maxAmount", x.maxAmount, std::numeric_limits<int>::min());
        x.weight = e.Int("weight", x.weight, 0);  // a negative weight is reported here
        x.itemId = e.Text("itemId", false);
        e.OnlyMembers({"rewardType", "minAmount", "maxAmount", "weight", "itemId"});
        CheckRange(reader, e.label(), x.minAmount, x.maxAmount);
        d->lootTable.push_back(std::move(x));
      });
      out.glitters.push_back(std::move(d));
    }
  }

  // The members both spawner kinds share. Each current value is passed as the default, so an
  // absent switch keeps what the struct starts with.
  auto tuning = [](TableReader::Record& r, LootSpawnerTuning& t) {
    t.name = r.Text("name", false);
    t.eventKey = r.Text("eventKey", false);
    t.spawningEnabled = r.Bool("spawningEnabled", t.spawningEnabled);
    t.virtualizePopulation = r.Bool("virtualizePopulation", t.virtualizePopulation);
  };
  // Spawners are read after the chests and glitters because their entries are looked up in what
  // has been collected so far, wherever the sections stand in the file.
  if (const util::Json* list = reader.Array(*root, "chestSpawners")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& obj = (*list)[i];
      if (obj.is_null()) continue;
      TableReader::Record r(reader, obj, Labelled(fmt::format("chestSpawners[{}]", i), obj, "name"));
      if (!r.IsObject()) continue;
      ChestSpawnerData s;
      tuning(r, s);
      r.OnlyMembers({"name", "eventKey", "spawningEnabled", "virtualizePopulation", "mapEntries"});
      EachNested(reader, obj, "mapEntries", r.label(), [&](TableReader::Record& e) {
        ChestSpawnerData::Entry x;
        x.mapNumber = e.Int("mapNumber", x.mapNumber, 0);
        x.mapLayer = e.Int("mapLayer", x.mapLayer, 0);
        x.maxChestCount = e.Int("maxChestCount", x.maxChestCount, 0);
        x.chestId = e.Text("chestId", true);
        e.OnlyMembers({"mapNumber", "mapLayer", "maxChestCount", "chestId"});
        // An empty id is left out of this look-up, so it is not also reported as unknown.
        if (!x.chestId.empty() && !out.GetChest(x.chestId))
          reader.Fail(e.label() + ".chestId", fmt::format("bilinmeyen sandık \"{}\"", x.chestId));
        s.mapEntries.push_back(std::move(x));
      });
      out.chestSpawners.push_back(std::move(s));
    }
  }
  if (const util::Json* list = reader.Array(*root, "glitterSpawners")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& obj = (*list)[i];
      if (obj.is_null()) continue;
      TableReader::Record r(reader, obj, Labelled(fmt::format("glitterSpawners[{}]", i), obj, "name"));
      if (!r.IsObject()) continue;
      GlitterSpawnerData s;
      tuning(r, s);
      r.OnlyMembers({"name", "eventKey", "spawningEnabled", "virtualizePopulation", "mapEntries"});
      EachNested(reader, obj, "mapEntries", r.label(), [&](TableReader::Record& e) {
        GlitterSpawnerData::Entry x;
        x.mapNumber = e.Int("mapNumber", x.mapNumber, 0);
        x.mapLayer = e.Int("mapLayer", x.mapLayer, 0);
        x.totalCount = e.Int("totalCount", x.totalCount, 0);
        x.normalGlitterId = e.Text("normalGlitterId", false);
        x.rareGlitterId = e.Text("rareGlitterId", false);
        x.rareChancePercent = e.Int("rareChancePercent", x.rareChancePercent, 0);
        e.OnlyMembers({"mapNumber", "mapLayer", "totalCount", "normalGlitterId", "rareGlitterId", "rareChancePercent"});
        // Either id may be left empty; one that is given must name a glitter read above.
        for (const auto* id : {&x.normalGlitterId, &x.rareGlitterId})
          if (!id->empty() && !out.GetGlitter(*id))
            reader.Fail(e.label(), fmt::format("bilinmeyen parıltı \"{}\"", *id));
        s.mapEntries.push_back(std::move(x));
      });
      out.glitterSpawners.push_back(std::move(s));
    }
  }
  // One error anywhere discards everything, so a caller never gets a partly read table.
  if (reader.ErrorCount() != before) return std::nullopt;
  return out;
}

void LootTables::CheckIds(const LootTables& tables, std::string_view file, const KnownIds& known,
                          TableErrors& errors) {
  auto check = [&](const std::function<bool(std::string_view)>& test, const std::string& id, std::string_view table,
                   std::string_view where) {
    // A missing test means that table is not installed, and its ids then pass unchecked. Empty ids
    // pass as well.
    if (!test || id.empty() || test(id)) return;
    errors.push_back(fmt::format("{}: {}.itemId: {} tablosunda \"{}\" yok", file, where, table, id));
  };
  for (const auto& c : tables.chests) {
    for (size_t i = 0; i < c->rewards.size(); ++i) {
      const auto& e = c->rewards[i];
      const std::string where = fmt::format("chests ({}).rewards[{}]", c->chestId, i);
      switch (e.rewardType) {
        case ChestRewardType::Item: check(known.item, e.itemId, "eşya", where); break;
        case ChestRewardType::Ammo: check(known.ammo, e.itemId, "gülle", where); break;
        case ChestRewardType::Cannon: check(known.cannon, e.itemId, "top", where); break;
        // The remaining types are not looked up here, so an itemId given with them goes unnoticed.
        default: break;
      }
    }
  }
  for (const auto& g : tables.glitters) {
    for (size_t i = 0; i < g->lootTable.size(); ++i) {
      const auto& e = g->lootTable[i];
      const std::string where = fmt::format("glitters ({}).lootTable[{}]", g->glitterId, i);
      switch (e.rewardType) {
        case GlitterRewardType::Item: check(known.item, e.itemId, "eşya", where); break;
        case GlitterRewardType::Ammo: check(known.ammo, e.itemId, "gülle", where); break;
        case GlitterRewardType::Harpoon: check(known.harpoon, e.itemId, "zıpkın", where); break;
        default: break;
      }
    }
  }
}

LootTables::KnownIds LootTables::KnownIdsOf(const engine::World& world) {
  KnownIds k;
  // The tests keep this pointer, so they must not be used after the world is gone.
  const engine::World* w = &world;
  // Each test is set only if its table is installed; otherwise it stays empty, which CheckIds
  // takes as nothing to compare with.
  if (InstalledTable<ItemDatabase>::IsInstalled(world))
    k.item = [w](std::string_view id) {
      // Instance() takes no world, so the test enters the right one first. Scope wants a mutable
      // world, hence the cast; the look-up itself changes nothing.
      engine::World::Scope s(const_cast<engine::World&>(*w));
      return ItemDatabase::Instance()->GetItem(id) != nullptr;
    };
  if (InstalledTable<AmmoDatabase>::IsInstalled(world))
    k.ammo = [w](std::string_view id) {
      engine::World::Scope s(const_cast<engine::World&>(*w));
      return AmmoDatabase::Instance()->GetAmmo(id) != nullptr;
    };
  if (InstalledTable<CannonDatabase>::IsInstalled(world))
    k.cannon = [w](std::string_view id) {
      engine::World::Scope s(const_cast<engine::World&>(*w));
      return CannonDatabase::Instance()->GetCannon(id) != nullptr;
    };
  if (InstalledTable<HarpoonDatabase>::IsInstalled(world))
    k.harpoon = [w](std::string_view id) {
      engine::World::Scope s(const_cast<engine::World&>(*w));
      return HarpoonDatabase::Instance()->Get(id) != nullptr;
    };
  return k;
}

std::optional<LootTables> LootTables::Load(const engine::World& world, TableErrors& errors) {
  auto exists = [&world](std::string_view path) { return engine::Resources::Exists(world, path); };
  const size_t before = errors.size();
  auto tables = Parse(kFile, engine::Resources::LoadText(world, kFile), errors, exists);
  // Runs only on a table that parsed, and adds its errors to the same list.
  if (tables) CheckIds(*tables, kFile, KnownIdsOf(world), errors);
  // Counted from the start of Load, so an unknown item id refuses the table just as a parse error
  // does.
  if (!tables || errors.size() != before) return std::nullopt;
  return tables;
}

const LootTables* LootTables::Instance() { return InstalledTable<LootTables>::Current(); }

void LootTables::Install(engine::World& world, LootTables tables) {
  InstalledTable<LootTables>::Install(world, std::move(tables));
}

bool EnsureLootTables(engine::World& world) {
  // Repeated calls are cheap: an installed table is neither read again nor replaced.
  if (InstalledTable<LootTables>::IsInstalled(world)) return true;
  engine::World::Scope scope(world);
  TableErrors errors;
  // Load gives a table only when it added no error, so a faulty one is never installed and the
  // loop below then has nothing to log.
  if (auto t = LootTables::Load(world, errors)) LootTables::Install(world, std::move(*t));
  for (const auto& e : errors) engine::Log::Error("[LootTables] {}", e);
  if (!errors.empty()) engine::Log::Error("[LootTables] Ganimet tablosu bozuk, {} hata; tablo yüklenmedi.", errors.size());
  // False tells the caller not to go on; StartLootSpawners then builds no spawners.
  return errors.empty();
}

}  // namespace tdw
