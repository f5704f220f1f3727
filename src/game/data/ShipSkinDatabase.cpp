/*
 * Reads the skin catalogue into shared, read-only definitions and gives the name shown for a skin.
 * Two static lists pair JSON member names with fields of ShipSkinDefinition; Parse walks both to
 * fill the pictures and percentages and to build the set of allowed member names. After the
 * records it checks the default skin, and it gives a table only when no fault was added to
 * `errors`.
 */
#include "game/data/ShipSkinDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "game/data/LocalizationManager.h"

namespace tdw {

namespace {

using Def = ShipSkinDefinition;

// The picture members of a record, in the order they are listed.
struct PictureMember {
  const char* name;
  Def::Picture Def::*field;
};
// To add a picture, declare the field in ShipSkinDefinition and add a row here: reading and the
// unknown-member check both use this list.
constexpr PictureMember kPictures[] = {
    {"buttonIcon", &Def::buttonIcon},
    {"previewIcon", &Def::previewIcon},
    {"topRight", &Def::topRight},
    {"topLeft", &Def::topLeft},
    {"bottomRight", &Def::bottomRight},
    {"bottomLeft", &Def::bottomLeft},
    {"damagedTopRight", &Def::damagedTopRight},
    {"damagedTopLeft", &Def::damagedTopLeft},
    {"damagedBottomRight", &Def::damagedBottomRight},
    {"damagedBottomLeft", &Def::damagedBottomLeft},
    {"ghostGlowTopRight", &Def::ghostGlowTopRight},
    {"ghostGlowTopLeft", &Def::ghostGlowTopLeft},
    {"ghostGlowBottomRight", &Def::ghostGlowBottomRight},
    {"ghostGlowBottomLeft", &Def::ghostGlowBottomLeft},
    {"ghostGlowDamagedTopRight", &Def::ghostGlowDamagedTopRight},
    {"ghostGlowDamagedTopLeft", &Def::ghostGlowDamagedTopLeft},
    {"ghostGlowDamagedBottomRight", &Def::ghostGlowDamagedBottomRight},
    {"ghostGlowDamagedBottomLeft", &Def::ghostGlowDamagedBottomLeft},
};

struct PercentMember {
  const char* name;
  // A pointer to member picks the field without an object; `(*d).*m.field` applies it to the
  // record being read.
  float Def::*field;
};
// These are read with fallback 0 and minimum 0, so a negative percentage is a fault.
constexpr PercentMember kPercents[] = {
    {"bonusNpcDamagePercent", &Def::bonusNpcDamagePercent},
    {"bonusPlayerDamagePercent", &Def::bonusPlayerDamagePercent},
    {"bonusDamageReductionPercent", &Def::bonusDamageReductionPercent},
    {"bonusChestRewardPercent", &Def::bonusChestRewardPercent},
    {"bonusBpPercent", &Def::bonusBpPercent},
    {"bonusSpeedPercent", &Def::bonusSpeedPercent},
    {"bonusBoardingPercent", &Def::bonusBoardingPercent},
    {"bonusHarpoonDamagePercent", &Def::bonusHarpoonDamagePercent},
    {"bonusCannonDamagePercent", &Def::bonusCannonDamagePercent},
};

// Numbers returns as many values as the fallback has, or the fallback itself, so four go in and
// v[0] to v[3] exist. [1, 0.5, 0.2] has only three: it is reported and the fallback colour is
// used.
SkinColor ReadColor(TableReader::Record& r, const char* member, SkinColor fallback) {
  auto v = r.Numbers(member, {fallback.r, fallback.g, fallback.b, fallback.a});
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace

std::optional<ShipSkinDatabase> ShipSkinDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors,
                                                        std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(kFile, errors, std::move(pictureExists));
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "skins");
  if (!list) return std::nullopt;
  ShipSkinDatabase db;
  std::set<int> seen;
  std::vector<std::string_view> known = {"skinId", "skinName", "skinCategory", "requiredEliteLevel", "bonusHp",
                                         "hasSparkleEffect", "sparkleColor", "hasGhostEffect", "ghostTint",
                                         "ghostAlphaMin", "ghostAlphaMax", "ghostPulseSeconds", "ghostGlowColor",
                                         "ghostAuraScale"};
  // The names are string literals, so the views in `known` stay valid; the list is built once and
  // serves every record.
  for (const auto& m : kPictures) known.push_back(m.name);
  for (const auto& m : kPercents) known.push_back(m.name);
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("skins[{}]", i));
    if (!r.IsObject()) continue;
    auto d = std::make_shared<ShipSkinDefinition>();
    // Fallback 0 lies below the minimum 1, so a record without a usable id is reported instead of
    // getting a default one; the duplicate check further down skips that 0.
    d->skinId = r.Int("skinId", 0, 1);
    d->skinName = r.Text("skinName", true);
    const std::string category = r.Text("skinCategory", true);
    // A missing category is reported twice: Text reports the absent member and returns "", which
    // then matches neither name. The field keeps its default Elite, but the table is refused.
    if (category == "Elite") d->skinCategory = ShipSkinCategory::Elite;
    else if (category == "Special") d->skinCategory = ShipSkinCategory::Special;
    else reader.Fail(r.label() + ".skinCategory", "\"Elite\" ya da \"Special\" olmalı");
    d->requiredEliteLevel = r.Int("requiredEliteLevel", 1, 1);
    d->bonusHp = r.Int("bonusHp", 0, 0);
    for (const auto& m : kPercents) (*d).*m.field = r.Float(m.name, 0.0f, 0.0f);
    for (const auto& m : kPictures) ((*d).*m.field).path = r.Picture(m.name);
    d->hasSparkleEffect = r.Bool("hasSparkleEffect", false);
    // The record's own initial values serve as fallbacks for the colours and ghost settings, so
    // those defaults live in ShipSkinDefinition alone.
    d->sparkleColor = ReadColor(r, "sparkleColor", d->sparkleColor);
    d->hasGhostEffect = r.Bool("hasGhostEffect", false);
    d->ghostTint = ReadColor(r, "ghostTint", d->ghostTint);
    d->ghostAlphaMin = r.Float("ghostAlphaMin", d->ghostAlphaMin, 0.0f);
    d->ghostAlphaMax = r.Float("ghostAlphaMax", d->ghostAlphaMax, 0.0f);
    d->ghostPulseSeconds = r.Float("ghostPulseSeconds", d->ghostPulseSeconds, 0.0f);
    d->ghostGlowColor = ReadColor(r, "ghostGlowColor", d->ghostGlowColor);
    d->ghostAuraScale = r.Float("ghostAuraScale", d->ghostAuraScale, 0.0f);
    r.OnlyMembers(known);
    if (d->skinId > 0 && !seen.insert(d->skinId).second) reader.Fail(r.label(), "aynı skinId ikinci kez");
    db.skins.Edit().push_back(std::move(d));
  }
  // An empty list fails here too, as no record can set the flag. Skin 1 as Special, or with
  // requiredEliteLevel 2, also leaves it false.
  bool defaultOk = false;
  for (const auto& d : db.skins)
    if (d->skinId == DefaultSkinId)
      defaultOk = d->skinCategory == ShipSkinCategory::Elite && d->requiredEliteLevel == 1;
  if (!defaultOk) reader.Fail("skins", "1 numaralı tasarım elit ve 1. elit seviyeden kullanılabilir olmalı");
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

std::optional<ShipSkinDatabase> ShipSkinDatabase::Load(const engine::World& world, TableErrors& errors) {
  // Parse checks pictures only when given such a function; EnsureShippedTable calls Parse without
  // one, so paths are taken as written there.
  return Parse(engine::Resources::LoadText(world, kFile), errors,
               [&world](std::string_view path) {
                 // Pictures are named without their extension, as the sprite loader takes them.
                 return engine::Resources::Exists(world, path) ||
                        engine::Resources::Exists(world, std::string(path) + ".png");
               });
}

const ShipSkinDatabase* ShipSkinDatabase::Instance() { return InstalledTable<ShipSkinDatabase>::Current(); }

void ShipSkinDatabase::Install(engine::World& world, ShipSkinDatabase table) {
  InstalledTable<ShipSkinDatabase>::Install(world, std::move(table));
}

std::string ShipSkinDatabase::ShownName(const ShipSkinDefinition& def) {
  // For skinId 7 the key is SKIN_NAME_7, so renumbering a skin also means moving its texts.
  return LocalizationManager::Text("SKIN_NAME_" + std::to_string(def.skinId), def.skinName);
}

}  // namespace tdw
