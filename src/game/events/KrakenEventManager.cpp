/*
 * Runs a server-side boss fight on its own map, from the entry queue to the closing loot phase,
 * and turns the server's targeted messages into view events on the client. Update polls the queue,
 * and a full group passes through ChannelRoutine and EnterMap into the fight. Damage and death
 * events from NpcIdentityOnline drive the phase: Alive turns to Hidden at a hit point threshold,
 * Hidden turns back once enough tentacles on that map sink, and the kraken's death starts
 * FinalRoutine, which ends in ResetFight. Each return of the kraken is a new object, so krakenHp,
 * nextThreshold and the saved damage carry the fight between its lives. Poison runs beside all
 * this, with its own routines and a table of end times for the icon.
 */
#include "game/events/KrakenEventManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/combat/CombatViewEvents.h"
#include "game/data/TableReader.h"
#include "game/events/EventSceneObject.h"
#include "game/events/KrakenViewEvents.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/LootTables.h"
#include "game/events/MapPopulation.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/common/ChannelCountdown.h"
#include "game/common/DedicatedServer.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

constexpr const char* kClass = "KrakenEventManager";
// Update spaces its CheckQueue calls by this much unscaled time, so a full queue may wait up to
// half a second before its countdown starts.
constexpr double kQueueCheckSeconds = 0.5;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

}  // namespace

KrakenEventManager* KrakenEventManager::EnsureSceneObject(engine::World& world) {
  return EnsureEventSceneObject<KrakenEventManager>(world, kObjectName, kTuningFile, "[Kraken]",
                                                    "etkinlik şablonsuz kalır.");
}

// Errors are collected and logged together instead of stopping at the first one. A false result
// therefore does not mean that nothing changed: members assigned along the way keep their new
// values.
bool KrakenEventManager::ApplyTuning(std::string_view text) {
  TableErrors errors;
  TableReader reader(kTuningFile, errors);
  auto root = reader.Root(std::string(text));
  if (root) {
    TableReader::Record r(reader, *root, "kraken");
    tentaclePrefab = r.Text("tentaclePrefab", false);
    krakenPrefab = r.Text("krakenPrefab", false);
    lootPrefab = r.Text("lootPrefab", false);
    const std::string normalId = r.Text("normalLoot", false), krakenId = r.Text("krakenLoot", false);
    // An empty id leaves the definition null. SpawnLoot returns nothing for a null definition, so
    // the fight still runs and simply drops no loot of that kind.
    normalLoot = normalId.empty() ? nullptr : GlitterDatabase::GetGlitter(normalId);
    krakenLoot = krakenId.empty() ? nullptr : GlitterDatabase::GetGlitter(krakenId);
    // The client's scene may hold no loot tables: the loot is the server's.
    const bool tables = LootTables::Instance() != nullptr;
    if (tables && !normalId.empty() && !normalLoot) reader.Fail("kraken.normalLoot", "bilinmeyen parıltı: " + normalId);
    if (tables && !krakenId.empty() && !krakenLoot) reader.Fail("kraken.krakenLoot", "bilinmeyen parıltı: " + krakenId);
    queueIconPicture = r.Text("queueIcon", false);
    insideIconPicture = r.Text("insideIcon", false);
    tentacleIconPicture = r.Text("tentacleIcon", false);
    deadIconPicture = r.Text("deadIcon", false);
    poisonIconPicture = r.Text("poisonIcon", false);
    poisonFramePictures = r.TextList("poisonFrames");
    poisonFps = r.Float("poisonFps", poisonFps, 0);
    poisonTicks = r.Int("poisonTicks", poisonTicks, 0);
    poisonIntervalSeconds = r.Float("poisonIntervalSeconds", poisonIntervalSeconds, 0);
    poisonDamageFraction = r.Float("poisonDamageFraction", poisonDamageFraction, 0);
    tentaclesPerMap = r.Int("tentaclesPerMap", tentaclesPerMap, 0);
    tentaclesOnKrakenMap = r.Int("tentaclesOnKrakenMap", tentaclesOnKrakenMap, 0);
    tentacleRespawnSeconds = r.Float("tentacleRespawnSeconds", tentacleRespawnSeconds, 0);
    lootPerTentacle = r.Int("lootPerTentacle", lootPerTentacle, 0);
    lootRadius = r.Float("lootRadius", lootRadius, 0);
    lootLifetimeSeconds = r.Float("lootLifetimeSeconds", lootLifetimeSeconds, 0);
    queueSize = r.Int("queueSize", queueSize, 1);
    channelSeconds = r.Int("channelSeconds", channelSeconds, 0);
    krakenMaxHp = r.Int("krakenMaxHp", krakenMaxHp, 1);
    krakenHpStep = r.Int("krakenHpStep", krakenHpStep, 1);
    tentaclesToRevive = r.Int("tentaclesToRevive", tentaclesToRevive, 1);
    finalSeconds = r.Int("finalSeconds", finalSeconds, 0);
    finalLootCount = r.Int("finalLootCount", finalLootCount, 0);
    designsPerHundred = r.Int("designsPerHundred", designsPerHundred, 0);
    designSkinId = r.Int("designSkinId", designSkinId, 1);
    // A new setting needs its name in this list as well as a read above. "creature" and "sparkle"
    // are listed although this method does not read them.
    r.OnlyMembers({"tentaclePrefab", "krakenPrefab", "lootPrefab", "normalLoot", "krakenLoot", "queueIcon",
                   "insideIcon", "tentacleIcon", "deadIcon", "poisonIcon", "poisonFrames", "poisonFps", "poisonTicks",
                   "poisonIntervalSeconds", "poisonDamageFraction", "tentaclesPerMap", "tentaclesOnKrakenMap",
                   "tentacleRespawnSeconds", "lootPerTentacle", "lootRadius", "lootLifetimeSeconds", "queueSize",
                   "channelSeconds", "krakenMaxHp", "krakenHpStep", "tentaclesToRevive", "finalSeconds",
                   "finalLootCount", "designsPerHundred", "designSkinId", "creature", "sparkle"});
  }
  for (const auto& e : errors) engine::Log::Error("[Kraken] {}", e);
  // Done even when the table had errors, so that the hit points and first threshold agree with
  // whatever krakenMaxHp now holds. With 1000 hit points and a step of 300, the first threshold is
  // 700.
  krakenHp = krakenMaxHp;
  nextThreshold = krakenMaxHp - krakenHpStep;
  return errors.empty();
}

void KrakenEventManager::Awake() {
  // The first instance to wake takes the singleton slot; a later one leaves it alone.
  if (!world().GetSingleton<KrakenEventManager>()) world().SetSingleton<KrakenEventManager>(this);
  // The event names the ship by net id, so it is looked up among the objects spawned on this
  // client. A tick for a ship that is not spawned here is dropped.
  poisonTickSub_ = ViewEvent<KrakenPoisonTicked>::Subscribe(world(), [this](const KrakenPoisonTicked& e) {
    net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(e.shipNetId);
    if (id && !id->Destroyed()) ClientPoisonTick(id->gameObject(), e.damage);
  });
}

// Folds null, destroyed and unconnected identities into one null result. Senders read that as
// nobody to tell, and CheckQueue reads it as a player who has left.
net::NetworkConnection* KrakenEventManager::ConnectionOf(const net::NetworkIdentity* id) {
  return id && !id->Destroyed() ? id->connectionToClient() : nullptr;
}

// ---- the entry queue ----

void KrakenEventManager::ServerJoinQueue(net::NetworkIdentity* player) {
  if (!RequireServer(*this, kClass, "ServerJoinQueue")) return;
  net::NetworkConnection* conn = ConnectionOf(player);
  if (!conn) return;
  auto holds = [player](const std::vector<engine::Handle<net::NetworkIdentity>>& list) {
    return std::any_of(list.begin(), list.end(), [player](const auto& h) { return h.Get() == player; });
  };
  // Both lists are searched because a group leaves queue_ as soon as its countdown starts. With
  // queue_ alone, a player could queue a second time while waiting to be moved.
  if (holds(queue_) || holds(channelGroup_)) {
    TargetMessage(conn, "KRAKEN_QUEUE_ALREADY", "Zaten Kraken sırasındasın.");
    return;
  }
  auto* location = player->GetComponent<MapLocationOnline>();
  // The queue can stay full for a while, since CheckQueue takes no group out during another
  // group's countdown or the final phase. Newcomers are turned away until then.
  if (static_cast<int>(queue_.size()) >= queueSize || !location ||
      MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) {
    TargetMessage(conn, "KRAKEN_QUEUE_UNAVAILABLE", "Şu an Kraken sırasına giremezsin.");
    return;
  }
  queue_.emplace_back(player);
  TargetMessage(conn, "KRAKEN_QUEUE_JOINED", "Kraken sırasına girdin!");
  SendQueueState();
}

void KrakenEventManager::SendQueueState() {
  // Positions are sent counting from 1, so the first of five places reads 1/5. Every change to the
  // queue's order has to be followed by this call, or the players keep seeing old places.
  for (size_t i = 0; i < queue_.size(); ++i)
    if (auto* conn = ConnectionOf(queue_[i].Get())) TargetQueueIcon(conn, static_cast<int32_t>(i + 1), queueSize);
}

void KrakenEventManager::CheckQueue() {
  const auto gone = [](const engine::Handle<net::NetworkIdentity>& h) { return !ConnectionOf(h.Get()); };
  const auto before = queue_.size();
  // Removing someone moves everybody behind them up, so positions are sent again, but only if the
  // size really changed.
  std::erase_if(queue_, gone);
  if (queue_.size() != before) SendQueueState();
  // channeling_ allows one countdown at a time, and the final phase holds new ones back. The
  // queueSize test matters because an empty queue would otherwise satisfy 0 >= 0 and start a
  // countdown for no one.
  if (!channeling_ && phase != Phase::Final && queueSize > 0 && static_cast<int>(queue_.size()) >= queueSize)
    StartRoutine(ChannelRoutine());
}

engine::Routine KrakenEventManager::ChannelRoutine() {
  channeling_ = true;
  // Relies on CheckQueue having seen at least queueSize entries; with fewer, the end iterator
  // would lie beyond the queue. Players after the first queueSize keep their order and get new
  // positions.
  channelGroup_.assign(queue_.begin(), queue_.begin() + queueSize);
  queue_.erase(queue_.begin(), queue_.begin() + queueSize);
  SendQueueState();
  const int seconds = std::max(0, channelSeconds);
  for (const auto& h : channelGroup_)
    if (auto* conn = ConnectionOf(h.Get())) TargetChannelShow(conn, seconds);
  // The show message has already given the full number, so the loop starts one lower. With 3
  // seconds the client gets 3 at once, then 2, 1 and 0 a second apart. With 0 the loop is skipped
  // and the group moves on directly. Handles are resolved on each pass, so a player who leaves
  // midway is just skipped.
  for (int s = seconds - 1; s >= 0; --s) {
    co_await engine::WaitSeconds(1);
    for (const auto& h : channelGroup_)
      if (auto* conn = ConnectionOf(h.Get())) TargetChannelUpdate(conn, s);
  }
  // The group sails into a fresh fight, never into the closing one.
  while (phase == Phase::Final) co_await engine::WaitSeconds(0.5f);
  // The group list and channeling_ are cleared only after the move. Until then ServerJoinQueue
  // still finds these players in channelGroup_, and CheckQueue starts no second group that would
  // overwrite the list.
  for (const auto& h : channelGroup_) EnterMap(h.Get());
  channelGroup_.clear();
  channeling_ = false;
}

void KrakenEventManager::EnterMap(net::NetworkIdentity* player) {
  if (!player || player->Destroyed()) return;
  net::NetworkConnection* conn = ConnectionOf(player);
  // Sent ahead of the checks below, so a player who is then turned away does not keep the
  // countdown and queue icon on screen.
  if (conn) TargetChannelEnd(conn);
  auto* location = player->GetComponent<MapLocationOnline>();
  auto* stats = player->GetComponent<PlayerStatsOnline>();
  // Tested again here because the player may have died or changed maps since joining the queue.
  if (!location || (stats && stats->isDead) ||
      MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer))
    return;
  auto* identity = player->GetComponent<PlayerIdentityOnline>();
  // Has to come before TeleportTo, which changes the location these values are read from. SendBack
  // loads the same two keys to return the player. Without a positive account id nothing is stored,
  // and SendBack falls back to map 1, layer 1.
  if (const int account = identity ? identity->playerId.Value() : 0; account > 0) {
    PlayerSaveUtility::SaveInt(account, "PreHuntMapNumber", location->mapNumber);
    PlayerSaveUtility::SaveInt(account, "PreHuntMapLayer", location->mapLayer);
    PlayerSaveUtility::Flush(account);
  }
  TeleportTo(player->gameObject(), MapRulesOnline::KrakenMapNumber, KrakenMapLayer);
  // Gives the newcomer the current phase and tentacle count, which earlier broadcasts sent only to
  // players already on the map. The empty key means no notice pops up.
  if (conn) TargetMapState(conn, static_cast<int32_t>(phase), reviveKills, tentaclesToRevive, "", "");
}

// Picks random points inside the map bounds, or within 50 units of the origin if there is no grid,
// and returns the first that is not blocked. After 100 blocked tries it settles for the water
// nearest the centre, so the call always ends with a point.
engine::Vec3 KrakenEventManager::RandomWaterPoint(int mapNumber, int mapLayer) {
  engine::Vec2 center{0, 0}, half{50, 50};
  if (const MapGridLayout* grid = MapGridLayout::Instance()) {
    const MapBox box = grid->GetMapBounds(mapNumber, mapLayer);
    center = box.center.xy();
    half = {box.extents.x, box.extents.y};
  }
  const engine::Vec2 nearest = WorldBlocker::GetNearestWater(center);
  auto& random = world().random();
  // Keeps points 8 units off the map's edge: a half width of 50 gives offsets from -42 to 42. On a
  // map narrower than the margin the offset is clamped to 0 rather than turning the range around.
  const float rx = std::max(0.0f, half.x - 8), ry = std::max(0.0f, half.y - 8);
  for (int i = 0; i < 100; ++i) {
    const engine::Vec2 p{center.x + random.Range(-rx, rx), center.y + random.Range(-ry, ry)};
    if (!WorldBlocker::IsSpawnBlocked(p)) return {p.x, p.y, 0};
  }
  return {nearest.x, nearest.y, 0};
}

void KrakenEventManager::TeleportTo(engine::GameObject& player, int mapNumber, int mapLayer) {
  const engine::Vec3 at = RandomWaterPoint(mapNumber, mapLayer);
  if (auto* location = player.GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);
  if (auto* mover = player.GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(at);
  else player.transform().SetPosition(at);
}

// ---- set-up, creatures and loot ----

void KrakenEventManager::OnStartServer() {
  auto& damaged = NpcIdentityOnline::ServerDamaged(world());
  auto& died = NpcIdentityOnline::ServerDied(world());
  // The returned ids are kept so that OnStopServer can remove these handlers, which hold a raw
  // pointer to this object.
  damagedSub_ = damaged.Add([this](NpcIdentityOnline& npc, engine::GameObject* attacker, int32_t before) {
    OnNpcDamaged(npc, attacker, before);
  });
  diedSub_ = died.Add([this](NpcIdentityOnline& npc, engine::GameObject* killer, bool restart) {
    OnNpcDied(npc, killer, restart);
  });
  StartRoutine(SetUpRoutine());
}

void KrakenEventManager::OnStopServer() {
  NpcIdentityOnline::ServerDamaged(world()).Remove(damagedSub_);
  NpcIdentityOnline::ServerDied(world()).Remove(diedSub_);
  damagedSub_ = diedSub_ = 0;
}

engine::Routine KrakenEventManager::SetUpRoutine() {
  co_await engine::NextFrame();
  // An event switched off before its set-up stays off until the next start.
  if (eventOff) co_return;
  if (tentaclePrefab.empty() || krakenPrefab.empty() || lootPrefab.empty() || !world().HasPrefab(tentaclePrefab) ||
      !world().HasPrefab(krakenPrefab) || !world().HasPrefab(lootPrefab)) {
    engine::Log::Error(
        "[Kraken] Kraken şablonları atanmamış (dokunaç, kraken, ganimet); Kraken haritasının kurulumunu çalıştırın. "
        "Etkinlik kapalı.");
    eventOff = true;
    co_return;
  }
  int requests = 0;
  // True on every SpawnsPerFrame-th call, at which point the routine waits for the next frame, so
  // the many spawns are spread out. The count runs on from the first loop into the second.
  const auto paced = [&requests] { return ++requests % SpawnsPerFrame == 0; };
  // Covers 12 maps with 2 layers each, so a tentaclesPerMap of 3 asks for 72 tentacles before the
  // kraken map gets its own.
  for (int map = 1; map <= 12; ++map)
    for (int layer = 1; layer <= 2; ++layer)
      for (int i = 0; i < tentaclesPerMap; ++i) {
        SpawnTentacle(map, layer);
        if (paced()) co_await engine::NextFrame();
      }
  for (int i = 0; i < tentaclesOnKrakenMap; ++i) {
    SpawnTentacle(MapRulesOnline::KrakenMapNumber, KrakenMapLayer);
    if (paced()) co_await engine::NextFrame();
  }
  ResetFight();
  setUpDone = true;
}

// Null while the kraken is hidden or sunk. The event handlers compare against this, so an old
// kraken object no longer counts as the current one.
NpcIdentityOnline* KrakenEventManager::kraken() const {
  NpcIdentityOnline* k = kraken_.Get();
  return k && !k->Destroyed() ? k : nullptr;
}

void KrakenEventManager::ResetFight() {
  phase = Phase::Alive;
  krakenHp = krakenMaxHp;
  nextThreshold = krakenMaxHp - krakenHpStep;
  reviveKills = 0;
  savedDamage_.Clear();
  savedAccounts_.Clear();
  // Must come last: SpawnKraken reads krakenHp and the saved damage, which have to be full and
  // empty by now for a new fight.
  SpawnKraken();
}

// Serves both a new fight and a return from hiding. The difference lies in krakenHp, which is the
// maximum after ResetFight and the last threshold after a vanish.
void KrakenEventManager::SpawnKraken() {
  NpcIdentityOnline* k = SpawnCreature(krakenPrefab, MapRulesOnline::KrakenMapNumber, KrakenMapLayer);
  kraken_ = k;
  if (!k) return;
  k->maxHp = krakenMaxHp;
  k->currentHp = krakenHp;
  // Hands the new object the damage record of the earlier lives, so the final sinking can credit
  // players who only hit a previous one.
  k->ServerRestoreDamage(savedDamage_, savedAccounts_);
}

NpcIdentityOnline* KrakenEventManager::SpawnCreature(const std::string& prefab, int mapNumber, int mapLayer) {
  const engine::Vec3 at = RandomWaterPoint(mapNumber, mapLayer);
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(at);
  // The position and these flags are set before Spawn, while the map is assigned after it.
  // SpawnLoot keeps the same order.
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* location = g->GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);
  return g->GetComponent<NpcIdentityOnline>();
}

NpcIdentityOnline* KrakenEventManager::SpawnTentacle(int mapNumber, int mapLayer) {
  NpcIdentityOnline* t = SpawnCreature(tentaclePrefab, mapNumber, mapLayer);
  if (!t) return nullptr;
  // OnNpcDied recognises tentacles by this list alone. One that is not in it gives no loot, no
  // respawn and no progress towards the kraken's return.
  tentacles_.emplace_back(t);
  // Off the kraken map a tentacle only answers ships that attack it.
  if (!MapRulesOnline::IsKrakenMap(mapNumber))
    if (auto* gun = t->GetComponent<NpcCombatController>()) gun->detectionRange = 0;
  return t;
}

// A blocked point moves to the nearest water first. With the sea grid on, the result is then
// fitted to a lattice node, so loot may lie somewhat away from the point asked for.
engine::Vec2 KrakenEventManager::LootPoint(engine::Vec2 point) {
  if (WorldBlocker::IsSpawnBlocked(point)) point = WorldBlocker::GetNearestWater(point);
  if (!IsoSeaGrid::Enabled()) return point;
  return FreeLatticeNodeNear(point, 6);
}

engine::GameObject* KrakenEventManager::SpawnLoot(const std::shared_ptr<const GlitterDefinition>& definition,
                                                  engine::Vec2 point, int mapNumber, int mapLayer, bool holdsDesign) {
  if (!definition || lootPrefab.empty()) return nullptr;
  const engine::Vec2 at = LootPoint(point);
  engine::GameObject* g = world().Instantiate(lootPrefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(lootPrefab);
  g->transform().SetPosition({at.x, at.y, 0});
  // Filled in before Spawn, so the pickup already has its definition and design mark when it is
  // handed to the network server.
  if (auto* pickup = g->GetComponent<GlitterPickupOnline>()) {
    pickup->definition = definition;
    pickup->glitterId = definition->glitterId;
    pickup->holdsKrakenDesign = holdsDesign;
    pickup->noSpawner = true;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* location = g->GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);
  return g;
}

std::vector<bool> KrakenEventManager::DesignFlags(int count, int designsPerHundred, engine::Random& random) {
  const int designs = static_cast<int>(util::RoundHalfEven(static_cast<double>(count) * designsPerHundred / 100.0));
  std::vector<bool> flags(static_cast<size_t>(std::max(0, count)), false);
  for (int i = 0; i < count; ++i) flags[static_cast<size_t>(i)] = designs >= 0 && i < std::min(designs, count);
  // Shuffles from the back, swapping the last open slot with a random one at or before it. This
  // needs Range to leave out its upper bound, because on the first pass an index equal to count
  // would fall outside the list.
  for (int k = count; k >= 2; --k) {
    const int j = random.Range(0, k);
    const bool held = flags[static_cast<size_t>(j)];
    flags[static_cast<size_t>(j)] = flags[static_cast<size_t>(k - 1)];
    flags[static_cast<size_t>(k - 1)] = held;
  }
  return flags;
}

// Takes the map and layer as plain numbers because the dead tentacle may be gone by the time the
// wait is over.
engine::Routine KrakenEventManager::RespawnTentacleRoutine(int mapNumber, int mapLayer) {
  co_await engine::WaitSeconds(std::max(0.0f, tentacleRespawnSeconds));
  SpawnTentacle(mapNumber, mapLayer);
}

engine::Routine KrakenEventManager::ExpireLootRoutine(engine::Handle<engine::GameObject> loot) {
  co_await engine::WaitSeconds(std::max(0.0f, lootLifetimeSeconds));
  // The loot may have been collected during the wait, so the handle is resolved only now.
  if (engine::GameObject* g = loot.Get(); g && !g->Destroyed()) net::NetworkServer::For(world()).Destroy(g);
}

// ---- the fight ----

void KrakenEventManager::OnNpcDamaged(NpcIdentityOnline& npc, engine::GameObject*, int32_t) {
  // A threshold of 0 or less marks the last life, in which the kraken can only be sunk. With 1000
  // hit points and a step of 300 it vanishes at 700, 400 and 100; the next threshold is -200, so
  // the life that starts with 100 is the last.
  if (&npc != kraken() || phase != Phase::Alive || nextThreshold <= 0) return;
  if (npc.currentHp > nextThreshold) return;
  // It comes back with exactly the threshold's hit points, however far the hit went.
  krakenHp = nextThreshold;
  reviveKills = 0;
  phase = Phase::Hidden;
  nextThreshold -= krakenHpStep;
  // Cleared before Destroy, so a death reported for the vanishing object no longer matches
  // kraken() and cannot start the final phase.
  kraken_ = {};
  savedDamage_.Clear();
  savedAccounts_.Clear();
  // Copied while the object still exists. The old record can be cleared first because SpawnKraken
  // gave it to this life, so the copy already contains it.
  npc.ServerCopyDamageTo(savedDamage_, savedAccounts_);
  // A hit that emptied it vanishes it all the same: it must not sink and pay its rewards on
  // the way out, since it comes back and its final sinking pays for every life.
  if (npc.currentHp < 1) npc.currentHp = krakenHp;
  net::NetworkServer::For(world()).Destroy(&npc.gameObject());
  BroadcastMapState("KRAKEN_VANISHED", "Kraken kayboldu! Geri gelmesi için tentacle'ları batırın.");
}

void KrakenEventManager::OnNpcDied(NpcIdentityOnline& npc, engine::GameObject*, bool restart) {
  if (&npc == kraken()) {
    kraken_ = {};
    // A restart only forgets the creature: it starts no final phase here, and further down it
    // stops before the respawn and loot of a tentacle.
    if (!restart) StartRoutine(FinalRoutine());
    return;
  }
  const auto it = std::find_if(tentacles_.begin(), tentacles_.end(), [&npc](const auto& h) { return h.Get() == &npc; });
  if (it == tentacles_.end()) return;
  tentacles_.erase(it);
  int mapNumber = 1, mapLayer = 1;
  if (auto* location = npc.GetComponent<MapLocationOnline>()) {
    mapNumber = location->mapNumber;
    mapLayer = location->mapLayer;
  }
  if (restart) return;
  StartRoutine(RespawnTentacleRoutine(mapNumber, mapLayer));
  // Away from the kraken map a tentacle pays loot and never counts towards the return; on the
  // kraken map it is the other way round.
  if (!MapRulesOnline::IsKrakenMap(mapNumber)) {
    const engine::Vec3 at = npc.gameObject().transform().position();
    auto& random = world().random();
    for (int i = 0; i < lootPerTentacle; ++i) {
      // A random point of the unit disc, normalised: a direction with no bias toward the axes.
      engine::Vec2 d{0, 0};
      float len = 0;
      do {
        d = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        len = std::sqrt(d.x * d.x + d.y * d.y);
      } while (len > 1 || len < 1e-4f);
      // Dividing by len puts each drop on the circle of lootRadius, not inside it. With d = (0.3,
      // 0.4), len is 0.5, and a radius of 10 gives an offset of (6, 8). The lower limit on len
      // keeps this division away from zero. SpawnLoot may still shift the point to open water.
      const engine::Vec2 point{at.x + lootRadius * d.x / len, at.y + lootRadius * d.y / len};
      if (engine::GameObject* loot = SpawnLoot(normalLoot, point, mapNumber, mapLayer, false))
        StartRoutine(ExpireLootRoutine(loot));
    }
    return;
  }
  // Tentacles sunk here while the kraken is present, or in the final phase, respawn as usual but
  // do not count.
  if (phase != Phase::Hidden) return;
  ++reviveKills;
  // Kills short of the goal update the counter without a notice. If 5 are needed, the first four
  // end here and the fifth brings the kraken back.
  if (reviveKills < tentaclesToRevive) {
    BroadcastMapState("", "");
    return;
  }
  // Set before the broadcast, which sends the phase along; with the old value the clients would go
  // on showing the tentacle counter.
  phase = Phase::Alive;
  SpawnKraken();
  BroadcastMapState("KRAKEN_RETURNED", "Kraken geri döndü!");
}

void KrakenEventManager::BroadcastMapState(const std::string& key, const std::string& fallback) {
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(MapRulesOnline::KrakenMapNumber, KrakenMapLayer)) {
    PlayerStatsOnline* stats = h.Get();
    auto* id = stats ? stats->GetComponent<net::NetworkIdentity>() : nullptr;
    if (auto* conn = ConnectionOf(id))
      TargetMapState(conn, static_cast<int32_t>(phase), reviveKills, tentaclesToRevive, key, fallback);
  }
}

// The players on the kraken map now, as objects (the registry may change while they move).
static std::vector<engine::Handle<engine::GameObject>> PlayersOnKrakenMap() {
  std::vector<engine::Handle<engine::GameObject>> out;
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(MapRulesOnline::KrakenMapNumber,
                                                          KrakenEventManager::KrakenMapLayer))
    if (PlayerStatsOnline* stats = h.Get(); stats && !stats->Destroyed()) out.emplace_back(&stats->gameObject());
  return out;
}

engine::Routine KrakenEventManager::FinalRoutine() {
  // Set before the first wait: from here CheckQueue starts no countdown, a group that has finished
  // its own waits in ChannelRoutine, and tentacle kills stop counting.
  phase = Phase::Final;
  BroadcastMapState("KRAKEN_DEFEATED", "Kraken yenildi! Süre bitmeden butları topla!");
  const std::vector<bool> flags = DesignFlags(finalLootCount, designsPerHundred, world().random());
  int spawned = 0;
  for (const bool design : flags) {
    const engine::Vec3 at = RandomWaterPoint(MapRulesOnline::KrakenMapNumber, KrakenMapLayer);
    if (engine::GameObject* loot =
            SpawnLoot(krakenLoot, {at.x, at.y}, MapRulesOnline::KrakenMapNumber, KrakenMapLayer, design))
      finalLoot_.emplace_back(loot);
    // Failed spawns count too, so the routine gives up the frame at a steady rate whatever
    // SpawnLoot returns.
    if (++spawned % SpawnsPerFrame == 0) co_await engine::NextFrame();
  }
  // Sends finalSeconds down to 1, one number a second; zero is never sent, as TargetFinalEnd
  // closes the display. The player list is read afresh each second, so those who have left get no
  // more updates.
  for (finalLeft = finalSeconds; finalLeft > 0;) {
    for (const auto& h : PlayersOnKrakenMap())
      if (auto* conn = ConnectionOf(h.Get() ? h.Get()->GetComponent<net::NetworkIdentity>() : nullptr))
        TargetFinalCountdown(conn, finalLeft);
    co_await engine::WaitSeconds(1);
    --finalLeft;
  }
  // Players leave before the loot is removed and ResetFight spawns a new kraken, so none of those
  // sent back meets the next fight.
  for (const auto& h : PlayersOnKrakenMap()) {
    engine::GameObject* player = h.Get();
    if (!player) continue;
    if (auto* conn = ConnectionOf(player->GetComponent<net::NetworkIdentity>())) TargetFinalEnd(conn);
    SendBack(*player);
  }
  for (const auto& h : finalLoot_)
    if (engine::GameObject* g = h.Get(); g && !g->Destroyed()) net::NetworkServer::For(world()).Destroy(g);
  finalLoot_.clear();
  ResetFight();
}

void KrakenEventManager::SendBack(engine::GameObject& player) {
  if (!player.GetComponent<MapLocationOnline>()) return;
  int mapNumber = 1, mapLayer = 1;
  auto* identity = player.GetComponent<PlayerIdentityOnline>();
  // Reads what EnterMap stored. A missing value defaults to 1 and a lower one is raised to 1, so
  // the player lands on map 1, layer 1 at the least.
  if (const int account = identity ? identity->playerId.Value() : 0; account > 0) {
    mapNumber = std::max(1, PlayerSaveUtility::LoadInt(account, "PreHuntMapNumber", 1));
    mapLayer = std::max(1, PlayerSaveUtility::LoadInt(account, "PreHuntMapLayer", 1));
  }
  TeleportTo(player, mapNumber, mapLayer);
}

void KrakenEventManager::Update() {
  if (!isServer()) return;
  // Runs ahead of the queue's time check because it has a timer of its own. Behind it, the icon of
  // a new poison could lag by up to half a second.
  UpdatePoisonDisplay();
  const double now = world().time().unscaledTime;
  if (now < nextTick_) return;
  nextTick_ = now + kQueueCheckSeconds;
  CheckQueue();
}

// ---- design and elite points ----

void KrakenEventManager::ServerAwardDesign(net::NetworkIdentity* player) {
  if (!RequireServer(*this, kClass, "ServerAwardDesign")) return;
  auto* skins = player && !player->Destroyed() ? player->GetComponent<PlayerShipSkinOnline>() : nullptr;
  if (!skins) return;
  // Players without a skin component have returned above, so the message goes out only after an
  // unlock was requested.
  skins->ServerUnlockSpecialSkin(designSkinId);
  if (auto* conn = ConnectionOf(player))
    TargetMessage(conn, "KRAKEN_DESIGN_WON", "Tebrikler! Kraken tasarımını kazandın!");
}

void KrakenEventManager::ServerNotifyElitePoints(engine::GameObject* player, int amount) {
  if (!RequireServer(*this, kClass, "ServerNotifyElitePoints")) return;
  auto* id = player && !player->Destroyed() ? player->GetComponent<net::NetworkIdentity>() : nullptr;
  if (auto* conn = ConnectionOf(id)) TargetElitePoints(conn, amount);
}

// Swaps the grouping commas for dots: 1234567 is first written as 1,234,567 and comes out as
// 1.234.567.
std::string KrakenEventManager::FormatElitePoints(int amount) {
  std::string s = util::ToText(int32_t{amount}, "N0");
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// ---- poison ----

int KrakenEventManager::PoisonTickDamage(int hitDamage) const {
  const float tick = poisonDamageFraction * static_cast<float>(hitDamage);
  return std::max(1, static_cast<int>(util::RoundHalfEven(tick)));
}

void KrakenEventManager::ServerApplyPoison(engine::GameObject* target, int hitDamage, engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerApplyPoison")) return;
  if (!target || target->Destroyed() || poisonTicks < 1) return;
  // Each hit starts a routine of its own with the damage fixed now, so several poisons on one ship
  // add up. The table below tracks only when the last of them ends.
  StartRoutine(PoisonRoutine(target, PoisonTickDamage(hitDamage), attacker));
  if (auto* id = target->GetComponent<net::NetworkIdentity>()) {
    const double end = net::NetworkTime::time() + static_cast<double>(poisonIntervalSeconds) * poisonTicks;
    // One entry per target, since there is one icon. A new hit can extend the end but never
    // shorten it: with an end at 100, a poison that ends at 97 leaves 100 in place.
    auto [it, fresh] = poisonEnds_.try_emplace(id->InstanceId(), engine::Handle<net::NetworkIdentity>(id), end);
    if (!fresh) {
      it->second.first = id;
      it->second.second = std::max(it->second.second, end);
    }
    nextPoisonIconTick_ = 0;  // the display refreshes at the next frame
  }
}

// Returns 0 for a target with no entry. An end already past can still be returned until
// UpdatePoisonDisplay removes the entry.
double KrakenEventManager::PoisonEndOf(const net::NetworkIdentity* target) const {
  if (!target) return 0;
  auto it = poisonEnds_.find(target->InstanceId());
  return it == poisonEnds_.end() ? 0 : it->second.second;
}

void KrakenEventManager::UpdatePoisonDisplay() {
  if (poisonEnds_.empty()) return;
  const double now = world().time().unscaledTime;
  if (now < nextPoisonIconTick_) return;
  nextPoisonIconTick_ = now + 1;
  const double clock = net::NetworkTime::time();
  for (auto it = poisonEnds_.begin(); it != poisonEnds_.end();) {
    net::NetworkIdentity* id = it->second.first.Get();
    if (!id || id->Destroyed()) {
      it = poisonEnds_.erase(it);
      continue;
    }
    // Rounded up, so 2.3 seconds left shows as 3 and the icon stays until the time has really run
    // out.
    int s = static_cast<int>(std::ceil(it->second.second - clock));
    auto* stats = id->GetComponent<PlayerStatsOnline>();
    // Targets without player stats are dropped on their first pass. A dropped entry still sends 0
    // once before it is erased, and that is what hides the icon on the client.
    bool drop = s < 1 || !stats || stats->isDead;
    if (drop) s = 0;
    if (auto* conn = ConnectionOf(id)) TargetPoisonIcon(conn, s);
    it = drop ? poisonEnds_.erase(it) : std::next(it);
  }
}

engine::Routine KrakenEventManager::PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                                  engine::Handle<engine::GameObject> attacker) {
  // The wait comes first, so the first damage falls one interval after the hit. Target and
  // attacker are held as handles because either may vanish between ticks; a target found dead or
  // gone at a tick ends the poison.
  for (int i = 0; i < poisonTicks; ++i) {
    co_await engine::WaitSeconds(std::max(0.0f, poisonIntervalSeconds));
    engine::GameObject* t = target.Get();
    auto* stats = t && !t->Destroyed() ? t->GetComponent<PlayerStatsOnline>() : nullptr;
    if (!stats || stats->isDead) co_return;
    const int taken = stats->ServerTakeDamage(tick, attacker.Get(), true);
    // Shows the amount ServerTakeDamage returned rather than the tick asked for, as the two may
    // differ.
    stats->RpcKrakenPoisonTick(taken);
  }
}

// ---- the client ----

void KrakenEventManager::ClientPoisonTick(engine::GameObject& ship, int damage) {
  // A dedicated server has no one to show numbers or animations to.
  if (DedicatedServer::ActiveIn(world())) return;
  ++clientPoisonTicksShown;
  ViewEvent<DamageNumberShown>::Raise(world(), {ship.transform().position(), damage});
  if (!poisonFrames.empty()) ViewEvent<KrakenPoisonAnimationStarted>::Raise(world(), {ship, *this});
}

void KrakenEventManager::TargetFinalCountdownBody(net::NetworkConnection*, int32_t seconds) {
  // The text is passed on with its {0} still in place next to the number, unlike the queue text,
  // which is formatted before it is raised. The channel countdown does the same, so its later
  // updates need to carry only the seconds.
  ViewEvent<KrakenFinalCountdownShown>::Raise(
      world(), {seconds, L("KRAKEN_FINAL_COUNTDOWN", "HARİTA {0} SANİYE İÇİNDE KAPANIYOR")});
}

void KrakenEventManager::TargetFinalEndBody(net::NetworkConnection*) {
  ViewEvent<KrakenFinalCountdownHidden>::Raise(world(), {});
}

void KrakenEventManager::TargetMessageBody(net::NetworkConnection*, std::string key, std::string fallback) {
  ViewEvent<ShortNotice>::Raise(world(), {L(key, fallback)});
}

void KrakenEventManager::TargetQueueIconBody(net::NetworkConnection*, int32_t position, int32_t size) {
  ViewEvent<BuffSlotShown>::Raise(
      world(), {SlotQueue, queueIcon, util::ToText(position) + "/" + util::ToText(size),
                L("KRAKEN_QUEUE_TITLE", "Kraken Sırası"),
                util::Format(L("KRAKEN_QUEUE_BODY", "Sıran: {0}/{1}. Sıra dolunca Kraken haritasına ışınlanırsın."),
                             position, size)});
}

void KrakenEventManager::TargetChannelShowBody(net::NetworkConnection*, int32_t seconds) {
  ViewEvent<ChannelCountdownShown>::Raise(
      world(), {seconds, L("KRAKEN_CHANNEL", "KRAKEN HARİTASINA IŞINLANIYOR: {0} SANİYE"), false});
}

void KrakenEventManager::TargetChannelUpdateBody(net::NetworkConnection*, int32_t seconds) {
  ViewEvent<ChannelCountdownUpdated>::Raise(world(), {seconds});
}

void KrakenEventManager::TargetChannelEndBody(net::NetworkConnection*) {
  ViewEvent<ChannelCountdownHidden>::Raise(world(), {});
  // The queue icon goes away here, when the countdown ends, and not when the player leaves queue_.
  // It therefore stays visible throughout the countdown.
  ViewEvent<BuffSlotHidden>::Raise(world(), {SlotQueue});
}

// Sets each slot from the message alone, not from what was shown before, so a player who arrives
// in any phase sees the right icons. Hidden shows the tentacle counter, Final shows the defeat
// icon and Alive shows neither; each branch also hides the slots that do not belong to it.
void KrakenEventManager::TargetMapStateBody(net::NetworkConnection*, int32_t phaseValue, int32_t kills, int32_t needed,
                                            std::string key, std::string fallback) {
  ViewEvent<BuffSlotShown>::Raise(world(), {SlotInside, insideIcon, "", L("KRAKEN_MAP_NAME", "Kraken Haritası"),
                                            L("KRAKEN_MAP_BODY", "Kraken'i bul ve birlikte batırın.")});
  const auto shown = static_cast<Phase>(phaseValue);
  if (shown == Phase::Hidden) {
    ViewEvent<BuffSlotShown>::Raise(
        world(), {SlotTentacles, tentacleIcon, util::ToText(kills) + "/" + util::ToText(needed),
                  L("KRAKEN_TENTACLE_TITLE", "Tentacle Sayacı"),
                  util::Format(L("KRAKEN_TENTACLE_BODY", "Kraken'in geri gelmesi için {0}/{1} tentacle batırıldı."),
                               kills, needed)});
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotDead});
  } else {
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotTentacles});
    if (shown == Phase::Final)
      ViewEvent<BuffSlotShown>::Raise(world(), {SlotDead, deadIcon, "", L("KRAKEN_DEAD_TITLE", "Kraken Yenildi"),
                                                L("KRAKEN_DEAD_BODY", "Süre bitmeden haritadaki butları topla.")});
    else
      ViewEvent<BuffSlotHidden>::Raise(world(), {SlotDead});
  }
  if (!key.empty()) ViewEvent<ShortNotice>::Raise(world(), {L(key, fallback)});
}

void KrakenEventManager::TargetPoisonIconBody(net::NetworkConnection*, int32_t seconds) {
  // UpdatePoisonDisplay sends 0 when it drops a target, and that lands here to clear the icon.
  if (seconds < 1) {
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotPoison});
    return;
  }
  ViewEvent<BuffSlotShown>::Raise(
      world(), {SlotPoison, poisonIcon, util::ToText(seconds) + "s", L("KRAKEN_POISON_TITLE", "Zehirlendin"),
                util::Format(L("KRAKEN_POISON_BODY", "Zehir canını düşürüyor, kalkan engelleyemez.\nKalan süre: {0}s"),
                             seconds)});
}

void KrakenEventManager::TargetElitePointsBody(net::NetworkConnection*, int32_t amount) {
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("KRAKEN_ELITE_WON", "{0} Elit Puan kazandın."), FormatElitePoints(amount))});
}

}  // namespace tdw
