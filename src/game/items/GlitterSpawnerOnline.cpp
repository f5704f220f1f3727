/*
 * Keeps each map entry stocked with glitters, either as roster records that become objects on
 * demand or, in direct mode, as objects that are all alive. Both ways draw a kind with
 * RollDefinition, a place with GetRandomValidPosition and build the object in MakeGlitter. A
 * collected glitter reports back through ServerNotifyCollected, which gives its record a return
 * time or frees its slot for DirectLoop to refill. Records refer to their entry by index, so the
 * order of mapEntries has to hold while a roster exists.
 */
#include "game/items/GlitterSpawnerOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

std::pair<int, int> GlitterSpawnerOnline::EntryMap(int entry) const {
  const auto& e = mapEntries[static_cast<size_t>(entry)];
  return {e.mapNumber, e.mapLayer};
}

// Destroys the glitters directly, without a pick-up, so nobody is rewarded. Ids that are no longer
// spawned are skipped, and emptying the lists lets a later start count from zero.
void GlitterSpawnerOnline::ClearDirectMode(net::NetworkServer& server) {
  for (auto& e : mapEntries) {
    for (uint32_t id : e.activeGlitters)
      if (auto* identity = server.FindSpawned(id)) server.Destroy(identity->Owner());
    e.activeGlitters.clear();
  }
}

int GlitterSpawnerOnline::ServerSetSpawningForKey(engine::World& world, std::string_view key, bool on) {
  return SetSpawningForKey<GlitterSpawnerOnline>(world, key, on);
}

std::shared_ptr<const GlitterDefinition> GlitterSpawnerOnline::RollDefinition(const GlitterMapEntry& entry) {
  if (!ServerGuard("RollDefinition")) return nullptr;
  const int r = world().random().Range(0, 100);
  // With a rare chance of 25, draws 0 to 24 give the rare kind and the rest the normal one. If
  // only one kind is set it is taken whatever the draw; with neither, the result is null.
  if ((r < entry.rareChancePercent && entry.rareDefinition) || !entry.normalDefinition) return entry.rareDefinition;
  return entry.normalDefinition;
}

int GlitterSpawnerOnline::PlannedCount() const {
  if (!spawningEnabled) return 0;
  int n = 0;
  for (const auto& e : mapEntries)
    if ((e.normalDefinition || e.rareDefinition) && e.totalCount > 0) n += e.totalCount;
  return n;
}

void GlitterSpawnerOnline::BuildRoster() {
  if (!ServerGuard("BuildRoster")) return;
  // The old roster has to go first, or a rebuild would add its records to those already there.
  population.Clear(*this);
  for (size_t i = 0; i < mapEntries.size(); ++i) {
    const auto& e = mapEntries[i];
    for (int k = 0; k < e.totalCount; ++k) {
      auto def = RollDefinition(e);
      if (!def) continue;  // the entry then has fewer records
      VirtualGlitter r;
      r.entry = static_cast<int32_t>(i);
      r.def = std::move(def);
      // Each record is added before the next position is sought, so the spacing check can take the
      // earlier ones into account.
      r.pos = GetRandomValidPosition(static_cast<int>(i));
      population.roster.push_back(std::move(r));
    }
  }
  engine::Log::Info(
      "[GlitterSpawner] Sanal roster kuruldu: {} glitter (canlı obje YOK, yakınlıkla canlanacaklar).",
      population.roster.size());
}

void GlitterSpawnerOnline::OnReturn(VirtualGlitter& record) {
  // A fresh kind for the returning glitter; without a result it keeps the old one.
  if (auto def = RollDefinition(mapEntries[static_cast<size_t>(record.entry)])) record.def = std::move(def);
}

void GlitterSpawnerOnline::CollectPlayerPositions(const GlitterMapEntry& entry) {
  population.CollectPlayerPositions(PlayerMapRegistry::GetPlayersOnMap(entry.mapNumber, entry.mapLayer));
}

engine::GameObject* GlitterSpawnerOnline::MakeGlitter(GlitterMapEntry& entry,
                                                      std::shared_ptr<const GlitterDefinition> def, engine::Vec3 at) {
  engine::GameObject* g = world().Instantiate(glitterPrefab);
  auto* glitter = g ? g->GetComponent<GlitterPickupOnline>() : nullptr;
  auto* identity = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  if (!glitter || !identity) {
    // A template without both components is unusable, so the half-built object is removed at once
    // instead of staying in the world.
    if (g) world().DestroyImmediate(g);
    engine::Log::Error("[GlitterSpawner] Parıltı şablonu \"{}\" kullanılamıyor.", glitterPrefab);
    return nullptr;
  }
  g->transform().SetPosition(at);
  // Set before Spawn, since the glitter copies its id from the definition when the server starts
  // it.
  glitter->definition = std::move(def);
  glitter->ownerSpawner = this;
  identity->SetPrefabId(glitterPrefab);
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(entry.mapNumber, entry.mapLayer);
  return g;
}

engine::GameObject* GlitterSpawnerOnline::Materialize(VirtualGlitter& record) {
  if (!ServerGuard("Materialize")) return nullptr;
  if (glitterPrefab.empty() || !world().HasPrefab(glitterPrefab) || !record.def) return nullptr;
  return MakeGlitter(mapEntries[static_cast<size_t>(record.entry)], record.def, record.pos);
}

engine::GameObject* GlitterSpawnerOnline::SpawnGlitter(GlitterMapEntry& entry) {
  if (!ServerGuard("SpawnGlitter")) return nullptr;
  if (glitterPrefab.empty() || !world().HasPrefab(glitterPrefab)) return nullptr;
  auto def = RollDefinition(entry);
  if (!def) return nullptr;
  // The index comes from the address, so the entry must be an element of mapEntries and not a
  // copy. The third element gives 2.
  const int index = static_cast<int>(&entry - mapEntries.data());
  engine::GameObject* g = MakeGlitter(entry, std::move(def), GetRandomValidPosition(index));
  if (!g) return nullptr;
  // The net id is read after MakeGlitter has spawned the object; it is how direct mode finds the
  // glitter again.
  entry.activeGlitters.push_back(g->GetComponent<net::NetworkIdentity>()->netId());
  return g;
}

void GlitterSpawnerOnline::ServerNotifyCollected(GlitterPickupOnline* glitter) {
  if (!ServerGuard("ServerNotifyCollected") || !glitter) return;
  if (virtualizePopulation) {
    // The return time is a point on the network clock, not a countdown: collected at 100 with a
    // delay of 15, the record is due at 115.
    population.NotifyCollected(glitter->Owner(), NetworkTimeNow() + respawnDelay);
    return;
  }
  const uint32_t id = glitter->netId();
  if (!id) return;
  // The caller need not be the glitter's maker; an id that is in no list changes nothing. The
  // freed slot is filled in a later round of DirectLoop.
  for (auto& e : mapEntries) std::erase(e.activeGlitters, id);
}

engine::Vec3 GlitterSpawnerOnline::RandomFreePosition(const MapBox& box) {
  return RandomWaterPoint(box, {edgePadding, 100, IsoSeaGrid::Enabled(world()), std::nullopt}, world().random());
}

// Fills the shared scratch list anew on each call, from the roster or from the live objects. In
// direct mode only glitters of the same entry are compared, so two entries on one map do not keep
// apart from each other.
bool GlitterSpawnerOnline::IsFarEnough(engine::Vec3 p, int entryIndex) {
  if (virtualizePopulation) {
    population.EntryPoints(entryIndex, scratch_);
  } else {
    scratch_.clear();
    auto& server = net::NetworkServer::For(world());
    for (uint32_t id : mapEntries[static_cast<size_t>(entryIndex)].activeGlitters)
      if (auto* identity = server.FindSpawned(id)) scratch_.push_back(identity->Owner()->transform().position().xy());
  }
  return FarFromAll(p.xy(), minDistanceBetweenItems, scratch_);
}

engine::Vec3 GlitterSpawnerOnline::GetRandomValidPosition(int entryIndex) {
  const auto& e = mapEntries[static_cast<size_t>(entryIndex)];
  const MapBox box = GetBoundsFor(e.mapNumber, e.mapLayer);
  for (int i = 0; i < maxSpawnAttempts; ++i) {
    engine::Vec3 p = RandomFreePosition(box);
    if (IsFarEnough(p, entryIndex)) return p;
  }
  // On a crowded map the spacing is given up rather than the glitter: with 30 attempts, the 31st
  // point is taken unchecked.
  return RandomFreePosition(box);
}

engine::Routine GlitterSpawnerOnline::DirectLoop() {
  co_await engine::WaitSeconds(1);
  while (spawningStarted) {
    for (size_t i = 0; i < mapEntries.size() && spawningStarted; ++i) {
      CleanupList(mapEntries[i].activeGlitters);
      // The flag is tested again after each wait, because spawning may have been switched off in
      // the meantime.
      while (spawningStarted && static_cast<int>(mapEntries[i].activeGlitters.size()) < mapEntries[i].totalCount) {
        // A failed spawn has to leave the inner loop: it would otherwise repeat without ever
        // reaching a wait. The entry is tried again in the next round.
        if (!SpawnGlitter(mapEntries[i])) break;
        co_await engine::NextFrame();
      }
    }
    co_await engine::WaitSeconds(respawnDelay);
  }
}

void GlitterSpawnerOnline::BuildFromTables(engine::World& world, const LootTables& tables) {
  for (const auto& data : tables.glitterSpawners) {
    auto* s =
        world.CreateObject(data.name.empty() ? "GlitterSpawner" : data.name)->AddComponent<GlitterSpawnerOnline>();
    // These values arrive after AddComponent, so code that runs while the component is being added
    // still sees the defaults. Settings not copied here, such as the respawn delay, keep their
    // defaults.
    s->eventKey = data.eventKey;
    s->spawningEnabled = data.spawningEnabled;
    s->virtualizePopulation = data.virtualizePopulation;
    for (const auto& e : data.mapEntries)
      s->mapEntries.push_back({e.mapNumber, e.mapLayer, e.totalCount, tables.GetGlitter(e.normalGlitterId),
                               tables.GetGlitter(e.rareGlitterId), e.rareChancePercent, {}});
  }
}

}  // namespace tdw
