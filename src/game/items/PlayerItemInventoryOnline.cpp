#include "game/items/PlayerItemInventoryOnline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/combat/CombatRange.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/WinterLightBuffIcon.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/BloodlustEffect.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemVisual.h"
#include "game/items/ShipInvisibilityVisual.h"
#include "game/items/ScoutHpLabels.h"
#include "game/items/ScoutRangeRings.h"
#include "game/items/SnowmanFollowerEffect.h"
#include "game/items/TeleportBookEffect.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/social/BotDetectionSystem.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerItemInventoryOnline";
using PSU = PlayerSaveUtility;

const UsableItemDefinition* FindItem(std::string_view cleanedId) {
  const ItemDatabase* db = ItemDatabase::Instance();
  return db ? db->GetItem(cleanedId) : nullptr;
}

// Counts shown to the player: thousands grouped with ".".
std::string GroupedCount(int64_t v) {
  std::string s = util::ToText(v, "N0");
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::string Fill(std::string_view pattern, const std::string& a) {
  std::string out(pattern);
  if (auto p = out.find("{0}"); p != std::string::npos) out.replace(p, 3, a);
  return out;
}
}  // namespace

// --- guards and look-ups ---

bool PlayerItemInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

bool PlayerItemInventoryOnline::LoginFinished() const {
  auto* identity = GetComponent<PlayerIdentityOnline>();
  if (!identity || identity->playerId.Value() < 1 || identity->serverLoginLoadRoutine != 0) return false;
  // Stacks used before the session load would be replaced by the saved ones.
  auto* session = GetComponent<PlayerSessionSaveOnline>();
  return !session || session->IsSessionLoaded();
}

bool PlayerItemInventoryOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  // The layer refuses commands from other connections; a call that reaches the body from
  // anywhere but the owner (a host's local call for a ship it does not own) is refused too.
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return false;
  if (LoginFinished()) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

bool PlayerItemInventoryOnline::StacksLoaded() {
  auto* session = SessionSave();
  return !session || session->IsSessionLoaded();
}

double PlayerItemInventoryOnline::Now() const { return NetworkTimeNow(); }

ShipMovement* PlayerItemInventoryOnline::Movement() {
  if (!movement_) movement_ = GetComponent<ShipMovement>();
  return movement_.Get();
}

PlayerSessionSaveOnline* PlayerItemInventoryOnline::SessionSave() {
  if (!cachedSessionSave_) cachedSessionSave_ = GetComponent<PlayerSessionSaveOnline>();
  return cachedSessionSave_.Get();
}

std::string PlayerItemInventoryOnline::L(std::string_view key, std::string_view fallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, fallback);
  return std::string(fallback);
}

// --- stacks ---

bool PlayerItemInventoryOnline::IsUncappedItem(std::string_view id) {
  return id == PowderItemId || id == ShieldItemId || id == ShrapnelRainItemId || id == EagleEyeItemId;
}

int32_t PlayerItemInventoryOnline::CapOf(std::string_view id) const {
  return IsUncappedItem(id) ? UncappedMax : std::max<int32_t>(1, maxItemPerType);
}

int32_t PlayerItemInventoryOnline::ClampItemAmount(std::string_view id, int64_t value) const {
  if (value < 1) return 0;
  const int32_t cap = CapOf(id);
  return value > cap ? cap : static_cast<int32_t>(value);
}

int32_t PlayerItemInventoryOnline::GetItemAmount(std::string_view itemId) const {
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty()) return 0;
  const int32_t* v = itemAmounts.Find(id);
  return v ? *v : 0;
}

double PlayerItemInventoryOnline::GetNextUseTime(std::string_view itemId) const {
  const std::string id = PSU::CleanKey(itemId);
  const double* v = id.empty() ? nullptr : nextUseTimes.Find(id);
  return v ? *v : 0;
}

bool PlayerItemInventoryOnline::ServerAddItem(std::string_view itemId, int32_t amount, int32_t* added,
                                              std::string_view caller, std::string_view callerFile) {
  if (added) *added = 0;
  if (!Server("ServerAddItem")) return false;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty()) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: itemId BOŞ, hiçbir şey verilmedi.");
    return false;
  }
  if (amount < 1) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: '{}' için amount ({}) <= 0, hiçbir şey verilmedi.",
                         id, amount);
    return false;
  }
  if (ItemDatabase::IsDisabled(id)) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: '{}' oyunda kapalı (ItemDatabase.IsDisabled), verilmedi.",
                         id);
    return false;
  }
  const ItemDatabase* db = ItemDatabase::Instance();
  const UsableItemDefinition* def = db ? db->GetItem(id) : nullptr;
  if (db && !def) {
    engine::Log::Warning(
        "[PlayerItemInventoryOnline] ServerAddItem: '{}' ItemDatabase'de BULUNAMADI, hiçbir şey verilmedi. Eğer bu "
        "aslında bir eşya değil de top/zıpkın/mermi ise, kaynağındaki ödül türü ('Reward Type'/'Kind') alanının "
        "yanlışlıkla 'Item' seçilmiş olabileceğini kontrol et (Cannon/Ammo/Harpoon olmalı).",
        id);
    return false;
  }
  // Before its load the stacks are about to be replaced by the saved ones: a grant now would
  // vanish with them after being journalled.
  if (!StacksLoaded()) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: '{}' envanter henüz yüklenmedi, verilmedi.", id);
    return false;
  }
  const int32_t* held = itemAmounts.Find(id);
  const int32_t before = held ? *held : 0;
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(before) + amount);
  // A stack at its cap takes nothing: that is a refusal, not a grant.
  if (after <= before) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: '{}' üst sınırda ({}), hiçbir şey verilmedi.", id,
                         before);
    return false;
  }
  itemAmounts.Set(id, after);
  if (!nextUseTimes.Contains(id)) nextUseTimes.Set(id, 0.0);
  if (added) *added = after - before;
  // The stack's key goes into the account record at once, beside what the same operation
  // spends or grants elsewhere; the session save that follows may be held back.
  ServerSaveConsumable(id, after);
  SaveItemsNow();
  LogItemChange(id, static_cast<int64_t>(after) - before, after, caller, callerFile);
  ServerCombineBonusMapPieces(id);
  return true;
}

bool PlayerItemInventoryOnline::ServerConsumeItem(std::string_view itemId, int32_t amount, std::string_view caller,
                                                  std::string_view callerFile) {
  if (!Server("ServerConsumeItem")) return false;
  const std::string id = PSU::CleanKey(itemId);
  if (amount < 1 || id.empty() || !StacksLoaded()) return false;
  const int32_t* held = itemAmounts.Find(id);
  if (!held || *held < 1) return false;
  const int32_t before = *held;
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(before) - amount);
  itemAmounts.Set(id, after);
  // A spend reaches the account record before anything it pays for is granted (see above).
  ServerSaveConsumable(id, after);
  SaveItemsNow();
  LogItemChange(id, static_cast<int64_t>(after) - before, after, caller, callerFile);
  return true;
}

void PlayerItemInventoryOnline::ServerCleanInvalidItems() {
  if (!Server("ServerCleanInvalidItems")) return;
  const ItemDatabase* db = ItemDatabase::Instance();
  std::vector<std::string> bad;
  for (const auto& [id, count] : itemAmounts)
    if (count < 1 || util::IsNullOrWhiteSpace(id) || ItemDatabase::IsDisabled(id) || (db && !db->GetItem(id)))
      bad.push_back(id);
  for (const auto& id : bad) itemAmounts.Remove(id);
}

void PlayerItemInventoryOnline::SaveItemsNow() {
  if (!Server("SaveItemsNow")) return;
  if (auto* session = SessionSave()) session->ServerSaveNow();
}

void PlayerItemInventoryOnline::ServerSaveConsumable(std::string_view itemId, int32_t amount) {
  if (!Server("ServerSaveConsumable")) return;
  if (auto* session = SessionSave()) session->ServerSaveItemAmount(itemId, amount);
}

void PlayerItemInventoryOnline::LogItemChange(std::string_view itemId, int64_t delta, int64_t countAfter,
                                              std::string_view caller, std::string_view callerFile) {
  if (!Server("LogItemChange")) return;
  if (delta == 0) return;
  const UsableItemDefinition* def = FindItem(itemId);
  ActivityLog::Item(this, 0, "item", itemId, def ? std::string_view(def->displayName) : std::string_view(), delta,
                    countAfter, caller, callerFile);
}

void PlayerItemInventoryOnline::LogItemUsed(std::string_view itemId) {
  if (!Server("LogItemUsed")) return;
  const int32_t* held = itemAmounts.Find(std::string(itemId));
  LogItemChange(itemId, -1, held ? *held : 0, "CmdUseItem", __FILE__);
}

int32_t PlayerItemInventoryOnline::TakeOneRemovingEmpty(std::string_view itemId, int32_t count) {
  const std::string id(itemId);
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(count) - 1);
  if (after < 1) itemAmounts.Remove(id);
  else itemAmounts.Set(id, after);
  return after;
}

// --- life cycle ---

void PlayerItemInventoryOnline::Awake() { movement_ = GetComponent<ShipMovement>(); }

void PlayerItemInventoryOnline::OnStartServer() {
  itemAmounts.Clear();
  nextUseTimes.Clear();
  scoutEndTime = 0.0;
  bloodlustEndTime = 0.0;
  snowmanEndTime = 0.0;
  winterLightEndTime = 0.0;
  if (timerRestoreRoutine_) StopRoutine(timerRestoreRoutine_);
  timerRestoreRoutine_ = StartRoutine(ServerLoadScoutWhenReady());
  powderEnabled = false;
  shieldEnabled = false;
  shrapnelEnabled = false;
  eagleEyeEnabled = false;
  speedBoostActive = false;
  invisibleActive = false;
  for (const auto& start : startingItems) {
    const std::string id = PSU::CleanKey(start.itemId);
    if (id.empty()) continue;
    itemAmounts.Set(id, ClampItemAmount(id, start.amount));
    nextUseTimes.Set(id, 0.0);
  }
  SetSpeedGroupCooldown(0);
  ServerCleanInvalidItems();
}

namespace {
template <class T>
void AttachWhenMissing(engine::GameObject& g) {
  if (!g.GetComponent<T>()) g.AddComponent<T>();
}
}  // namespace

void PlayerItemInventoryOnline::OnStartClient() {
  engine::GameObject& g = gameObject();
  AttachWhenMissing<BloodlustEffect>(g);
  AttachWhenMissing<SnowmanFollowerEffect>(g);
  AttachWhenMissing<WinterLightBuffIcon>(g);
  AttachWhenMissing<TeleportBookEffect>(g);
  AttachWhenMissing<ShipInvisibilityVisual>(g);
  // A client that meets an invisible ship hides it at once.
  g.GetComponent<ShipInvisibilityVisual>()->RefreshInvisibleVisual(invisibleActive);
}

void PlayerItemInventoryOnline::OnStartLocalPlayer() {
  engine::GameObject& g = gameObject();
  AttachWhenMissing<ScoutRangeRings>(g);
  AttachWhenMissing<ScoutHpLabels>(g);
  RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::OnStopServer() {
  invisibleActive = false;
  if (talismanChannelRoutine) StopRoutine(talismanChannelRoutine);
  talismanChannelRoutine = 0;
  isChannelingTalisman = false;
  teleportBookChanneling = false;
  // Shots still in flight give their reserved damage back.
  for (auto& r : pendingProjectileItemReservations) ReturnReservation(*r, r->amount);
  pendingProjectileItemReservations.clear();
}

engine::Routine PlayerItemInventoryOnline::ServerLoadScoutWhenReady() {
  const double start = world().time().realtimeSinceStartup();
  int acc = 0;
  for (;;) {
    auto* profile = GetComponent<PlayerShipProfileOnline>();
    if (profile && profile->accountId > 0) {
      acc = profile->accountId;
      break;
    }
    if (world().time().realtimeSinceStartup() - start >= TimerRestoreWaitSeconds) break;
    co_await engine::WaitSecondsRealtime(0.5);
  }
  timerRestoreRoutine_ = 0;
  if (acc < 1) co_return;
  const int64_t unix = world().utc().UnixSeconds();
  const double now = Now();
  if (const int64_t end = PSU::LoadLong(acc, ScoutEndKey, 0); end > unix)
    scoutEndTime = std::max(scoutEndTime.Value(), now + static_cast<double>(end - unix));
  if (const int64_t end = PSU::LoadLong(acc, TeleportBookCooldownKey, 0); end > unix) {
    if (const std::string id = TeleportBookItemId(); !id.empty()) {
      const double until = now + static_cast<double>(end - unix);
      if (GetNextUseTime(id) < until) nextUseTimes.Set(id, until);
    }
  }
}

// --- toggles ---

bool PlayerItemInventoryOnline::IsPowderItem(std::string_view itemId, const UsableItemDefinition* def) {
  return PSU::CleanKey(itemId) == PowderItemId || (def && def->isPowderBuff);
}

bool PlayerItemInventoryOnline::IsShieldItem(std::string_view itemId, const UsableItemDefinition* def) {
  return PSU::CleanKey(itemId) == ShieldItemId || (def && def->isShieldBuff);
}

bool PlayerItemInventoryOnline::IsToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def) {
  return IsPowderItem(itemId, def) || IsShieldItem(itemId, def) || (def && def->isToggleBuffItem);
}

void PlayerItemInventoryOnline::CmdToggleBuffItemBody(std::string itemId) {
  if (!CommandAllowed("CmdToggleBuffItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty()) return;
  ServerToggleBuffItem(id, FindItem(id));
}

void PlayerItemInventoryOnline::ServerToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def) {
  if (!Server("ServerToggleBuffItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty() || !def || !IsToggleBuffItem(id, def)) return;
  const int32_t* held = itemAmounts.Find(id);
  if (!held || *held < 1) return;
  if (IsPowderItem(id, def)) {
    powderEnabled = !powderEnabled;
  } else if (IsShieldItem(id, def)) {
    shieldEnabled = !shieldEnabled;
  } else if (id == ShrapnelRainItemId) {
    shrapnelEnabled = !shrapnelEnabled;
    if (shrapnelEnabled) eagleEyeEnabled = false;
  } else if (id == EagleEyeItemId) {
    eagleEyeEnabled = !eagleEyeEnabled;
    if (eagleEyeEnabled) shrapnelEnabled = false;
  }
  SendBothRefreshCalls();
}

// --- invisibility ---

void PlayerItemInventoryOnline::ServerSetInvisible(bool on) {
  if (!Server("ServerSetInvisible")) return;
  invisibleActive = on;
  invisibleEndTime = on ? Now() + InvisibleSeconds : 0.0;
  SendBothRefreshCalls();
}

void PlayerItemInventoryOnline::ServerBreakInvisible() {
  if (!isServer() || !invisibleActive) return;
  invisibleActive = false;
  SendBothRefreshCalls();
}

void PlayerItemInventoryOnline::ServerCheckInvisibleExpiry() {
  if (invisibleActive && Now() >= invisibleEndTime) ServerBreakInvisible();
}

void PlayerItemInventoryOnline::Update() {
  if (isServer()) ServerCheckInvisibleExpiry();
}

void PlayerItemInventoryOnline::OnInvisibleChanged(const bool&, const bool& now) {
  if (auto* visual = GetComponent<ShipInvisibilityVisual>()) visual->RefreshInvisibleVisual(now);
  // The owner's strip follows the flag even when the refresh call came first.
  if (isLocalPlayer()) RefreshActiveBuffIcons();
}

// The end time arrives after the flag: the strip reads both.
void PlayerItemInventoryOnline::OnInvisibleEndTimeChanged(const double&, const double&) {
  if (isLocalPlayer()) RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::SendBothRefreshCalls() {
  ++buffRefreshCallsSent;
  auto* conn = connectionToClient();
  if (!conn) return;
  TargetRefreshBuffPanel(conn);
  TargetRefreshActiveBuffIcons(conn);
}

bool PlayerItemInventoryOnline::SpendToggle(const char* itemId, SyncVar<bool>& flag) {
  if (!flag) return false;
  // The ids are short constants: the look-up key stays in the string's own buffer.
  const std::string id(itemId);
  const int32_t* held = itemAmounts.Find(id);
  if (held && *held > 0) {
    const int32_t after = ClampItemAmount(id, static_cast<int64_t>(*held) - 1);
    if (after < 1) {
      itemAmounts.Remove(id);
      flag = false;
    } else {
      itemAmounts.Set(id, after);
    }
    ServerSaveConsumable(id, after);
    return true;
  }
  flag = false;
  SendBothRefreshCalls();
  return false;
}

bool PlayerItemInventoryOnline::ServerConsumePowder() {
  if (!Server("ServerConsumePowder")) return false;
  return SpendToggle(PowderItemId, powderEnabled);
}

bool PlayerItemInventoryOnline::ServerConsumeShield() {
  if (!Server("ServerConsumeShield")) return false;
  return SpendToggle(ShieldItemId, shieldEnabled);
}

float PlayerItemInventoryOnline::ServerConsumeSalvoItem() {
  if (!Server("ServerConsumeSalvoItem")) return 1.0f;
  const bool shrapnel = shrapnelEnabled;
  if (!shrapnel && !eagleEyeEnabled) return 1.0f;
  const std::string id(shrapnel ? ShrapnelRainItemId : EagleEyeItemId);
  const int32_t* held = itemAmounts.Find(id);
  if (held && *held > 0) {
    const int32_t after = ClampItemAmount(id, static_cast<int64_t>(*held) - 1);
    if (after < 1) {
      itemAmounts.Remove(id);
      if (shrapnel) shrapnelEnabled = false;
      else eagleEyeEnabled = false;
    } else {
      itemAmounts.Set(id, after);
    }
    ServerSaveConsumable(id, after);
    return shrapnel ? CombatRange::ShrapnelDamageMultiplier : CombatRange::EagleEyeDamageMultiplier;
  }
  shrapnelEnabled = false;
  eagleEyeEnabled = false;
  SendBothRefreshCalls();
  return 1.0f;
}

bool PlayerItemInventoryOnline::IsShrapnelActive() const {
  return shrapnelEnabled && itemAmounts.Find(ShrapnelRainItemId) && *itemAmounts.Find(ShrapnelRainItemId) > 0;
}

bool PlayerItemInventoryOnline::IsEagleEyeActive() const {
  return eagleEyeEnabled && itemAmounts.Find(EagleEyeItemId) && *itemAmounts.Find(EagleEyeItemId) > 0;
}

float PlayerItemInventoryOnline::SalvoRangeMultiplier() const {
  if (!shrapnelEnabled && !eagleEyeEnabled) return 1.0f;
  // Healing shots keep their range.
  if (auto* ammo = GetComponent<PlayerAmmoInventoryOnline>()) {
    const AmmoDatabase* table = AmmoDatabase::Instance();
    const std::string& selected = ammo->selectedAmmoId.Value();
    const AmmoDefinition* def = table && !selected.empty() ? table->GetAmmo(selected) : nullptr;
    if (def && def->isHealAmmo) return 1.0f;
  }
  if (IsEagleEyeActive()) return CombatRange::EagleEyeRangeMultiplier;
  if (IsShrapnelActive()) return CombatRange::ShrapnelRangeMultiplier;
  return 1.0f;
}

// --- speed boosts ---

bool PlayerItemInventoryOnline::IsSpeedItem(std::string_view itemId) {
  return itemId == SpeedStoneId || itemId == StrongSpeedStoneId;
}

bool PlayerItemInventoryOnline::IsSpeedGroupOnCooldown(double now) const {
  return now < GetNextUseTime(SpeedStoneId) || now < GetNextUseTime(StrongSpeedStoneId);
}

void PlayerItemInventoryOnline::SetSpeedGroupCooldown(double time) {
  if (!Server("SetSpeedGroupCooldown")) return;
  nextUseTimes.Set(SpeedStoneId, time);
  nextUseTimes.Set(StrongSpeedStoneId, time);
}

void PlayerItemInventoryOnline::ApplySpeedBoost(const UsableItemDefinition* def) {
  if (!Server("ApplySpeedBoost")) return;
  if (!Movement() || !def) return;
  // The running boost ends here without its end: the new one takes over at once.
  if (speedRoutine_) StopRoutine(speedRoutine_);
  speedRoutine_ = 0;
  speedRoutine_ = StartRoutine(SpeedBoostRoutine(def->itemId, def->speedMultiplier, def->durationSeconds));
}

engine::Routine PlayerItemInventoryOnline::SpeedBoostRoutine(std::string itemId, float multiplier,
                                                              float durationSeconds) {
  ++speedBoostsStarted;
  speedBoostActive = true;
  if (auto* mover = Movement()) mover->speedMultiplier = multiplier;
  RpcShowSpeedEffect(true, itemId);
  co_await engine::WaitSeconds(std::max(0.0f, durationSeconds));
  if (auto* mover = Movement()) mover->speedMultiplier = 1.0f;
  speedBoostActive = false;
  RpcShowSpeedEffect(false, std::string());
  speedRoutine_ = 0;
}

void PlayerItemInventoryOnline::RpcShowSpeedEffectBody(bool on, std::string itemId) {
  if (auto* visual = GetComponent<PlayerItemVisual>()) {
    if (!on) {
      visual->StopSpeedEffect();
    } else if (const ItemDatabase* table = ItemDatabase::Instance()) {
      visual->PlaySpeedEffect(table->GetItem(itemId));
    }
  }
  ViewEvent<ShipSpeedEffectShown>::Raise(world(), {&gameObject(), on, std::move(itemId)});
}

// --- item use ---

bool PlayerItemInventoryOnline::OnSpecialMap(bool& hasLocation) const {
  auto* location = GetComponent<MapLocationOnline>();
  hasLocation = location != nullptr;
  return location && MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer);
}

bool PlayerItemInventoryOnline::IsSunk() const {
  auto* stats = GetComponent<PlayerStatsOnline>();
  return stats && stats->isDead;
}

bool PlayerItemInventoryOnline::IsBloodlustActive() const { return Now() < bloodlustEndTime; }
bool PlayerItemInventoryOnline::IsSnowmanActive() const { return Now() < snowmanEndTime; }
bool PlayerItemInventoryOnline::IsWinterLightActive() const { return Now() < winterLightEndTime; }

void PlayerItemInventoryOnline::CmdUseItemBody(std::string itemId) {
  if (!CommandAllowed("CmdUseItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (auto* profile = GetComponent<PlayerShipProfileOnline>())
    BotDetectionSystem::ReportItem(profile->accountId, profile->playerName.Value());
  if (id.empty() || ItemDatabase::IsDisabled(id)) return;
  const UsableItemDefinition* found = FindItem(id);
  if (!found) return;
  const UsableItemDefinition& def = *found;
  if (const BonusMapDatabase* maps = BonusMapDatabase::Load()) {
    if (const int index = maps->IndexOfMapItem(id); index >= 0) return ServerUseBonusMap(index);
    if (const int index = maps->IndexOfPieceItem(id); index >= 0) {
      if (auto* conn = connectionToClient()) TargetBonusPieceInfo(conn, index);
      return;
    }
  }
  if (def.isHealItem) return ServerUseHealItem(id, def);
  if (def.isTeleportTalisman) return ServerUseTeleportTalisman(id, def);
  if (def.isRangeScoutItem) return ServerUseScoutItem(id, def);
  if (def.isTeleportBook) return ServerOpenTeleportBook(id, def);
  if (def.isBloodlustItem) return ServerUseBloodlustItem(id, def);
  if (def.isSnowmanItem) return ServerUseSnowmanItem(id, def);
  if (def.isWinterLightItem) return ServerUseWinterLightItem(id, def);
  if (def.isCandleItem) return ServerUseCandleItem(id, def);
  if (def.isEventPuzzlePiece) return;
  if (IsToggleBuffItem(id, &def)) return ServerToggleBuffItem(id, &def);
  RunPlainItem(id, def);
}

void PlayerItemInventoryOnline::RunPlainItem(const std::string& id, const UsableItemDefinition& def) {
  const int32_t* held = itemAmounts.Find(id);
  if (!held) return;
  const int32_t count = ClampItemAmount(id, *held);
  itemAmounts.Set(id, count);
  if (count < 1) return;
  const double now = Now();
  const bool speedStone = IsSpeedItem(id);
  if (speedStone ? IsSpeedGroupOnCooldown(now) : now < GetNextUseTime(id)) return;
  TakeOneRemovingEmpty(id, count);
  LogItemUsed(id);
  if (speedStone) SetSpeedGroupCooldown(now + def.cooldownSeconds);
  else nextUseTimes.Set(id, now + def.cooldownSeconds);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
  ApplySpeedBoost(&def);
  SaveItemsNow();
}

void PlayerItemInventoryOnline::ServerUseHealItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseHealItem")) return;
  const std::string id(itemId);
  auto* stats = GetComponent<PlayerStatsOnline>();
  if (stats && stats->IsDoomed()) return;
  const int32_t* held = itemAmounts.Find(id);
  const double now = Now();
  if (!held || *held < 1 || now < GetNextUseTime(id)) return;
  if (!stats || stats->currentHp.Value() >= stats->maxHp.Value()) return;
  const int32_t hp = stats->currentHp.Value();
  const int64_t target = std::min<int64_t>(static_cast<int64_t>(hp) + def.healAmount, stats->maxHp.Value());
  const int32_t gained = static_cast<int32_t>(target - hp);
  if (gained < 1) return;
  stats->currentHp = static_cast<int32_t>(target);
  stats->ServerUpdateSpeedFromHp();
  TakeOneRemovingEmpty(id, *held);
  LogItemUsed(id);
  nextUseTimes.Set(id, now + def.healCooldown);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.healCooldown);
  RpcHealPopup(transform().position(), gained);
  SaveItemsNow();
}

void PlayerItemInventoryOnline::ServerUseScoutItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseScoutItem")) return;
  const std::string id(itemId);
  const int32_t* held = itemAmounts.Find(id);
  if (!held) return;
  const int32_t count = ClampItemAmount(id, *held);
  itemAmounts.Set(id, count);
  const double now = Now();
  if (count < 1 || now < GetNextUseTime(id)) return;
  TakeOneRemovingEmpty(id, count);
  LogItemUsed(id);
  const double duration = def.durationSeconds > 0 ? def.durationSeconds : 180.0;
  scoutEndTime = std::max(now, scoutEndTime.Value()) + duration;
  if (def.cooldownSeconds > 0) nextUseTimes.Set(id, now + def.cooldownSeconds);
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  if (profile && profile->accountId > 0) {
    const int64_t remaining = static_cast<int64_t>(std::ceil(scoutEndTime.Value() - now));
    PSU::SaveLong(profile->accountId, ScoutEndKey, world().utc().UnixSeconds() + remaining);
    PSU::Flush(profile->accountId);
  }
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
  SaveItemsNow();
}

void PlayerItemInventoryOnline::ServerUseBloodlustItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseBloodlustItem")) return;
  const std::string id(itemId);
  const double now = Now();
  if (IsSunk() || GetItemAmount(id) < 1 || now < GetNextUseTime(id)) return;
  if (!ServerConsumeItem(id, 1, "ServerUseBloodlustItem", __FILE__)) return;
  const double duration = def.durationSeconds > 0 ? def.durationSeconds : 45.0;
  bloodlustEndTime = std::max(now, bloodlustEndTime.Value()) + duration;
  if (def.cooldownSeconds > 0) nextUseTimes.Set(id, now + def.cooldownSeconds);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
}

void PlayerItemInventoryOnline::ServerUseSnowmanItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseSnowmanItem")) return;
  const std::string id(itemId);
  bool hasLocation = false;
  const bool special = OnSpecialMap(hasLocation);
  if (!hasLocation) return;
  if (special) {
    if (auto* conn = connectionToClient()) TargetCandleMessage(conn, false);
    return;
  }
  const double now = Now();
  if (IsSunk() || GetItemAmount(id) < 1 || now < GetNextUseTime(id)) return;
  if (!ServerConsumeItem(id, 1, "ServerUseSnowmanItem", __FILE__)) return;
  serverSnowmanXpPercent = def.snowmanXpPercent;
  const double duration = def.durationSeconds > 0 ? def.durationSeconds : 60.0;
  snowmanEndTime = std::max(now, snowmanEndTime.Value()) + duration;
  const float cooldown = def.cooldownSeconds > 0 ? def.cooldownSeconds : 60.0f;
  nextUseTimes.Set(id, now + cooldown);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, cooldown);
}

void PlayerItemInventoryOnline::ServerUseWinterLightItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseWinterLightItem")) return;
  const std::string id(itemId);
  bool hasLocation = false;
  const bool special = OnSpecialMap(hasLocation);
  if (!hasLocation) return;
  auto* conn = connectionToClient();
  if (special) {
    if (conn) TargetCandleMessage(conn, false);
    return;
  }
  if (IsWinterLightActive()) {
    if (conn) TargetWinterLightBusy(conn);
    return;
  }
  if (IsSunk() || GetItemAmount(id) < 1) return;
  if (!ServerConsumeItem(id, 1, "ServerUseWinterLightItem", __FILE__)) return;
  const float duration = def.durationSeconds > 0 ? def.durationSeconds : 60.0f;
  const double now = Now();
  serverWinterLightPercent = def.winterLightEliteBonusPercent;
  winterLightEndTime = now + duration;
  nextUseTimes.Set(id, now + duration);
  if (conn) TargetItemUsed(conn, id, duration);
}

void PlayerItemInventoryOnline::ServerUseCandleItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseCandleItem")) return;
  const std::string id(itemId);
  bool hasLocation = false;
  const bool special = OnSpecialMap(hasLocation);
  if (!hasLocation) return;
  auto* conn = connectionToClient();
  if (special) {
    if (conn) TargetCandleMessage(conn, false);
    return;
  }
  if (IsSunk()) return;
  if (def.candlePrefab.empty()) {
    engine::Log::Warning("[Mum] '{}' item'ında candlePrefab atanmamış — mum yakılamadı.", id);
    return;
  }
  const double now = Now();
  if (GetItemAmount(id) < 1 || now < GetNextUseTime(id)) return;
  // The candle is made before the item is taken: a template that cannot be made costs
  // nothing and lights nothing.
  engine::GameObject* candle = world().Instantiate(def.candlePrefab);
  if (!candle) {
    engine::Log::Warning("[Mum] '{}' item'ının candlePrefab şablonu ({}) bulunamadı — mum yakılamadı.", id,
                         def.candlePrefab);
    return;
  }
  if (!ServerConsumeItem(id, 1, "ServerUseCandleItem", __FILE__)) {
    world().Destroy(candle);
    return;
  }
  if (def.cooldownSeconds > 0) nextUseTimes.Set(id, now + def.cooldownSeconds);
  const engine::Vec3 at = transform().position();
  candle->transform().SetPosition(engine::Vec3{at.x, at.y, 0});
  // Clients build the candle from the same template.
  if (auto* identity = candle->GetComponent<net::NetworkIdentity>(); identity && identity->prefabId().empty())
    identity->SetPrefabId(def.candlePrefab);
  net::NetworkServer::For(world()).Spawn(candle);
  auto* location = GetComponent<MapLocationOnline>();
  if (auto* candleLocation = candle->GetComponent<MapLocationOnline>())
    candleLocation->ServerSetMap(location->mapNumber, location->mapLayer);
  if (auto* zone = candle->GetComponent<CandleZoneOnline>()) zone->ServerInit(def.durationSeconds);
  MapInterestManagement::RebuildForIdentity(candle->GetComponent<net::NetworkIdentity>());
  if (conn) {
    TargetItemUsed(conn, id, def.cooldownSeconds);
    TargetCandleMessage(conn, true);
  }
}

// --- experience hooks ---

namespace {
const PlayerItemInventoryOnline* InventoryOnOpenSea(const engine::Component* player) {
  if (!player) return nullptr;
  auto* inv = player->GetComponent<PlayerItemInventoryOnline>();
  auto* location = player->GetComponent<MapLocationOnline>();
  if (!inv || !location || MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) return nullptr;
  return inv;
}
}  // namespace

int PlayerItemInventoryOnline::ApplySnowmanXpBonus(const engine::Component* player, int xp) {
  if (xp < 1) return xp;
  const PlayerItemInventoryOnline* inv = InventoryOnOpenSea(player);
  if (!inv || !inv->IsSnowmanActive() || inv->serverSnowmanXpPercent <= 0) return xp;
  const float bonus = inv->serverSnowmanXpPercent * static_cast<float>(xp) / 100.0f;
  const int64_t total = static_cast<int64_t>(xp) + std::max(1, util::RoundToInt(bonus));
  return static_cast<int>(std::min<int64_t>(total, UncappedMax));
}

int PlayerItemInventoryOnline::WinterLightEliteBonus(const engine::Component* player, int baseAmount) {
  if (baseAmount < 1) return 0;
  const PlayerItemInventoryOnline* inv = InventoryOnOpenSea(player);
  if (!inv || !inv->IsWinterLightActive() || inv->serverWinterLightPercent <= 0) return 0;
  return std::max(1, util::RoundToInt(inv->serverWinterLightPercent * static_cast<float>(baseAmount) / 100.0f));
}

// --- owner's client ---

void PlayerItemInventoryOnline::TargetItemUsedBody(net::NetworkConnection*, std::string itemId, float cooldownSeconds) {
  ViewEvent<ItemBagCooldownStarted>::Raise(world(), {*this, itemId, cooldownSeconds});
  const UsableItemDefinition* def = FindItem(itemId);
  if (!def || def->isProjectileItem || def->isRangeScoutItem || def->isCandleItem || def->isBloodlustItem ||
      def->isSnowmanItem || def->isWinterLightItem || def->isTeleportBook)
    return;
  const int percent = util::RoundToInt((def->speedMultiplier - 1.0f) * 100.0f);
  const int seconds = util::CeilToInt(def->durationSeconds);
  std::string body;
  if (percent > 0) {
    body = L("SPEED_BUFF_BODY", "%{0} hız artışı\nKalan süre: {1}s");
    if (auto p = body.find("{0}"); p != std::string::npos) body.replace(p, 3, std::to_string(percent));
    if (auto p = body.find("{1}"); p != std::string::npos) body.replace(p, 3, std::to_string(seconds));
  } else {
    body = Fill(L("SPEED_BUFF_REMAINING", "Kalan süre: {0}s"), std::to_string(seconds));
  }
  std::string title = def->nameKey.empty() ? def->displayName : L(def->nameKey, def->displayName);
  ViewEvent<ActiveBuffItemBuffShown>::Raise(
      world(), {def->itemId, def->GetMainIcon(), def->durationSeconds, std::move(title), std::move(body)});
}

void PlayerItemInventoryOnline::TargetCandleMessageBody(net::NetworkConnection*, bool lit) {
  ViewEvent<ShortNotice>::Raise(world(), {lit ? L("CANDLE_LIT", "Bir mumu yaktın.")
                                              : L("CANDLE_NOT_ALLOWED_HERE",
                                                  "Aksiyon haritalarında bu itemi kullanamazsın.")});
}

void PlayerItemInventoryOnline::TargetWinterLightBusyBody(net::NetworkConnection*) {
  ViewEvent<ShortNotice>::Raise(world(), {L("WINTER_LIGHT_ALREADY_ACTIVE",
                                            "Kış Işığı zaten aktif. Süresi bitince tekrar kullanabilirsin.")});
}

void PlayerItemInventoryOnline::RpcHealPopupBody(engine::Vec3 position, int32_t amount) {
  ViewEvent<HealNumberShown>::Raise(world(), {position, amount});
}

void PlayerItemInventoryOnline::OnItemAmountsChanged(net::SyncDictionaryOp, const std::string& key, const int32_t&,
                                                     const int32_t&) {
  if (!isClient() || !isLocalPlayer()) return;
  const std::string id = PSU::CleanKey(key);
  if (IsUncappedItem(id)) RefreshActiveBuffIcons();
  if (const UsableItemDefinition* def = FindItem(id); def && def->IsBuffPanelItem()) QueueBuffPanelRefresh();
}

void PlayerItemInventoryOnline::OnPowderEnabledChanged(const bool&, const bool&) {
  if (isClient() && isLocalPlayer()) RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::OnShieldEnabledChanged(const bool&, const bool&) {
  if (isClient() && isLocalPlayer()) RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::QueueBuffPanelRefresh() {
  if (buffPanelRefreshQueued_) return;
  buffPanelRefreshQueued_ = true;
  Invoke([this] { FlushBuffPanelRefresh(); }, 0);
}

void PlayerItemInventoryOnline::FlushBuffPanelRefresh() {
  buffPanelRefreshQueued_ = false;
  ViewEvent<BuffBagRefreshRequested>::Raise(world(), {*this});
}

void PlayerItemInventoryOnline::RefreshActiveBuffIcons() {
  // Empty texts: the slot's default tooltip.
  auto special = [this](const char* slot, bool on, int32_t count) {
    if (on && count > 0) ViewEvent<SpecialSlotShown>::Raise(world(), {slot, count, {}, {}});
    else ViewEvent<SpecialSlotHidden>::Raise(world(), {slot});
  };
  special(PowderItemId, powderEnabled, GetItemAmount(PowderItemId));
  special(ShieldItemId, shieldEnabled, GetItemAmount(ShieldItemId));
  RefreshSalvoItemIcon(ShrapnelRainItemId, IsShrapnelActive(), L("ITEM_SHRAPNEL_RAIN", "Şarapnel Yağmuru"),
                       L("BUFF_TOOLTIP_SHRAPNEL_BODY", "Top menzili %25 kısa, her salvo %10 daha fazla hasar."));
  RefreshSalvoItemIcon(EagleEyeItemId, IsEagleEyeActive(), L("ITEM_EAGLE_EYE", "Kartal Gözü"),
                       L("BUFF_TOOLTIP_EAGLE_EYE_BODY", "Top menzili %25 uzun, her salvo %10 daha az hasar."));
  const double remaining = invisibleEndTime - Now();
  const bool invisible = invisibleActive && remaining > 0;
  ViewEvent<ActiveBuffTortugaShown>::Raise(world(), {invisible, invisible ? remaining : 0});
}

void PlayerItemInventoryOnline::RefreshSalvoItemIcon(std::string_view itemId, bool active, std::string_view title,
                                                     std::string_view body) {
  if (!active) {
    ViewEvent<ActiveBuffItemCountShown>::Raise(world(), {std::string(itemId), false, {}, 0, {}, {}});
    return;
  }
  const UsableItemDefinition* def = FindItem(itemId);
  const int32_t count = GetItemAmount(itemId);
  std::string text = std::string(body) + "\n" + Fill(L("SALVO_ITEM_REMAINING", "Kalan: {0}"), GroupedCount(count));
  ViewEvent<ActiveBuffItemCountShown>::Raise(
      world(), {std::string(itemId), true, def ? def->GetMainIcon() : std::string(), count, std::string(title), text});
}

}  // namespace tdw
