/*
 * Turns the bonus-map JSON into a table, and hands it out only when reading it added no fault to
 * the shared error list. EnsureBonusMapTable first ensures the tables that the names are checked
 * against, then Load wraps those tables in look-up functions and passes them with the file's text
 * to Parse. Parse reads the root's values and sends each map through ReadMap, which uses ReadWave
 * and ReadPrize for its lists. The readers go on after a fault, so one start can report many of
 * them, and Parse compares the maps with each other last.
 */
#include "game/bonus_maps/BonusMapDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/npc/NpcShipKinds.h"
#include "util/Json.h"

namespace tdw {

namespace {

using Record = TableReader::Record;
using Json = util::Json;

// The position here is cast to PrizeType, so the order must match the enum's values: "SpecialSkin"
// at index 2 becomes SpecialSkin = 2.
constexpr std::string_view kPrizeTypes[] = {"HullHp", "Damage", "SpecialSkin", "CrystalBlessing"};

// The array member of a record, or null: a missing member is an empty list, anything but an
// array is reported.
const Json* ListOf(TableReader& reader, const Json& obj, const std::string& label, std::string_view member) {
  // Callers may pass an array element that is no object, so the member is looked up only after
  // that test.
  const Json* a = obj.is_object() ? util::FindMember(obj, member) : nullptr;
  if (!a) return nullptr;
  if (!a->is_array()) {
    reader.Fail(fmt::format("{}.{}", label, member), "dizi olmalı");
    return nullptr;
  }
  return a;
}

void Check(TableReader& reader, const std::function<bool(std::string_view)>& exists, const std::string& where,
           const std::string& id, std::string_view what) {
  // Calling an empty std::function throws, so a check that was not set is passed over. An empty id
  // is not reported here either; callers that forbid one test for it themselves.
  if (!id.empty() && exists && !exists(id)) reader.Fail(where, fmt::format("{} yok: {}", what, id));
}

BonusMapDatabase::Prize ReadPrize(TableReader& reader, const Json& obj, const std::string& label) {
  Record r(reader, obj, label);
  r.OnlyMembers({"type", "chancePercent", "value", "days", "skinId"});
  BonusMapDatabase::Prize p;
  const std::string type = r.Text("type", true);
  // An unknown type leaves p.type at its default HullHp, which looks like a real choice; this flag
  // tells the two apart.
  bool known = false;
  for (size_t i = 0; i < std::size(kPrizeTypes); ++i)
    if (type == kPrizeTypes[i]) {
      p.type = static_cast<BonusMapDatabase::PrizeType>(i);
      known = true;
    }
  // The guards keep this message for a type that was really written, not for a prize that is no
  // object or whose type is empty.
  if (!known && r.IsObject() && !type.empty())
    reader.Fail(label + ".type", fmt::format("bilinmeyen ödül türü: {} (HullHp, Damage, SpecialSkin, CrystalBlessing)", type));
  p.chancePercent = r.Float("chancePercent", p.chancePercent, 0);
  p.value = r.Float("value", p.value, 0);
  p.days = r.Int("days", p.days, 0);
  p.skinId = r.Int("skinId", p.skinId, 0);
  // Only this prize type needs a skin: skinId stays valid at 0 for the other three.
  if (p.type == BonusMapDatabase::PrizeType::SpecialSkin && p.skinId < 1)
    reader.Fail(label + ".skinId", "özel tasarım ödülü bir tasarım numarası ister");
  return p;
}

// A wave without ships is returned as it is: whether that is a fault depends on the map's
// defaultNpcs, which ReadMap tests.
BonusMapDatabase::Wave ReadWave(TableReader& reader, const Json& obj, const std::string& label,
                                const BonusMapDatabase::Checks& checks) {
  Record r(reader, obj, label);
  r.OnlyMembers({"npcs", "randomNpcCount", "reward"});
  BonusMapDatabase::Wave wave;
  wave.randomNpcCount = r.Int("randomNpcCount", wave.randomNpcCount, 1);
  if (const Json* npcs = ListOf(reader, obj, label, "npcs"))
    for (size_t i = 0; i < npcs->size(); ++i) {
      const std::string where = fmt::format("{}.npcs[{}]", label, i);
      Record n(reader, (*npcs)[i], where);
      n.OnlyMembers({"prefab", "count"});
      BonusMapDatabase::WaveNpc npc;
      npc.prefab = n.Text("prefab", true);
      npc.count = n.Int("count", npc.count, 1);
      if (n.IsObject() && npc.prefab.empty()) reader.Fail(where + ".prefab", "boş olamaz");
      Check(reader, checks.shipExists, where + ".prefab", npc.prefab, "bilgisayar gemisi");
      wave.npcs.push_back(std::move(npc));
    }
  // The reward is optional; without it the wave keeps a WaveReward of zeros, which pays nothing.
  if (const Json* reward = obj.is_object() ? util::FindMember(obj, "reward") : nullptr) {
    const std::string where = label + ".reward";
    Record w(reader, *reward, where);
    w.OnlyMembers({"pearls", "gold", "powder", "shield", "corsairHarpoon", "xp", "elitePoints", "extras"});
    BonusMapDatabase::WaveReward& out = wave.reward;
    out.pearls = w.Long("pearls", 0);
    out.gold = w.Long("gold", 0);
    out.powder = w.Int("powder", 0, 0);
    out.shield = w.Int("shield", 0, 0);
    out.corsairHarpoon = w.Int("corsairHarpoon", 0, 0);
    out.xp = w.Int("xp", 0, 0);
    out.elitePoints = w.Int("elitePoints", 0, 0);
    if (out.pearls < 0) reader.Fail(where + ".pearls", "eksi olamaz");
    if (out.gold < 0) reader.Fail(where + ".gold", "eksi olamaz");
    if (const Json* extras = ListOf(reader, *reward, where, "extras"))
      for (size_t i = 0; i < extras->size(); ++i) {
        const std::string at = fmt::format("{}.extras[{}]", where, i);
        Record e(reader, (*extras)[i], at);
        e.OnlyMembers({"id", "amount"});
        BonusMapDatabase::ExtraReward extra;
        extra.id = e.Id("id");
        extra.amount = e.Int("amount", 0, 1);
        Check(reader, checks.rewardExists, at + ".id", extra.id, "gülle, zıpkın veya eşya");
        out.extras.push_back(std::move(extra));
      }
  }
  return wave;
}

// Faults are reported and reading goes on, so the returned map may be half filled. It is fit for
// use only if the error list did not grow, which Parse tests at its end.
BonusMapDatabase::MapDef ReadMap(TableReader& reader, const Json& obj, size_t index,
                                 const BonusMapDatabase::Checks& checks) {
  Record r(reader, obj, fmt::format("maps[{}]", index));
  r.OnlyMembers({"id", "displayName", "mapNumber", "pieceItemId", "mapItemId", "piecesRequired", "mapIcon",
                 "pieceIcon", "hullIcon", "defaultNpcs", "waves", "prizes", "ignoreDailyLimit", "allColorBuffDays",
                 "designSkinIds", "designChancePercent"});
  BonusMapDatabase::MapDef def;
  def.id = r.Id("id");
  const std::string& label = r.label();
  def.displayName = r.Text("displayName", true);
  def.mapNumber = r.Int("mapNumber", def.mapNumber, 0);
  if (r.IsObject() && !BonusMapDatabase::IsBonusMapNumber(def.mapNumber))
    reader.Fail(label + ".mapNumber", fmt::format("21 ile 24 arasında olmalı, {} yazılmış", def.mapNumber));
  def.mapItemId = r.Text("mapItemId", true);
  def.pieceItemId = r.Text("pieceItemId", true);
  for (const auto* member : {"mapItemId", "pieceItemId"}) {
    const std::string& id = std::string_view(member) == "mapItemId" ? def.mapItemId : def.pieceItemId;
    // The empty-text fault is raised only for a member that is written in the file; without the
    // look-up, an absent one would get this message too.
    if (r.IsObject() && util::FindMember(obj, member) && id.empty())
      reader.Fail(fmt::format("{}.{}", label, member), "boş olamaz");
    Check(reader, checks.itemExists, fmt::format("{}.{}", label, member), id, "eşya tablosunda");
  }
  // Item look-ups tell a whole map from a piece by which of the two members matches; one id in
  // both would answer to both.
  if (!def.mapItemId.empty() && def.mapItemId == def.pieceItemId)
    reader.Fail(label + ".pieceItemId", "harita eşyasıyla aynı olamaz");
  def.piecesRequired = r.Int("piecesRequired", def.piecesRequired, 0);
  def.mapIcon = r.Picture("mapIcon");
  def.pieceIcon = r.Picture("pieceIcon");
  def.hullIcon = r.Picture("hullIcon");
  // Must be read before the waves, because their check for missing ships asks whether this list is
  // empty.
  def.defaultNpcs = r.TextList("defaultNpcs");
  for (size_t i = 0; i < def.defaultNpcs.size(); ++i)
    Check(reader, checks.shipExists, fmt::format("{}.defaultNpcs[{}]", label, i), def.defaultNpcs[i],
          "bilgisayar gemisi");
  def.ignoreDailyLimit = r.Bool("ignoreDailyLimit", false);
  def.allColorBuffDays = r.Int("allColorBuffDays", 0, 0);
  def.designChancePercent = r.Float("designChancePercent", def.designChancePercent, 0);
  if (const Json* skins = ListOf(reader, obj, label, "designSkinIds"))
    for (size_t i = 0; i < skins->size(); ++i) {
      const Json& v = (*skins)[i];
      // The kind is tested first so that get is not called on a text or a fraction. Reading 64
      // bits lets 3000000000 be compared with INT32_MAX and refused, where a direct read as int
      // would narrow it.
      if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > INT32_MAX)
        reader.Fail(fmt::format("{}.designSkinIds[{}]", label, i), "pozitif bir tam sayı olmalı");
      else
        def.designSkinIds.push_back(v.get<int>());
    }
  if (const Json* waves = ListOf(reader, obj, label, "waves"))
    for (size_t i = 0; i < waves->size(); ++i) {
      BonusMapDatabase::Wave wave = ReadWave(reader, (*waves)[i], fmt::format("{}.waves[{}]", label, i), checks);
      // A wave draws its ships from the map's list when it names none: one of the two is needed.
      if (wave.npcs.empty() && def.defaultNpcs.empty() && (*waves)[i].is_object())
        reader.Fail(fmt::format("{}.waves[{}].npcs", label, i), "dalgada gemi yok ve haritanın defaultNpcs listesi boş");
      def.waves.push_back(std::move(wave));
    }
  if (const Json* prizes = ListOf(reader, obj, label, "prizes"))
    for (size_t i = 0; i < prizes->size(); ++i)
      def.prizes.push_back(ReadPrize(reader, (*prizes)[i], fmt::format("{}.prizes[{}]", label, i)));
  return def;
}

}  // namespace

int BonusMapDatabase::IndexOfMapNumber(int mapNumber) const {
  for (int i = 0; i < Count(); ++i)
    if (maps[static_cast<size_t>(i)].mapNumber == mapNumber) return i;
  return -1;
}

std::optional<BonusMapDatabase> BonusMapDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors,
                                                        const Checks& checks) {
  TableReader reader(kFile, errors, checks.pictureExists);
  // The caller's list may already hold faults from elsewhere, so success is measured by growth: 2
  // before and 2 after gives a table, 2 before and 3 after gives none.
  const size_t before = errors.size();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  BonusMapDatabase db;
  Record r(reader, *root, "kök");
  r.OnlyMembers({"maps", "spawnRadiusMin", "spawnRadiusMax", "firstWaveDelay", "betweenWavesDelay", "npcChaseSpeed",
                 "npcAttackRange", "returnAfterCompleteSeconds", "dailyRunLimit", "damageIcon"});
  db.spawnRadiusMin = r.Float("spawnRadiusMin", db.spawnRadiusMin, 0);
  db.spawnRadiusMax = r.Float("spawnRadiusMax", db.spawnRadiusMax, 0);
  // Equal radii are accepted, which puts both bounds at a single distance.
  if (db.spawnRadiusMax < db.spawnRadiusMin) reader.Fail("kök.spawnRadiusMax", "spawnRadiusMin'den küçük olamaz");
  db.firstWaveDelay = r.Float("firstWaveDelay", db.firstWaveDelay, 0);
  db.betweenWavesDelay = r.Float("betweenWavesDelay", db.betweenWavesDelay, 0);
  db.npcChaseSpeed = r.Float("npcChaseSpeed", db.npcChaseSpeed, 0);
  db.npcAttackRange = r.Float("npcAttackRange", db.npcAttackRange, 0);
  db.returnAfterCompleteSeconds = r.Float("returnAfterCompleteSeconds", db.returnAfterCompleteSeconds, 0);
  db.dailyRunLimit = r.Int("dailyRunLimit", db.dailyRunLimit, 0);
  db.damageIcon = r.Picture("damageIcon");
  if (const Json* list = reader.Array(*root, "maps")) {
    // Surplus maps are reported but still read below, so their own faults appear in the same run.
    if (list->size() > static_cast<size_t>(MaxMaps))
      reader.Fail("maps", fmt::format("en fazla {} harita olabilir, {} yazılmış", MaxMaps, list->size()));
    for (size_t i = 0; i < list->size(); ++i) db.maps.push_back(ReadMap(reader, (*list)[i], i, checks));
  }
  // Look-ups answer the first match: a repeated id, item or map number would hide a map.
  std::set<std::string> ids, items;
  std::set<int> numbers;
  for (size_t i = 0; i < db.maps.size(); ++i) {
    const MapDef& m = db.maps[i];
    // The index is part of the label because a repeated or empty id alone would not show which map
    // is meant.
    const std::string where = fmt::format("maps[{}] ({})", i, m.id);
    // insert gives second = false for a value already in the set. Empty ids are left out, so two
    // maps without an id are not also reported as repeats of each other.
    if (!m.id.empty() && !ids.insert(m.id).second) reader.Fail(where + ".id", "tekrar ediyor");
    if (!numbers.insert(m.mapNumber).second) reader.Fail(where + ".mapNumber", "başka bir haritada da var");
    // Both roles share one set, so an item that is the whole map of one entry and the piece of
    // another is refused as well.
    for (const std::string* item : {&m.mapItemId, &m.pieceItemId})
      if (!item->empty() && !items.insert(*item).second)
        reader.Fail(where, fmt::format("eşya başka bir haritada da kullanılıyor: {}", *item));
  }
  if (errors.size() != before) return std::nullopt;
  return db;
}

std::optional<BonusMapDatabase> BonusMapDatabase::Load(const engine::World& world, TableErrors& errors,
                                                       bool* missing) {
  // Absence is told through `missing` and adds no error, which lets the caller tell a world
  // without bonus maps from a broken file. The flag is written in both cases.
  const bool absent = !engine::Resources::Exists(world, kFile);
  if (missing) *missing = absent;
  if (absent) return std::nullopt;
  Checks checks;
  checks.pictureExists = [&world](std::string_view path) { return engine::Resources::Exists(world, path); };
  // Current() answers for the current world, not for the `world` argument, so the caller must have
  // made that world current before this call.
  const ItemDatabase* items = InstalledTable<ItemDatabase>::Current();
  const AmmoDatabase* ammo = InstalledTable<AmmoDatabase>::Current();
  const HarpoonDatabase* harpoons = InstalledTable<HarpoonDatabase>::Current();
  const NpcShipKinds* ships = InstalledTable<NpcShipKinds>::Current();
  if (items) checks.itemExists = [items](std::string_view id) { return items->GetItem(id) != nullptr; };
  if (ships) checks.shipExists = [ships](std::string_view id) { return ships->Find(id) != nullptr; };
  // The id may come from any of three tables, so the check needs all of them: with the harpoons
  // absent, a valid harpoon id would be reported as unknown.
  if (items && ammo && harpoons)
    checks.rewardExists = [=](std::string_view id) {
      return ammo->GetAmmo(id) || harpoons->Get(id) || items->GetItem(id);
    };
  return Parse(engine::Resources::LoadText(world, kFile), errors, checks);
}

bool EnsureBonusMapTable(engine::World& world) {
  // A world that already holds the table is left untouched, so repeated calls neither read the
  // file again nor replace the table.
  if (InstalledTable<BonusMapDatabase>::IsInstalled(world)) return true;
  // Held until the function returns, so that the Current() look-ups in Load answer for this world.
  engine::World::Scope scope(world);
  // The names of the file are checked against these tables; each reports its own faults.
  EnsureItemTable(world);
  // The results of these calls are not tested: where a table is still not installed, Load leaves
  // out the checks that need it and the file is read without them.
  EnsureLoadoutTables(world);
  NpcShipKinds::Ensure(world);
  TableErrors errors;
  bool missing = false;
  auto table = BonusMapDatabase::Load(world, errors, &missing);
  // Must come before the test of `table`, which is empty for a missing file too; otherwise a world
  // without bonus maps would be reported as broken and return false.
  if (missing) {
    engine::Log::Info("[BonusMap] {} yok; bonus haritalar kapalı.", BonusMapDatabase::kFile);
    return true;
  }
  for (const auto& e : errors) engine::Log::Error("[BonusMap] {}", e);
  if (!table) {
    engine::Log::Error("[BonusMap] Bonus harita tablosu bozuk, {} hata; tablo yüklenmedi.", errors.size());
    return false;
  }
  // Reached only with a table free of reported faults, so a broken file leaves the world with none
  // installed instead of a partial one.
  BonusMapDatabase::Install(world, std::move(*table));
  return true;
}


}  // namespace tdw
