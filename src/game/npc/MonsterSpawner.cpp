#include "game/npc/MonsterSpawner.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/common/ServerGuard.h"
#include "game/data/InstalledTable.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterKinds.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
constexpr const char* kClass = "MonsterSpawner";
}  // namespace

// ---- table ----

bool MonsterSpawner::Parse(const std::optional<std::string>& text, MonsterSpawner& s, TableErrors& errors) {
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return false;
  {
    TableReader::Record t(reader, *root, "tuning");
    s.spawnDelay = t.Float("spawnDelay", s.spawnDelay, 0);
    s.respawnDelay = t.Float("respawnDelay", s.respawnDelay, 0);
    s.edgePadding = t.Float("edgePadding", s.edgePadding, 0);
    s.virtualizePopulation = t.Bool("virtualizePopulation", s.virtualizePopulation);
    s.spawnRadius = t.Float("spawnRadius", s.spawnRadius, 0);
    s.despawnRadius = t.Float("despawnRadius", s.despawnRadius, 0);
    s.sweepInterval = t.Float("sweepInterval", s.sweepInterval, 0.05f);
    s.maxSpawnsPerSweep = t.Int("maxSpawnsPerSweep", s.maxSpawnsPerSweep, 1);
    s.maxDespawnsPerSweep = t.Int("maxDespawnsPerSweep", s.maxDespawnsPerSweep, 1);
    t.OnlyMembers({"spawnDelay", "respawnDelay", "edgePadding", "virtualizePopulation", "spawnRadius", "despawnRadius",
                   "sweepInterval", "maxSpawnsPerSweep", "maxDespawnsPerSweep", "mapEntries"});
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
      if (kinds && !e.monsterPrefab.empty() && !kinds->Find(e.monsterPrefab))
        reader.Fail(r.label() + ".monsterPrefab", "tabloda olmayan bir canavar türü: " + e.monsterPrefab);
      s.mapEntries.push_back(std::move(e));
    }
  }
  return reader.ErrorCount() == before;
}

void MonsterSpawner::ApplyTuning() {
  roster.tuning = {spawnRadius, despawnRadius, maxSpawnsPerSweep, maxDespawnsPerSweep, true};
}

// ---- start ----

void MonsterSpawner::OnStartServer() {
  if (!virtualizePopulation) {
    StartRoutine(DirectStart());
    return;
  }
  BuildRoster();
  StartRoutine(SweepLoop());
  pumping_ = true;
}

void MonsterSpawner::BuildRoster() {
  ApplyTuning();
  roster.records.clear();
  roster.ClearQueues();
  for (const MonsterMapEntry& e : mapEntries) {
    if (e.monsterPrefab.empty() || !world().HasPrefab(e.monsterPrefab)) continue;
    for (int i = 0; i < e.count; ++i) {
      RosterRecord r;
      r.prefab = e.monsterPrefab;
      r.mapNumber = e.mapNumber;
      r.mapLayer = e.mapLayer;
      const engine::Vec3 p = GetRandomPosition(e.mapNumber, e.mapLayer);
      r.pos = {p.x, p.y};
      roster.records.push_back(std::move(r));
    }
  }
  engine::Log::Info("[MonsterSpawner] Sanal roster kuruldu: {} monster (canlı obje YOK, yakınlıkla canlanacaklar).",
                    roster.records.size());
}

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

engine::Routine MonsterSpawner::SweepLoop() {
  const double interval = sweepInterval;
  for (;;) {
    co_await engine::WaitSeconds(interval);
    Sweep();
  }
}

VirtualRoster::SweepCounts MonsterSpawner::Sweep() {
  ApplyTuning();
  return roster.SweepServer(NetworkTimeNow(), *this);
}

void MonsterSpawner::Update() {
  if (pumping_ && isServer()) PumpOne();
}

// ---- roster hooks ----

engine::Vec2 MonsterSpawner::RosterRespawnPoint(const RosterRecord& r) {
  const engine::Vec3 p = GetRandomPosition(r.mapNumber, r.mapLayer);
  return {p.x, p.y};
}

void MonsterSpawner::RosterMaterialise(RosterRecord& r) {
  if (MonsterIdentityOnline* m = SpawnAt(r.prefab, {r.pos.x, r.pos.y, 0}, r.mapNumber, r.mapLayer)) r.live = m->Owner();
}

// The monster goes whole: it keeps its place and nothing else.
void MonsterSpawner::RosterDematerialise(RosterRecord& r) {
  engine::GameObject* g = r.live.Get();
  r.live.Reset();
  r.hp = -1;
  if (g) net::NetworkServer::Current()->Destroy(g);
}

// ---- spawning ----

MonsterIdentityOnline* MonsterSpawner::SpawnAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "SpawnAt")) return nullptr;
  if (prefab.empty() || !world().HasPrefab(prefab)) return nullptr;
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(pos);
  auto* monster = g->GetComponent<MonsterIdentityOnline>();
  if (monster) {
    monster->ownerSpawner = this;
    monster->sourcePrefab = prefab;
  }
  // The map before the network spawn, so no client of another map is ever sent it.
  if (auto* loc = g->GetComponent<MapLocationOnline>()) {
    loc->mapNumber = mapNumber;
    loc->mapLayer = mapLayer;
  }
  net::NetworkServer::Current()->Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(mapNumber, mapLayer);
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
    if (RosterRecord* r = roster.FindLive(monster->Owner())) {
      r->live.Reset();
      r->alive = false;
      r->respawnAt = NetworkTimeNow() + respawnDelay;
    }
    return;
  }
  auto* loc = monster->GetComponent<MapLocationOnline>();
  StartRoutine(RespawnLater(monster->sourcePrefab, loc ? loc->mapNumber.Value() : 1, loc ? loc->mapLayer.Value() : 1));
}

engine::Routine MonsterSpawner::RespawnLater(std::string prefab, int mapNumber, int mapLayer) {
  co_await engine::WaitSeconds(respawnDelay);
  SpawnOneMonster(prefab, mapNumber, mapLayer);
}

// ---- points ----

MapBox MonsterSpawner::GetBoundsFor(int mapNumber, int mapLayer) const {
  if (auto* grid = MapGridLayout::Instance()) return grid->GetMapBounds(mapNumber, mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  return {{0, 0, 0}, {50, 50, 0}};
}

engine::Vec3 MonsterSpawner::GetRandomPosition(int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "GetRandomPosition")) return {};
  const MapBox b = GetBoundsFor(mapNumber, mapLayer);
  auto& rng = world().random();
  for (int i = 0; i < 100; ++i) {
    const float x = rng.Range(b.center.x - b.extents.x + edgePadding, b.center.x + b.extents.x - edgePadding);
    const float y = rng.Range(b.center.y - b.extents.y + edgePadding, b.center.y + b.extents.y - edgePadding);
    if (!WorldBlocker::IsSpawnBlocked({x, y})) return {x, y, 0};
  }
  const engine::Vec2 w = WorldBlocker::GetNearestWater({b.center.x, b.center.y});
  return {w.x, w.y, 0};
}

// One spawner in the game scene; only the server's keeps the population. The kinds load
// first: the rows name them, and a client must know every kind's template before the first
// monster arrives.
TDW_SCENE_PART(kGameSceneName, 26, [](engine::World& w) {
  if (w.FindObjectOfType<MonsterSpawner>(true)) return;
  const bool kinds = MonsterKinds::Ensure(w);
  auto* s = w.CreateObject(MonsterSpawner::kObjectName)->AddComponent<MonsterSpawner>();
  TableErrors errors;
  if (!kinds || !MonsterSpawner::Parse(engine::Resources::LoadText(w, MonsterSpawner::kFile), *s, errors)) {
    for (const auto& e : errors) engine::Log::Error("[MonsterSpawner] {}", e);
    s->mapEntries.clear();
    if (w.isBatchMode()) w.RequestQuit();
  }
});

}  // namespace tdw
