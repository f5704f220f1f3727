/*
 * Holds the shared half of the roster spawners: it keeps the records, picks free points for them
 * and puts objects on a map. A derived class fills the roster in BuildRoster; after that SweepLoop
 * compares records with the world at intervals, and Update works off the queued results one per
 * frame. A death reported to ForgetKilled sets the record's return time, which later sweeps act
 * on.
 */
#include "game/npc/RosterSpawner.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

RosterSpawner::RosterSpawner(const Setup& setup)
    : respawnDelay(setup.respawnDelay),
      edgePadding(setup.edgePadding),
      maxSpawnsPerSweep(setup.maxPerSweep),
      maxDespawnsPerSweep(setup.maxPerSweep),
      despawnAtRecordPlace_(setup.despawnAtRecordPlace),
      randomPointName_(setup.randomPointName) {}

// ---- tuning ----

void RosterSpawner::ReadRosterTuning(TableReader::Record& t) {
  respawnDelay = t.Float("respawnDelay", respawnDelay, 0);
  edgePadding = t.Float("edgePadding", edgePadding, 0);
  virtualizePopulation = t.Bool("virtualizePopulation", virtualizePopulation);
  spawnRadius = t.Float("spawnRadius", spawnRadius, 0);
  despawnRadius = t.Float("despawnRadius", despawnRadius, 0);
  sweepInterval = t.Float("sweepInterval", sweepInterval, 0.05f);
  maxSpawnsPerSweep = t.Int("maxSpawnsPerSweep", maxSpawnsPerSweep, 1);
  maxDespawnsPerSweep = t.Int("maxDespawnsPerSweep", maxDespawnsPerSweep, 1);
}

// The initialiser goes by position, so its order must match the fields of the roster's tuning.
// Sweep calls this each time, so changed radii or limits apply from the next sweep.
void RosterSpawner::ApplyTuning() {
  roster.tuning = {spawnRadius, despawnRadius, maxSpawnsPerSweep, maxDespawnsPerSweep, despawnAtRecordPlace_};
}

// ---- roster ----

void RosterSpawner::ResetRoster() {
  ApplyTuning();
  roster.records.clear();
  roster.ClearQueues();
}

// Positions are drawn now, before any object exists. A count of zero or less adds nothing.
void RosterSpawner::AddRecords(const std::string& prefab, int count, int mapNumber, int mapLayer) {
  for (int i = 0; i < count; ++i) {
    RosterRecord r;
    r.prefab = prefab;
    r.mapNumber = mapNumber;
    r.mapLayer = mapLayer;
    const engine::Vec3 p = RandomSpawnPoint(mapNumber, mapLayer, randomPointName_);
    r.pos = {p.x, p.y};
    roster.records.push_back(std::move(r));
  }
}

void RosterSpawner::StartVirtualPopulation() {
  // The records must exist before the first sweep, and pumping_ stays off until then so that
  // Update leaves an unbuilt roster alone.
  BuildRoster();
  StartRoutine(SweepLoop());
  pumping_ = true;
}

engine::Routine RosterSpawner::SweepLoop() {
  // Read once: a later change to sweepInterval does not affect a loop already running.
  const double interval = sweepInterval;
  for (;;) {
    co_await engine::WaitSeconds(interval);
    Sweep();
  }
}

VirtualRoster::SweepCounts RosterSpawner::Sweep() {
  ApplyTuning();
  return roster.SweepServer(NetworkTimeNow(), *this);
}

void RosterSpawner::Update() {
  if (pumping_ && isServer()) PumpOne();
}

// An object without a record is ignored. A death at time 100 with a respawnDelay of 30 makes the
// record due at 130.
void RosterSpawner::ForgetKilled(const engine::GameObject* g) {
  if (RosterRecord* r = roster.FindLive(g)) {
    r->live.Reset();
    r->alive = false;
    r->respawnAt = NetworkTimeNow() + respawnDelay;
  }
}

engine::Vec2 RosterSpawner::RosterRespawnPoint(const RosterRecord& r) {
  const engine::Vec3 p = RandomSpawnPoint(r.mapNumber, r.mapLayer, randomPointName_);
  return {p.x, p.y};
}

// ---- spawning ----

engine::GameObject* RosterSpawner::InstantiateAt(const std::string& prefab, engine::Vec3 pos) {
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  // The prefab id is filled in only where the object brought none.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(pos);
  return g;
}

void RosterSpawner::SpawnOnMap(engine::GameObject& g, int mapNumber, int mapLayer) {
  // The map is set before Spawn so that the object does not enter the network with a wrong one,
  // and ServerSetMap follows once it is spawned.
  if (auto* loc = g.GetComponent<MapLocationOnline>()) {
    loc->mapNumber = mapNumber;
    loc->mapLayer = mapLayer;
  }
  net::NetworkServer::Current()->Spawn(&g);
  if (auto* loc = g.GetComponent<MapLocationOnline>()) loc->ServerSetMap(mapNumber, mapLayer);
}

// ---- points ----

MapBox RosterSpawner::GetBoundsFor(int mapNumber, int mapLayer) const {
  if (auto* grid = MapGridLayout::Instance()) return grid->GetMapBounds(mapNumber, mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  // Without a grid or sea map, a box reaching 50 units each way from the origin stands in.
  return {{0, 0, 0}, {50, 50, 0}};
}

engine::Vec3 RosterSpawner::RandomSpawnPoint(int mapNumber, int mapLayer, const char* operation) {
  if (!RequireServer(*this, NetClassName(), operation)) return {};
  const MapBox b = GetBoundsFor(mapNumber, mapLayer);
  auto& rng = world().random();
  // Random points are tried up to 100 times. With centre 0, extent 50 and padding 5 they fall
  // between -45 and 45. If all are blocked, the water nearest the map's centre is used, so the
  // search ends even on a crowded map.
  for (int i = 0; i < 100; ++i) {
    const float x = rng.Range(b.center.x - b.extents.x + edgePadding, b.center.x + b.extents.x - edgePadding);
    const float y = rng.Range(b.center.y - b.extents.y + edgePadding, b.center.y + b.extents.y - edgePadding);
    if (!WorldBlocker::IsSpawnBlocked({x, y})) return {x, y, 0};
  }
  const engine::Vec2 w = WorldBlocker::GetNearestWater({b.center.x, b.center.y});
  return {w.x, w.y, 0};
}

}  // namespace tdw
