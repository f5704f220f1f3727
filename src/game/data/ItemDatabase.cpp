/*
 * Reads item definitions from JSON, merges them into one table with an index by id, and answers
 * lookups by id. Load parses the main list first and then each file of the extra folder, both
 * through ParseList, and passes the results to Build, which decides which definition an id leads
 * to. Faults are collected in one shared error list so that a single run reports as many as
 * possible, and one fault in one file is enough for no table to be returned. EnsureItemTable is
 * the entry that loads, installs and logs.
 */
#include "game/data/ItemDatabase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "util/Text.h"

namespace tdw {

// The result is a reference, so the empty case needs a string that outlives the call; hence the
// static one. The reference to a real icon is good only as long as the definition itself.
const std::string& UsableItemDefinition::GetMainIcon() const {
  static const std::string kNone;
  if (!icon.empty()) return icon;
  return iconFrames.empty() ? kNone : iconFrames.front();
}

// The map gives a position in `items`, not a pointer, so the table can be moved or copied without
// breaking its index. Reordering or erasing in `items` after Build would make the positions wrong.
// The returned pointer lasts until `items` reallocates or the table is replaced.
const UsableItemDefinition* ItemDatabase::GetItem(std::string_view itemId) const {
  if (itemId.empty() || util::IsNullOrWhiteSpace(itemId)) return nullptr;
  auto it = itemMap_.find(itemId);
  return it == itemMap_.end() ? nullptr : &items[it->second];
}

// Goes by the id alone; the isTortugaLight flag of a definition has no influence here.
bool ItemDatabase::IsDisabled(std::string_view itemId) { return !itemId.empty() && itemId == TortugaLightId; }

// For scene ids A, B, A the map holds A at 2 and B at 1, while `items` keeps all three. Extras B
// and C then give one addition: B is dropped, C is appended at position 3. Among extras that share
// an id the first one wins, the reverse of the scene rule, because the id is already in the map
// when the second comes.
ItemDatabase ItemDatabase::Build(std::vector<UsableItemDefinition> scene, std::vector<UsableItemDefinition> extras) {
  ItemDatabase db;
  db.items = std::move(scene);
  for (size_t i = 0; i < db.items.size(); ++i)
    if (!util::IsNullOrWhiteSpace(db.items[i].itemId)) db.itemMap_[db.items[i].itemId] = i;
  for (auto& extra : extras) {
    if (util::IsNullOrWhiteSpace(extra.itemId) || db.itemMap_.count(extra.itemId)) continue;
    // The position is taken before the push, when the size is still the index the new element will
    // get. The id must also be read before the move below, which may leave it empty.
    db.itemMap_[extra.itemId] = db.items.size();
    db.items.push_back(std::move(extra));
  }
  return db;
}

namespace {

// Reads the members of one record and remembers their names, so that any other member of
// the record is reported as unknown.
class ItemRecord {
 public:
  // Keeps a reference to the record, which has to outlive this object.
  explicit ItemRecord(TableReader::Record& r) : r_(r) {}
  // The comma operator notes the name first and then returns the value read, so a member counts as
  // known even when it is absent or its value is faulty. The readers below work the same way.
  std::string Text(std::string_view m) { return Seen(m), r_.Text(m, false); }
  std::string Picture(std::string_view m) { return Seen(m), r_.Picture(m); }
  std::vector<std::string> Pictures(std::string_view m) { return Seen(m), r_.PictureList(m); }
  bool Bool(std::string_view m, bool d) { return Seen(m), r_.Bool(m, d); }
  int Int(std::string_view m, int d, int min) { return Seen(m), r_.Int(m, d, min); }
  // The default lower limit of -1e9 leaves room for negative values such as offsets; callers that
  // need a limit of zero pass it themselves.
  float Float(std::string_view m, float d, float min = -1e9f) { return Seen(m), r_.Float(m, d, min); }
  // The two defaults also set how many numbers are expected, and the indexing relies on getting
  // that many back. Color does the same with four.
  engine::Vec2 Vec(std::string_view m, engine::Vec2 d) {
    Seen(m);
    auto v = r_.Numbers(m, {d.x, d.y});
    return {v[0], v[1]};
  }
  ItemColor Color(std::string_view m, ItemColor d) {
    Seen(m);
    auto v = r_.Numbers(m, {d.r, d.g, d.b, d.a});
    return {v[0], v[1], v[2], v[3]};
  }
  // Has to come after the last read: a member that is read later would not be in the list yet and
  // would be reported as unknown.
  void Finish() { r_.OnlyMembers(known_); }

 private:
  // Stores views, not copies, so the names passed in must live until Finish; ReadItem passes
  // string literals.
  void Seen(std::string_view m) { known_.push_back(m); }
  TableReader::Record& r_;
  std::vector<std::string_view> known_;
};

// Each read passes the field's current value as its default, so the defaults stand in one place,
// the struct: a record without "healAmount" keeps 25000. A field added to the struct needs a line
// here too, or a file that uses it fails as having an unknown member. Calls that pass 0 as the
// last argument set a lower limit of zero, for example for damage, healAmount and the speed and
// slow multipliers.
UsableItemDefinition ReadItem(TableReader::Record& record) {
  ItemRecord r(record);
  UsableItemDefinition d;
  d.itemId = r.Text("itemId");
  d.displayName = r.Text("displayName");
  d.nameKey = r.Text("nameKey");
  d.icon = r.Picture("icon");
  d.iconFrames = r.Pictures("iconFrames");
  d.iconFrameRate = r.Float("iconFrameRate", d.iconFrameRate);
  d.speedMultiplier = r.Float("speedMultiplier", d.speedMultiplier, 0);
  d.durationSeconds = r.Float("durationSeconds", d.durationSeconds);
  d.cooldownSeconds = r.Float("cooldownSeconds", d.cooldownSeconds);
  d.isToggleBuffItem = r.Bool("isToggleBuffItem", d.isToggleBuffItem);
  d.isPowderBuff = r.Bool("isPowderBuff", d.isPowderBuff);
  d.isShieldBuff = r.Bool("isShieldBuff", d.isShieldBuff);
  d.showInBuffPanel = r.Bool("showInBuffPanel", d.showInBuffPanel);
  d.isTortugaLight = r.Bool("isTortugaLight", d.isTortugaLight);
  d.isRangeScoutItem = r.Bool("isRangeScoutItem", d.isRangeScoutItem);
  d.isEventPuzzlePiece = r.Bool("isEventPuzzlePiece", d.isEventPuzzlePiece);
  d.isCandleItem = r.Bool("isCandleItem", d.isCandleItem);
  d.candlePrefab = r.Text("candlePrefab");
  d.isSnowmanItem = r.Bool("isSnowmanItem", d.isSnowmanItem);
  d.snowmanFrames = r.Pictures("snowmanFrames");
  d.snowmanXpPercent = r.Float("snowmanXpPercent", d.snowmanXpPercent);
  d.snowmanFollowDistance = r.Float("snowmanFollowDistance", d.snowmanFollowDistance);
  d.snowmanScale = r.Float("snowmanScale", d.snowmanScale);
  d.snowmanOffset = r.Vec("snowmanOffset", d.snowmanOffset);
  d.snowmanBobAmount = r.Float("snowmanBobAmount", d.snowmanBobAmount);
  d.isWinterLightItem = r.Bool("isWinterLightItem", d.isWinterLightItem);
  d.winterLightEliteBonusPercent = r.Float("winterLightEliteBonusPercent", d.winterLightEliteBonusPercent);
  d.isBloodlustItem = r.Bool("isBloodlustItem", d.isBloodlustItem);
  d.bloodlustEffectScale = r.Float("bloodlustEffectScale", d.bloodlustEffectScale);
  d.bloodlustEffectOffset = r.Vec("bloodlustEffectOffset", d.bloodlustEffectOffset);
  d.bloodlustTrailSpacing = r.Float("bloodlustTrailSpacing", d.bloodlustTrailSpacing);
  d.bloodlustTrailLifetime = r.Float("bloodlustTrailLifetime", d.bloodlustTrailLifetime);
  d.bloodlustEffectMaterial = r.Text("bloodlustEffectMaterial");
  d.bloodlustScaleJitter = r.Float("bloodlustScaleJitter", d.bloodlustScaleJitter);
  d.bloodlustPositionJitter = r.Float("bloodlustPositionJitter", d.bloodlustPositionJitter);
  d.bloodlustGrowOverLife = r.Float("bloodlustGrowOverLife", d.bloodlustGrowOverLife);
  d.bloodlustEffectColor = r.Color("bloodlustEffectColor", d.bloodlustEffectColor);
  d.isTeleportBook = r.Bool("isTeleportBook", d.isTeleportBook);
  d.teleportEffectScale = r.Float("teleportEffectScale", d.teleportEffectScale);
  d.teleportEffectOffset = r.Vec("teleportEffectOffset", d.teleportEffectOffset);
  d.teleportEffectColor = r.Color("teleportEffectColor", d.teleportEffectColor);
  d.teleportEffectMaterial = r.Text("teleportEffectMaterial");
  d.isHealItem = r.Bool("isHealItem", d.isHealItem);
  d.healAmount = r.Int("healAmount", d.healAmount, 0);
  d.healCooldown = r.Float("healCooldown", d.healCooldown);
  d.isTeleportTalisman = r.Bool("isTeleportTalisman", d.isTeleportTalisman);
  d.talismanTargetMapNumber = r.Int("talismanTargetMapNumber", d.talismanTargetMapNumber, 0);
  d.talismanTargetMapLayer = r.Int("talismanTargetMapLayer", d.talismanTargetMapLayer, 0);
  d.isProjectileItem = r.Bool("isProjectileItem", d.isProjectileItem);
  d.slowMultiplier = r.Float("slowMultiplier", d.slowMultiplier, 0);
  d.slowDuration = r.Float("slowDuration", d.slowDuration);
  d.maxRange = r.Float("maxRange", d.maxRange);
  d.damage = r.Int("damage", d.damage, 0);
  d.projectileFlyDuration = r.Float("projectileFlyDuration", d.projectileFlyDuration);
  d.projectileFrames = r.Pictures("projectileFrames");
  d.projectileAnimFps = r.Float("projectileAnimFps", d.projectileAnimFps);
  d.hitEffectFrames = r.Pictures("hitEffectFrames");
  d.hitEffectAnimFps = r.Float("hitEffectAnimFps", d.hitEffectAnimFps);
  d.isSmokeBomb = r.Bool("isSmokeBomb", d.isSmokeBomb);
  d.smokeDuration = r.Float("smokeDuration", d.smokeDuration);
  d.smokeBuffIcon = r.Picture("smokeBuffIcon");
  d.smokeEffectScale = r.Float("smokeEffectScale", d.smokeEffectScale);
  d.smokeProjectileScale = r.Float("smokeProjectileScale", d.smokeProjectileScale);
  d.smokeEffectOffset = r.Vec("smokeEffectOffset", d.smokeEffectOffset);
  d.smokeEffectColor = r.Color("smokeEffectColor", d.smokeEffectColor);
  d.smokeEffectMaterial = r.Text("smokeEffectMaterial");
  d.smokeTrailSprite = r.Picture("smokeTrailSprite");
  d.smokeTrailColor = r.Color("smokeTrailColor", d.smokeTrailColor);
  d.smokeTrailStartWidth = r.Float("smokeTrailStartWidth", d.smokeTrailStartWidth);
  d.smokeTrailEndWidth = r.Float("smokeTrailEndWidth", d.smokeTrailEndWidth);
  d.smokeTrailTime = r.Float("smokeTrailTime", d.smokeTrailTime);
  d.smokeTrailMinVertexDistance = r.Float("smokeTrailMinVertexDistance", d.smokeTrailMinVertexDistance);
  d.tipGlowSprite = r.Picture("tipGlowSprite");
  d.tipGlowColor = r.Color("tipGlowColor", d.tipGlowColor);
  d.tipGlowScale = r.Float("tipGlowScale", d.tipGlowScale);
  d.smokeStreakLook = r.Bool("smokeStreakLook", d.smokeStreakLook);
  d.customFireSound = r.Text("customFireSound");
  r.Finish();
  return d;
}

}  // namespace

// With allowSingle, a root object without an "items" member is itself read as one definition; with
// such a member it is read as a list. Without allowSingle the list is required. A broken record
// does not end the loop, so later records are checked too, and the error count decides at the end
// whether the result is handed out.
std::optional<std::vector<UsableItemDefinition>> ItemDatabase::ParseList(
    std::string_view file, const std::optional<std::string>& text, TableErrors& errors,
    std::function<bool(std::string_view)> pictureExists, bool allowSingle) {
  TableReader reader(file, errors, std::move(pictureExists));
  // Only an increase over this count matters, so faults already reported by others do not make
  // this file fail.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  // Faults name the record by its place and, where it has one, its id.
  auto labelled = [](std::string label, const util::Json& obj) {
    // The label is built before the record is checked, so the entry may be something other than an
    // object and the id something other than a string; both are tested first. The second entry
    // with id "rum" is labelled "items[1] (rum)".
    if (const util::Json* id = obj.is_object() ? util::FindMember(obj, "itemId") : nullptr; id && id->is_string())
      label += fmt::format(" ({})", id->get<std::string>());
    return label;
  };
  std::vector<UsableItemDefinition> defs;
  if (allowSingle && !util::FindMember(*root, "items")) {
    TableReader::Record r(reader, *root, labelled("item", *root));
    defs.push_back(ReadItem(r));
  } else {
    const util::Json* list = reader.Array(*root, "items");
    if (!list) return std::nullopt;
    for (size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].is_null()) continue;  // an empty slot of the list
      TableReader::Record r(reader, (*list)[i], labelled(fmt::format("items[{}]", i), (*list)[i]));
      if (!r.IsObject()) continue;
      defs.push_back(ReadItem(r));
    }
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return defs;
}

// A failed main list does not stop the extra files from being read, so their faults show up in the
// same run. A faulty extra file makes the whole load fail, even when the main list is good.
std::optional<ItemDatabase> ItemDatabase::Load(const engine::World& world, TableErrors& errors) {
  // Captures the world by reference, which is enough because the check is used only during this
  // call.
  auto exists = [&world](std::string_view path) { return engine::Resources::Exists(world, path); };
  const size_t before = errors.size();
  auto scene = ParseList(kFile, engine::Resources::LoadText(world, kFile), errors, exists);
  std::vector<UsableItemDefinition> extras;
  for (const std::string& rel : engine::Resources::ListFolder(world, kExtraFolder, ".json")) {
    auto defs = ParseList(rel, engine::Resources::LoadText(world, rel), errors, exists, true);
    if (defs) extras.insert(extras.end(), std::make_move_iterator(defs->begin()), std::make_move_iterator(defs->end()));
  }
  // Compares with the count at entry, so the caller may pass a list that already holds errors from
  // other tables.
  if (!scene || errors.size() != before) return std::nullopt;
  return Build(std::move(*scene), std::move(extras));
}

const ItemDatabase* ItemDatabase::Instance() { return InstalledTable<ItemDatabase>::Current(); }

void ItemDatabase::Install(engine::World& world, ItemDatabase table) {
  InstalledTable<ItemDatabase>::Install(world, std::move(table));
}

// An installed table is left as it is and nothing is read from disk, so repeated calls cost little
// and a table installed beforehand stays.
bool EnsureItemTable(engine::World& world) {
  if (InstalledTable<ItemDatabase>::IsInstalled(world)) return true;
  engine::World::Scope scope(world);
  TableErrors errors;
  if (auto table = ItemDatabase::Load(world, errors)) ItemDatabase::Install(world, std::move(*table));
  for (const auto& e : errors) engine::Log::Error("[ItemDatabase] {}", e);
  if (!errors.empty()) engine::Log::Error("[ItemDatabase] Eşya tablosu bozuk, {} hata; tablo yüklenmedi.", errors.size());
  return errors.empty();
}


}  // namespace tdw
