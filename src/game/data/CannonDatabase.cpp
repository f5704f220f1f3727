#include "game/data/CannonDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"

namespace tdw {

const CannonDefinition* CannonDatabase::GetCannon(std::string_view cannonId) const {
  if (cannonId.empty()) return nullptr;
  auto it = index_.find(cannonId);
  return it == index_.end() ? nullptr : &cannons[it->second];
}

CannonDatabase CannonDatabase::FromDefinitions(std::vector<CannonDefinition> definitions) {
  CannonDatabase db;
  db.cannons = std::move(definitions);
  for (size_t i = 0; i < db.cannons.size(); ++i)
    if (!db.cannons[i].cannonId.empty()) db.index_[db.cannons[i].cannonId] = i;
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
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("cannons[{}]", i));
    if (!r.IsObject()) continue;
    CannonDefinition d;
    d.cannonId = r.Id("cannonId");
    d.displayName = r.Text("displayName", true);
    d.nonHollowAmmoDamageBonus = r.Int("nonHollowAmmoDamageBonus", 0, 0);
    d.hollowAmmoDamageBonus = r.Int("hollowAmmoDamageBonus", 0, 0);
    r.OnlyMembers({"cannonId", "displayName", "nonHollowAmmoDamageBonus", "hollowAmmoDamageBonus"});
    if (!d.cannonId.empty() && !seen.insert(d.cannonId).second) reader.Fail(r.label(), "aynı cannonId ikinci kez");
    defs.push_back(std::move(d));
  }
  if (defs.empty()) reader.Fail("cannons", "en az bir top olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return FromDefinitions(std::move(defs));
}

std::optional<CannonDatabase> CannonDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors);
}

const CannonDatabase* CannonDatabase::Instance() { return InstalledTable<CannonDatabase>::Current(); }

void CannonDatabase::Install(engine::World& world, CannonDatabase table) {
  InstalledTable<CannonDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
