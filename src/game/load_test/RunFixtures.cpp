/*
 * Turns JSON text into a name table, keeps it installed for a world and answers lookups from it.
 * Ensure loads the text and Parse returns either a complete table or nothing, so a table with
 * faulty rows is not installed in part; Instance and Resolve then serve the installed one.
 */
#include "game/load_test/RunFixtures.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"

namespace tdw {

std::string RunFixtures::Resolve(std::string_view name) const {
  auto it = entries.find(name);
  return it == entries.end() ? std::string(name) : it->second;
}

std::optional<RunFixtures> RunFixtures::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // The caller's list may already hold errors, so only those added from here on reject the table.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "fixtures");
  if (!list) return std::nullopt;
  RunFixtures table;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("fixtures[{}]", i));
    if (!r.IsObject()) continue;
    std::string name = r.Id("name");
    std::string entry = r.Text("entry", true);
    r.OnlyMembers({"name", "entry"});
    if (name.empty()) continue;
    // A faulty row does not end the loop, so one pass collects the faults of the later rows too.
    if (entry.empty()) reader.Fail(r.label(), "entry boş olamaz");
    else if (!table.entries.emplace(name, entry).second) reader.Fail(r.label(), "aynı name ikinci kez");
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return table;
}

const RunFixtures* RunFixtures::Instance() { return InstalledTable<RunFixtures>::Current(); }

bool RunFixtures::Ensure(engine::World& world) {
  if (InstalledTable<RunFixtures>::IsInstalled(world)) return true;
  engine::World::Scope scope(world);
  TableErrors errors;
  if (auto table = Parse(engine::Resources::LoadText(world, kFile), errors))
    InstalledTable<RunFixtures>::Install(world, std::move(*table));
  for (const auto& e : errors) engine::Log::Error("[LoadTest] {}", e);
  return errors.empty();
}

}  // namespace tdw
