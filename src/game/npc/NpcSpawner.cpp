/*
 * Fills the maps with computer ships, replaces sunk ones and brings an admiral once enough ships
 * of one name have gone down. Ensure creates the spawner and lets Parse fill its rows and rules.
 * StartUp then spawns the rows one after another or, with virtualizePopulation, leaves them to the
 * roster, whose records turn into live ships and back through RosterMaterialise and
 * RosterDematerialise. Both ways build a ship with Create and finish with SpawnOnMap. Sinkings
 * arrive at ServerNotifyNpcKilled, which counts them for the admirals before it sees to the
 * replacement.
 */
#include "game/npc/NpcSpawner.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "net/NetworkIdentity.h"
#include "game/common/SceneNames.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/InstalledTable.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/AdmiralMinionSpawner.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
constexpr const char* kClass = "NpcSpawner";
// The places are the admiral's name, the map number and the map layer, in that order; a translated
// text gets the same three arguments.
constexpr const char* kAdmiralFallback = "{0} {1}/{2} haritasında görüldü!";

// Draws points in the square from -1 to 1 and keeps the first one inside the unit circle, so the
// diagonals are not favoured. The point (0.3, 0.4) has l2 = 0.25 and length 0.5, which gives the
// direction (0.6, 0.8).
engine::Vec2 UnitDirection(engine::Random& rng) {
  for (;;) {
    const engine::Vec2 v{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
    const float l2 = v.x * v.x + v.y * v.y;
    if (l2 > 1) continue;
    // A point this close to the centre has no usable direction and would mean dividing by almost
    // zero, so a fixed one is returned.
    if (l2 < 1e-6f) return {1, 0};
    const float l = std::sqrt(l2);
    return {v.x / l, v.y / l};
  }
}
}  // namespace

NpcSpawner::NpcSpawner()
    : RosterSpawner({.respawnDelay = 10,
                     .edgePadding = 2,
                     .maxPerSweep = 12,
                     .despawnAtRecordPlace = false,
                     .randomPointName = "GetRandomSpawnPosition"}) {}

// ---- table ----

bool NpcSpawner::Parse(const std::optional<std::string>& text, NpcSpawner& s, TableErrors& errors) {
  // Results go straight into s, so after a false return it may be partly filled. Ensure empties
  // both lists in that case.
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return false;
  {
    // The tuning values stand at the top level of the table, beside the two lists. That is why
    // npcList and admiralRules must be among the allowed members below although they are read
    // separately.
    TableReader::Record t(reader, *root, "tuning");
    s.ReadRosterTuning(t);
    s.npcZigzagTightness = t.Int("npcZigzagTightness", s.npcZigzagTightness, 0);
    t.OnlyMembers({"respawnDelay", "edgePadding", "virtualizePopulation", "spawnRadius", "despawnRadius",
                   "sweepInterval", "maxSpawnsPerSweep", "maxDespawnsPerSweep", "npcZigzagTightness", "npcList",
                   "admiralRules"});
    if (s.despawnRadius < s.spawnRadius) reader.Fail("despawnRadius", "spawnRadius değerinden küçük olamaz");
  }
  const NpcShipKinds* kinds = InstalledTable<NpcShipKinds>::Current();
  // Ship ids can be checked only when a kind table is installed; without one they pass here
  // unchecked.
  auto known = [&](const std::string& id, const std::string& where) {
    if (kinds && !kinds->Find(id)) reader.Fail(where, "tabloda olmayan bir gemi türü: " + id);
  };
  // Cleared first, so parsing into the same spawner again replaces the rows instead of adding to
  // them.
  s.npcList.clear();
  if (const util::Json* list = reader.Array(*root, "npcList")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("npcList[{}]", i));
      if (!r.IsObject()) continue;
      NpcSpawnEntry e;
      e.npcPrefab = r.Text("npcPrefab", true);
      e.count = r.Int("count", e.count, 0);
      e.mapNumber = r.Int("mapNumber", e.mapNumber, 0);
      e.mapLayer = r.Int("mapLayer", e.mapLayer, 0);
      r.OnlyMembers({"npcPrefab", "count", "mapNumber", "mapLayer"});
      known(e.npcPrefab, r.label() + ".npcPrefab");
      s.npcList.push_back(std::move(e));
    }
  }
  s.admiralRules.clear();
  if (const util::Json* list = reader.Array(*root, "admiralRules")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("admiralRules[{}]", i));
      if (!r.IsObject()) continue;
      AdmiralSpawnRule a;
      a.triggerNpcName = r.Text("triggerNpcName", true);
      a.requiredKills = r.Int("requiredKills", a.requiredKills, 1);
      a.admiralPrefab = r.Text("admiralPrefab", true);
      a.spawnNearRadius = r.Float("spawnNearRadius", a.spawnNearRadius, 0);
      a.resetAfterSpawn = r.Bool("resetAfterSpawn", a.resetAfterSpawn);
      r.OnlyMembers({"triggerNpcName", "requiredKills", "admiralPrefab", "spawnNearRadius", "resetAfterSpawn"});
      known(a.admiralPrefab, r.label() + ".admiralPrefab");
      s.admiralRules.push_back(std::move(a));
    }
  }
  return reader.ErrorCount() == before;
}

// ---- start ----

void NpcSpawner::OnStartServer() { StartRoutine(StartUp()); }

// Runs as a routine because it may have to wait for the hunt map and because it spreads the
// spawning over time.
engine::Routine NpcSpawner::StartUp() {
  // Only rows for map 0/0 with a ship id need the wait; without such a row the population starts
  // at once.
  const bool huntRows = std::any_of(npcList.begin(), npcList.end(), [](const NpcSpawnEntry& e) {
    return !e.npcPrefab.empty() && e.mapNumber == 0 && e.mapLayer == 0;
  });
  if (huntRows) {
    double waited = 0;
    for (;;) {
      auto* grid = MapGridLayout::Instance();
      if (grid && grid->GetMap(0, 0)) break;
      // The wait is limited to about 10 seconds, in steps of 0.1. After that the start goes on
      // without the map, since the rows of the other maps do not depend on it.
      if (waited >= 10) {
        engine::Log::Error(
            "[NpcSpawner] 10 saniye beklendi ama Av Haritası (mapNumber=0, mapLayer=0) MapGridLayout'a hâlâ kayıtlı "
            "değil — roster yine de kuruluyor ama 0/0 haritasındaki NPC pozisyonları YANLIŞ hesaplanacak. 0/0 "
            "haritasının nesnesinin MapGridLayout ile aynı sahnede var ve etkin olduğunu kontrol edin.");
        break;
      }
      co_await engine::WaitSeconds(0.1);
      waited += 0.1;
    }
  }
  if (virtualizePopulation) {
    StartVirtualPopulation();
    co_return;
  }
  // Ships appear 0.15 seconds apart, so 100 of them take about 15 seconds instead of falling into
  // one frame. The reference e points into npcList across these waits, so the list must not change
  // until the loop is done.
  for (const NpcSpawnEntry& e : npcList) {
    if (e.npcPrefab.empty()) continue;
    for (int i = 0; i < e.count; ++i) {
      SpawnOneNpc(e.npcPrefab, e.mapNumber, e.mapLayer);
      co_await engine::WaitSeconds(0.15);
    }
  }
}

void NpcSpawner::BuildRoster() {
  // The old records go first; otherwise a rebuild would add the same rows a second time.
  ResetRoster();
  int hunt = 0;
  for (const NpcSpawnEntry& e : npcList) {
    if (e.npcPrefab.empty()) continue;
    AddRecords(e.npcPrefab, e.count, e.mapNumber, e.mapLayer);
    // The hunt total serves the log below; max keeps a negative count from lowering it.
    if (e.mapNumber == 0 && e.mapLayer == 0) hunt += std::max(e.count, 0);
  }
  engine::Log::Info("[NpcSpawner] Sanal roster kuruldu: {} NPC (canlı obje YOK, yakınlıkla canlanacaklar).",
                    roster.records.size());
  if (hunt > 0) {
    // The box stores half sizes, so the log doubles them: extents of 100 are shown as a size of
    // 200.
    const MapBox b = GetBoundsFor(0, 0);
    engine::Log::Info("[NpcSpawner] Av Haritası (0/0) roster'da {} NPC — kullanılan bounds: center=({}, {}), size=({}, {}).",
                      hunt, b.center.x, b.center.y, b.extents.x * 2, b.extents.y * 2);
  }
}

// ---- roster hooks ----

bool NpcSpawner::RosterBusy(engine::GameObject& live) {
  // A ship whose gun has a live target counts as busy; one without a gun does not.
  auto* gun = live.GetComponent<NpcCombatController>();
  return gun && gun->HasLiveTarget();
}

// Makes the object and sets its steering, but does not put it on a map. The caller fills in the
// owner and the source first and then calls SpawnOnMap.
engine::GameObject* NpcSpawner::Create(const std::string& prefab, engine::Vec3 pos) {
  engine::GameObject* g = InstantiateAt(prefab, pos);
  if (!g) return nullptr;
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->zigzagTightness = npcZigzagTightness;
  }
  return g;
}

void NpcSpawner::RosterMaterialise(RosterRecord& r) {
  engine::GameObject* g = Create(r.prefab, {r.pos.x, r.pos.y, 0});
  if (!g) return;
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (npc) {
    npc->ownerSpawner = this;
    npc->sourcePrefab = r.prefab;
    // A negative r.hp means that no hit points were stored, and the ship keeps those of its
    // template. A stored value is capped by the present maximum: 800 stored against a maximum of
    // 500 gives 500.
    if (r.hp >= 0) npc->currentHp = std::min(r.hp, npc->maxHp.Value());
  }
  // Comes after the owner and the hit points are set, so the ship enters the map with them in
  // place.
  SpawnOnMap(*g, r.mapNumber, r.mapLayer);
  r.live = g;
}

void NpcSpawner::RosterDematerialise(RosterRecord& r) {
  engine::GameObject* g = r.live.Get();
  if (!g) return;
  // Hit points and position must be read before the object is destroyed. They go into the record,
  // so a damaged ship returns as damaged, at the place where it left.
  if (auto* npc = g->GetComponent<NpcIdentityOnline>()) r.hp = npc->currentHp;
  const engine::Vec3 p = g->transform().position();
  r.pos = {p.x, p.y};
  r.live.Reset();
  net::NetworkServer::Current()->Destroy(g);
}

// ---- spawn recipe ----

void NpcSpawner::SpawnNpcAt(const std::string& prefab, engine::Vec3 pos, int mapNumber, int mapLayer) {
  // An empty or unregistered id ends the call without a ship or a message. Callers that need to
  // know look at lastSpawned, which is set only when an object was made.
  if (!RequireServer(*this, kClass, "SpawnNpcAt")) return;
  if (prefab.empty() || !world().HasPrefab(prefab)) return;
  engine::GameObject* g = Create(prefab, pos);
  if (!g) return;
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (npc) {
    npc->ownerSpawner = this;
    npc->sourcePrefab = prefab;
  }
  lastSpawned = npc;
  SpawnOnMap(*g, mapNumber, mapLayer);
}

void NpcSpawner::SpawnOneNpc(const std::string& prefab, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "SpawnOneNpc")) return;
  SpawnNpcAt(prefab, GetRandomSpawnPosition(mapNumber, mapLayer), mapNumber, mapLayer);
}

// Reuses SpawnNpcAt and then takes the ship out of the normal replacement cycle. The distance lies
// between half the radius and the full one: radius 3 gives 1.5 to 3.
NpcIdentityOnline* NpcSpawner::ServerSpawnMinion(const std::string& prefab, engine::Vec3 center, float radius,
                                                 int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "ServerSpawnMinion")) return nullptr;
  if (prefab.empty() || !world().HasPrefab(prefab)) return nullptr;
  const float d = world().random().Range(0.5f * radius, radius);
  const engine::Vec3 p = GetNearPosition(center, d, mapNumber, mapLayer);
  // SpawnNpcAt returns nothing and may end early, so the old pointer is cleared to keep an earlier
  // ship from being taken for this minion.
  lastSpawned = nullptr;
  SpawnNpcAt(prefab, p, mapNumber, mapLayer);
  // An empty source keeps ServerNotifyNpcKilled from starting a respawn for a minion.
  if (lastSpawned) lastSpawned->sourcePrefab.clear();
  return lastSpawned;
}

// ---- sinkings and admirals ----

void NpcSpawner::ServerNotifyNpcKilled(NpcIdentityOnline& npc, engine::Vec3 position) {
  if (!RequireServer(*this, kClass, "ServerNotifyNpcKilled")) return;
  auto* loc = npc.GetComponent<MapLocationOnline>();
  // A ship without a map location is counted as being on map 1/1.
  const int n = loc ? loc->mapNumber.Value() : 1, l = loc ? loc->mapLayer.Value() : 1;
  // Stands before the branch on virtualizePopulation, so sinkings count towards admirals in both
  // modes.
  CheckAdmiralSpawn(npc.npcName, position, n, l);
  if (virtualizePopulation) {
    ForgetKilled(npc.Owner());
    return;
  }
  // The map is taken from the sunk ship, so its replacement appears on the map where it went down.
  if (!npc.sourcePrefab.empty()) StartRoutine(RespawnLater(npc.sourcePrefab, n, l));
}

// Takes the id by value because the routine outlives the call, and the sunk ship that held the
// string may be gone when the delay ends.
engine::Routine NpcSpawner::RespawnLater(std::string prefab, int mapNumber, int mapLayer) {
  co_await engine::WaitSeconds(respawnDelay);
  SpawnOneNpc(prefab, mapNumber, mapLayer);
}

void NpcSpawner::CheckAdmiralSpawn(const std::string& npcName, engine::Vec3 deathPos, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "CheckAdmiralSpawn")) return;
  for (const AdmiralSpawnRule& rule : admiralRules) {
    if (rule.admiralPrefab.empty() || rule.triggerNpcName.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (rule.triggerNpcName != npcName) continue;
    // Sinkings are counted apart for each name, map number and layer, so three on map 2/1 and two
    // on 3/1 don't add up to five. With requiredKills 3, the third brings the count to 3, passes
    // the test below and sets it back to 0.
    int& count = killCounts[fmt::format("{}|{}|{}", rule.triggerNpcName, mapNumber, mapLayer)];
    if (++count < rule.requiredKills) continue;
    count = 0;
    SpawnNpcAt(rule.admiralPrefab, GetNearPosition(deathPos, rule.spawnNearRadius, mapNumber, mapLayer), mapNumber,
               mapLayer);
    // The id stands in for the name when no kind table is installed or the kind is not found.
    std::string name = rule.admiralPrefab;
    if (const NpcShipKinds* kinds = InstalledTable<NpcShipKinds>::Current())
      if (const NpcShipKind* k = kinds->Find(rule.admiralPrefab)) name = k->name;
    const std::string format = LocalizationManager::Text("NPC_ADMIRAL_SPOTTED", kAdmiralFallback);
    std::string message;
    // The text comes from the translations and is known only at run time. If its placeholders are
    // malformed, fmt throws, and the built-in text is used so that the notice still goes out.
    try {
      message = fmt::format(fmt::runtime(format), name, mapNumber, mapLayer);
    } catch (const fmt::format_error&) {
      message = fmt::format(kAdmiralFallback, name, mapNumber, mapLayer);
    }
    RpcAdmiralSpawned(message);
  }
}

void NpcSpawner::RpcAdmiralSpawnedBody(std::string message) {
  if (!isClient()) {
    engine::Log::Error("RPC RpcAdmiralSpawned called on server.");
    return;
  }
  // The copy has to be taken before the next line moves the message away.
  clientLastNotice = message;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

// ---- rows ----

std::string NpcSpawner::ServerRefreshRowsFor(const std::set<std::string>& prefabs) {
  // Removes the ships of the given ids and builds them anew from the present npcList, so changed
  // rows must be in that list before the call. Minions stay, because their source is empty.
  if (!RequireServer(*this, kClass, "ServerRefreshRowsFor")) return {};
  int removed = 0, added = 0;
  for (NpcIdentityOnline* npc : world().FindObjectsOfType<NpcIdentityOnline>(true)) {
    if (npc->ownerSpawner != this || !prefabs.count(npc->sourcePrefab)) continue;
    net::NetworkServer::Current()->Destroy(npc->Owner());
    ++removed;
  }
  if (virtualizePopulation) {
    // Emptied before the records are erased, so no queued entry outlives its record.
    roster.ClearQueues();
    const size_t before = roster.records.size();
    std::erase_if(roster.records, [&](const RosterRecord& r) { return prefabs.count(r.prefab) > 0; });
    removed += static_cast<int>(before - roster.records.size());
  }
  for (const NpcSpawnEntry& e : npcList) {
    if (e.npcPrefab.empty() || !prefabs.count(e.npcPrefab)) continue;
    if (virtualizePopulation) {
      AddRecords(e.npcPrefab, e.count, e.mapNumber, e.mapLayer);
      added += std::max(e.count, 0);
      continue;
    }
    // Without the roster the ships are spawned at once, with no pause between them as in StartUp.
    for (int i = 0; i < e.count; ++i, ++added) SpawnOneNpc(e.npcPrefab, e.mapNumber, e.mapLayer);
  }
  return fmt::format("removed {}, added {}{}", removed, added, virtualizePopulation ? " (virtual, appear near players)" : "");
}

// ---- points ----

engine::Vec3 NpcSpawner::GetRandomSpawnPosition(int mapNumber, int mapLayer) {
  return RandomSpawnPoint(mapNumber, mapLayer, "GetRandomSpawnPosition");
}

// Tries up to 30 random directions at distance r and takes the first point that is not blocked.
// The distance is at least 0.5, even for radius 0.
engine::Vec3 NpcSpawner::GetNearPosition(engine::Vec3 center, float radius, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "GetNearPosition")) return {};
  const MapBox b = GetBoundsFor(mapNumber, mapLayer);
  const float r = std::max(radius, 0.5f);
  auto& rng = world().random();
  for (int i = 0; i < 30; ++i) {
    const engine::Vec2 d = UnitDirection(rng);
    // Clamping keeps the point inside the map but may bring it closer than r: centre 95, distance
    // 10 and a map edge at 100 give 105, which becomes 100.
    const float x = std::clamp(center.x + d.x * r, b.center.x - b.extents.x, b.center.x + b.extents.x);
    const float y = std::clamp(center.y + d.y * r, b.center.y - b.extents.y, b.center.y + b.extents.y);
    if (!WorldBlocker::IsSpawnBlocked({x, y})) return {x, y, 0};
  }
  // When all tries were blocked, the water nearest to the centre is used, so the caller still gets
  // a point.
  const engine::Vec2 w = WorldBlocker::GetNearestWater({center.x, center.y});
  return {w.x, w.y, 0};
}

std::vector<std::string> NpcSpawner::GetKnownPrefabs() const {
  std::vector<std::string> out;
  auto add = [&](const std::string& p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  for (const auto& e : npcList) add(e.npcPrefab);
  for (const auto& a : admiralRules) add(a.admiralPrefab);
  // The size is fixed before escorts are added, so the loop looks at the ids from rows and rules
  // and does not follow the escorts of escorts. It goes by index because add may reallocate the
  // vector.
  const size_t gathered = out.size();
  if (const NpcShipKinds* kinds = InstalledTable<NpcShipKinds>::Current())
    for (size_t i = 0; i < gathered; ++i)
      if (const NpcShipKind* k = kinds->Find(out[i]); k && k->escorts) add(k->escorts->minionPrefab);
  return out;
}

// One spawner in the game scene; only the server's runs the population, every client
// receives its admiral notices.
bool NpcSpawner::Ensure(engine::World& w) {
  engine::World::Scope scope(w);
  // A spawner that is already in the world ends the call, so calling again does not make a second
  // one.
  if (w.FindObjectOfType<NpcSpawner>(true)) return true;
  const bool kinds = NpcShipKinds::Ensure(w);
  // A scene object on both sides: the server spawns it when it starts (one made later is
  // spawned here), and its notices reach the clients' copies.
  auto* g = w.CreateObject(NpcSpawner::kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* s = g->AddComponent<NpcSpawner>();
  TableErrors errors;
  // With a broken table the object stays in the world but without rows and rules, so it has no
  // ships or admirals to bring.
  if (!kinds || !NpcSpawner::Parse(engine::Resources::LoadText(w, NpcSpawner::kFile), *s, errors)) {
    for (const auto& e : errors) engine::Log::Error("[NpcSpawner] {}", e);
    s->npcList.clear();
    s->admiralRules.clear();
    return false;
  }
  if (auto& server = net::NetworkServer::For(w); server.active()) server.Spawn(g);
  return true;
}

}  // namespace tdw
