/*
 * Turns the trophy table's JSON text into shelf and trophy records, cross-checks them, and serves
 * lookups from one scene component per world. Ensure passes the text on for building; Parse reads
 * the fields, Check compares records with each other, and Build moves them into the component. Id
 * lookups scan the vectors with exact letters, while requirement keys go through a
 * case-insensitive index of positions in allTrophies. That index is valid only until allTrophies
 * changes, so Reindex must follow each change.
 */
#include "game/trophy_room/TrophyDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/data/ShippedTable.h"
#include "game/trophy_room/TrophyStat.h"
#include "util/Text.h"

namespace tdw {

// Keys that TrophyKeyEqual calls equal must hash alike, or a lookup would miss them. "SINK:Rat"
// and "sink:rat" both feed only "nk:rat" into the hash. Skipping letters merely adds collisions,
// such as "sink" with "ink", which the equality then tells apart.
size_t TrophyKeyHash::operator()(std::string_view s) const noexcept {
  size_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    if (c >= 0x80) continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    if (c == 'i' || c == 's') continue;
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}

bool TrophyKeyEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  return util::EqualsOrdinalIgnoreCase(a, b);
}

void TrophyDatabase::Awake() {
  world().SetSingleton<TrophyDatabase>(this);
  Reindex();
}

// The result points into allShelves, so it dangles once that vector is reallocated or replaced.
// GetTrophy has the same limit with allTrophies.
const TrophyShelfDefinition* TrophyDatabase::GetShelf(std::string_view shelfId) const {
  if (shelfId.empty()) return nullptr;
  for (const auto& s : allShelves)
    if (s.shelfId == shelfId) return &s;
  return nullptr;
}

const TrophyDefinition* TrophyDatabase::GetTrophy(std::string_view trophyId) const {
  if (trophyId.empty()) return nullptr;
  for (const auto& t : allTrophies)
    if (t.trophyId == trophyId) return &t;
  return nullptr;
}

std::vector<const TrophyDefinition*> TrophyDatabase::GetTrophiesForShelf(std::string_view shelfId) const {
  std::vector<const TrophyDefinition*> out;
  for (const auto& t : allTrophies)
    if (t.shelfId == shelfId) out.push_back(&t);
  return out;
}

// The transparent hash and equality let find take the string_view without building a std::string.
// The returned list lives inside the index and is gone after the next Reindex.
const std::vector<size_t>* TrophyDatabase::TrophiesListing(std::string_view key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &it->second;
}

void TrophyDatabase::Reindex() {
  byKey_.clear();
  for (size_t i = 0; i < allTrophies.size(); ++i) {
    const TrophyDefinition& t = allTrophies[i];
    // A trophy without an id stays in allTrophies but is never found by key.
    if (t.trophyId.empty()) continue;
    for (const auto& r : t.unlockRequirements) {
      if (r.requirementKey.empty()) continue;
      auto& list = byKey_[r.requirementKey];
      // Positions are visited in rising order, so a repeat by the same trophy can only be the last
      // entry. If trophy 4 lists both "hit_npc" and "HIT_NPC", the second finds 4 at the back and
      // adds nothing. The empty test comes first because back() on an empty vector is undefined.
      if (list.empty() || list.back() != i) list.push_back(i);
    }
  }
}

namespace {

TrophySlotCost ReadCost(TableReader& reader, const util::Json& obj, const std::string& label) {
  TableReader::Record r(reader, obj, label);
  TrophySlotCost c;
  // An entry that is no object still yields a cost of zeros, so the entries after it keep their
  // slot or level position.
  if (!r.IsObject()) return c;
  c.goldCost = r.Long("goldCost", 0);
  c.pearlCost = r.Long("pearlCost", 0);
  c.coinCost = r.Long("coinCost", 0);
  r.OnlyMembers({"goldCost", "pearlCost", "coinCost"});
  return c;
}

}  // namespace

// Reads on after a bad record, so that one run can collect the errors of many rows. Only the
// fields of single records are read here; duplicates and references between records are left to
// Check.
std::optional<TrophyDatabase::Data> TrophyDatabase::Parse(const std::optional<std::string>& text,
                                                          TableErrors& errors) {
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  Data data;
  if (const util::Json* list = reader.Array(*root, "shelves")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const util::Json& obj = (*list)[i];
      TableReader::Record r(reader, obj, fmt::format("shelves[{}]", i));
      if (!r.IsObject()) continue;
      TrophyShelfDefinition s;
      s.shelfId = r.Id("shelfId");
      s.displayName = r.Text("displayName", false);
      r.OnlyMembers({"shelfId", "displayName", "slots", "levelUpCosts"});
      if (const util::Json* slots = reader.OptionalArray(obj, "slots", r.label())) {
        // A new shelf starts with three zero-cost slots. They must go before the listed ones are
        // added, or a list of 5 would give 8 slots. With no list the three stay, and an empty list
        // leaves the shelf with no slots.
        s.slots.clear();
        for (size_t k = 0; k < slots->size(); ++k)
          s.slots.push_back(ReadCost(reader, (*slots)[k], fmt::format("{}.slots[{}]", r.label(), k)));
      }
      if (const util::Json* ups = reader.OptionalArray(obj, "levelUpCosts", r.label()))
        for (size_t k = 0; k < ups->size(); ++k)
          s.levelUpCosts.push_back(ReadCost(reader, (*ups)[k], fmt::format("{}.levelUpCosts[{}]", r.label(), k)));
      data.shelves.push_back(std::move(s));
    }
  }
  if (const util::Json* list = reader.Array(*root, "trophies")) {
    for (size_t i = 0; i < list->size(); ++i) {
      const util::Json& obj = (*list)[i];
      TableReader::Record r(reader, obj, fmt::format("trophies[{}]", i));
      if (!r.IsObject()) continue;
      TrophyDefinition t;
      t.trophyId = r.Id("trophyId");
      t.displayName = r.Text("displayName", false);
      t.icon = r.Text("icon", false);
      t.description = r.Text("description", false);
      t.shelfId = r.Text("shelfId", true);
      t.statKey = r.Text("statKey", false);
      r.OnlyMembers({"trophyId", "displayName", "icon", "description", "shelfId", "statKey", "unlockRequirements",
                     "levels"});
      if (const util::Json* reqs = reader.OptionalArray(obj, "unlockRequirements", r.label())) {
        for (size_t k = 0; k < reqs->size(); ++k) {
          TableReader::Record q(reader, (*reqs)[k], fmt::format("{}.unlockRequirements[{}]", r.label(), k));
          if (!q.IsObject()) continue;
          TrophyRequirement req;
          req.requirementKey = q.Text("requirementKey", true);
          req.displayText = q.Text("displayText", false);
          req.requiredCount = q.Int("requiredCount", 1, 1);
          q.OnlyMembers({"requirementKey", "displayText", "requiredCount"});
          t.unlockRequirements.push_back(std::move(req));
        }
      }
      if (const util::Json* levels = reader.OptionalArray(obj, "levels", r.label())) {
        for (size_t k = 0; k < levels->size(); ++k) {
          TableReader::Record q(reader, (*levels)[k], fmt::format("{}.levels[{}]", r.label(), k));
          if (!q.IsObject()) continue;
          TrophyLevelEffect e;
          e.effectDescription = q.Text("effectDescription", false);
          e.pearlCost = q.Long("pearlCost", 0);
          e.bonusValue = q.Float("bonusValue", 0, -1e6f);
          q.OnlyMembers({"effectDescription", "pearlCost", "bonusValue"});
          t.levels.push_back(std::move(e));
        }
      }
      data.trophies.push_back(std::move(t));
    }
  }
  // The count is compared with its value at entry, so only errors added by this call reject the
  // data. One such error discards all of it, never just the bad row.
  if (reader.ErrorCount() != before) return std::nullopt;
  return data;
}

bool TrophyDatabase::Check(const Data& data, std::string_view file, TableErrors& errors) {
  const size_t before = errors.size();
  // All shelf ids are gathered before the first trophy is looked at, so each trophy can be tested
  // against the full set. Ids compare with exact letters, unlike progress keys.
  std::set<std::string, std::less<>> shelves, trophies;
  for (const auto& s : data.shelves)
    if (!shelves.insert(s.shelfId).second) errors.push_back(fmt::format("{}: raf \"{}\" iki kez tanımlı", file, s.shelfId));
  for (const auto& t : data.trophies) {
    if (!trophies.insert(t.trophyId).second)
      errors.push_back(fmt::format("{}: kupa \"{}\" iki kez tanımlı", file, t.trophyId));
    if (!shelves.count(t.shelfId))
      errors.push_back(fmt::format("{}: kupa \"{}\" olmayan rafı \"{}\" gösteriyor", file, t.trophyId, t.shelfId));
    // An empty stat key is allowed: the trophy then has no stat, and TrophyText::Effect shows the
    // level's own description.
    if (!t.statKey.empty() && TrophyStat::IndexOf(t.statKey) < 0)
      errors.push_back(fmt::format("{}: kupa \"{}\" bilinmeyen bonus anahtarı \"{}\"", file, t.trophyId, t.statKey));
    for (const auto& r : t.unlockRequirements)
      if (util::IsNullOrWhiteSpace(r.requirementKey))
        errors.push_back(fmt::format("{}: kupa \"{}\" boş bir gereksinim anahtarı içeriyor", file, t.trophyId));
  }
  return errors.size() == before;
}

TrophyDatabase* TrophyDatabase::Build(engine::World& world, Data data) {
  engine::World::Scope scope(world);
  auto* db = world.CreateObject(kObjectName)->AddComponent<TrophyDatabase>();
  db->allShelves = std::move(data.shelves);
  db->allTrophies = std::move(data.trophies);
  // The index has to be built from the trophies just moved in; an Awake that ran during
  // AddComponent saw only empty vectors.
  db->Reindex();
  return db;
}

bool TrophyDatabase::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  // A table already in the world is kept as it is, so repeated calls neither load the file again
  // nor replace records that others may point to.
  if (Instance()) return true;
  return BuildCheckedTable<TrophyDatabase>(world, engine::Resources::LoadText(world, kFile), "TrophyDatabase",
                                           "Kupa tablosu bozuk");
}

}  // namespace tdw
