/*
 * Reads the pirate table's JSON through a TableReader into PirateDefinition records and hands the
 * finished table to InstalledTable, from where Instance gets the current one. Load supplies the
 * file text and a picture check and passes both to Parse. Parse goes through the whole list before
 * it gives up, so one run reports the faults of several records.
 */
#include "game/data/PirateDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"

namespace tdw {

// The pointer aims into `pirates` and stops being valid once that vector is changed or destroyed.
const PirateDefinition* PirateDatabase::GetPirate(std::string_view pirateId) const {
  if (pirateId.empty()) return nullptr;
  for (const auto& p : pirates)
    if (p.pirateId == pirateId) return &p;
  return nullptr;
}

std::optional<PirateDatabase> PirateDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors,
                                                    std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(kFile, errors, std::move(pictureExists));
  // `errors` may already hold faults from elsewhere, so success is judged by growth: 2 before and
  // 2 after passes, 2 and 3 fails.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "pirates");
  if (!list) return std::nullopt;
  PirateDatabase db;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("pirates[{}]", i));
    if (!r.IsObject()) continue;
    PirateDefinition d;
    d.pirateId = r.Id("pirateId");
    d.displayName = r.Text("displayName", true);
    d.nameKey = r.Text("nameKey", false);
    d.icon = r.Picture("icon");
    d.description = r.Text("description", false);
    d.boardingPower = r.Int("boardingPower", PirateDefinition::DefaultBoardingPower, 0);
    r.OnlyMembers({"pirateId", "displayName", "nameKey", "icon", "description", "boardingPower"});
    // Id returns "" for a blank id and has reported it, so blanks stay out of `seen` and are not
    // also reported as repeats.
    if (!d.pirateId.empty() && !seen.insert(d.pirateId).second) reader.Fail(r.label(), "aynı pirateId ikinci kez");
    db.pirates.push_back(std::move(d));
  }
  if (db.pirates.empty()) reader.Fail("pirates", "en az bir korsan olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

std::optional<PirateDatabase> PirateDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors,
               [&world](std::string_view path) { return engine::Resources::Exists(world, path); });
}

const PirateDatabase* PirateDatabase::Instance() { return InstalledTable<PirateDatabase>::Current(); }

void PirateDatabase::Install(engine::World& world, PirateDatabase table) {
  InstalledTable<PirateDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
