/*
 * Reads the castles' table from JSON text into a CastleDatabase and answers stat names, values and
 * prices from it. Parse walks the castles and then the skills, collects faults in the shared
 * TableErrors as it goes, and hands out a table only when none was added. A skill has no number of
 * its own in the data: its position in the list is the number that slots and player saves use, so
 * reordering the skills changes what stored numbers mean.
 */
#include "game/castles/CastleDatabase.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ShippedTable.h"
#include "util/NameTable.h"

namespace tdw {
namespace {

// One name per CastleStat number, in the order of the enum. The table's "stat" texts must match
// these names.
constexpr std::array<std::string_view, kCastleStatCount> kNames{
    "BoardingDefensePercent", "CritChancePercent",   "HitChancePercent",  "DamagePercent",
    "RepairSpeedPercent",     "BoardingGoldPercent", "DamageTakenReductionPercent",
    "CannonReloadSeconds",    "MaxHpFlat",           "SpeedFlat",         "ElitePointPercent",
    "DamagedSpeedFlat",       "VisionPercent",       "HarpoonRangePercent", "HarpoonDamagePercent",
    "HarpoonReloadSeconds",   "WeaponSlotsFlat"};

}  // namespace

// Empty for an unknown name, which Parse reports as a fault of the skill.
std::optional<CastleStat> CastleStatNamed(std::string_view name) { return util::ValueNamed<CastleStat>(kNames, name); }

std::string_view CastleStatName(CastleStat stat) { return util::NameOf(kNames, stat); }

float CastleDatabase::ValueAt(const Skill* skill, int level) {
  if (!skill || level <= 0 || skill->values.empty()) return 0.0f;
  // Level 1 reads entry 0. With five values, level 7 gives min(7, 5) - 1 = 4, the fifth value.
  return skill->values[static_cast<size_t>(std::min<int>(level, static_cast<int>(skill->values.size())) - 1)];
}

// The level is the one being bought, so callers pass the current level plus one. With the default
// slot prices, level 1 costs 50000 and level 5 costs 300000.
int64_t CastleDatabase::CostAt(const std::vector<int64_t>& prices, int level) {
  if (level <= 0 || prices.empty()) return 0;
  return prices[static_cast<size_t>(std::min<int>(level, static_cast<int>(prices.size())) - 1)];
}

std::optional<CastleDatabase> CastleDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // Only faults added from here on decide about this table.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  CastleDatabase db;
  TableReader::Record top(reader, *root, "root");
  db.active = top.Bool("active", true);
  db.activationCost = top.Long("activationCost", 0);
  db.panelBackground = top.Picture("panelBackground");
  db.buttonIcon = top.Picture("buttonIcon");
  db.slotCosts = reader.Prices(*root, "slotCosts", 5, "root", false, db.slotCosts);
  top.OnlyMembers({"active", "activationCost", "panelBackground", "buttonIcon", "slotCosts", "castles", "skills"});
  if (const util::Json* list = reader.Array(*root, "castles")) {
    if (list->size() != CastleCount) reader.Fail("castles", fmt::format("{} kale olmalı", CastleCount));
    // A list of the wrong length has been reported but is still read for further faults. The
    // second bound keeps the writes inside the fixed array.
    for (size_t i = 0; i < list->size() && i < static_cast<size_t>(CastleCount); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("castles[{}]", i));
      Castle c;
      c.id = r.Id("id");
      c.displayName = r.Text("displayName", true);
      r.OnlyMembers({"id", "displayName"});
      db.castles[i] = std::move(c);
    }
  }
  std::unordered_set<std::string> ids;
  if (const util::Json* list = reader.Array(*root, "skills")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("skills[{}]", i));
      if (!r.IsObject()) {
        reader.Fail(fmt::format("skills[{}]", i), "nesne olmalı");
        continue;
      }
      Skill s;
      s.id = r.Id("id");
      // An empty id is left out of the duplicate check, so two skills without an id do not count
      // as duplicates.
      if (!s.id.empty() && !ids.insert(s.id).second) reader.Fail(r.label() + ".id", "aynı id ikinci kez");
      s.displayName = r.Text("displayName", true);
      s.description = r.Text("description", true);
      s.castle = r.Int("castle", -1, -1000);
      // The castle is compared with slot / 3 later: slots 0 to 2 belong to castle 0, 3 to 5 to
      // castle 1 and 6 to 8 to castle 2.
      if (s.castle < 0 || s.castle >= CastleCount)
        reader.Fail(r.label() + ".castle", fmt::format("0..{} olmalı", CastleCount - 1));
      s.icon = r.Picture("icon");
      const std::string stat = r.Text("stat", true);
      if (auto k = CastleStatNamed(stat)) s.stat = *k;
      else reader.Fail(r.label() + ".stat", fmt::format("bilinmeyen kale statı: {}", stat));
      if (!util::FindMember((*list)[i], "values")) reader.Fail(r.label() + ".values", "eksik: 5 değer olmalı");
      s.values = r.Numbers("values", std::vector<float>(5, 0.0f));
      s.costs = reader.Prices((*list)[i], "costs", 5, r.label(), true, std::vector<int64_t>(5, 0));
      r.OnlyMembers({"id", "displayName", "description", "castle", "icon", "stat", "values", "costs"});
      db.skills.push_back(std::move(s));
    }
  }
  // One fault refuses the whole table, yet the loops above run on so that a single load reports as
  // many as possible.
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

bool CastleDatabase::Ensure(engine::World& world) {
  return EnsureShippedTable<CastleDatabase>(world, "CastleDatabase", "Kale tablosu bozuk; yüklenmedi.");
}

}  // namespace tdw
