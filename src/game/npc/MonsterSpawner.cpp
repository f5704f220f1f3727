/*
 * Keeps the sea monster population of the maps on the server. Ensure makes the one spawner, loads
 * the kinds and then the rows that say how many of which kind live on which map. On start the
 * spawner either builds a roster of records or puts the monsters out one by one. Both ways create
 * them through SpawnAt, which ties each to this spawner, so that its death comes back through
 * ServerNotifyMonsterKilled.
 */
#include "game/npc/MonsterSpawner.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "net/NetworkIdentity.h"
#include "game/common/SceneNames.h"
#include "game/common/ServerGuard.h"
#include "game/data/InstalledTable.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterKinds.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
constexpr const char* kClass = "MonsterSpawner";
}  // namespace

MonsterSpawner::MonsterSpawner()
    : RosterSpawner({.respawnDelay = 60,
                     .edgePadding = 5,
                     .maxPerSweep = 8,
                     // Sea monsters never move off their place.
                     .despawnAtRecordPlace = true,
                     .randomPointName = "GetRandomPosition"}) {}

// ---- table ----

bool MonsterSpawner::Parse(const std::optional<std::string>& text, MonsterSpawner& s, TableErrors& errors) {
  // Values go straight into s, also when the result is false, so the caller has to drop the rows
  // after a failure, as Ensure does.
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return false;
  {
    TableReader::Record t(reader, *root, "tuning");
    s.spawnDelay = t.Float("spawnDelay", s.spawnDelay, 0);
    s.ReadRosterTuning(t);
    t.OnlyMembers({"spawnDelay", "respawnDelay", "edgePadding", "virtualizePopulation", "spawnRadius", "despawnRadius",
                   "sweepInterval", "maxSpawnsPerSweep", "maxDespawnsPerSweep", "mapEntries"});
    // With spawnRadius 40 and despawnRadius 30, a monster 35 away would be due to appear and to
    // vanish at once. Equal radii pass.
    if (s.despawnRadius < s.spawnRadius) reader.Fail("despawnRadius", "spawnRadius değerinden küçük olamaz");
  }
  const MonsterKinds* kinds = MonsterKinds::Current();
  s.mapEntries.clear();
  if (const util::Json* list = reader.Array(*root, "mapEntries")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("mapEntries[{}]", i));
      if (!r.IsObject()) continue;
      MonsterMapEntry e;
      e.mapNumber = r.Int("mapNumber", e.mapNumber, 0);
      e.mapLayer = r.Int("mapLayer", e.mapLayer, 0);
      e.monsterPrefab = r.Text("monsterPrefab", true);
      e.count = r.Int("count", e.count, 0);
      r.OnlyMembers({"mapNumber", "mapLayer", "monsterPrefab", "count"});
      // Without a kinds table the names go unchecked here; BuildRoster and DirectStart then pass
      // over rows with no template.
      if (kinds && !e.monsterPrefab.empty() && !kinds->Find(e.monsterPrefab))
        reader.Fail(r.label() + ".monsterPrefab", "tabloda olmayan bir canavar türü: " + e.monsterPrefab);
      s.mapEntries.push_back(std::move(e));
    }
  }
  return reader.ErrorCount() == before;
}

// ---- start ----

void MonsterSpawner::OnStartServer() {
  if (!virtualizePopulation) {
    StartRoutine(DirectStart());
    return;
  }
  StartVirtualPopulation();
}

void MonsterSpawner::BuildRoster() {
  ResetRoster();
  for (const MonsterMapEntry& e : mapEntries)
    if (!e.monsterPrefab.empty() && world().HasPrefab(e.monsterPrefab))
      AddRecords(e.monsterPrefab, e.count, e.mapNumber, e.mapLayer);
  engine::Log::Info("[MonsterSpawner] Sanal roster kuruldu: {} monster (canlı obje YOK, yakınlıkla canlanacaklar).",
                    roster.records.size());
}

// With spawnDelay 0.5 and a row of 3, monsters come at about 1.0, 1.5 and 2.0 seconds, and the
// next row begins at 2.5.
engine::Routine MonsterSpawner::DirectStart() {
  co_await engine::WaitSeconds(1.0);
  for (const MonsterMapEntry& e : mapEntries) {
    if (e.monsterPrefab.empty() || !world().HasPrefab(e.monsterPrefab)) continue;
    for (int i = 0; i < e.count; ++i) {
      SpawnOneMonster(e.monsterPrefab, e.mapNumber, e.mapLayer);
      co_await engine::WaitSeconds(spawnDelay);
    }
  }
}

// ---- roster hooks ----

void MonsterSpawner::RosterMaterialise(RosterRecord& r) {
  if (MonsterIdentityOnline* m = SpawnAt(r.prefab, {r.pos.x, r.pos.y, 0}, r.mapNumber, r.mapLayer)) r.live = m->Owner();
}

// The monster goes whole: it keeps its place and nothing else.
void MonsterSpawner::RosterDematerialise(RosterRecord& r) {
  // The handle is read and cleared before Destroy, so the record no longer points to the object
  // while it is being taken down. The next materialising builds a new monster from the template.
  engine::GameObject* g = r.live.Get();
  r.live.Reset();
  r.hp = -1;
  if (g) net::NetworkServer::Current()->Destroy(g);
}

// ---- spawning ----

MonsterIdentityOnline* MonsterSpawner::SpawnAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "SpawnAt")) return nullptr;
  if (prefab.empty() || !world().HasPrefab(prefab)) return nullptr;
  engine::GameObject* g = InstantiateAt(prefab, pos);
  if (!g) return nullptr;
  auto* monster = g->GetComponent<MonsterIdentityOnline>();
  if (monster) {
    // Set before SpawnOnMap, so the monster knows its spawner and template from the moment it is
    // on the map; without sourcePrefab its death would bring no replacement.
    monster->ownerSpawner = this;
    monster->sourcePrefab = prefab;
  }
  SpawnOnMap(*g, mapNumber, mapLayer);
  return monster;
}

void MonsterSpawner::SpawnOneMonster(const std::string& prefab, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "SpawnOneMonster")) return;
  SpawnAt(prefab, GetRandomPosition(mapNumber, mapLayer), mapNumber, mapLayer);
}

void MonsterSpawner::ServerNotifyMonsterKilled(MonsterIdentityOnline* monster, engine::Vec3) {
  if (!RequireServer(*this, kClass, "ServerNotifyMonsterKilled")) return;
  if (!monster || monster->sourcePrefab.empty()) return;
  if (virtualizePopulation) {
    ForgetKilled(monster->Owner());
    return;
  }
  // The map is read now, since the dying monster leaves the world in the same step. One without a
  // location comes back on map 1, layer 1.
  auto* loc = monster->GetComponent<MapLocationOnline>();
  StartRoutine(RespawnLater(monster->sourcePrefab, loc ? loc->mapNumber.Value() : 1, loc ? loc->mapLayer.Value() : 1));
}

// Takes the name by value: the monster that owned the string may be gone when the wait ends, and a
// reference would dangle. The new place is drawn at random, not taken from the death.
engine::Routine MonsterSpawner::RespawnLater(std::string prefab, int mapNumber, int mapLayer) {
  co_await engine::WaitSeconds(respawnDelay);
  SpawnOneMonster(prefab, mapNumber, mapLayer);
}

// ---- points ----

engine::Vec3 MonsterSpawner::GetRandomPosition(int mapNumber, int mapLayer) {
  return RandomSpawnPoint(mapNumber, mapLayer, "GetRandomPosition");
}

// One spawner in the game scene; only the server's keeps the population. The kinds load
// first: the rows name them, and a client must know every kind's template before the first
// monster arrives.
bool MonsterSpawner::Ensure(engine::World& w) {
  engine::World::Scope scope(w);
  if (w.FindObjectOfType<MonsterSpawner>(true)) return true;
  // The result is kept rather than returned at once, so the spawner object is made even when the
  // kinds are broken.
  const bool kinds = MonsterKinds::Ensure(w);
  // A scene object on both sides: the server spawns it when it starts (one made later is
  // spawned here), and its notices reach the clients' copies.
  auto* g = w.CreateObject(MonsterSpawner::kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* s = g->AddComponent<MonsterSpawner>();
  TableErrors errors;
  // With broken kinds the rows are not parsed at all, so errors stays empty and the loop below
  // logs nothing.
  if (!kinds || !MonsterSpawner::Parse(engine::Resources::LoadText(w, MonsterSpawner::kFile), *s, errors)) {
    for (const auto& e : errors) engine::Log::Error("[MonsterSpawner] {}", e);
    s->mapEntries.clear();
    return false;
  }
  if (auto& server = net::NetworkServer::For(w); server.active()) server.Spawn(g);
  return true;
}

}  // namespace tdw
