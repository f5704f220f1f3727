/*
 * Keeps the planned number of chests on each map entry in one of two ways. With a virtual
 * population, BuildRoster draws up records with positions, and Materialize makes the real chest
 * from a record. In direct mode, DirectLoop fills the maps with live chests and counts down a
 * timer for each one collected. Both ways share MakeChest and the search for a free position, and
 * collected chests come back through ServerNotifyCollected, which picks the way by
 * virtualizePopulation.
 */
#include "game/items/ChestSpawnerOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/items/ChestOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

// The entry is not range-checked: it must be a valid index into mapEntries.
std::pair<int, int> ChestSpawnerOnline::EntryMap(int entry) const {
  const auto& e = mapEntries[static_cast<size_t>(entry)];
  return {e.mapNumber, e.mapLayer};
}

void ChestSpawnerOnline::ClearDirectMode(net::NetworkServer& server) {
  for (auto& e : mapEntries) {
    // Chests are kept by network id, so one that has already gone is simply not found. Destroying
    // them here does not go through ServerNotifyCollected, so no new timers are started.
    for (uint32_t id : e.activeChests)
      if (auto* identity = server.FindSpawned(id)) server.Destroy(identity->Owner());
    e.activeChests.clear();
    e.respawnTimers.clear();
  }
}

int ChestSpawnerOnline::ServerSetSpawningForKey(engine::World& world, std::string_view key, bool on) {
  return SetSpawningForKey<ChestSpawnerOnline>(world, key, on);
}

int ChestSpawnerOnline::PlannedCount() const {
  if (!spawningEnabled) return 0;
  int n = 0;
  for (const auto& e : mapEntries)
    if (e.chestDefinition && e.maxChestCount > 0) n += e.maxChestCount;
  return n;
}

void ChestSpawnerOnline::BuildRoster() {
  if (!ServerGuard("BuildRoster")) return;
  // Emptied first, so that building again does not double the chests.
  population.Clear(*this);
  for (size_t i = 0; i < mapEntries.size(); ++i) {
    const auto& e = mapEntries[i];
    if (!e.chestDefinition) continue;
    for (int k = 0; k < e.maxChestCount; ++k) {
      // The record goes into the roster before the next position is drawn, so the spacing test can
      // take it into account.
      VirtualChest r;
      r.entry = static_cast<int32_t>(i);
      r.def = e.chestDefinition;
      if (auto p = GetRandomValidPosition(static_cast<int>(i))) r.pos = *p;
      else r.placed = false;  // tried again at the sweeps
      population.roster.push_back(std::move(r));
    }
  }
  engine::Log::Info("[ChestSpawner] Sanal roster kuruldu: {} sandık (canlı obje YOK, yakınlıkla canlanacaklar).",
                    population.roster.size());
}

void ChestSpawnerOnline::CollectPlayerPositions(const ChestMapEntry& entry) {
  population.CollectPlayerPositions(PlayerMapRegistry::GetPlayersOnMap(entry.mapNumber, entry.mapLayer));
}

engine::GameObject* ChestSpawnerOnline::MakeChest(ChestMapEntry& entry, engine::Vec3 at) {
  engine::GameObject* g = world().Instantiate(chestPrefab);
  auto* chest = g ? g->GetComponent<ChestOnline>() : nullptr;
  auto* identity = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  if (!chest || !identity) {
    // An unusable object is removed at once, before it was ever spawned on the network.
    if (g) world().DestroyImmediate(g);
    engine::Log::Error("[ChestSpawner] Sandık şablonu \"{}\" kullanılamıyor.", chestPrefab);
    return nullptr;
  }
  g->transform().SetPosition(at);
  // Replaces the kind that Awake gave the chest. Kind and owner are set before the spawn, so the
  // chest is complete when it goes live.
  chest->definition = entry.chestDefinition;
  chest->ownerSpawner = this;
  identity->SetPrefabId(chestPrefab);
  net::NetworkServer::For(world()).Spawn(g);
  // A chest without a location still spawns, but looks for its opener among all players of the
  // world.
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(entry.mapNumber, entry.mapLayer);
  return g;
}

engine::GameObject* ChestSpawnerOnline::Materialize(VirtualChest& record) {
  if (!ServerGuard("Materialize")) return nullptr;
  auto& entry = mapEntries[static_cast<size_t>(record.entry)];
  if (chestPrefab.empty() || !world().HasPrefab(chestPrefab) || !entry.chestDefinition) return nullptr;
  // Uses the position stored in the record and draws no new one.
  return MakeChest(entry, record.pos);
}

engine::GameObject* ChestSpawnerOnline::SpawnChest(ChestMapEntry& entry) {
  if (!ServerGuard("SpawnChest")) return nullptr;
  if (chestPrefab.empty() || !world().HasPrefab(chestPrefab) || !entry.chestDefinition) return nullptr;
  // The index comes from the address, so the entry must be an element of mapEntries itself; a copy
  // would give a meaningless number.
  const int index = static_cast<int>(&entry - mapEntries.data());
  auto p = GetRandomValidPosition(index);
  if (!p) return nullptr;
  engine::GameObject* g = MakeChest(entry, *p);
  if (!g) return nullptr;
  // Read after MakeChest, since the network id is given at the spawn. This list is what the count
  // and the spacing in direct mode go by.
  entry.activeChests.push_back(g->GetComponent<net::NetworkIdentity>()->netId());
  return g;
}

void ChestSpawnerOnline::ServerNotifyCollected(ChestOnline* chest) {
  if (!ServerGuard("ServerNotifyCollected") || !chest) return;
  if (virtualizePopulation) {
    // Here the return is a point in network time: a delay of 90 drawn at 1000 gives 1090. Direct
    // mode below stores the 90 itself and counts it down.
    population.NotifyCollected(chest->Owner(),
                               NetworkTimeNow() + world().random().Range(respawnDelayMin, respawnDelayMax));
    return;
  }
  const uint32_t id = chest->netId();
  // An id of 0 means the chest is not on the network, so no entry can hold it.
  if (!id) return;
  for (auto& e : mapEntries) {
    auto it = std::find(e.activeChests.begin(), e.activeChests.end(), id);
    if (it == e.activeChests.end()) continue;
    // The timer starts only for a chest that was on the list, so a second report of the same chest
    // adds no second one.
    e.activeChests.erase(it);
    e.respawnTimers.push_back(world().random().Range(respawnDelayMin, respawnDelayMax));
    return;
  }
}

engine::Vec3 ChestSpawnerOnline::RandomFreePosition(const MapBox& box) {
  return RandomPaddedPoint(box, edgePadding, world().random(), IsoSeaGrid::Enabled(world()));
}

// Measures against the chests of this entry alone. The scratch list is reused between calls and
// has to be filled afresh before each test.
bool ChestSpawnerOnline::IsFarEnough(engine::Vec3 p, int entryIndex) {
  if (virtualizePopulation) {
    population.EntryPoints(entryIndex, scratch_);
  } else {
    scratch_.clear();
    auto& server = net::NetworkServer::For(world());
    for (uint32_t id : mapEntries[static_cast<size_t>(entryIndex)].activeChests)
      if (auto* identity = server.FindSpawned(id)) scratch_.push_back(identity->Owner()->transform().position().xy());
  }
  return FarFromAll(p.xy(), minDistanceBetweenChests, scratch_);
}

// Gives way in steps: first a free point far enough from the others, then any free point, then the
// nearest water.
std::optional<engine::Vec3> ChestSpawnerOnline::GetRandomValidPosition(int entryIndex) {
  const auto& e = mapEntries[static_cast<size_t>(entryIndex)];
  const MapBox box = GetBoundsFor(e.mapNumber, e.mapLayer);
  engine::Vec3 last{};
  for (int i = 0; i < maxSpawnAttempts; ++i) {
    last = RandomFreePosition(box);
    if (!WorldBlocker::IsSpawnBlocked(last.xy()) && IsFarEnough(last, entryIndex)) return last;
  }
  // The distance to other chests is dropped here. These tries are made even when maxSpawnAttempts
  // is 0.
  for (int i = 0; i < 100; ++i) {
    last = RandomFreePosition(box);
    if (!WorldBlocker::IsSpawnBlocked(last.xy())) return last;
  }
  // No free point: the nearest water to the last try, never the world's origin. Without
  // any, the chest waits for a later sweep.
  engine::Vec2 water;
  if (WorldBlocker::TryGetNearestWater(last.xy(), water)) return engine::Vec3{water.x, water.y, 0};
  engine::Log::Warning("[ChestSpawner] {}/{} haritasında sandık için boş deniz bulunamadı.", e.mapNumber,
                       e.mapLayer);
  return std::nullopt;
}

engine::Routine ChestSpawnerOnline::DirectLoop() {
  co_await engine::WaitSeconds(2);
  for (size_t i = 0; i < mapEntries.size() && spawningStarted; ++i) {
    CleanupList(mapEntries[i].activeChests);
    // The flag is read again after each pause, as spawning may have been stopped in the meantime.
    while (spawningStarted && static_cast<int>(mapEntries[i].activeChests.size()) < mapEntries[i].maxChestCount) {
      // A failed spawn leaves this entry, because the loop gives up its turn only after a success
      // and would otherwise spin within one frame.
      if (!SpawnChest(mapEntries[i])) break;
      // One chest a frame spreads the cost of the first fill.
      co_await engine::NextFrame();
    }
  }
  co_await engine::WaitSeconds(1);
  while (spawningStarted) {
    for (auto& e : mapEntries) {
      CleanupList(e.activeChests);
      // Goes backwards so that an erase does not shift the timers still to be visited.
      for (size_t t = e.respawnTimers.size(); t-- > 0;) {
        // One second per pass, matching the wait below: 2.5 goes to 1.5, 0.5 and -0.5, and runs
        // out on the third pass.
        e.respawnTimers[t] -= 1.0f;
        if (e.respawnTimers[t] > 0) continue;
        e.respawnTimers.erase(e.respawnTimers.begin() + static_cast<long>(t));
        // A timer that runs out while the entry is full is used up without a chest.
        if (static_cast<int>(e.activeChests.size()) < e.maxChestCount) SpawnChest(e);
      }
    }
    co_await engine::WaitSeconds(1);
  }
}

void ChestSpawnerOnline::BuildFromTables(engine::World& world, const LootTables& tables) {
  for (const auto& data : tables.chestSpawners) {
    auto* s = world.CreateObject(data.name.empty() ? "ChestSpawner" : data.name)->AddComponent<ChestSpawnerOnline>();
    s->eventKey = data.eventKey;
    s->spawningEnabled = data.spawningEnabled;
    s->virtualizePopulation = data.virtualizePopulation;
    // An entry whose chest has no definition stays in the list, but is neither planned nor
    // spawned.
    for (const auto& e : data.mapEntries)
      s->mapEntries.push_back({e.mapNumber, e.mapLayer, e.maxChestCount, tables.GetChest(e.chestId), {}, {}});
  }
}

}  // namespace tdw
