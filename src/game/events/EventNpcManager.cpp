/*
 * Counts down the kills of normal NPCs on each map and spawns an admiral there when the count
 * reaches zero. The tuning supplies the rules, which are looked up afresh on each notice, while
 * the running numbers live in a state per map that is made on first use. A kill notice lowers the
 * count and may spawn; the notice of an admiral's death frees its place and restarts the count.
 * Players on the map get the counter or the admiral display by targeted messages, and a spawn is
 * also announced through an RPC.
 */
#include "game/events/EventNpcManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TableReader.h"
#include "game/events/EventSceneObject.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

constexpr const char* kClass = "EventNpcManager";

// Null for an object without a network identity; the senders below skip such players.
net::NetworkConnection* ConnectionOf(const engine::Component& c) {
  const auto* id = c.GetComponent<net::NetworkIdentity>();
  return id ? id->connectionToClient() : nullptr;
}

}  // namespace

EventNpcManager* EventNpcManager::EnsureSceneObject(engine::World& world) {
  // Both sides read the tuning (a host runs the rules in the client's world too).
  return EnsureEventSceneObject<EventNpcManager>(world, kObjectName, kTuningFile, "[Hunt]",
                                                 "av haritası amiralsiz kalır.");
}

// Problems are collected while reading and logged together at the end, so one pass can report
// several. The fields are filled as reading goes on, so a false result does not bring the earlier
// values back.
bool EventNpcManager::ApplyTuning(std::string_view text) {
  TableErrors errors;
  TableReader reader(kTuningFile, errors);
  auto root = reader.Root(std::string(text));
  if (root) {
    TableReader::Record top(reader, *root, "hunt");
    const auto admiral = [&](TableReader::Record& r, const std::string& id) {
      CheckEventTemplate(reader, world(), r.label() + ".admiralPrefab", id);
    };
    // Reached only when the text has a readable root. Clearing first makes a repeated call replace
    // the list, not add to it.
    events.clear();
    if (const util::Json* list = reader.OptionalArray(*root, "events", "hunt"))
      for (size_t i = 0; i < list->size(); ++i) {
        TableReader::Record r(reader, (*list)[i], fmt::format("events[{}]", i));
        HuntEventDefinition d;
        d.mapNumber = r.Int("mapNumber", d.mapNumber, 0);
        d.mapLayer = r.Int("mapLayer", d.mapLayer, 0);
        d.requiredKills = r.Int("requiredKills", d.requiredKills, 0);
        d.admiralPrefab = r.Text("admiralPrefab", false);
        d.spawnNearRadius = r.Float("spawnNearRadius", d.spawnNearRadius, 0);
        d.showCounterUI = r.Bool("showCounterUI", d.showCounterUI);
        d.maxConcurrentAdmirals = r.Int("maxConcurrentAdmirals", d.maxConcurrentAdmirals, 0);
        // This list repeats the names read above; a new member has to be added in both places.
        r.OnlyMembers({"mapNumber", "mapLayer", "requiredKills", "admiralPrefab", "spawnNearRadius", "showCounterUI",
                       "maxConcurrentAdmirals"});
        admiral(r, d.admiralPrefab);
        events.push_back(std::move(d));
      }
    gridBands.clear();
    if (const util::Json* list = reader.OptionalArray(*root, "gridBands", "hunt"))
      for (size_t i = 0; i < list->size(); ++i) {
        TableReader::Record r(reader, (*list)[i], fmt::format("gridBands[{}]", i));
        GridBand b;
        b.label = r.Text("label", false);
        b.mapNumberFrom = r.Int("mapNumberFrom", b.mapNumberFrom, 0);
        b.mapNumberTo = r.Int("mapNumberTo", b.mapNumberTo, 0);
        b.mapLayerFrom = r.Int("mapLayerFrom", b.mapLayerFrom, 0);
        b.mapLayerTo = r.Int("mapLayerTo", b.mapLayerTo, 0);
        b.requiredKills = r.Int("requiredKills", b.requiredKills, 0);
        b.admiralPrefab = r.Text("admiralPrefab", false);
        b.spawnNearRadius = r.Float("spawnNearRadius", b.spawnNearRadius, 0);
        b.showCounterUI = r.Bool("showCounterUI", b.showCounterUI);
        b.maxConcurrentAdmirals = r.Int("maxConcurrentAdmirals", b.maxConcurrentAdmirals, 0);
        r.OnlyMembers({"label", "mapNumberFrom", "mapNumberTo", "mapLayerFrom", "mapLayerTo", "requiredKills",
                       "admiralPrefab", "spawnNearRadius", "showCounterUI", "maxConcurrentAdmirals"});
        admiral(r, b.admiralPrefab);
        gridBands.push_back(std::move(b));
      }
    useGridAutoFill = top.Bool("useGridAutoFill", useGridAutoFill);
    gridMapNumberFrom = top.Int("gridMapNumberFrom", gridMapNumberFrom, 0);
    gridMapNumberTo = top.Int("gridMapNumberTo", gridMapNumberTo, 0);
    gridMapLayerFrom = top.Int("gridMapLayerFrom", gridMapLayerFrom, 0);
    gridMapLayerTo = top.Int("gridMapLayerTo", gridMapLayerTo, 0);
    gridRequiredKills = top.Int("gridRequiredKills", gridRequiredKills, 0);
    gridAdmiralPrefab = top.Text("gridAdmiralPrefab", false);
    gridSpawnNearRadius = top.Float("gridSpawnNearRadius", gridSpawnNearRadius, 0);
    gridShowCounterUI = top.Bool("gridShowCounterUI", gridShowCounterUI);
    gridMaxConcurrentAdmirals = top.Int("gridMaxConcurrentAdmirals", gridMaxConcurrentAdmirals, 0);
    top.OnlyMembers({"events", "gridBands", "useGridAutoFill", "gridMapNumberFrom", "gridMapNumberTo",
                     "gridMapLayerFrom", "gridMapLayerTo", "gridRequiredKills", "gridAdmiralPrefab",
                     "gridSpawnNearRadius", "gridShowCounterUI", "gridMaxConcurrentAdmirals"});
    admiral(top, gridAdmiralPrefab);
  }
  for (const auto& e : errors) engine::Log::Error("[Hunt] {}", e);
  return errors.empty();
}

// The first manager to wake takes both roles, its own type and the arrivals interface, and a later
// one leaves them alone.
void EventNpcManager::Awake() {
  if (Instance()) return;
  world().SetSingleton<EventNpcManager>(this);
  world().SetSingleton<HuntMapArrivals>(this);
}

void EventNpcManager::OnDestroy() {
  world().ClearSingleton<EventNpcManager>(this);
  world().ClearSingleton<HuntMapArrivals>(this);
}

// Unlike Awake this does not look for an earlier holder: the manager that starts on the server
// takes both roles over.
void EventNpcManager::OnStartServer() {
  world().SetSingleton<EventNpcManager>(this);
  world().SetSingleton<HuntMapArrivals>(this);
}

// ---- the rules ----

std::optional<EventNpcManager::HuntEventDefinition> EventNpcManager::FindDefinition(int mapNumber, int mapLayer) const {
  // The order decides: an exact entry comes first, then the bands, then the grid fill. An exact
  // entry ends the search even with an empty template, so it can keep admirals off a map that a
  // band covers.
  for (const auto& e : events)
    if (e.mapNumber == mapNumber && e.mapLayer == mapLayer) return e;
  // Both ends are included: 1 to 3 covers 1, 2 and 3, and a range whose start exceeds its end
  // matches nothing.
  const auto in = [&](int nFrom, int nTo, int lFrom, int lTo) {
    return mapNumber >= nFrom && mapNumber <= nTo && mapLayer >= lFrom && mapLayer <= lTo;
  };
  // The first matching band wins: with bands for maps 1 to 5 and 4 to 8 on the same layers, map 4
  // follows the first. A band without a template is skipped, so a later band or the grid fill can
  // still apply.
  for (const auto& b : gridBands)
    if (!b.admiralPrefab.empty() && in(b.mapNumberFrom, b.mapNumberTo, b.mapLayerFrom, b.mapLayerTo))
      return HuntEventDefinition{mapNumber,         mapLayer,        std::max(1, b.requiredKills), b.admiralPrefab,
                                 b.spawnNearRadius, b.showCounterUI, std::max(1, b.maxConcurrentAdmirals)};
  if (useGridAutoFill && !gridAdmiralPrefab.empty() &&
      in(gridMapNumberFrom, gridMapNumberTo, gridMapLayerFrom, gridMapLayerTo))
    return HuntEventDefinition{mapNumber,           mapLayer,          std::max(1, gridRequiredKills), gridAdmiralPrefab,
                               gridSpawnNearRadius, gridShowCounterUI, std::max(1, gridMaxConcurrentAdmirals)};
  return std::nullopt;
}

// Tries points at a fixed distance around the kill, in random directions, and takes the first that
// no blocker covers. The distance is at least 0.5, even when the tuning says 0.
engine::Vec3 EventNpcManager::AdmiralSpawnPoint(engine::Vec3 position, float spawnNearRadius, const MapBox& bounds,
                                                engine::Random& random) {
  const float radius = std::max(0.5f, spawnNearRadius);
  const engine::Vec3 lo = bounds.min(), hi = bounds.max();
  for (int i = 0; i < SpawnTries; ++i) {
    // A point of the unit disc, made a direction; the centre itself stays zero.
    float x = 0, y = 0;
    // Points of the square outside the disc are drawn again; without that, directions towards the
    // corners would come up more often.
    do {
      x = random.Range(-1.0f, 1.0f);
      y = random.Range(-1.0f, 1.0f);
    } while (x * x + y * y > 1.0f);
    const float len = std::sqrt(x * x + y * y);
    // For example, (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8); with a radius of 10 the
    // offset is (6, 8).
    if (len > 0) x /= len, y /= len;
    // Near a map edge the clamp pulls the point back onto the border, so it can end up closer to
    // the kill than the radius.
    const engine::Vec3 at{std::clamp(position.x + x * radius, lo.x, hi.x),
                          std::clamp(position.y + y * radius, lo.y, hi.y), position.z};
    if (!WorldBlocker::IsSpawnBlocked(at.xy())) return at;
  }
  // After the last blocked try the kill's own position serves, so the search ends with a place in
  // every case.
  return position;
}

EventNpcManager::MapState& EventNpcManager::StateOf(int mapNumber, int mapLayer, const HuntEventDefinition& def) {
  auto [it, made] = stateByMap.try_emplace({mapNumber, mapLayer});
  // The full count is set only when the state is made. If the tuning changes later, a map already
  // counting keeps its number until the count restarts or the states are reset.
  if (made) it->second.remainingKills = std::max(1, def.requiredKills);
  return it->second;
}

void EventNpcManager::ServerNotifyNormalNpcKilled(int mapNumber, int mapLayer, engine::Vec3 position) {
  if (!RequireServer(*this, kClass, "ServerNotifyNormalNpcKilled")) return;
  const auto def = FindDefinition(mapNumber, mapLayer);
  if (!def || def->admiralPrefab.empty()) return;
  MapState& s = StateOf(mapNumber, mapLayer, *def);
  // Kills are not counted while the map has its full number of living admirals. With a limit of 2,
  // counting goes on while one is alive.
  if (s.aliveAdmiralCount >= std::max(1, def->maxConcurrentAdmirals)) return;
  s.remainingKills = std::max(0, s.remainingKills - 1);
  // With 3 kills required the players see 2, 1 and 0; the 0 goes out before the spawn is tried.
  if (def->showCounterUI) SendCounterToMap(mapNumber, mapLayer, s.remainingKills);
  if (s.remainingKills > 0) return;
  // The spawn may raise events that reach this map's state again: finish it first. The
  // admiral is counted only once it exists; a template that cannot be made leaves the map
  // counting from its full number again, which its players are shown.
  s.remainingKills = std::max(1, def->requiredKills);
  if (!SpawnAdmiral(*def, position, mapNumber, mapLayer, s)) {
    if (def->showCounterUI) SendCounterToMap(mapNumber, mapLayer, s.remainingKills);
    return;
  }
  if (def->showCounterUI) SendAdmiralToMap(mapNumber, mapLayer);
}

void EventNpcManager::ServerNotifyEventAdmiralDied(int mapNumber, int mapLayer, engine::Vec3 /*position*/) {
  if (!RequireServer(*this, kClass, "ServerNotifyEventAdmiralDied")) return;
  const auto def = FindDefinition(mapNumber, mapLayer);
  if (!def) return;
  MapState& s = StateOf(mapNumber, mapLayer, *def);
  s.remainingKills = std::max(1, def->requiredKills);
  // Held at 0 because a reset also forgets living admirals: one that dies afterwards finds a count
  // of 0.
  s.aliveAdmiralCount = std::max(0, s.aliveAdmiralCount - 1);
  if (def->showCounterUI) SendCounterToMap(mapNumber, mapLayer, s.remainingKills);
}

void EventNpcManager::ServerSendCurrentStateTo(net::NetworkConnection* conn, int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "ServerSendCurrentStateTo")) return;
  if (!conn) return;
  const auto def = FindDefinition(mapNumber, mapLayer);
  if (!def || !def->showCounterUI) return;
  // The state is made here if need be, so a player who arrives before any kill sees the full
  // number.
  const MapState& s = StateOf(mapNumber, mapLayer, *def);
  if (s.aliveAdmiralCount <= 0)
    TargetShowHuntCounter(conn, s.remainingKills);
  else
    TargetShowHuntAdmiralActive(conn);
}

int EventNpcManager::ServerGetRemainingKills(int mapNumber, int mapLayer) {
  if (!RequireServer(*this, kClass, "ServerGetRemainingKills")) return -1;
  const auto def = FindDefinition(mapNumber, mapLayer);
  // Asking also creates the state, so a map with a rule but no kills yet answers with its full
  // count; -1 means it has no rule.
  return def ? StateOf(mapNumber, mapLayer, *def).remainingKills : -1;
}

void EventNpcManager::ServerResetCounters() {
  if (!RequireServer(*this, kClass, "ServerResetCounters")) return;
  // Drops the counts of living admirals too, though the admirals themselves stay in the world.
  // References from StateOf are invalid after this.
  stateByMap.clear();
}

void EventNpcManager::SendCounterToMap(int mapNumber, int mapLayer, int remaining) {
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(mapNumber, mapLayer))
    if (auto* p = h.Get())
      if (auto* conn = ConnectionOf(*p)) TargetShowHuntCounter(conn, remaining);
}

void EventNpcManager::SendAdmiralToMap(int mapNumber, int mapLayer) {
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(mapNumber, mapLayer))
    if (auto* p = h.Get())
      if (auto* conn = ConnectionOf(*p)) TargetShowHuntAdmiralActive(conn);
}

bool EventNpcManager::SpawnAdmiral(const HuntEventDefinition& def, engine::Vec3 near, int mapNumber, int mapLayer,
                                   MapState& state) {
  const MapGridLayout* layout = MapGridLayout::Instance();
  // Without a layout the bounds come from a box made from the kill point, so the clamp in
  // AdmiralSpawnPoint still has limits to work with.
  const MapBox bounds = layout ? layout->GetMapBounds(mapNumber, mapLayer) : MapBox{near, {25, 25, 0}};
  const engine::Vec3 at = AdmiralSpawnPoint(near, def.spawnNearRadius, bounds, world().random());
  engine::GameObject* g = world().Instantiate(def.admiralPrefab);
  if (!g) {
    engine::Log::Warning("[Hunt] amiral şablonu yok: {}", def.admiralPrefab);
    return false;
  }
  // Counted before the network spawn, so code that asks for the map's state during it already
  // finds an admiral alive.
  ++state.aliveAdmiralCount;
  // Fills in the id only when it is empty; one that the template brings along is kept.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(def.admiralPrefab);
  // Position and NPC flags are set before Spawn, so whatever runs on spawning finds the object
  // already set up.
  g->transform().SetPosition(at);
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (npc) npc->isEventNpc = true;
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* location = g->GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);
  const std::string name = npc ? npc->npcName.Value() : g->name();
  // The sentence is finished on the server and sent as text. With the fallback wording, name X,
  // map 3 and layer 2 give "X 3/2 haritasında görüldü!".
  RpcAdmiralSpawned(util::Format(LocalizationManager::Text("NPC_ADMIRAL_SPOTTED", "{0} {1}/{2} haritasında görüldü!"),
                                 name, mapNumber, mapLayer));
  return true;
}

// ---- the client ----

void EventNpcManager::RpcAdmiralSpawnedBody(std::string text) {
  // A server without a client of its own has nobody to show the notice to; a host is both and goes
  // on.
  if (isServer() && !isClient()) return;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

// Only passes the number on as a view event; the client keeps no count here, so each message must
// carry the full remaining number.
void EventNpcManager::TargetShowHuntCounterBody(net::NetworkConnection*, int32_t remaining) {
  ViewEvent<HuntCounterShown>::Raise(world(), {remaining});
}

void EventNpcManager::TargetShowHuntAdmiralActiveBody(net::NetworkConnection*) {
  ViewEvent<HuntAdmiralShown>::Raise(world(), {});
}

}  // namespace tdw
