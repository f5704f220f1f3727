#include "game/player/PlayerSessionSaveOnline.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/SessionEvents.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/Rounding.h"
#include "game/common/ServerGuard.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerSessionSave";
using PSU = PlayerSaveUtility;
}  // namespace

PlayerShipProfileOnline* PlayerSessionSaveOnline::Profile() {
  if (!profile) profile = GetComponent<PlayerShipProfileOnline>();
  return profile.Get();
}

int PlayerSessionSaveOnline::GetAccountId() const {
  auto* p = profile ? profile.Get() : GetComponent<PlayerShipProfileOnline>();
  if (p && p->accountId > 0) return p->accountId;
  if (auto* identity = GetComponent<PlayerIdentityOnline>(); identity && identity->playerId >= 0)
    return identity->playerId;
  return 0;
}

// --- life cycle ---

void PlayerSessionSaveOnline::OnStartServer() {
  profile = GetComponent<PlayerShipProfileOnline>();
  stats = GetComponent<PlayerStatsOnline>();
  fallbackLoad_ = Invoke([this] { ServerLoadSessionFallback(); }, LoadFallbackSeconds);
  if (autoSaveSeconds > 0) InvokeRepeating([this] { ServerAutoSave(); }, autoSaveSeconds, autoSaveSeconds);
}

void PlayerSessionSaveOnline::OnStopServer() {
  // The last save of a session is never throttled away: nothing runs after it.
  if (trailingSave_) CancelInvoke(trailingSave_);
  trailingSave_ = 0;
  // An offline ship taken over by a newer login: that session owns the values now.
  if (loadedAccountId_ > 0 &&
      OnlineAccountRegistry::IsAccountOnlineOnOtherConnection(loadedAccountId_, connectionToClient()))
    return;
  SaveSession(false);
}

// --- load ---

void PlayerSessionSaveOnline::ServerLoadSession() {
  if (!RequireServer(*this, kClass, "ServerLoadSession")) return;
  if (sessionLoaded) return;
  ServerLoadLastSessionDelayed();
}

void PlayerSessionSaveOnline::ServerLoadSessionFallback() {
  if (!RequireServer(*this, kClass, "ServerLoadSessionFallback")) return;
  fallbackLoad_ = 0;
  if (sessionLoaded) return;
  ServerLoadLastSessionDelayed();
}

void PlayerSessionSaveOnline::ScheduleLoad(double delaySeconds) {
  if (scheduledLoad_) CancelInvoke(scheduledLoad_);
  scheduledLoad_ = Invoke(
      [this] {
        scheduledLoad_ = 0;
        ServerLoadLastSessionDelayed();
      },
      delaySeconds);
}

void PlayerSessionSaveOnline::CancelScheduledLoads() {
  if (scheduledLoad_) CancelInvoke(scheduledLoad_);
  if (fallbackLoad_) CancelInvoke(fallbackLoad_);
  scheduledLoad_ = fallbackLoad_ = 0;
}

void PlayerSessionSaveOnline::ServerLoadLastSessionDelayed() {
  if (!RequireServer(*this, kClass, "ServerLoadLastSessionDelayed")) return;
  if (sessionLoaded) {
    CancelScheduledLoads();
    return;
  }
  const int acc = GetAccountId();
  if (acc < 1) {
    ScheduleLoad(LoadRetryNoAccountSeconds);
    return;
  }
  if (!MapGridLayout::Instance()) {
    ScheduleLoad(LoadRetryNoLayoutSeconds);
    return;
  }
  sessionLoaded = true;
  loadedAccountId_ = acc;
  CancelScheduledLoads();
  RestoreItems(acc);
  if (PSU::LoadInt(acc, HasSaveKey, 0) != 1) {
    RestoreNewAccount(acc);
    return;
  }
  RestoreExistingAccount(acc);
}

void PlayerSessionSaveOnline::PlaceShip(engine::Vec2 point) {
  // A ship with a mover is placed through it: the mover keeps applying its own base position,
  // so a position set beside it would be undone on the next tick.
  if (auto* mover = GetComponent<ShipMovement>()) {
    mover->ServerClearTargetPosition(engine::Vec3{point.x, point.y, 0});
    return;
  }
  transform().SetPosition(engine::Vec3{point.x, point.y, 0});
}

void PlayerSessionSaveOnline::RestoreNewAccount(int accountId) {
  GameEvent<SessionNewAccountStarted>::Raise(world(), {&gameObject(), accountId});
  // A new ship starts whole, at the maximum its bonuses give once they have loaded; a late
  // load (the fallback) never heals one that has been in a fight meanwhile.
  if (stats && stats->lastDamageTime.Value() <= 0) stats->ServerRestoreHp(PlayerStatsOnline::FullHp);
  auto* location = GetComponent<MapLocationOnline>();
  if (!location) return;
  location->ServerSetMap(1, 1);
  MapBox bounds = MapGridLayout::Instance()->GetMapBounds(1, 1);
  if (bounds.extents.x * 2 <= 1) return;
  auto& rnd = world().random();
  const auto lo = bounds.min(), hi = bounds.max();
  const float mx = std::max(1.0f, std::min(NewShipEdgeMargin, bounds.extents.x * 0.5f));
  const float my = std::max(1.0f, std::min(NewShipEdgeMargin, bounds.extents.y * 0.5f));
  engine::Vec2 p{rnd.Range(lo.x + mx, hi.x - mx), rnd.Range(lo.y + my, hi.y - my)};
  PlaceShip(WorldBlocker::GetNearestWater(p));
}

// An account with any saved item key gets exactly its saved stacks (as stored, capped by
// the next operation that passes them); one without keeps what the inventory started with.
void PlayerSessionSaveOnline::RestoreItems(int acc) {
  auto* items = GetComponent<PlayerItemInventoryOnline>();
  const ItemDatabase* table = ItemDatabase::Instance();
  if (!items || !table) return;
  bool anySaved = false;
  for (const auto& def : table->items) {
    const std::string id = PSU::CleanKey(def.itemId);
    if (!id.empty() && PSU::HasKey(acc, ItemPrefix + id)) {
      anySaved = true;
      break;
    }
  }
  if (!anySaved) return;
  items->itemAmounts.Clear();
  for (const auto& def : table->items) {
    const std::string id = PSU::CleanKey(def.itemId);
    if (id.empty()) continue;
    const std::string key = ItemPrefix + id;
    const int count = PSU::LoadInt(acc, key, 0);
    if (count <= 0) continue;
    if (ItemDatabase::IsDisabled(id)) {
      PSU::SaveInt(acc, key, 0);
      PSU::Flush(acc);
      engine::Log::Info("[PlayerSessionSave] Kapalı eşya silindi: {} x{} (hesap {})", id, count, acc);
      continue;
    }
    items->itemAmounts.Set(id, count);
  }
}

void PlayerSessionSaveOnline::SaveItems(int acc) {
  auto* items = GetComponent<PlayerItemInventoryOnline>();
  if (!items) return;
  if (const ItemDatabase* table = ItemDatabase::Instance()) {
    for (const auto& def : table->items) {
      const std::string id = PSU::CleanKey(def.itemId);
      if (!id.empty()) PSU::SaveInt(acc, ItemPrefix + id, std::max(0, items->GetItemAmount(id)));
    }
  }
  for (const auto& [id, count] : items->itemAmounts)
    if (!id.empty()) PSU::SaveInt(acc, ItemPrefix + id, std::max(0, count));
}

void PlayerSessionSaveOnline::RestoreExistingAccount(int acc) {
  int mapNumber = PSU::LoadInt(acc, MapNumKey, 1);
  int mapLayer = PSU::LoadInt(acc, MapLayKey, 1);
  if (MapRulesOnline::IsSpecialMap(mapNumber, mapLayer)) {
    mapNumber = std::max(1, PSU::LoadInt(acc, PreHuntMapNumKey, 1));
    mapLayer = std::max(1, PSU::LoadInt(acc, PreHuntMapLayKey, 1));
  }
  if (auto* location = GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);

  if (loadSavedPosition) {
    const engine::Vec3 current = transform().position();
    engine::Vec3 p{PSU::LoadFloat(acc, PosXKey, current.x), PSU::LoadFloat(acc, PosYKey, current.y), 0};
    MapBox bounds = MapGridLayout::Instance()->GetMapBounds(mapNumber, mapLayer);
    if (bounds.extents.x * 2 > 1) {
      const auto lo = bounds.min(), hi = bounds.max();
      p.x = std::max(std::min(p.x, hi.x - 0.5f), lo.x + 0.5f);
      p.y = std::max(std::min(p.y, hi.y - 0.5f), lo.y + 0.5f);
    } else if (auto* sea = OnlineSeaMap::Instance()) {
      p = sea->ClampWorldPoint(p);
    }
    PlaceShip(WorldBlocker::GetNearestWater(engine::Vec2{p.x, p.y}));
  }

  if (loadSavedHp && stats) {
    // A sunk ship saved with nothing left comes back afloat with at least one point; the
    // value holds until the login's loads have raised the maximum.
    stats->ServerRestoreHp(PSU::LoadInt(acc, HpKey, stats->currentHp));
  }
  RestoreAmmo(acc);
  RestoreHarpoons(acc);

  if (auto* premium = GetComponent<PlayerPremiumOnline>())
    premium->ServerApplyLoadedExpiry(PSU::LoadLong(acc, PremiumExpireKey, 0));
}

// --- save ---

void PlayerSessionSaveOnline::ServerSaveNow() {
  if (!RequireServer(*this, kClass, "ServerSaveNow")) return;
  SaveSession(true);
}

void PlayerSessionSaveOnline::ServerAutoSave() {
  if (!RequireServer(*this, kClass, "ServerAutoSave")) return;
  ServerSaveNow();
}

void PlayerSessionSaveOnline::SaveSession(bool throttled) {
  const double now = world().time().realtimeSinceStartup();
  if (throttled && now - lastSaveTime < MinSecondsBetweenImmediateSaves) {
    // Coalesced into one save when the window ends, so the newest state still lands.
    if (!trailingSave_) {
      trailingSave_ = Invoke(
          [this] {
            trailingSave_ = 0;
            SaveSession(true);
          },
          lastSaveTime + MinSecondsBetweenImmediateSaves - now);
    }
    return;
  }
  lastSaveTime = now;
  if (GetAccountId() < 1 && loadedAccountId_ < 1) return;
  // Before the load ran, the ship still holds defaults (position, map, premium): writing
  // them would overwrite the real session, and "HasSave" would make a new account look old.
  if (!sessionLoaded) return;
  // The account the session was restored for, also while the object is being taken apart.
  const int acc = loadedAccountId_;

  const engine::Vec3 pos = transform().position();
  PSU::SaveInt(acc, HasSaveKey, 1);
  PSU::SaveFloat(acc, PosXKey, pos.x);
  PSU::SaveFloat(acc, PosYKey, pos.y);
  if (auto* location = GetComponent<MapLocationOnline>()) {
    PSU::SaveInt(acc, MapNumKey, location->mapNumber);
    PSU::SaveInt(acc, MapLayKey, location->mapLayer);
  }
  if (stats) {
    // A sunk ship keeps a tenth of its hull, so a login never starts at zero.
    const int hp = stats->isDead ? util::RoundToInt(static_cast<float>(stats->maxHp) / 10.0f) : stats->HpToSave();
    PSU::SaveInt(acc, HpKey, std::max(1, hp));
  }
  if (auto* cannons = GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerSaveInventory();
  SaveItems(acc);
  SaveAmmo(acc);
  SaveHarpoons(acc);
  if (auto* premium = GetComponent<PlayerPremiumOnline>())
    PSU::SaveLong(acc, PremiumExpireKey, premium->premiumExpireUnix);
  PSU::Flush(acc);
}

// Every ammunition of the table is stored, 0 included (a spent kind must not come back at
// the next login); without a table, the kinds held.
void PlayerSessionSaveOnline::SaveAmmo(int acc) {
  auto* ammo = GetComponent<PlayerAmmoInventoryOnline>();
  if (!ammo) return;
  if (const AmmoDatabase* table = AmmoDatabase::Instance()) {
    for (const auto& def : table->allAmmos) {
      const std::string id = PSU::CleanKey(def.ammoId);
      if (!id.empty()) PSU::SaveInt(acc, std::string(AmmoPrefix) + id, ammo->GetAmmoAmount(id));
    }
  } else {
    for (const auto& e : ammo->ammoAmounts) PSU::SaveInt(acc, std::string(AmmoPrefix) + PSU::CleanKey(e.id), e.count);
  }
  if (!ammo->selectedAmmoId.Value().empty()) PSU::SaveString(acc, SelectedAmmoKey, ammo->selectedAmmoId.Value());
}

// A save that knows any ammunition of the table replaces the starting stock with exactly
// its counts; a new account keeps the starting ammunition.
void PlayerSessionSaveOnline::RestoreAmmo(int acc) {
  auto* ammo = GetComponent<PlayerAmmoInventoryOnline>();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  if (!ammo || !table) return;
  std::vector<std::pair<std::string, int>> counts;
  bool any = false;
  for (const auto& def : table->allAmmos) {
    const std::string id = PSU::CleanKey(def.ammoId);
    if (id.empty()) continue;
    const std::string key = std::string(AmmoPrefix) + id;
    if (!PSU::HasKey(acc, key)) continue;
    any = true;
    if (int n = PSU::LoadInt(acc, key, 0); n > 0) counts.emplace_back(id, n);
  }
  if (!any) return;
  ammo->ServerRestoreSaved(counts, PSU::LoadString(acc, SelectedAmmoKey, ""));
}

// Every harpoon of the table, 0 included, so a spent kind does not come back at the next login.
void PlayerSessionSaveOnline::SaveHarpoons(int acc) {
  auto* harpoons = GetComponent<PlayerHarpoonOnline>();
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!harpoons || !table) return;
  for (const auto& def : table->harpoons)
    if (!def.harpoonId.empty()) PSU::SaveInt(acc, std::string(HarpoonPrefix) + def.harpoonId, harpoons->GetCount(def.harpoonId));
  if (!harpoons->selectedHarpoonId.Value().empty())
    PSU::SaveString(acc, SelectedHarpoonKey, harpoons->selectedHarpoonId.Value());
}

void PlayerSessionSaveOnline::RestoreHarpoons(int acc) {
  auto* harpoons = GetComponent<PlayerHarpoonOnline>();
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!harpoons || !table) return;
  std::vector<std::pair<std::string, int>> counts;
  for (const auto& def : table->harpoons) {
    if (def.harpoonId.empty()) continue;
    if (int n = PSU::LoadInt(acc, std::string(HarpoonPrefix) + def.harpoonId, 0); n > 0) counts.emplace_back(def.harpoonId, n);
  }
  harpoons->ServerRestoreSaved(counts, PSU::LoadString(acc, SelectedHarpoonKey, ""));
}

void PlayerSessionSaveOnline::ServerSaveItemAmount(std::string_view itemId, int amount) {
  if (!RequireServer(*this, kClass, "ServerSaveItemAmount")) return;
  const int acc = GetAccountId();
  if (!sessionLoaded || itemId.empty() || acc < 1) return;
  PSU::SaveInt(acc, std::string(ItemPrefix) + PSU::CleanKey(itemId), std::max(0, amount));
  PSU::Flush(acc);
}

}  // namespace tdw
