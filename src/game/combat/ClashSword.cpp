/*
 * Keeps the clash event's swords moving between three states on the server, waiting for a place,
 * lying on a map and held by a ship, and mirrors them to clients. ServerTick drives the cycle: it
 * matches the slot list to the settings, then spawns, hands out or drops swords slot by slot.
 * Changes go out in two forms, a full state message that replaces what the client had and a short
 * notice shown as text. Both halves keep their data as services of the current world, so without a
 * world the entry points do nothing or answer empty values. RegisterServer and RegisterClient
 * reset that data.
 */
#include "game/combat/ClashSword.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
// Replaced as a whole by each valid state message, so a reader never sees a mix of two messages.
struct ClientSwords {
  ClashSwordStateMsg state;
};

template <typename T>
size_t SizeOf(const std::optional<std::vector<T>>& a) {
  return a ? a->size() : 0;
}
}  // namespace

namespace {
// Both times are in unscaled world seconds. Zero means due at once, so the first tick after a
// reset runs immediately and, with the event on, ends in a broadcast.
struct ServerSwords {
  std::vector<ClashSword::Slot> slots;
  double nextTick = 0;
  double nextBroadcast = 0;
};

// Null without a current world. Callers test this first, which is what lets Now and the random
// draw use the world without a check of their own.
ServerSwords* Server() {
  auto* w = engine::World::Current();
  return w ? &w->Service<ServerSwords>() : nullptr;
}

double Now() { return engine::World::Current()->time().unscaledTime; }

// Writes to the log and the audit log together. Account 0 with an empty name stands for an event
// that concerns no player.
void Trace(const std::string& message, int accountId, const std::string& name, bool warn) {
  if (warn)
    engine::Log::Warning("[ClashSword] {}", message);
  else
    engine::Log::Info("[ClashSword] {}", message);
  ServerAuditLog::Signal("clash.sword", accountId, name, "Clash Kılıcı: " + message,
                         warn ? AuditSeverity::Warn : AuditSeverity::Notice);
}

// A null name leaves the field unset, which the client reads as an empty name. Map 0 means the
// notice has no map to tell.
void SendNotice(uint8_t kind, const std::string* name, int map, int layer) {
  auto* server = net::NetworkServer::Current();
  if (!server) return;
  ClashSwordNoticeMsg m;
  m.kind = kind;
  if (name) m.name = *name;
  m.map = map;
  m.layer = layer;
  server->SendToReady(m);
}

// Resetting the account is what makes the slot free, since Held looks at the account number and
// not at the ship handle. A holder whose ship has vanished therefore still counts as holding until
// Drop runs.
void ClearHolder(ClashSword::Slot& s) {
  s.holder = nullptr;
  s.holderName.clear();
  s.holderAcc = 0;
}

// Any broadcast, also one caused by a pickup or a drop, restarts the three-second wait for the
// periodic one.
void Broadcast(ServerSwords& st) {
  st.nextBroadcast = Now() + ClashSword::StateBroadcastSeconds;
  ClashSwordStateMsg m;
  m.active = ClashEventSettings::Enabled();
  // All five lists are created even with no slots and get one entry per slot, because the client
  // rejects a state whose lists differ in length. An empty state is how clients learn that the
  // swords are gone.
  m.holderNetIds.emplace();
  m.holderNames.emplace();
  m.maps.emplace();
  m.layers.emplace();
  m.positions.emplace();
  for (const auto& s : st.slots) {
    uint32_t netId = 0;
    if (s.Held())
      if (auto* go = s.holder.Get())
        if (auto* id = go->GetComponent<net::NetworkIdentity>()) netId = id->netId();
    m.holderNetIds->push_back(netId);
    m.holderNames->push_back(s.Held() ? s.holderName : std::string());
    // Map 0 marks a sword waiting for a place. A held sword stays active, so it still reports the
    // map and position where it was picked up.
    m.maps->push_back(s.active ? s.map : 0);
    m.layers->push_back(s.layer);
    m.positions->push_back(s.pos);
  }
  if (auto* server = net::NetworkServer::Current()) server->SendToReady(m);
}

bool IsSpawnMap(int n, int l) {
  // The grid maps the level ladder opens, no PvE, special map or safe haven.
  return MapRulesOnline::IsGridMap(n) && !MapRulesOnline::IsPveMap(n, l) && !MapRulesOnline::IsSpecialMap(n, l) &&
         !MapRulesOnline::IsSafeHaven(n);
}

// Can resize the slot vector, which invalidates references into it, so call it before taking a
// reference to a slot. Growing is silent: the new slots are inactive and a later step places them.
// Shrinking cuts from the end: going from 3 to 2 removes the third sword, held or not, without a
// drop notice.
void SyncSlotCount(ServerSwords& st) {
  const size_t n = static_cast<size_t>(std::max(0, ClashEventSettings::SwordCount()));
  if (st.slots.size() < n) st.slots.resize(n);
  if (st.slots.size() > n) {
    st.slots.resize(n);
    Trace(fmt::format("Kılıç sayısı {}'e indirildi, fazla kılıçlar kaldırıldı.", n), 0, "", false);
    Broadcast(st);
  }
}

// Null means the holder keeps the sword; otherwise the text goes into the drop's log line. A ship
// object can outlive its player's connection, hence the offline test besides the missing-ship
// test.
const char* HolderLostReason(const ClashSword::Slot& s) {
  auto* go = s.holder.Get();
  if (!go) return "oyundan çıktı";
  if (auto* off = go->GetComponent<PlayerOfflineKeeper>(); off && off->isOffline) return "oyundan çıktı";
  if (auto* loc = go->GetComponent<MapLocationOnline>();
      loc && MapRulesOnline::IsSpecialMap(loc->mapNumber, loc->mapLayer))
    return "aksiyon haritasına girdi";
  if (auto* stats = go->GetComponent<PlayerStatsOnline>(); stats && stats->isDead) return "batırıldı";
  return nullptr;
}

void MoveToWater(engine::Vec2& p) {
  if (WorldBlocker::IsSpawnBlocked(p)) p = WorldBlocker::GetNearestWater(p);
}

engine::Vec2 SnapIfGrid(engine::Vec2 p) { return IsoSeaGrid::Enabled() ? IsoSeaGrid::Snap(p) : p; }

// Places one slot's sword on a random eligible map and leaves it without a holder. False means
// there was nowhere to put it; the slot is then inactive and the next tick tries again.
bool SpawnRandom(ServerSwords& st, size_t index, std::optional<std::pair<int, int>> excluded) {
  auto& slot = st.slots[index];
  std::vector<std::pair<int, int>> candidates;
  if (auto* db = MapDatabaseOnline::Instance()) {
    // The map list may name the same map and layer more than once; the set keeps such a map from
    // getting a higher chance in the draw.
    std::set<std::pair<int, int>> seen;
    for (const auto& d : db->maps)
      if (IsSpawnMap(d.mapNumber, d.mapLayer) && seen.insert({d.mapNumber, d.mapLayer}).second)
        candidates.emplace_back(d.mapNumber, d.mapLayer);
  }
  auto* layout = MapGridLayout::Instance();
  if (candidates.empty() || !layout) {
    const std::string why = !layout ? "MapGridLayout sahnede yok." : "uygun PvP haritası yok (MapDatabaseOnline.maps boş mu?).";
    // A lasting condition is retried every tick but reported only when it begins or changes.
    if (slot.placeFailure != why) {
      slot.placeFailure = why;
      Trace(fmt::format("Kılıç #{} çıkarılamadı: {}", index + 1, why), 0, "", true);
    }
    slot.active = false;
    return false;
  }
  slot.placeFailure.clear();
  std::vector<std::pair<int, int>> draw;
  for (const auto& c : candidates) {
    // Leaves out the map the last holder was on and maps where another sword lies free. Held
    // swords don't block a map, as they no longer lie there.
    if (excluded && c == *excluded) continue;
    bool taken = false;
    for (size_t i = 0; i < st.slots.size(); ++i) {
      const auto& o = st.slots[i];
      if (i != index && o.active && !o.Held() && o.map == c.first && o.layer == c.second) taken = true;
    }
    if (!taken) draw.push_back(c);
  }
  // With few maps the filters can remove them all. The draw then falls back to the full list, so
  // two swords may share a map or one may return to the excluded map.
  if (draw.empty()) draw = candidates;
  auto& rnd = engine::World::Current()->random();
  const auto chosen = draw[static_cast<size_t>(rnd.Range(0, static_cast<int>(draw.size())))];
  const MapBox b = layout->GetMapBounds(chosen.first, chosen.second);
  const auto lo = b.min(), hi = b.max();
  engine::Vec2 p{};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The padding keeps the draw 6 units inside each border: bounds of 0 to 100 give 6 to 94.
    // Snapping comes before the water test so that the tested point is the one used.
    p = SnapIfGrid({rnd.Range(lo.x + ClashSword::EdgePadding, hi.x - ClashSword::EdgePadding),
                    rnd.Range(lo.y + ClashSword::EdgePadding, hi.y - ClashSword::EdgePadding)});
    if (!WorldBlocker::IsSpawnBlocked(p)) break;
  }
  // Matters when all 100 attempts hit blocked ground: the last point is then moved to the nearest
  // water.
  MoveToWater(p);
  slot.map = chosen.first;
  slot.layer = chosen.second;
  slot.pos = {p.x, p.y, 0};
  slot.active = true;
  ClearHolder(slot);
  std::string msg = fmt::format("Kılıç #{} belirdi → harita {}, konum ({:.1f}, {:.1f}) · aday harita: {}", index + 1,
                                MapRulesOnline::DisplayCode(slot.map, slot.layer), p.x, p.y, draw.size());
  if (excluded) msg += fmt::format(" · hariç tutulan: {}/{}", excluded->first, excluded->second);
  Trace(msg, 0, "", false);
  return true;
}

// Takes the sword from its holder and tries to place it elsewhere at once. The name, account and
// map are copied first because ClearHolder wipes them and the notice still needs the name.
void Drop(ServerSwords& st, size_t index, const char* reason) {
  auto& slot = st.slots[index];
  const std::string name = slot.holderName;
  const int acc = slot.holderAcc;
  std::optional<std::pair<int, int>> excluded;
  // A ship that no longer exists has no map to exclude, so the sword may reappear anywhere
  // eligible.
  if (auto* go = slot.holder.Get())
    if (auto* loc = go->GetComponent<MapLocationOnline>()) excluded = std::pair<int, int>{loc->mapNumber, loc->mapLayer};
  ClearHolder(slot);
  slot.active = false;
  Trace(fmt::format("{} (hesap {}) kılıç #{}'i düşürdü — sebep: {}", name, acc, index + 1, reason), acc, name, false);
  const bool placed = SpawnRandom(st, index, excluded);
  const auto& s = st.slots[index];
  // If no place was found the notice carries map 0 and the client leaves out the sentence about
  // the new map. A later tick that succeeds announces the sword as newly spawned.
  SendNotice(ClashSword::NoticeDropped, &name, placed ? s.map : 0, placed ? s.layer : 0);
  Broadcast(st);
}

bool HoldsAny(const ServerSwords& st, const engine::GameObject* go) {
  for (const auto& s : st.slots)
    if (s.Held() && s.holder.Get() == go) return true;
  return false;
}

void CheckPickup(ServerSwords& st, size_t index) {
  auto& slot = st.slots[index];
  PlayerStatsOnline* best = nullptr;
  float bestDist = ClashSword::PickupRadius;
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(slot.map, slot.layer)) {
    auto* stats = h.Get();
    if (!stats || stats->isDead) continue;
    auto* go = stats->Owner();
    // One ship holds at most one sword through pickup, however many lie within its reach.
    if (HoldsAny(st, go)) continue;
    auto* profile = go->GetComponent<PlayerShipProfileOnline>();
    // An account below 1 would leave Held false after the pickup, and the sword would be handed
    // out again on the next tick.
    if (!profile || profile->accountId < 1) continue;
    // An offline ship would lose the sword again on the next tick.
    if (auto* off = go->GetComponent<PlayerOfflineKeeper>(); off && off->isOffline) continue;
    const auto p = go->transform().position();
    const float d = std::hypot(p.x - slot.pos.x, p.y - slot.pos.y);
    // At equal distance the later ship in the walk wins.
    if (d <= bestDist) {
      best = stats;
      bestDist = d;
    }
  }
  if (!best) return;
  auto* go = best->Owner();
  auto* profile = go->GetComponent<PlayerShipProfileOnline>();
  slot.holder = go;
  slot.holderName = profile->playerName.Value();
  slot.holderAcc = profile->accountId;
  Trace(fmt::format("{} (hesap {}) kılıç #{}'i aldı → harita {}, konum ({:.1f}, {:.1f})", slot.holderName,
                    slot.holderAcc, index + 1, MapRulesOnline::DisplayCode(slot.map, slot.layer), slot.pos.x,
                    slot.pos.y),
        slot.holderAcc, slot.holderName, false);
  SendNotice(ClashSword::NoticePicked, &slot.holderName, slot.map, slot.layer);
  Broadcast(st);
}
}  // namespace

void ClashSword::RegisterServer() {
  auto* st = Server();
  if (!st) return;
  st->slots.clear();
  st->nextTick = 0;
  st->nextBroadcast = 0;
  if (ClashEventSettings::Enabled())
    Trace(fmt::format("Sunucu açıldı — Clash Event AÇIK, {} kılıç birazdan belirecek.", ClashEventSettings::SwordCount()),
          0, "", false);
  else
    Trace("Sunucu açıldı — Clash Event KAPALI (kılıç çıkmaz). Etkinliği yönetim konsolundan başlatabilirsiniz.", 0, "",
          false);
}

void ClashSword::ServerTick() {
  auto* st = Server();
  if (!st) return;
  const double now = Now();
  if (now < st->nextTick) return;
  st->nextTick = now + TickSeconds;
  if (!ClashEventSettings::Enabled()) {
    // The slots are emptied on the first tick after the switch-off, so the log line and the empty
    // broadcast happen once and later ticks return quietly.
    if (!st->slots.empty()) {
      Trace("Etkinlik kapandı, kılıçlar oyundan kaldırıldı.", 0, "", false);
      st->slots.clear();
      Broadcast(*st);
    }
    return;
  }
  SyncSlotCount(*st);
  for (size_t i = 0; i < st->slots.size(); ++i) {
    auto& s = st->slots[i];
    // Each slot takes one step per tick, so a sword spawned here can be picked up on the following
    // tick at the earliest.
    if (s.Held()) {
      if (const char* reason = HolderLostReason(s)) Drop(*st, i, reason);
    } else if (s.active) {
      CheckPickup(*st, i);
    } else if (SpawnRandom(*st, i, std::nullopt)) {
      // Sends the notice alone; the position reaches clients with the next state broadcast, up to
      // three seconds later.
      SendNotice(NoticeSpawned, nullptr, st->slots[i].map, st->slots[i].layer);
    }
  }
  if (now >= st->nextBroadcast) Broadcast(*st);
}

bool ClashSword::ServerIsHolder(const engine::GameObject* ship) {
  auto* st = Server();
  return ship && st && HoldsAny(*st, ship);
}

const std::vector<ClashSword::Slot>& ClashSword::ServerSlots() {
  static const std::vector<Slot> kNone;
  auto* st = Server();
  return st ? st->slots : kNone;
}

// Uses the given map and position as they are, without snapping or a water test. A holder of the
// first sword loses it without a drop notice.
bool ClashSword::ServerDemoPlaceAt(int map, int layer, engine::Vec3 pos, bool notify) {
  auto* st = Server();
  if (!st || !ClashEventSettings::Enabled()) return false;
  SyncSlotCount(*st);
  if (st->slots.empty()) return false;
  auto& s = st->slots.front();
  ClearHolder(s);
  s.map = map;
  s.layer = layer;
  s.pos = pos;
  s.active = true;
  Broadcast(*st);
  if (notify) SendNotice(NoticeSpawned, nullptr, map, layer);
  return true;
}

std::string ClashSword::StatusJson() {
  std::string out = "[";
  auto* st = Server();
  if (st && ClashEventSettings::Enabled()) {
    bool first = true;
    for (const auto& s : st->slots) {
      if (!first) out += ",";
      first = false;
      out += fmt::format("{{\"active\":{},\"holder\":{},\"holderAcc\":{},\"map\":{}}}", s.active ? "true" : "false",
                         ServerAuditLog::JsonString(s.Held() ? s.holderName : std::string()), s.holderAcc,
                         ServerAuditLog::JsonString(s.active ? MapRulesOnline::DisplayCode(s.map, s.layer) : ""));
    }
  }
  return out + "]";
}

// Flips the setting and nothing more; the next ServerTick spawns or removes the swords.
void ClashSword::ServerDebugSetEnabled(bool on) {
  ClashEventSettings::SetEnabled(on);
  Trace(on ? "Clash Event BAŞLATILDI (geliştirici menüsü)." : "Clash Event DURDURULDU (geliştirici menüsü).", 0, "",
        false);
}

bool ClashSword::ServerDebugPlaceNear(engine::GameObject* player, std::string& error) {
  auto* st = Server();
  if (!st || !ClashEventSettings::Enabled()) {
    error = "Clash Event kapalı — önce Başlat.";
    return false;
  }
  auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr;
  if (!loc) {
    error = "Oyuncu gemisi bulunamadı.";
    return false;
  }
  SyncSlotCount(*st);
  if (st->slots.empty()) {
    error = "Kılıç sayısı 0 — yönetim konsolundan artır.";
    return false;
  }
  // The first sword not held is used, including one still waiting for a place. If all are held the
  // index stays 0 and the first holder loses the sword.
  size_t index = 0;
  for (size_t i = 0; i < st->slots.size(); ++i)
    if (!st->slots[i].Held()) {
      index = i;
      break;
    }
  auto& s = st->slots[index];
  ClearHolder(s);
  const auto p0 = player->transform().position();
  engine::Vec2 p = SnapIfGrid({p0.x + 3, p0.y});
  MoveToWater(p);
  s.map = loc->mapNumber;
  s.layer = loc->mapLayer;
  s.pos = {p.x, p.y, 0};
  s.active = true;
  Trace(fmt::format("Kılıç #{} test için oyuncunun yanına kondu → harita {}, konum ({:.1f}, {:.1f})", index + 1,
                    MapRulesOnline::DisplayCode(s.map, s.layer), p.x, p.y),
        0, "", false);
  Broadcast(*st);
  return true;
}

// Clears the state left from an earlier session and replaces the handlers, so it can run again in
// the same world.
void ClashSword::RegisterClient() {
  auto* w = engine::World::Current();
  if (!w) return;
  w->Service<ClientSwords>().state = {};
  auto& client = net::NetworkClient::For(*w);
  client.UnregisterHandler<ClashSwordStateMsg>();
  client.RegisterHandler<ClashSwordStateMsg>(&ClashSword::OnState, true);
  client.UnregisterHandler<ClashSwordNoticeMsg>();
  client.RegisterHandler<ClashSwordNoticeMsg>(&ClashSword::OnNotice, true);
}

// The reference points into the world's data and its content changes with the next valid message;
// copy it to keep a snapshot.
const ClashSwordStateMsg& ClashSword::ClientState() {
  static const ClashSwordStateMsg kNone{};
  auto* w = engine::World::Current();
  return w ? w->Service<ClientSwords>().state : kNone;
}

// Lets readers use one index across all the lists. Two maps with one holder name, for example, are
// refused.
bool ClashSword::IsValidState(const ClashSwordStateMsg& m) {
  const size_t n = SizeOf(m.maps);
  return n <= MaxSwords && SizeOf(m.holderNetIds) == n && SizeOf(m.holderNames) == n && SizeOf(m.layers) == n &&
         SizeOf(m.positions) == n;
}

void ClashSword::OnState(const ClashSwordStateMsg& m) {
  auto* w = engine::World::Current();
  if (!w) return;
  // A refused message leaves the previous state in place.
  if (!IsValidState(m)) {
    engine::Log::Warning("[ClashSword] geçersiz kılıç durumu alındı, yok sayıldı.");
    return;
  }
  w->Service<ClientSwords>().state = m;
}

std::string ClashSword::NoticeText(const ClashSwordNoticeMsg& m) {
  const std::string name = m.name.value_or("");
  const std::string mapText = m.map < 1 ? std::string() : MapRulesOnline::DisplayCode(m.map, m.layer);
  auto L = [](const char* key, const char* fallback) { return LocalizationManager::Text(key, fallback); };
  switch (m.kind) {
    case NoticeDropped: {
      // The patterns come from the translations at run time, so a malformed one throws here
      // instead of failing the build; OnNotice catches it.
      std::string text = fmt::format(fmt::runtime(L("CLASH_SWORD_DROPPED", "{0} kılıcı düşürdü!")), name);
      if (!mapText.empty())
        text += " " + fmt::format(fmt::runtime(L("CLASH_SWORD_DROPPED_MAP", "Kılıç {0} haritasına düştü.")), mapText);
      return text;
    }
    case NoticePicked:
      return fmt::format(fmt::runtime(L("CLASH_SWORD_PICKED", "{0} Clash Kılıcı'nı aldı!")), name);
    case NoticeSpawned:
      return fmt::format(fmt::runtime(L("CLASH_SWORD_SPAWNED", "Clash Kılıcı {0} haritasında belirdi!")), mapText);
    default:
      return {};
  }
}

void ClashSword::OnNotice(const ClashSwordNoticeMsg& m) {
  auto* w = engine::World::Current();
  if (!w) return;
  // Keeps a bad translation pattern from breaking message handling: the notice is lost and a
  // warning is logged.
  try {
    const std::string text = NoticeText(m);
    if (!text.empty()) ViewEvent<ShortNotice>::Raise(*w, {text});
  } catch (const std::exception& e) {
    engine::Log::Warning("[ClashSword] duyuru gösterilemedi: {}", e.what());
  }
}

}  // namespace tdw
