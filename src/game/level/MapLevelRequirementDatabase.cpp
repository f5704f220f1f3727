/*
 * Reads the map level table from its JSON file, checks it and puts it into the world as a
 * singleton component that answers by map number. Ensure drives the load: Parse turns the text
 * into plain data or a list of faults, and Build creates the object from that data. Lookups go
 * through a hash map derived from the requirements list, so a change to the list needs BuildLookup
 * again.
 */
#include "game/level/MapLevelRequirementDatabase.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/SceneNames.h"

namespace tdw {

void MapLevelRequirementDatabase::Awake() {
  world().SetSingleton<MapLevelRequirementDatabase>(this);
  BuildLookup();
}

void MapLevelRequirementDatabase::BuildLookup() {
  lookup_.emplace();
  for (const auto& e : requirements) (*lookup_)[e.mapNumber] = e.requiredLevel;
}

int MapLevelRequirementDatabase::GetRequiredLevel(int mapNumber) {
  // Builds the map when a query comes before Awake or Build has done so.
  if (!lookup_) BuildLookup();
  auto it = lookup_->find(mapNumber);
  return it == lookup_->end() ? defaultRequiredLevel : it->second;
}

std::optional<MapLevelRequirementDatabase::Data> MapLevelRequirementDatabase::Parse(
    const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // Faults are counted from this point, so the test at the end concerns this parse alone.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  Data data;
  if (auto it = root->find("defaultRequiredLevel"); it != root->end()) {
    // Checked as a 64-bit value before narrowing, so a huge number is refused instead of wrapping
    // into range. 1 to 1000 is accepted.
    if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 1000)
      data.defaultRequiredLevel = it->get<int>();
    else
      reader.Fail("defaultRequiredLevel", "1 veya daha büyük bir tam sayı olmalı");
  }
  if (const util::Json* list = reader.Array(*root, "requirements")) {
    // The loop goes on past a faulty entry so that one run can report the faults of several.
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("requirements[{}]", i));
      if (!r.IsObject()) continue;
      MapLevelEntry e;
      e.mapNumber = r.Int("mapNumber", 0, 1);
      e.requiredLevel = r.Int("requiredLevel", 1, 1);
      r.OnlyMembers({"mapNumber", "requiredLevel"});
      data.requirements.push_back(e);
    }
  }
  // One fault rejects the whole table; a partly read one is never returned.
  if (reader.ErrorCount() != before) return std::nullopt;
  return data;
}

MapLevelRequirementDatabase* MapLevelRequirementDatabase::Build(engine::World& world, const Data& data) {
  engine::World::Scope scope(world);
  auto* table = world.CreateObject(kObjectName)->AddComponent<MapLevelRequirementDatabase>();
  table->defaultRequiredLevel = data.defaultRequiredLevel;
  table->requirements = data.requirements;
  // The requirements are assigned after the component was added, so a lookup made in Awake would
  // lack them.
  table->BuildLookup();
  return table;
}

bool MapLevelRequirementDatabase::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  // A table already present is kept, and the file is not read again.
  if (Instance()) return true;
  TableErrors errors;
  auto data = Parse(engine::Resources::LoadText(world, kFile), errors);
  if (!data) {
    for (const auto& e : errors) engine::Log::Error("[MapLevelRequirementDatabase] {}", e);
    engine::Log::Error("[MapLevelRequirementDatabase] Harita seviye tablosu bozuk; yüklenmedi.");
    return false;
  }
  Build(world, *data);
  return true;
}


}  // namespace tdw
