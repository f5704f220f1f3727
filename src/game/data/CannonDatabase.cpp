/*
 * Turns the cannon table's JSON text into records plus a map from id to position, so that a lookup
 * needs no walk. Load fetches the text for Parse, and Parse passes the accepted records to
 * FromDefinitions, the one place that fills the map. The map holds positions in cannons, so
 * reordering or removing entries afterwards would make lookups answer with the wrong record.
 * Install and Instance hand the table to a world and read it from the current one.
 */
#include "game/data/CannonDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"
#include "util/Text.h"

namespace tdw {

const CannonDefinition* CannonDatabase::GetCannon(std::string_view cannonId) const {
  if (util::IsNullOrWhiteSpace(cannonId)) return nullptr;
  auto it = index_.find(cannonId);
  // A position instead of a pointer stays right when the table is copied or moved; the returned
  // address is good only while cannons is unchanged.
  return it == index_.end() ? nullptr : &cannons[it->second];
}

CannonDatabase CannonDatabase::FromDefinitions(std::vector<CannonDefinition> definitions) {
  CannonDatabase db;
  db.cannons = std::move(definitions);
  // Plain assignment lets the later entry win: an id at entries 0 and 3 ends up mapped to 3, while
  // entry 0 stays in the list without a lookup reaching it.
  for (size_t i = 0; i < db.cannons.size(); ++i)
    if (!util::IsNullOrWhiteSpace(db.cannons[i].cannonId)) db.index_[db.cannons[i].cannonId] = i;
  return db;
}

std::optional<CannonDatabase> CannonDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "cannons");
  if (!list) return std::nullopt;
  std::vector<CannonDefinition> defs;
  std::set<std::string, std::less<>> seen;
  // Kept apart from the table because that is built only after the loop, once no fault was found.
  std::vector<std::string> warnings;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("cannons[{}]", i));
    if (!r.IsObject()) continue;
    CannonDefinition d;
    d.cannonId = r.Id("cannonId");
    d.displayName = r.Text("displayName", true);
    d.nonHollowAmmoDamageBonus = r.Int("nonHollowAmmoDamageBonus", 0, 0);
    d.hollowAmmoDamageBonus = r.Int("hollowAmmoDamageBonus", 0, 0);
    d.nameKey = r.Text("nameKey", false);
    d.hitChancePercent = r.Int("hitChancePercent", d.hitChancePercent, 0);
    d.range = r.Float("range", d.range, 0);
    d.reloadSeconds = r.Float("reloadSeconds", d.reloadSeconds, 0);
    d.elitePointPerCannonPerSalvo = r.Int("elitePointPerCannonPerSalvo", 0, 0);
    d.experiencePerCannonPerSalvo = r.Int("experiencePerCannonPerSalvo", 0, 0);
    d.icon = r.Text("icon", false);
    d.isHealCannon = r.Bool("isHealCannon", false);
    r.OnlyMembers({"cannonId", "displayName", "nonHollowAmmoDamageBonus", "hollowAmmoDamageBonus", "nameKey",
                   "hitChancePercent", "range", "reloadSeconds", "elitePointPerCannonPerSalvo",
                   "experiencePerCannonPerSalvo", "icon", "isHealCannon"});
    // Lookups answer with the last record of an id.
    if (!d.cannonId.empty() && !seen.insert(d.cannonId).second)
      warnings.push_back(fmt::format("{}: {}: aynı cannonId ikinci kez; son kayıt kullanılır", kFile, r.label()));
    defs.push_back(std::move(d));
  }
  if (defs.empty()) reader.Fail("cannons", "en az bir top olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  CannonDatabase db = FromDefinitions(std::move(defs));
  // Must follow FromDefinitions, which returns a table with no warnings of its own.
  db.warnings = std::move(warnings);
  return db;
}

std::optional<CannonDatabase> CannonDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors);
}

const CannonDatabase* CannonDatabase::Instance() { return InstalledTable<CannonDatabase>::Current(); }

void CannonDatabase::Install(engine::World& world, CannonDatabase table) {
  InstalledTable<CannonDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
