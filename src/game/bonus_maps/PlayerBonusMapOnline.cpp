/*
 * Takes a player in and out of a private wave map and keeps the progress between visits.
 * ServerLoadWithAccountId must run first, since entry is refused until then. ServerEnter claims a
 * free layer of the map, moves the ship there and starts the wave routine; sinking, leaving or
 * disconnecting stops it with the wave saved. The run and the layer are separate states: runMap
 * tells of a running routine, while heldSlot stays set after a stop until the ship is seen
 * elsewhere or the object goes away. Messages to the owner's client become notices in its own
 * language.
 */
#include "game/bonus_maps/PlayerBonusMapOnline.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/bonus_maps/BonusMapNpcBrain.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

using PSU = PlayerSaveUtility;
constexpr const char* kClass = "PlayerBonusMapOnline";

// Key("Wave", 2) gives "BonusMap_Wave_2". Saves are stored under these names, so a changed word
// loses the old values.
std::string Key(std::string_view word, int i) { return "BonusMap_" + std::string(word) + "_" + std::to_string(i); }

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

bool ValidIndex(int i) { return i >= 0 && i < PlayerBonusMapOnline::MaxMaps; }

}  // namespace

PlayerBonusMapOnline::PlayerBonusMapOnline() { syncMode = net::SyncMode::Owner; }

// --- per-index fields ---

int32_t PlayerBonusMapOnline::GetPausedWave(int i) const {
  // Each map has its own synchronised field. An unknown index reads as 0, which the entry check
  // takes as no paused wave.
  switch (i) {
    case 0: return pausedWave0;
    case 1: return pausedWave1;
    case 2: return pausedWave2;
    case 3: return pausedWave3;
    default: return 0;
  }
}
int32_t PlayerBonusMapOnline::GetRunsToday(int i) const {
  switch (i) {
    case 0: return runsToday0;
    case 1: return runsToday1;
    case 2: return runsToday2;
    case 3: return runsToday3;
    default: return 0;
  }
}
int64_t PlayerBonusMapOnline::GetHullEnd(int i) const {
  switch (i) {
    case 0: return hullEnd0;
    case 1: return hullEnd1;
    case 2: return hullEnd2;
    case 3: return hullEnd3;
    default: return 0;
  }
}
int64_t PlayerBonusMapOnline::GetDamageEnd(int i) const {
  switch (i) {
    case 0: return dmgEnd0;
    case 1: return dmgEnd1;
    case 2: return dmgEnd2;
    case 3: return dmgEnd3;
    default: return 0;
  }
}
void PlayerBonusMapOnline::SetPausedWave(int i, int32_t v) {
  // The order must match the cases of the getter. An index out of range writes nothing.
  SyncVar<int32_t>* f[] = {&pausedWave0, &pausedWave1, &pausedWave2, &pausedWave3};
  if (ValidIndex(i)) *f[i] = v;
}
void PlayerBonusMapOnline::SetRunsToday(int i, int32_t v) {
  SyncVar<int32_t>* f[] = {&runsToday0, &runsToday1, &runsToday2, &runsToday3};
  if (ValidIndex(i)) *f[i] = v;
}
void PlayerBonusMapOnline::SetHullEnd(int i, int64_t v) {
  SyncVar<int64_t>* f[] = {&hullEnd0, &hullEnd1, &hullEnd2, &hullEnd3};
  if (ValidIndex(i)) *f[i] = v;
}
void PlayerBonusMapOnline::SetDamageEnd(int i, int64_t v) {
  SyncVar<int64_t>* f[] = {&dmgEnd0, &dmgEnd1, &dmgEnd2, &dmgEnd3};
  if (ValidIndex(i)) *f[i] = v;
}

int PlayerBonusMapOnline::Waves(int mapIndex) const {
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  const BonusMapDatabase::MapDef* def = db ? db->Get(mapIndex) : nullptr;
  // 0 stands for an unknown map as well as for one without waves.
  return def ? static_cast<int>(def->waves.size()) : 0;
}

// --- loading and saving ---

void PlayerBonusMapOnline::ServerLoadWithAccountId(int id) {
  if (!RequireServer(*this, kClass, "ServerLoadWithAccountId")) return;
  if (id < 1) return;
  accountId = id;
  // Taken once, so the four maps are judged by the same day even if it changes during the loop.
  const int today = GameDay();
  for (int i = 0; i < MaxMaps; ++i) {
    // With 0 waves, as when the table cannot be read, the upper check is skipped and a saved wave
    // is kept, so the progress is not wiped.
    const int waves = Waves(i);
    int wave = PSU::LoadInt(id, Key("Wave", i), 0);
    if (wave < 0 || (waves > 0 && wave > waves)) wave = 0;  // a shortened map never resumes past its end
    SetPausedWave(i, wave);
    runDay[static_cast<size_t>(i)] = PSU::LoadInt(id, Key("RunDay", i), -1);
    // A saved count belongs to its saved day. 3 runs stored yesterday load as 0, and the old day
    // stays in runDay until ServerRollDay moves it on.
    SetRunsToday(i, runDay[static_cast<size_t>(i)] == today ? std::max(0, PSU::LoadInt(id, Key("RunCount", i), 0)) : 0);
    // -1 marks a save without the key, as opposed to a stored 0 for a run not yet paid.
    const int p = PSU::LoadInt(id, Key("Paid", i), -1);
    // An older save without the key: a stored wave was paid for.
    paid[static_cast<size_t>(i)] = p < 0 ? (wave != 0 ? 1 : 0) : p;
    SetHullEnd(i, PSU::LoadLong(id, Key("HullEnd", i), 0));
    SetDamageEnd(i, PSU::LoadLong(id, Key("DmgEnd", i), 0));
  }
  dailyLimit = ServerDailyLimit();
  // Set once the fields are filled, because it opens entry and the periodic work in Update. The
  // hit points follow last, when the hull end times are in place.
  loaded = true;
  ServerRecalculateHp();
}

void PlayerBonusMapOnline::ServerSave() {
  if (!RequireServer(*this, kClass, "ServerSave")) return;
  // Before an account is loaded there is no valid place to write to, so nothing is saved.
  if (accountId <= 0) return;
  for (int i = 0; i < MaxMaps; ++i) {
    PSU::SaveInt(accountId, Key("Wave", i), GetPausedWave(i));
    PSU::SaveInt(accountId, Key("Paid", i), paid[static_cast<size_t>(i)]);
    // Day and count go out together, since loading trusts the count only when its day is today.
    PSU::SaveInt(accountId, Key("RunDay", i), runDay[static_cast<size_t>(i)]);
    PSU::SaveInt(accountId, Key("RunCount", i), GetRunsToday(i));
    PSU::SaveLong(accountId, Key("HullEnd", i), GetHullEnd(i));
    PSU::SaveLong(accountId, Key("DmgEnd", i), GetDamageEnd(i));
  }
  // One flush after the loop covers the four maps, and also values the caller saved just before.
  PSU::Flush(accountId);
}

// --- game day and daily limit ---

int PlayerBonusMapOnline::GameDay() {
  using namespace std::chrono;
  const auto date = PlayerLoginBonusOnline::GameDate(PlayerLoginBonusOnline::UtcNow());
  const auto epoch = sys_days{year{2000} / January / 1};
  // Counts whole days from 1 January 2000, so 3 January 2000 is day 2. The -1 used for a missing
  // saved day cannot match a present date.
  return static_cast<int>(floor<days>(date - epoch).count());
}

void PlayerBonusMapOnline::ServerRollDay() {
  if (!RequireServer(*this, kClass, "ServerRollDay")) return;
  const int today = GameDay();
  for (int i = 0; i < MaxMaps; ++i) {
    if (runDay[static_cast<size_t>(i)] == today) continue;
    // The day moves on even when the count is already 0, so that runs counted later are saved
    // under the right day.
    runDay[static_cast<size_t>(i)] = today;
    if (GetRunsToday(i) != 0) SetRunsToday(i, 0);
  }
}

int PlayerBonusMapOnline::ServerDailyLimit() {
  auto* w = engine::World::Current();
  // A limit set by ServerSetDailyLimit wins over the table, and the table over the built-in
  // default. Negative values become 0, which the entry check treats as no limit.
  if (w && w->prefs().HasKey(DailyLimitPrefKey)) return std::max(0, w->prefs().GetInt(DailyLimitPrefKey, 0));
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  return db ? std::max(0, db->dailyRunLimit) : DefaultDailyLimit;
}

void PlayerBonusMapOnline::ServerSetDailyLimit(int limit) {
  auto* w = engine::World::Current();
  if (!w || !RequireServer(net::NetworkServer::For(*w).active(), kClass, "ServerSetDailyLimit")) return;
  // 0 is allowed and lifts the limit.
  limit = std::clamp(limit, 0, 999);
  w->prefs().SetInt(DailyLimitPrefKey, limit);
  w->prefs().Save();
  // Players already in the world get the new limit at once; others read it when they load or try
  // to enter.
  for (auto* p : w->FindObjectsOfType<PlayerBonusMapOnline>(true)) p->dailyLimit = limit;
}

// --- entry ---

std::optional<std::string> PlayerBonusMapOnline::ServerCanEnter(int idx) {
  // Off the server nothing is checked (the checks roll the day): never an allowed entry.
  if (!RequireServer(*this, kClass, "ServerCanEnter")) return std::string("BONUSMAP_NOT_READY");
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  // The table may list more maps than the player has fields for, so an index of MaxMaps or more is
  // refused as disabled before it can reach the per-map arrays.
  const BonusMapDatabase::MapDef* def = db && idx < MaxMaps ? db->Get(idx) : nullptr;
  if (!def || def->waves.empty()) return std::string("BONUSMAP_DISABLED");
  if (!loaded || accountId < 1) return std::string("BONUSMAP_NOT_LOADED");
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && (stats->isDead || stats->currentHp < 1))
    return std::string("BONUSMAP_DEAD");
  auto* location = GetComponent<MapLocationOnline>();
  if (!location) return std::string("BONUSMAP_NOT_READY");
  // Both are tested because a run can be stopped while the ship still lies on its private layer.
  if (IsInRun() || MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer))
    return std::string("BONUSMAP_ALREADY_INSIDE");
  const MapGridLayout* grid = MapGridLayout::Instance();
  if (!grid || !grid->GetMap(def->mapNumber, 1)) return std::string("BONUSMAP_NOT_READY");
  // A paused wave continues a run already begun, so the limit applies to fresh runs alone. The day
  // is rolled first, so yesterday's runs do not count against today.
  if (GetPausedWave(idx) < 1 && !def->ignoreDailyLimit) {
    ServerRollDay();
    // Written only on a difference. The client puts this synchronised number into the text of the
    // refusal.
    if (const int limit = ServerDailyLimit(); limit != dailyLimit) dailyLimit = limit;
    if (dailyLimit > 0 && GetRunsToday(idx) >= dailyLimit) return std::string("BONUSMAP_DAILY_LIMIT");
  }
  // Resuming needs no map item once the run is marked as paid. A run paused at wave 1 with paid
  // still 0 needs the item again, just like a fresh one.
  const bool paidRun = GetPausedWave(idx) > 0 && paid[static_cast<size_t>(idx)] == 1;
  auto* inv = GetComponent<PlayerItemInventoryOnline>();
  if (!paidRun && (!inv || inv->GetItemAmount(def->mapItemId) < 1)) return std::string("BONUSMAP_NO_MAP");
  return std::nullopt;
}

int PlayerBonusMapOnline::AllocateSlot(int mapNumber) {
  auto* w = engine::World::Current();
  if (!w) return 0;
  // The reservations are shared by the players of a world, per map number. The first use of a map
  // creates its empty set.
  std::set<int>& used = w->Service<BonusMapSlots>().usedSlots[mapNumber];
  for (int s = 1; s <= MapRulesOnline::BonusMapMaxSlots; ++s) {
    // A layer must be unreserved and also empty of players, since someone may still be there
    // without a reservation. With 1 reserved and a player on 2, the answer is 3. Layers start at
    // 1, so 0 can mean that none is free.
    if (used.count(s) || !PlayerMapRegistry::GetPlayersOnMap(mapNumber, s).empty()) continue;
    used.insert(s);
    return s;
  }
  return 0;
}

void PlayerBonusMapOnline::FreeSlot(int mapNumber, int slot) {
  if (auto* w = engine::World::Current()) {
    auto& slots = w->Service<BonusMapSlots>().usedSlots;
    // Looks the map up without creating an entry; freeing a layer that is not reserved changes
    // nothing.
    if (auto it = slots.find(mapNumber); it != slots.end()) it->second.erase(slot);
  }
}

engine::Vec3 PlayerBonusMapOnline::EntryPosition(int mapNumber, int slot) const {
  const float z = transform().position().z;
  const MapGridLayout* grid = MapGridLayout::Instance();
  if (!grid) return transform().position();
  const MapBox box = grid->GetMapBounds(mapNumber, slot);
  // The extents are half sizes, so the disc covers half the way from the centre to the nearer
  // edges: 40 by 20 gives a radius of 10.
  const float r = std::min(box.extents.x, box.extents.y) * 0.5f;
  auto& random = world().random();
  for (int i = 0; i < 30; ++i) {
    // Uniform in the disc: the radius goes with the square root.
    const float angle = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
    // A draw of 0.25 gives half the radius, so a quarter of the points fall in the inner half,
    // which holds a quarter of the area.
    const float d = r * std::sqrt(random.Value());
    const engine::Vec2 p{box.center.x + std::cos(angle) * d, box.center.y + std::sin(angle) * d};
    if (!WorldBlocker::IsSpawnBlocked(p)) return {p.x, p.y, z};
  }
  // After 30 blocked tries the water nearest to the centre is taken, so the search ends even on a
  // map full of land.
  const engine::Vec2 water = WorldBlocker::GetNearestWater(box.center.xy());
  return {water.x, water.y, z};
}

void PlayerBonusMapOnline::ServerEnter(int idx) {
  if (!RequireServer(*this, kClass, "ServerEnter")) return;
  if (std::optional<std::string> code = ServerCanEnter(idx)) {
    if (auto* conn = connectionToClient()) TargetMessage(conn, *code);
    return;
  }
  // ServerCanEnter has already established that the table and the map exist, so neither is tested
  // again.
  const BonusMapDatabase::MapDef& def = *BonusMapDatabase::Load()->Get(idx);
  // Claimed before anything else is written, so a full map leaves the wave, the paid mark and the
  // save as they were.
  const int slot = AllocateSlot(def.mapNumber);
  if (slot < 1) {
    if (auto* conn = connectionToClient()) TargetMessage(conn, "BONUSMAP_FULL");
    return;
  }
  // Read before the next lines set the wave to 1, after which a fresh run would look like a
  // resumed one.
  const bool resumed = GetPausedWave(idx) >= 1;
  if (!resumed) {
    SetPausedWave(idx, 1);
    // A fresh run starts unpaid; no map item is taken in this method.
    paid[static_cast<size_t>(idx)] = 0;
  }
  auto* location = GetComponent<MapLocationOnline>();
  // The place the ship comes from must be stored before ServerSetMap overwrites it. ServerSave
  // then flushes it along with the run.
  PSU::SaveInt(accountId, "PreHuntMapNumber", location->mapNumber);
  PSU::SaveInt(accountId, "PreHuntMapLayer", location->mapLayer);
  ServerSave();
  const int waves = static_cast<int>(def.waves.size());
  runMap = idx;
  // Kept for the watch, which compares them with the ship's location, and for giving the layer
  // back later.
  heldMapNumber = def.mapNumber;
  heldSlot = slot;
  // A wave loaded while the table was unreadable may lie past the end: 9 of 6 becomes 6.
  runWave = std::clamp(GetPausedWave(idx), 1, waves);
  const engine::Vec3 at = EntryPosition(def.mapNumber, slot);
  location->ServerSetMap(def.mapNumber, slot);
  if (auto* mover = GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(at);
  else transform().SetPosition(at);
  // Gives the ship a full interval on its new layer before the first check of where it is.
  nextWatch_ = WatchSeconds;
  ActivityLog::Event(this, "bonusmap.enter",
                     util::Format("{0} — dalga {1}/{2}", def.displayName, runWave, waves) + (resumed ? " (devam)" : ""),
                     AuditSeverity::Info, std::nullopt, accountId);
  if (auto* conn = connectionToClient()) TargetEntered(conn, idx, runWave, waves, resumed);
  // A routine left from before is stopped first, so that one player does not have two running at
  // once.
  if (runRoutine_) StopRoutine(runRoutine_);
  runRoutine_ = StartRoutine(RunLoop(idx));
}

// --- stops ---

void PlayerBonusMapOnline::ServerStopRun() {
  if (!RequireServer(*this, kClass, "ServerStopRun")) return;
  // Stops the routine and saves, but leaves the wave's ships and the layer alone; callers deal
  // with those. They must also copy runMap beforehand, as it is -1 afterwards.
  if (runRoutine_) StopRoutine(runRoutine_);
  runRoutine_ = 0;
  runMap = -1;
  ServerSave();
}

void PlayerBonusMapOnline::ServerDespawnAll() {
  if (!RequireServer(*this, kClass, "ServerDespawnAll")) return;
  auto& server = net::NetworkServer::For(world());
  for (auto& h : alive_)
    if (NpcIdentityOnline* npc = h.Get()) server.Destroy(&npc->gameObject());
  alive_.clear();
}

int PlayerBonusMapOnline::AliveCount() {
  // The list is cleaned on each count. An object already marked as destroyed is dropped too, even
  // if its handle still finds it.
  std::erase_if(alive_, [](const engine::Handle<NpcIdentityOnline>& h) {
    const NpcIdentityOnline* npc = h.Get();
    return !npc || npc->gameObject().Destroyed();
  });
  return static_cast<int>(alive_.size());
}

void PlayerBonusMapOnline::OnAnyNpcDied(NpcIdentityOnline& npc) {
  // Called for the death of any NPC in the world. Ships of other players match nothing in this
  // list, so they change nothing here.
  std::erase_if(alive_, [&npc](const engine::Handle<NpcIdentityOnline>& h) { return h.Get() == &npc; });
}

void PlayerBonusMapOnline::ServerReleaseSlot() {
  if (!RequireServer(*this, kClass, "ServerReleaseSlot")) return;
  if (heldSlot > 0) FreeSlot(heldMapNumber, heldSlot);
  // Zeroed so that a second call frees nothing; by then the layer may belong to another player.
  heldSlot = 0;
  heldMapNumber = 0;
}

void PlayerBonusMapOnline::ServerOnOwnerDied() {
  if (!RequireServer(*this, kClass, "ServerOnOwnerDied")) return;
  if (!IsInRun()) return;
  // Copied because ServerStopRun resets runMap, and the log and the message still need the index.
  const int idx = runMap;
  // The routine stops before the ships are removed, so it cannot act on a wave that was despawned
  // and not sunk. The layer stays held until ServerWatchSlot finds the ship elsewhere or the
  // object goes away.
  ServerStopRun();
  ServerDespawnAll();
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  const BonusMapDatabase::MapDef* def = db ? db->Get(idx) : nullptr;
  ActivityLog::Event(this, "bonusmap.sunk",
                     (def ? def->displayName : std::string("?")) + " — batıldı, dalga " +
                         std::to_string(GetPausedWave(idx)) + " kaydedildi",
                     AuditSeverity::Info, std::nullopt, accountId);
  if (auto* conn = connectionToClient()) TargetSunk(conn, idx, GetPausedWave(idx));
}

void PlayerBonusMapOnline::ServerOnDisconnect() {
  if (!RequireServer(*this, kClass, "ServerOnDisconnect")) return;
  if (IsInRun()) ServerStopRun();
  // Done even without a run, since ships can outlast one. The layer is given back in OnStopServer
  // or OnDestroy.
  ServerDespawnAll();
}

// Leaving the private layer by any means pauses the run and gives the layer back.
void PlayerBonusMapOnline::ServerWatchSlot() {
  auto* location = GetComponent<MapLocationOnline>();
  // Number and layer must both match: the same map on another layer is another player's copy.
  if (location && location->mapNumber == heldMapNumber && location->mapLayer == heldSlot) return;
  if (IsInRun()) {
    const int idx = runMap;
    ServerStopRun();
    if (auto* conn = connectionToClient()) TargetRunPaused(conn, idx, GetPausedWave(idx));
  }
  ServerDespawnAll();
  ServerReleaseSlot();
}

void PlayerBonusMapOnline::ClientTick() {
  const double now = world().time().time;
  if (now < nextBuffBar_) return;
  // Due again in one second, unless ClientStateChanged resets the time to 0.
  nextBuffBar_ = now + 1;
  ViewEvent<BonusMapBuffsDue>::Raise(world(), {*this});
}

void PlayerBonusMapOnline::Update() {
  // Client and server work are tested separately, because on a host one object is both.
  if (isClient() && isLocalPlayer()) ClientTick();
  if (!isServer()) return;
  const float dt = world().time().deltaTime;
  // Before loading there are no prizes to expire and no saved days to roll over.
  if (loaded) {
    nextDayCheck_ -= dt;
    if (nextDayCheck_ <= 0) {
      nextDayCheck_ = DayCheckSeconds;
      // An expired hull prize leaves the maximum here.
      ServerRecalculateHp();
      ServerRollDay();
    }
  }
  // Tests the held layer and not the run, so the layer is still given back after a sinking has
  // stopped the run.
  if (heldSlot >= 1) {
    nextWatch_ -= dt;
    if (nextWatch_ <= 0) {
      nextWatch_ = WatchSeconds;
      ServerWatchSlot();
    }
  }
}

void PlayerBonusMapOnline::OnStartServer() {
  // The callback keeps a pointer to this object, so the subscription is stored and must be removed
  // before the object goes.
  diedSubscription_ = NpcIdentityOnline::ServerDied(world()).Add(
      [this](NpcIdentityOnline& npc, engine::GameObject*, bool) { OnAnyNpcDied(npc); });
}

void PlayerBonusMapOnline::OnStopServer() {
  if (diedSubscription_) NpcIdentityOnline::ServerDied(world()).Remove(diedSubscription_);
  diedSubscription_ = 0;
  // Ships go first, so the next player to get this layer does not meet the old wave.
  ServerDespawnAll();
  ServerReleaseSlot();
}

void PlayerBonusMapOnline::OnDestroy() {
  // A destroyed player object gives its layer back even where the stop did not run.
  if (diedSubscription_) NpcIdentityOnline::ServerDied(world()).Remove(diedSubscription_);
  diedSubscription_ = 0;
  // Frees the layer directly, because ServerReleaseSlot does nothing when its server check fails.
  // After a regular stop heldSlot is 0 and this is skipped.
  if (heldSlot > 0) FreeSlot(heldMapNumber, heldSlot);
  heldSlot = 0;
}

// --- owner's client ---

void PlayerBonusMapOnline::Notice(std::string text) { ViewEvent<ShortNotice>::Raise(world(), {std::move(text)}); }

// The server sends a code and the client looks up the words, so each player reads them in the
// client's language.
void PlayerBonusMapOnline::TargetMessageBody(net::NetworkConnection*, std::string key) { Notice(Message(key)); }

void PlayerBonusMapOnline::TargetEnteredBody(net::NetworkConnection*, int32_t mapIndex, int32_t wave,
                                             int32_t totalWaves, bool resumed) {
  // A resumed run names the wave it continues from, a fresh one just the number of waves.
  if (resumed)
    Notice(util::Format(L("BONUSMAP_RESUMED", "{0}: {1}/{2}. dalgadan devam!"), MapName(mapIndex), wave, totalWaves));
  else
    Notice(util::Format(L("BONUSMAP_ENTERED", "{0}: dalgalar başlıyor! ({1} dalga)"), MapName(mapIndex), totalWaves));
}

void PlayerBonusMapOnline::TargetRunPausedBody(net::NetworkConnection*, int32_t mapIndex, int32_t pausedWave) {
  ViewEvent<HuntBuffHidden>::Raise(world(), {});
  Notice(util::Format(L("BONUSMAP_PAUSED", "{0}'dan çıktın — {1}. dalga kaydedildi, haritaya tıklayınca devam edersin."),
                      MapName(mapIndex), pausedWave));
}

void PlayerBonusMapOnline::TargetSunkBody(net::NetworkConnection*, int32_t mapIndex, int32_t pausedWave) {
  ViewEvent<HuntBuffHidden>::Raise(world(), {});
  Notice(util::Format(L("BONUSMAP_SUNK", "{0}'da battın — {1}. dalga kaydedildi, haritaya tıklayınca devam edersin."),
                      MapName(mapIndex), pausedWave));
}

// Only the own ship's panels follow its bonus-map state.
void PlayerBonusMapOnline::ClientStateChanged() {
  if (!isClient() || !isLocalPlayer()) return;
  nextBuffBar_ = 0;  // the buff bar's update is due at once
  ViewEvent<BonusMapStateChanged>::Raise(world(), {*this});
}

// --- texts ---

std::string PlayerBonusMapOnline::MapNameServer(int index) {
  const auto* db = BonusMapDatabase::Load();
  const auto* def = db ? db->Get(index) : nullptr;
  // The table's own name without translation, unlike MapName.
  return def ? def->displayName : std::string("?");
}

std::string PlayerBonusMapOnline::MapTitle(int mapNumber) {
  // Searches by map number, where MapName wants the index in the table; the first match wins.
  if (const BonusMapDatabase* db = BonusMapDatabase::Load())
    for (int i = 0; i < db->Count(); ++i)
      if (db->Get(i)->mapNumber == mapNumber) return MapName(i);
  return L("BONUSMAP_TITLE", "Bonus Harita");
}

std::string PlayerBonusMapOnline::MapName(int index) {
  const auto* db = BonusMapDatabase::Load();
  const auto* def = db ? db->Get(index) : nullptr;
  if (!def) return "?";
  std::string key = "BONUSMAP_NAME_";
  // An id of "reef_a" gives the key BONUSMAP_NAME_REEF_A. The cast is needed because std::toupper
  // is undefined for negative characters.
  for (char c : def->id) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return L(key, def->displayName);
}

std::string PlayerBonusMapOnline::Message(std::string_view code) {
  struct Row {
    std::string_view key, fallback;
  };
  static constexpr Row kRows[] = {
      {"BONUSMAP_DISABLED", "Bonus haritalar şu an kapalı."},
      {"BONUSMAP_NOT_LOADED", "Hesabın henüz yükleniyor, birazdan tekrar dene."},
      {"BONUSMAP_DEAD", "Batıkken bonus haritaya giremezsin."},
      {"BONUSMAP_NOT_READY", "Bu harita henüz hazır değil."},
      {"BONUSMAP_ALREADY_INSIDE", "Zaten özel bir haritadasın."},
      {"BONUSMAP_DAILY_LIMIT", "Bu haritayı bugün en fazla {0} kez bitirebilirsin. Sınır günlük restartta sıfırlanır."},
      {"BONUSMAP_NO_MAP", "Bu haritadan hiç yok — parçaları Mojo kazanından topla."},
      {"BONUSMAP_FULL", "Bonus haritalar şu an dolu, birazdan tekrar dene."},
  };
  for (const Row& r : kRows) {
    if (r.key != code) continue;
    std::string text = L(r.key, r.fallback);
    if (code == "BONUSMAP_DAILY_LIMIT") {
      // This text alone has a placeholder. It is filled with the local player's synchronised
      // limit, or with the default where there is no local player.
      int limit = DefaultDailyLimit;
      if (auto* w = engine::World::Current())
        if (auto* id = net::NetworkClient::For(*w).localPlayer())
          if (auto* own = id->GetComponent<PlayerBonusMapOnline>()) limit = own->dailyLimit;
      text = util::Format(text, limit);
    }
    return text;
  }
  // An unlisted code is looked up as a key itself and shows as it is when no text is found.
  return L(code, code);
}

int64_t PlayerBonusMapOnline::UnixNow() {
  auto* w = engine::World::Current();
  // Read from the world's clock, in seconds; without a current world the result is 0.
  return w ? w->utc().UnixSeconds() : 0;
}

}  // namespace tdw
