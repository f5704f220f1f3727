/*
 * While the event is on, the server refills team ships and balls once a second and turns sunk team
 * ships into an admiral for each map. The state of a map lives in its synchronised counter: it
 * climbs from 0 to killsForAdmiral, becomes AdmiralAliveMark (-1) while the admiral is afloat, and
 * returns to 0 when it is gone. Deaths reach OnNpcDied through the subscription made in
 * OnStartServer, and the tick catches up on what a death did not settle, such as an admiral that
 * failed to spawn. On the clients the Rpc bodies turn the announcements into notices.
 */
#include "game/events/ChampionsLeagueEventManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/events/EventSceneObject.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "ChampionsLeagueEventManager";

// The hit points are tested as well as the object, so a ship that is sunk but not yet despawned
// already counts as gone.
bool Living(const NpcIdentityOnline* npc) { return npc && !npc->Destroyed() && npc->currentHp > 0; }

// Without a location component the result is map 0/0, which lies outside the default block of maps
// 1 to 15 and layers 1 to 2.
MapId MapOf(const engine::Component& c) {
  const auto* loc = c.GetComponent<MapLocationOnline>();
  return loc ? MapId{loc->mapNumber, loc->mapLayer} : MapId{0, 0};
}

}  // namespace

ChampionsLeagueEventManager* ChampionsLeagueEventManager::EnsureSceneObject(engine::World& world) {
  // Both sides read the tuning: the calendar panel names the admiral and its kill count.
  return EnsureEventSceneObject<ChampionsLeagueEventManager>(world, kObjectName, kTuningFile, "[Champions]",
                                                             "etkinlik şablonsuz kalır.");
}

// Values are assigned while they are read and a failure does not roll them back, so after false
// the manager may be partly retuned. The numbers and the announce switch use their current value
// as fallback, so leaving one out of the table keeps it.
bool ChampionsLeagueEventManager::ApplyTuning(std::string_view text) {
  TableErrors errors;
  TableReader reader(kTuningFile, errors);
  if (auto root = reader.Root(std::string(text))) {
    TableReader::Record r(reader, *root, "champions");
    // Checks a template id and reports under the member's own label, such as
    // "champions.ballPrefab". The reader is passed along so that a fault found here lands in the
    // same list and also makes the result false.
    const auto known = [&](const std::string& member, const std::string& id) {
      CheckEventTemplate(reader, world(), r.label() + "." + member, id);
    };
    teamShipPrefabs = r.TextList("teamShipPrefabs");
    for (const auto& id : teamShipPrefabs) known("teamShipPrefabs", id);
    shipsPerMap = r.Int("shipsPerMap", shipsPerMap, 0);
    shipRespawnSeconds = r.Float("shipRespawnSeconds", shipRespawnSeconds, 0);
    admiralPrefab = r.Text("admiralPrefab", false);
    known("admiralPrefab", admiralPrefab);
    // The minimum is 1 because the tick compares the counter with >=: at 0 a fresh counter of 0
    // would raise an admiral without a single kill.
    killsForAdmiral = r.Int("killsForAdmiral", killsForAdmiral, 1);
    ballPrefab = r.Text("ballPrefab", false);
    known("ballPrefab", ballPrefab);
    ballsPerMap = r.Int("ballsPerMap", ballsPerMap, 0);
    ballRespawnSeconds = r.Float("ballRespawnSeconds", ballRespawnSeconds, 0);
    mapNumberFrom = r.Int("mapNumberFrom", mapNumberFrom, 0);
    mapNumberTo = r.Int("mapNumberTo", mapNumberTo, 0);
    mapLayerFrom = r.Int("mapLayerFrom", mapLayerFrom, 0);
    mapLayerTo = r.Int("mapLayerTo", mapLayerTo, 0);
    announce = r.Bool("announce", announce);
    // A new tuning member has to be added to this list too, or a table that uses it is reported as
    // faulty.
    r.OnlyMembers({"teamShipPrefabs", "shipsPerMap", "shipRespawnSeconds", "admiralPrefab", "killsForAdmiral",
                   "ballPrefab", "ballsPerMap", "ballRespawnSeconds", "mapNumberFrom", "mapNumberTo", "mapLayerFrom",
                   "mapLayerTo", "announce"});
  }
  for (const auto& e : errors) engine::Log::Error("[Champions] {}", e);
  return errors.empty();
}

void ChampionsLeagueEventManager::Awake() { world().SetSingleton<ChampionsLeagueEventManager>(this); }
void ChampionsLeagueEventManager::OnDestroy() { world().ClearSingleton<ChampionsLeagueEventManager>(this); }

std::string ChampionsLeagueEventManager::StatePath() const {
  return (world().persistentDataPath() / SaveDir / StateFile).string();
}

bool ChampionsLeagueEventManager::ParseState(std::string_view text) { return util::Trim(text) == "1"; }

// ---- start and stop ----

void ChampionsLeagueEventManager::OnStartServer() {
  world().SetSingleton<ChampionsLeagueEventManager>(this);
  // The callback captures this, so the returned id is kept for OnStopServer to unsubscribe with.
  diedSub_ = NpcIdentityOnline::ServerDied(world()).Add(
      [this](NpcIdentityOnline& npc, engine::GameObject* killer, bool restart) { OnNpcDied(npc, killer, restart); });
  // With no saved file, or one that cannot be read, eventActive keeps its value and the server
  // start goes on; a failed read is only logged.
  try {
    if (const auto path = AtomicFileUtility::ResolveReadPath(StatePath())) {
      const auto text = engine::ReadFileText(*path);
      if (!text) throw std::runtime_error(*path + " açılamadı");
      eventActive = ParseState(*text);
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("[Champions] kayıt okunamadı: {}", e.what());
  }
  // Counters are not saved, so a running event resumes after a restart with its kills back at 0.
  ZeroCounters();
  if (eventActive) {
    // A resumed event waits ten seconds before its first tick, while ServerSetActive sets
    // nextCheck to 0 and so ticks on the next Update.
    nextCheck = world().time().unscaledTime + 10.0;
    SwitchSpawners(true);
  }
}

void ChampionsLeagueEventManager::OnStopServer() {
  NpcIdentityOnline::ServerDied(world()).Remove(diedSub_);
  diedSub_ = 0;
}

void ChampionsLeagueEventManager::ServerSetActive(bool on) {
  if (!RequireServer(*this, kClass, "ServerSetActive")) return;
  // The flag changes before RemoveEverything runs, so a death reported during the removal is
  // ignored by OnNpcDied and neither counts nor raises an admiral.
  eventActive = on;
  if (on)
    nextCheck = 0;
  else
    RemoveEverything();
  // This comes after the removal so that no admiral mark outlives its ship.
  ZeroCounters();
  SwitchSpawners(on);
  WriteState();
  engine::Log::Info("[Champions] {}", on ? "başlatıldı" : "durduruldu");
}

void ChampionsLeagueEventManager::WriteState() {
  try {
    std::filesystem::create_directories(world().persistentDataPath() / SaveDir);
    // What is thrown here is logged and goes no further: the event keeps running or stays stopped
    // in memory, and just the saved switch may lag behind.
    AtomicFileUtility::WriteAtomicAsync(StatePath(), eventActive ? "1" : "0");
  } catch (const std::exception& e) {
    engine::Log::Warning("[Champions] kayıt yazılamadı: {}", e.what());
  }
}

// Rebuilds the list instead of overwriting it, so that its length matches the block: 15 map
// numbers with 2 layers give 30 zeros.
void ChampionsLeagueEventManager::ZeroCounters() {
  mapCounters.Clear();
  for (int i = 0, n = MapCount(); i < n; ++i) mapCounters.Add(0);
}

// Glitter and chests are not held in this manager's containers, so RemoveEverything does not touch
// them; their spawners are told through the shared event key.
void ChampionsLeagueEventManager::SwitchSpawners(bool on) {
  GlitterSpawnerOnline::ServerSetSpawningForKey(world(), EventKey, on);
  ChestSpawnerOnline::ServerSetSpawningForKey(world(), EventKey, on);
}

void ChampionsLeagueEventManager::RemoveEverything() {
  auto& server = net::NetworkServer::For(world());
  int removed = 0;
  const auto despawnShip = [&](NpcIdentityOnline* npc) {
    if (!npc || npc->Destroyed()) return;
    // A ship still afloat pays those who have damaged it their part, which has to happen while the
    // object exists, hence before Destroy.
    if (npc->currentHp > 0) npc->ServerPayPartialSharedRewardsBeforeDespawn();
    server.Destroy(&npc->gameObject());
    ++removed;
  };
  ships.ForEach([&](const engine::Handle<NpcIdentityOnline>& h) { despawnShip(h.Get()); });
  // Admirals are kept apart from the ship population, so they need their own pass.
  for (const auto& [map, h] : admirals) despawnShip(h.Get());
  balls.ForEach([&](const engine::Handle<MonsterIdentityOnline>& h) {
    auto* ball = h.Get();
    if (!ball || ball->Destroyed()) return;
    server.Destroy(&ball->gameObject());
    ++removed;
  });
  // The containers are emptied after the loops that walk them. Clearing teamSet as well means no
  // ship of this run can count in the next one.
  ships.Clear();
  admirals.clear();
  teamSet.clear();
  balls.Clear();
  if (removed > 0) engine::Log::Info("[Champions] {} gemi kaldırıldı", removed);
}

// ---- the tick ----

void ChampionsLeagueEventManager::Update() {
  if (!isServer() || !eventActive) return;
  const double now = world().time().unscaledTime;
  if (now < nextCheck) return;
  // The next check is set from the present time, not from the missed one, so a stall is followed
  // by one tick and not a burst: due at 100 but reached at 103.4, the next is at 104.4.
  nextCheck = now + 1.0;
  ServerTick();
}

void ChampionsLeagueEventManager::ServerTick() {
  const double now = world().time().unscaledTime;
  const MapBlock block = Block();
  // SpawnTeamShip draws an index from this list, so it must not be called while the list is empty.
  if (!teamShipPrefabs.empty())
    ships.Tick(
        block, {shipsPerMap, shipRespawnSeconds, SpawnBudgetPerTick}, now,
        [](const engine::Handle<NpcIdentityOnline>& h) { return Living(h.Get()); },
        [this](MapId map) -> std::optional<engine::Handle<NpcIdentityOnline>> {
          // An empty result tells the population that nothing was spawned, so no null handle is
          // stored.
          if (auto* npc = SpawnTeamShip(map)) return engine::Handle<NpcIdentityOnline>(npc);
          return std::nullopt;
        });
  AdmiralTick();
  if (!ballPrefab.empty())
    balls.Tick(
        block, {ballsPerMap, ballRespawnSeconds, SpawnBudgetPerTick}, now,
        [](const engine::Handle<MonsterIdentityOnline>& h) {
          const auto* ball = h.Get();
          // A ball with less than 1 hit point counts as gone, while a ship stays in until it
          // reaches 0.
          return ball && !ball->Destroyed() && ball->currentHp >= 1;
        },
        [this](MapId map) -> std::optional<engine::Handle<MonsterIdentityOnline>> {
          if (auto* ball = SpawnBall(map)) return engine::Handle<MonsterIdentityOnline>(ball);
          return std::nullopt;
        });
}

void ChampionsLeagueEventManager::AdmiralTick() {
  // Map-major, as every per-map loop; no list is made, so a quiet tick allocates nothing.
  for (int n = mapNumberFrom; n <= mapNumberTo; ++n)
    for (int l = mapLayerFrom; l <= mapLayerTo; ++l) AdmiralTickOn({n, l});
}

// A living admiral leaves the map alone; a dead entry is dropped and the counter decides. The mark
// without an admiral goes back to 0 and a new count begins, with no reward. A full counter means
// the spawn at the last kill gave no ship, so with 50 kills needed it stays at 50 and is tried
// again each tick, now at a random water point.
void ChampionsLeagueEventManager::AdmiralTickOn(MapId map) {
  auto it = admirals.find(map);
  if (it != admirals.end()) {
    if (Living(it->second.Get())) return;
    admirals.erase(it);
  }
  const int c = GetCounter(map);
  if (c == AdmiralAliveMark)
    SetCounter(map, 0);  // the admiral went without its death reaching us
  else if (c >= killsForAdmiral)
    SpawnAdmiral(map, EventWaterPoint(map, ShipPad, world().random()));
}

// ---- deaths and the admiral ----

void ChampionsLeagueEventManager::OnNpcDied(NpcIdentityOnline& npc, engine::GameObject* killer, bool forRestart) {
  if (npc.Destroyed() || !eventActive) return;
  // The kill belongs to the map the ship is on when it dies, which is read from its location and
  // not from where it was spawned.
  const MapId map = MapOf(npc);
  // The handle is compared as well as the map, so another NPC sinking near the admiral does not
  // end its turn.
  if (auto it = admirals.find(map); it != admirals.end() && it->second.Get() == &npc) {
    admirals.erase(it);
    SetCounter(map, 0);
    // A death for a restart still frees the map for a new count, but it wins nobody a design.
    if (!forRestart && killer) GiveAdmiralSkin(killer);
    return;
  }
  const engine::Handle<NpcIdentityOnline> handle(&npc);
  // The erase stands first so that it runs for restart deaths too: such a ship leaves the set
  // without counting. An NPC that is not one of the event's team ships erases nothing and is
  // ignored, and no ship can count twice.
  if (teamSet.erase(handle) == 0 || forRestart) return;
  int c = GetCounter(map);
  // Kills do not count while the admiral lives; adding 1 to the mark of -1 would give 0 and lose
  // it.
  if (c == AdmiralAliveMark) return;
  // The cap holds a full counter at its goal. With 50 needed, 49 becomes 50 and raises the
  // admiral; if that spawn fails, the next kill stays at 50 and tries again.
  c = std::min(c + 1, killsForAdmiral);
  SetCounter(map, c);
  if (c < killsForAdmiral) return;
  // Draws points in a square until one falls inside the unit circle, then scales by 5, which
  // spreads the offsets evenly over a disc. (0.9, 0.9) gives 1.62 and is drawn again; (0.6, -0.4)
  // gives 0.52 and becomes the offset (3, -2).
  const engine::Vec2 d = [&] {
    float x = 0, y = 0;
    do {
      x = world().random().Range(-1.0f, 1.0f);
      y = world().random().Range(-1.0f, 1.0f);
    } while (x * x + y * y > 1.0f);
    return engine::Vec2{x * 5, y * 5};
  }();
  const engine::Vec3 wreck = npc.transform().position();
  // The offset may point at land, so the admiral is moved to the nearest water.
  const engine::Vec2 at = WorldBlocker::GetNearestWater({wreck.x + d.x, wreck.y + d.y});
  SpawnAdmiral(map, {at.x, at.y, 0});
}

bool ChampionsLeagueEventManager::AdmiralAlive(MapId map) const {
  auto it = admirals.find(map);
  return it != admirals.end() && Living(it->second.Get());
}

void ChampionsLeagueEventManager::SpawnAdmiral(MapId map, engine::Vec3 at) {
  // Both the kill and the tick come through here, and this check keeps a map to one living
  // admiral. Each early return leaves the counter as it was, which is what lets the tick try
  // again.
  if (admiralPrefab.empty() || AdmiralAlive(map)) return;
  NpcIdentityOnline* npc = MakeShip(admiralPrefab, at, map);
  if (!npc) return;
  admirals[map] = npc;
  SetCounter(map, AdmiralAliveMark);
  engine::Log::Info("[Champions] {} çıktı: {}/{}", npc->npcName.Value(), map.number, map.layer);
  if (announce) RpcAnnounce(npc->npcName.Value(), map.Label());
}

void ChampionsLeagueEventManager::GiveAdmiralSkin(engine::GameObject* killer) {
  auto* skins = killer->GetComponent<PlayerShipSkinOnline>();
  if (!skins) return;
  const int id = ChampionsLeagueSkins::ServerGiveRandomTeamSkin(skins);
  // An id below 1 means there was no design left to give, so nothing is announced.
  if (id < 1) return;
  const std::string player = ChampionsLeagueSkins::PlayerName(skins), skin = ChampionsLeagueSkins::SkinName(skins, id);
  engine::Log::Info("[Champions] {} admiral ödülü: {}", player, skin);
  if (announce) RpcAnnounceSkin(player, skin);
}

// Called by ChampionsLeagueSkins when a collection is complete. Unlike the other two announcements
// it does not depend on the announce switch.
void ChampionsLeagueEventManager::ServerAnnounceCollection(const std::string& player, const std::string& skinName) {
  if (!RequireServer(*this, kClass, "ServerAnnounceCollection")) return;
  RpcAnnounceCollection(player, skinName);
}

// ---- spawning ----

NpcIdentityOnline* ChampionsLeagueEventManager::MakeShip(const std::string& prefab, engine::Vec3 at, MapId map) {
  if (prefab.empty()) return nullptr;
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  // A template without a prefab id of its own gets its name as the id, before Spawn hands the
  // object to the network.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(at);
  // The ship has to be marked as an NPC before it is spawned, so that it does not start out taking
  // player input.
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (npc) npc->sourcePrefab = prefab;
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  return npc;
}

NpcIdentityOnline* ChampionsLeagueEventManager::SpawnTeamShip(MapId map) {
  const std::string* pick = nullptr;
  // Ten draws let blank entries be skipped while the choice stays random. If three of four entries
  // are blank, all ten miss in about 6% of cases, and then the first entry with text is taken.
  for (int i = 0; i < 10 && !pick; ++i) {
    const auto& p = teamShipPrefabs[static_cast<size_t>(world().random().Range(0, static_cast<int>(teamShipPrefabs.size())))];
    if (!p.empty()) pick = &p;
  }
  if (!pick)
    for (const auto& p : teamShipPrefabs)
      if (!p.empty()) {
        pick = &p;
        break;
      }
  if (!pick) return nullptr;
  NpcIdentityOnline* npc = MakeShip(*pick, EventWaterPoint(map, ShipPad, world().random()), map);
  // Membership in this set is what makes the ship's death count towards the admiral.
  if (npc) teamSet.insert(engine::Handle<NpcIdentityOnline>(npc));
  return npc;
}

// Balls are kept up in number but do not enter teamSet, so destroying one does not bring the
// admiral closer.
MonsterIdentityOnline* ChampionsLeagueEventManager::SpawnBall(MapId map) {
  const engine::Vec3 at = EventWaterPoint(map, BallPad, world().random());
  engine::GameObject* g = world().Instantiate(ballPrefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(ballPrefab);
  g->transform().SetPosition(at);
  auto* ball = g->GetComponent<MonsterIdentityOnline>();
  if (ball) ball->sourcePrefab = ballPrefab;
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  return ball;
}

// ---- counters and queries ----

void ChampionsLeagueEventManager::SetCounter(MapId map, int value) {
  // A map outside the block has no index and is ignored. A list that is too short is filled with
  // zeros up to the index, and an unchanged value is not written again to the synchronised list.
  const int index = MapIndex(map);
  if (index < 0) return;
  while (mapCounters.size() <= static_cast<size_t>(index)) mapCounters.Add(0);
  if (mapCounters[static_cast<size_t>(index)] != value) mapCounters.Set(static_cast<size_t>(index), value);
}

// Gives 0 for a map outside the block or a list that does not reach it yet. Callers must also
// expect AdmiralAliveMark, which is not a number of kills.
int ChampionsLeagueEventManager::GetCounter(MapId map) const {
  const int index = MapIndex(map);
  return index < 0 || static_cast<size_t>(index) >= mapCounters.size() ? 0 : mapCounters[static_cast<size_t>(index)];
}

std::string ChampionsLeagueEventManager::AdmiralName() const {
  // The name a ship of the template carries: its kind's.
  const auto* kinds = InstalledTable<NpcShipKinds>::Current();
  // An absent table, an empty template, an unknown kind and a kind without a name all end in the
  // fixed name below.
  const auto* kind = kinds && !admiralPrefab.empty() ? kinds->Find(admiralPrefab) : nullptr;
  return kind && !kind->name.empty() ? kind->name : "Admiral";
}

std::string ChampionsLeagueEventManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// ---- the client ----

void ChampionsLeagueEventManager::RpcAnnounceBody(std::string admiralName, std::string mapLabel) {
  // A server without a client of its own has nobody to show the notice to; a host is both and goes
  // on.
  if (isServer() && !isClient()) return;
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("CHAMPIONS_ADMIRAL_SPAWNED", "Şampiyonlar Ligi! {0} görüldü: {1}"), admiralName, mapLabel)});
}

void ChampionsLeagueEventManager::RpcAnnounceSkinBody(std::string playerName, std::string skinName) {
  if (isServer() && !isClient()) return;
  // {0} is the player and {1} the design, so a translation may reorder them but must keep the
  // numbers.
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("CHAMPIONS_SKIN_WON", "{0}, {1} tasarımını kazandı!"), playerName, skinName)});
}

void ChampionsLeagueEventManager::RpcAnnounceCollectionBody(std::string playerName, std::string skinName) {
  if (isServer() && !isClient()) return;
  // The 36 is written into the text, so a change in the number of teams must reach this fallback
  // and its translations too.
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("CHAMPIONS_COLLECTION_DONE", "{0} 36 takımın hepsini topladı ve {1} tasarımını kazandı!"),
                             playerName, skinName)});
}

}  // namespace tdw
