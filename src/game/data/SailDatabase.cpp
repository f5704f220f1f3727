/*
 * Turns the sail table's JSON into definitions plus an index by id. Load feeds Parse, Parse
 * gathers faults over the whole list, and a list without faults goes through FromDefinitions,
 * which fills `index_`. GetSail depends on that index, so a SailDatabase whose `sails` were filled
 * by hand finds nothing.
 */
#include "game/data/SailDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"

namespace tdw {

const SailDefinition* SailDatabase::GetSail(std::string_view sailId) const {
  if (sailId.empty()) return nullptr;
  auto it = index_.find(sailId);
  // `index_` holds positions, not addresses, so it still fits after the database is copied or
  // moved; reordering or erasing in `sails` would make it point at other entries.
  return it == index_.end() ? nullptr : &sails[it->second];
}

SailDatabase SailDatabase::FromDefinitions(std::vector<SailDefinition> definitions) {
  SailDatabase db;
  db.sails = std::move(definitions);
  // With the ids "a", "" and "a" the index ends with one entry, "a" at position 2, while `sails`
  // keeps all three.
  for (size_t i = 0; i < db.sails.size(); ++i)
    if (!db.sails[i].sailId.empty()) db.index_[db.sails[i].sailId] = i;
  return db;
}

std::optional<SailDatabase> SailDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors,
                                                std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(kFile, errors, std::move(pictureExists));
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "sails");
  if (!list) return std::nullopt;
  std::vector<SailDefinition> defs;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("sails[{}]", i));
    if (!r.IsObject()) continue;
    SailDefinition d;
    d.sailId = r.Id("sailId");
    d.displayName = r.Text("displayName", true);
    d.nameKey = r.Text("nameKey", false);
    d.icon = r.Picture("icon");
    d.flatSpeedBonus = r.Float("flatSpeedBonus", SailDefinition::DefaultFlatSpeedBonus, 0);
    r.OnlyMembers({"sailId", "displayName", "nameKey", "icon", "flatSpeedBonus"});
    // Repeats must be caught here, as FromDefinitions would quietly let the later one win.
    if (!d.sailId.empty() && !seen.insert(d.sailId).second) reader.Fail(r.label(), "aynı sailId ikinci kez");
    defs.push_back(std::move(d));
  }
  if (defs.empty()) reader.Fail("sails", "en az bir yelken olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return FromDefinitions(std::move(defs));
}

std::optional<SailDatabase> SailDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors,
               [&world](std::string_view path) { return engine::Resources::Exists(world, path); });
}

const SailDatabase* SailDatabase::Instance() { return InstalledTable<SailDatabase>::Current(); }

void SailDatabase::Install(engine::World& world, SailDatabase table) {
  InstalledTable<SailDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
