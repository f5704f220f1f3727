/*
 * Reads the event settings from one JSON file, checks them against the world's tables, and builds
 * scene objects and spawners from them. Loading is all or nothing: each section adds its faults to
 * a shared error list, and a single new fault means no wiring is returned. The build functions
 * take the finished record and don't check it again. Objects are recognised by name, so one that
 * already exists is not made a second time.
 */
#include "game/events/EventWiring.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventQuestManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootRoster.h"
#include "game/level/QuestDatabase.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkIdentity.h"
#include "util/Json.h"
#include "util/Text.h"

namespace tdw {

namespace {
// The default key of a new boost, an ended event that the staff switch refuses.
constexpr const char* kRefusedBoostKey = "republic";

void ReadRoaming(TableReader& reader, const util::Json& root, EventWiring& out) {
  const util::Json* list = reader.Array(root, "roamingShips");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    // The indexed label goes into the fault messages, so an entry can be found in the file even
    // when its key is missing.
    TableReader::Record r(reader, (*list)[i], fmt::format("roamingShips[{}]", i));
    if (!r.IsObject()) {
      reader.Fail(r.label(), "not an object");
      // Reading goes on with the next entry, so one load can report the faults of several.
      continue;
    }
    // The fresh record's own values are handed to the reads below, which keeps the defaults in
    // RoamingShipData and not in this function.
    RoamingShipData d;
    d.saveKey = r.Id("saveKey");
    d.shipPrefab = r.Text("shipPrefab", true);
    d.eventActive = r.Bool("eventActive", d.eventActive);
    d.shipCount = r.Int("shipCount", d.shipCount, 0);
    d.intervalHours = r.Int("intervalHours", d.intervalHours, 0);
    d.firstHourUtc = r.Int("firstHourUtc", d.firstHourUtc, 0);
    d.spawnOnServerStart = r.Bool("spawnOnServerStart", d.spawnOnServerStart);
    d.skipMinutesBeforeDailyRestart = r.Int("skipMinutesBeforeDailyRestart", d.skipMinutesBeforeDailyRestart, 0);
    d.restartRoundDelaySeconds = r.Int("restartRoundDelaySeconds", d.restartRoundDelaySeconds, 0);
    d.mapNumberFrom = r.Int("mapNumberFrom", d.mapNumberFrom, 0);
    d.mapNumberTo = r.Int("mapNumberTo", d.mapNumberTo, 0);
    d.mapLayerFrom = r.Int("mapLayerFrom", d.mapLayerFrom, 0);
    d.mapLayerTo = r.Int("mapLayerTo", d.mapLayerTo, 0);
    d.specificMaps = r.TextList("specificMaps");
    d.relocateSurvivors = r.Bool("relocateSurvivors", d.relocateSurvivors);
    d.announce = r.Bool("announce", d.announce);
    d.showInCalendar = r.Bool("showInCalendar", d.showInCalendar);
    // This list has to match the reads above: a setting added there needs its name here as well.
    r.OnlyMembers({"saveKey", "shipPrefab", "eventActive", "shipCount", "intervalHours", "firstHourUtc",
                   "spawnOnServerStart", "skipMinutesBeforeDailyRestart", "restartRoundDelaySeconds", "mapNumberFrom",
                   "mapNumberTo", "mapLayerFrom", "mapLayerTo", "specificMaps", "relocateSurvivors", "announce",
                   "showInCalendar"});
    // The ship name is checked only when the ship table is already installed; without it any name
    // passes this point.
    const auto* kinds = InstalledTable<NpcShipKinds>::Current();
    if (!d.shipPrefab.empty() && kinds && !kinds->Find(d.shipPrefab))
      reader.Fail(r.label() + ".shipPrefab", fmt::format("unknown ship \"{}\"", d.shipPrefab));
    // An entry with faults is still added. That does no harm, since Load throws the whole record
    // away once an error has been reported.
    out.roamingShips.push_back(std::move(d));
  }
}

void ReadBoosts(TableReader& reader, const util::Json& root, EventWiring& out) {
  const util::Json* list = reader.Array(root, "gainBoosts");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("gainBoosts[{}]", i));
    if (!r.IsObject()) {
      reader.Fail(r.label(), "not an object");
      continue;
    }
    GainBoostData d;
    d.eventKey = r.Id("eventKey");
    d.boostActive = r.Bool("boostActive", d.boostActive);
    d.xpMultiplier = r.Float("xpMultiplier", d.xpMultiplier, 0);
    d.eliteMultiplier = r.Float("eliteMultiplier", d.eliteMultiplier, 0);
    d.xpIcon = r.Picture("xpIcon");
    d.eliteIcon = r.Picture("eliteIcon");
    r.OnlyMembers({"eventKey", "boostActive", "xpMultiplier", "eliteMultiplier", "xpIcon", "eliteIcon"});
    // Case is ignored, so "Republic" is refused as well.
    if (util::EqualsOrdinalIgnoreCase(d.eventKey, kRefusedBoostKey))
      reader.Fail(r.label() + ".eventKey", "\"republic\" is refused by the staff switch: give the event's own key");
    out.gainBoosts.push_back(std::move(d));
  }
}

// Unlike an entry in the lists above, this section is a single object and has to be present;
// without it the load fails.
void ReadQuests(TableReader& reader, const util::Json& root, engine::World& world, EventWiring& out) {
  auto it = root.find("eventQuests");
  if (it == root.end() || !it->is_object()) {
    reader.Fail("eventQuests", "missing or not an object");
    return;
  }
  TableReader::Record r(reader, *it, "eventQuests");
  auto& q = out.eventQuests;
  q.pool = r.TextList("pool");
  q.questsPerDay = r.Int("questsPerDay", q.questsPerDay, 0);
  q.eventQuestsUseOwnSlots = r.Bool("eventQuestsUseOwnSlots", q.eventQuestsUseOwnSlots);
  q.maxActiveEventQuests = r.Int("maxActiveEventQuests", q.maxActiveEventQuests, 0);
  r.OnlyMembers({"pool", "questsPerDay", "eventQuestsUseOwnSlots", "maxActiveEventQuests"});
  // Pool ids are checked only if the quest database exists by now. Otherwise unknown ids get
  // through here and are skipped with a warning when a pick is made.
  auto* db = world.GetSingleton<QuestDatabase>();
  for (size_t i = 0; i < q.pool.size(); ++i)
    if (db && !db->GetQuest(q.pool[i]))
      reader.Fail(fmt::format("eventQuests.pool[{}]", i), fmt::format("unknown quest \"{}\"", q.pool[i]));
}

// The spawners, read and checked in the loot table's own form against its chests and glitters.
void ReadSpawners(engine::World& world, const util::Json& root, TableErrors& errors, EventWiring& out) {
  // A loot table that cannot be loaded becomes an empty text, which ends in the same error as a
  // malformed one.
  auto loot = util::ParseJson(engine::Resources::LoadText(world, LootTables::kFile).value_or(""));
  if (!loot || !loot->is_object()) {
    errors.push_back(std::string(EventWiring::kFile) + ": the loot table is needed to check the spawners");
    return;
  }
  // The event's lists replace the loot table's own spawners, while its other members stay for the
  // spawners to be checked against. An absent list becomes an empty array; otherwise the loot
  // table's ordinary spawners would come through as event spawners.
  for (const char* member : {"chestSpawners", "glitterSpawners"})
    (*loot)[member] = root.contains(member) ? root[member] : util::Json::array();
  // Faults go straight into the shared list, not through the reader. Load notices them all the
  // same because it compares the list's size.
  auto tables = LootTables::Parse(EventWiring::kFile, loot->dump(), errors);
  if (!tables) return;
  // An event spawner must name its event, a rule that is applied here on top of the loot table's
  // own parsing.
  for (const auto& s : tables->chestSpawners)
    if (s.eventKey.empty()) errors.push_back(std::string(EventWiring::kFile) + ": chest spawner " + s.name + " has no eventKey");
  for (const auto& s : tables->glitterSpawners)
    if (s.eventKey.empty()) errors.push_back(std::string(EventWiring::kFile) + ": glitter spawner " + s.name + " has no eventKey");
  out.chestSpawners = tables->chestSpawners;
  out.glitterSpawners = tables->glitterSpawners;
}
}  // namespace

std::optional<EventWiring> EventWiring::Load(engine::World& world, TableErrors& errors) {
  engine::World::Scope scope(world);
  // The list may already hold faults from other tables; comparing with this count makes only those
  // found here reject the wiring.
  const size_t before = errors.size();
  TableReader reader(kFile, errors, [&world](std::string_view path) { return engine::Resources::Exists(world, path); });
  auto root = reader.Root(engine::Resources::LoadText(world, kFile));
  if (!root) return std::nullopt;
  EventWiring out;
  ReadRoaming(reader, *root, out);
  ReadBoosts(reader, *root, out);
  ReadQuests(reader, *root, world, out);
  ReadSpawners(world, *root, errors, out);
  if (errors.size() != before) return std::nullopt;
  return out;
}

namespace EventWiringBuild {

// Makes one networked object for each roaming ship event and each boost, named by its key. An
// object that is already there is left untouched, so calling this again with changed settings does
// not update it. No spawn call is made here, unlike in EventQuestManager::EnsureSceneObject.
void SceneObjects(engine::World& world, const EventWiring& wiring) {
  engine::World::Scope scope(world);
  for (const auto& d : wiring.roamingShips) {
    const std::string name = "RoamingShipEventManager_" + d.saveKey;
    if (world.Find(name)) continue;
    auto* g = world.CreateObject(name);
    g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
    auto* m = g->AddComponent<RoamingShipEventManager>();
    m->eventActive = d.eventActive;
    m->saveKey = d.saveKey;
    m->shipPrefab = d.shipPrefab;
    m->shipCount = d.shipCount;
    m->intervalHours = d.intervalHours;
    m->firstHourUtc = d.firstHourUtc;
    m->spawnOnServerStart = d.spawnOnServerStart;
    m->skipMinutesBeforeDailyRestart = d.skipMinutesBeforeDailyRestart;
    m->restartRoundDelaySeconds = d.restartRoundDelaySeconds;
    m->mapNumberFrom = d.mapNumberFrom;
    m->mapNumberTo = d.mapNumberTo;
    m->mapLayerFrom = d.mapLayerFrom;
    m->mapLayerTo = d.mapLayerTo;
    m->specificMaps = d.specificMaps;
    m->relocateSurvivors = d.relocateSurvivors;
    m->announce = d.announce;
    m->showInCalendar = d.showInCalendar;
  }
  for (const auto& d : wiring.gainBoosts) {
    const std::string name = "EventGainBoost_" + d.eventKey;
    if (world.Find(name)) continue;
    auto* g = world.CreateObject(name);
    g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
    auto* b = g->AddComponent<EventGainBoostOnline>();
    b->eventKey = d.eventKey;
    b->boostActive = d.boostActive;
    b->xpMultiplier = d.xpMultiplier;
    b->eliteMultiplier = d.eliteMultiplier;
    b->xpIconPicture = d.xpIcon;
    b->eliteIconPicture = d.eliteIcon;
  }
}

// Needs the installed loot tables and does nothing without them.
void Spawners(engine::World& world, const EventWiring& wiring) {
  const auto* loot = LootTables::Instance();
  if (!loot) return;
  // One chest spawner found by name ends the whole step, glitter spawners included, so the chests
  // are not built twice.
  for (const auto& s : wiring.chestSpawners)
    if (world.Find(s.name)) return;
  // The work is done on a copy: the builders get the loot definitions together with the event's
  // spawners, and the installed tables keep their own lists.
  LootTables own = *loot;
  own.chestSpawners = wiring.chestSpawners;
  own.glitterSpawners = wiring.glitterSpawners;
  ChestSpawnerOnline::BuildFromTables(world, own);
  GlitterSpawnerOnline::BuildFromTables(world, own);
}

// Only fills in the settings and picks nothing. Call it before the server starts, when
// ServerAdvanceIfNewDay reads the pool, or follow it with ServerRepickForPoolChange on a running
// server.
void QuestPool(EventQuestManager& manager, const EventWiring& wiring) {
  manager.eventQuestPool = wiring.eventQuests.pool;
  // A value below 1 is raised to 1 when the pick is made, so 0 does not switch the event quests
  // off; an empty pool does.
  manager.questsPerDay = wiring.eventQuests.questsPerDay;
  manager.eventQuestsUseOwnSlots = wiring.eventQuests.eventQuestsUseOwnSlots;
  manager.maxActiveEventQuests = wiring.eventQuests.maxActiveEventQuests;
}

}  // namespace EventWiringBuild

}  // namespace tdw
