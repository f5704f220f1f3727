/*
 * Turns the ammunition table's JSON text into a vector of records and answers id lookups by
 * walking that vector, with no index beside it. Load fetches the text and passes it to Parse,
 * which reads on past a faulty record and gives a table only if the error count did not move. A
 * finished table is handed to a world by Install, and Instance then reads it from the current
 * world. FromDefinitions skips the checks.
 */
#include "game/data/AmmoDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"

namespace tdw {

// The result points into allAmmos, so it holds only while that vector is left unchanged and the
// table lives. Records with an empty id are passed over, so an empty ammoId gives null even if
// such a record exists.
const AmmoDefinition* AmmoDatabase::GetAmmo(std::string_view ammoId) const {
  for (const auto& a : allAmmos)
    if (!a.ammoId.empty() && a.ammoId == ammoId) return &a;
  return nullptr;
}

AmmoDatabase AmmoDatabase::FromDefinitions(std::vector<AmmoDefinition> definitions) {
  AmmoDatabase db;
  db.allAmmos = std::move(definitions);
  return db;
}

std::optional<AmmoDatabase> AmmoDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // The count may not start at zero, since the caller owns the error list; the last check compares
  // against this value and not against zero.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "ammos");
  if (!list) return std::nullopt;
  AmmoDatabase db;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("ammos[{}]", i));
    if (!r.IsObject()) continue;
    AmmoDefinition d;
    d.ammoId = r.Id("ammoId");
    d.displayName = r.Text("displayName", true);
    d.nameKey = r.Text("nameKey", false);
    // The field's own initial value goes in as the fallback, so a record without this member keeps
    // the 20 set in the header; the last argument is the lowest value accepted.
    d.damagePerCannon = r.Int("damagePerCannon", d.damagePerCannon, 0);
    d.npcDamageMultiplier = r.Float("npcDamageMultiplier", d.npcDamageMultiplier, 0);
    d.playerDamageMultiplier = r.Float("playerDamageMultiplier", d.playerDamageMultiplier, 0);
    d.elitePointMultiplier = r.Float("elitePointMultiplier", d.elitePointMultiplier, 0);
    d.experienceMultiplier = r.Float("experienceMultiplier", d.experienceMultiplier, 0);
    d.isHollowAmmo = r.Bool("isHollowAmmo", false);
    d.isHealAmmo = r.Bool("isHealAmmo", false);
    d.healPerCannon = r.Int("healPerCannon", d.healPerCannon, 0);
    d.maxHealPerSalvo = r.Int("maxHealPerSalvo", d.maxHealPerSalvo, 0);
    d.icon = r.Text("icon", false);
    d.projectileFrames = r.TextList("projectileFrames");
    d.projectileAnimFps = r.Float("projectileAnimFps", d.projectileAnimFps, 0);
    d.projectileScale = r.Float("projectileScale", d.projectileScale, 0);
    d.projectileSpriteAngle = r.Float("projectileSpriteAngle", d.projectileSpriteAngle, -360);
    d.singleStreamBroadside = r.Bool("singleStreamBroadside", false);
    d.iceTrail = r.Bool("iceTrail", false);
    d.hideProjectileSprite = r.Bool("hideProjectileSprite", false);
    d.overrideArcHeight = r.Bool("overrideArcHeight", false);
    d.arcHeightOverride = r.Float("arcHeightOverride", d.arcHeightOverride, 0);
    d.useFixedVariantPerShot = r.Bool("useFixedVariantPerShot", false);
    d.customFireSound = r.Text("customFireSound", false);
    d.hitSound = r.Text("hitSound", false);
    d.hitEffectFrames = r.TextList("hitEffectFrames");
    d.hitEffectFps = r.Float("hitEffectFps", d.hitEffectFps, 0);
    d.hitEffectScale = r.Float("hitEffectScale", d.hitEffectScale, 0);
    r.OnlyMembers({"ammoId", "displayName", "nameKey", "damagePerCannon", "npcDamageMultiplier",
                   "playerDamageMultiplier", "elitePointMultiplier", "experienceMultiplier", "isHollowAmmo",
                   "isHealAmmo", "healPerCannon", "maxHealPerSalvo", "icon", "projectileFrames", "projectileAnimFps",
                   "projectileScale", "projectileSpriteAngle", "singleStreamBroadside", "iceTrail",
                   "hideProjectileSprite", "overrideArcHeight", "arcHeightOverride", "useFixedVariantPerShot",
                   "customFireSound", "hitSound", "hitEffectFrames", "hitEffectFps", "hitEffectScale"});
    // Lookups answer with the first record of an id; a later one is never found.
    if (!d.ammoId.empty() && !seen.insert(d.ammoId).second)
      db.warnings.push_back(fmt::format("{}: {}: aynı ammoId ikinci kez; ilk kayıt kullanılır", kFile, r.label()));
    // A repeat is stored too: with one id at entries 0 and 2, the warning names ammos[2] and
    // GetAmmo stops at entry 0.
    db.allAmmos.push_back(std::move(d));
  }
  // Reached also when the array had entries but none was an object; the fault raised here makes
  // the next check refuse the table.
  if (db.allAmmos.empty()) reader.Fail("ammos", "en az bir mermi olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

std::optional<AmmoDatabase> AmmoDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors);
}

const AmmoDatabase* AmmoDatabase::Instance() { return InstalledTable<AmmoDatabase>::Current(); }

void AmmoDatabase::Install(engine::World& world, AmmoDatabase table) {
  InstalledTable<AmmoDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
