/*
 * Reads the harpoon table and returns it to the caller, refusing it whole when a single record is
 * faulty. Load fetches the text through the world's resources, while Parse checks pictures
 * directly on disk under the source data directory. A repeated id is a fault here, not a warning,
 * so no id stands twice in a returned table.
 */
#include "game/data/HarpoonDatabase.h"

#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw {

std::optional<HarpoonDatabase> HarpoonDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  // Parse receives no world, so the check cannot go through its resources: the pictures must exist
  // as files even when the text is made in code.
  TableReader reader(kFile, errors, [](std::string_view rel) {
    return std::filesystem::exists(engine::SourceDataDir() / std::filesystem::path(rel));
  });
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "harpoons");
  if (!list) return std::nullopt;
  HarpoonDatabase db;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("harpoons[{}]", i));
    if (!r.IsObject()) continue;
    HarpoonDefinition d;
    d.harpoonId = r.Id("harpoonId");
    d.displayName = r.Text("displayName", true);
    d.nameKey = r.Text("nameKey", false);
    // The lowest value is 1, so a harpoon that does no damage is refused; range, cooldown and
    // flight time below must likewise be above zero.
    d.damage = r.Int("damage", d.damage, 1);
    d.range = r.Float("range", d.range, 0.1f);
    d.cooldownSeconds = r.Float("cooldownSeconds", d.cooldownSeconds, 0.1f);
    d.icon = r.Picture("icon");
    d.projectileFrames = r.PictureList("projectileFrames");
    d.projectileAnimFps = r.Float("projectileAnimFps", d.projectileAnimFps, 0);
    d.projectileFlyDuration = r.Float("projectileFlyDuration", d.projectileFlyDuration, 0.05f);
    d.fireSound = r.Text("fireSound", false);
    d.impactSound = r.Text("impactSound", false);
    // Read as an int, so a price from the table is bounded by that type whatever width the field
    // has.
    d.buyPrice = r.Int("buyPrice", static_cast<int>(d.buyPrice), 0);
    d.stackSize = r.Int("stackSize", d.stackSize, 1);
    r.OnlyMembers({"harpoonId", "displayName", "nameKey", "damage", "range", "cooldownSeconds", "icon",
                   "projectileFrames", "projectileAnimFps", "projectileFlyDuration", "fireSound", "impactSound",
                   "buyPrice", "stackSize"});
    // Inventory and save keys are the id as it stands: it must survive the key cleaning.
    if (!d.harpoonId.empty() && d.harpoonId.find_first_of(" \t|;") != std::string::npos)
      reader.Fail(r.label() + ".harpoonId", "boşluk, '|' veya ';' içeremez");
    // Empty ids are left out of the set, so two records without an id are not also reported as
    // repeats.
    if (!d.harpoonId.empty() && !seen.insert(d.harpoonId).second)
      reader.Fail(r.label() + ".harpoonId", "aynı harpoonId ikinci kez");
    db.harpoons.push_back(std::move(d));
  }
  if (db.harpoons.empty()) reader.Fail("harpoons", "en az bir zıpkın olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

std::optional<HarpoonDatabase> HarpoonDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors);
}

}  // namespace tdw
