/*
 * Loads the premium table from a resource into one object per world and finds its entries by id.
 * The text is parsed in full before the object is created, so a table with any error gives no
 * database instead of a partial one.
 */
#include "game/market/PremiumDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace tdw {

// Ids must match exactly, and the first match wins. The pointer leads into the list and holds only
// while that is unchanged.
const PremiumDefinition* PremiumDatabase::Get(std::string_view premiumId) const {
  for (const auto& p : premiums)
    if (p.premiumId == premiumId) return &p;
  return nullptr;
}

std::optional<std::vector<PremiumDefinition>> PremiumDatabase::Parse(const std::optional<std::string>& text,
                                                                     TableErrors& errors) {
  TableReader reader(File, errors);
  // The caller's error list may already hold entries, so only growth during this call counts as
  // failure.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "premiums");
  if (!list) return std::nullopt;
  std::vector<PremiumDefinition> out;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("premiums[{}]", i));
    // Reading goes on after a bad entry, so one load reports the errors of all entries.
    if (!r.IsObject()) continue;
    r.OnlyMembers({"premiumId", "displayName", "days", "icon"});
    PremiumDefinition d;
    d.premiumId = r.Id("premiumId");
    d.displayName = r.Text("displayName", true);
    d.days = r.Int("days", 0, 1);
    d.icon = r.Picture("icon");
    out.push_back(std::move(d));
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return out;
}

PremiumDatabase* PremiumDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<PremiumDatabase>()) return existing;
  TableErrors errors;
  auto list = Parse(engine::Resources::LoadText(world, File), errors);
  // Logged before the null test, since a failed parse is when these messages matter.
  for (const auto& e : errors) engine::Log::Error("[PremiumDatabase] {}", e);
  if (!list) return nullptr;
  auto* db = world.CreateObject("PremiumDatabase")->AddComponent<PremiumDatabase>();
  db->premiums = std::move(*list);
  return db;
}

}  // namespace tdw
