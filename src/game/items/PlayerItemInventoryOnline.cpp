/*
 * Holds a ship's item stacks, cooldowns and timed effects on the server and carries out item use.
 * A client command passes CommandAllowed, its id is cleaned, and CmdUseItemBody hands it to one
 * handler, which checks stack and cooldown, takes the item, sets the effect and tells the owner.
 * Stacks and next use times are two dictionaries keyed by the cleaned id, so a look-up with a raw
 * id can miss. Stack changes are written to the dictionary first and saved and journalled
 * afterwards. On clients, hooks and messages go on to the world's presenter or to view events.
 */
#include "game/items/PlayerItemInventoryOnline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/GameEvent.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/BonusMapItems.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryPresenter.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerItemInventoryOnline";
using PSU = PlayerSaveUtility;
namespace Rules = ItemInventoryRules;

// Expects an id that has already been cleaned. Null means that no database is installed or that
// the id is unknown.
const UsableItemDefinition* FindItem(std::string_view cleanedId) {
  const ItemDatabase* db = ItemDatabase::Instance();
  return db ? db->GetItem(cleanedId) : nullptr;
}
}  // namespace

// --- guards and look-ups ---

bool PlayerItemInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

PlayerItemInventoryPresenter* PlayerItemInventoryOnline::Presenter() { return PlayerItemInventoryPresenter::Of(world()); }

// True once the player has an id, the login's load routine has ended and the session is loaded. A
// ship without a session component counts as loaded, but one without an identity is refused.
bool PlayerItemInventoryOnline::LoginFinished() const {
  auto* identity = GetComponent<PlayerIdentityOnline>();
  if (!identity || identity->playerId.Value() < 1 || identity->serverLoginLoadRoutine != 0) return false;
  // Stacks used before the session load would be replaced by the saved ones.
  auto* session = GetComponent<PlayerSessionSaveOnline>();
  return !session || session->IsSessionLoaded();
}

// Gate for the client commands. A call with no sender, made on the server itself, passes the owner
// test and still has to pass the login test. The log line is written for the login refusal alone.
bool PlayerItemInventoryOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  // The layer refuses commands from other connections; a call that reaches the body from
  // anywhere but the owner (a host's local call for a ship it does not own) is refused too.
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return false;
  if (LoginFinished()) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

// A narrower test than LoginFinished: it asks whether saved stacks could still replace the present
// ones. Grants and spends made by the server use it and do not need a finished login.
bool PlayerItemInventoryOnline::StacksLoaded() {
  auto* session = SessionSave();
  return !session || session->IsSessionLoaded();
}

double PlayerItemInventoryOnline::Now() const { return NetworkTimeNow(); }

// The component is cached, and the look-up is repeated while the cache is empty, so a mover added
// later is still found.
ShipMovement* PlayerItemInventoryOnline::Movement() {
  if (!movement_) movement_ = GetComponent<ShipMovement>();
  return movement_.Get();
}

PlayerSessionSaveOnline* PlayerItemInventoryOnline::SessionSave() {
  if (!cachedSessionSave_) cachedSessionSave_ = GetComponent<PlayerSessionSaveOnline>();
  return cachedSessionSave_.Get();
}

// Two separate sources hide a ship: the invisibility kept here and a smoke bomb. Ending one leaves
// the ship hidden while the other lasts.
bool PlayerItemInventoryOnline::HiddenFromSight(const engine::GameObject& ship) {
  auto* items = ship.GetComponent<PlayerItemInventoryOnline>();
  return (items && items->invisibleActive) || SmokeBomb::IsSmoked(&ship);
}

std::string PlayerItemInventoryOnline::L(std::string_view key, std::string_view fallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, fallback);
  return std::string(fallback);
}

// --- stacks ---

int32_t PlayerItemInventoryOnline::GetItemAmount(std::string_view itemId) const {
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty()) return 0;
  const int32_t* v = itemAmounts.Find(id);
  return v ? *v : 0;
}

// 0 for an unknown id, which reads as ready because the callers compare with "now < time".
double PlayerItemInventoryOnline::GetNextUseTime(std::string_view itemId) const {
  const std::string id = PSU::CleanKey(itemId);
  const double* v = id.empty() ? nullptr : nextUseTimes.Find(id);
  return v ? *v : 0;
}

// Grants items and returns true only when the stack has grown. The amount really added can be
// smaller than asked: 95 held with a cap of 100 and a grant of 10 gives 100 and reports 5. Callers
// that must account for the rest read `added`.
bool PlayerItemInventoryOnline::ServerAddItem(std::string_view itemId, int32_t amount, int32_t* added,
                                              std::string_view caller, std::string_view callerFile) {
  // Set to 0 before the first check, so a refused grant leaves no old number behind.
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
  // Unknown ids are refused only when a database is there to ask; without one the grant goes on.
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
  // Added in 64 bits and then clamped, so a large grant on a large stack cannot overflow.
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(before) + amount);
  // A stack at its cap takes nothing: that is a refusal, not a grant.
  if (after <= before) {
    engine::Log::Warning("[PlayerItemInventoryOnline] ServerAddItem: '{}' üst sınırda ({}), hiçbir şey verilmedi.", id,
                         before);
    return false;
  }
  itemAmounts.Set(id, after);
  // A first grant creates the cooldown entry as ready. A later grant keeps the running cooldown,
  // so receiving more of an item does not reset it.
  if (!nextUseTimes.Contains(id)) nextUseTimes.Set(id, 0.0);
  if (added) *added = after - before;
  // The stack's key goes into the account record at once, beside what the same operation
  // spends or grants elsewhere; the session save that follows may be held back.
  ServerSaveConsumable(id, after);
  SaveItemsNow();
  LogItemChange(id, static_cast<int64_t>(after) - before, after, caller, callerFile);
  // Last, because combining may take away the pieces just granted. The journal has the grant by
  // then, and `added` reports it even when the pieces become a map at once.
  ServerCombineBonusMapPieces(id);
  return true;
}

// Takes from a stack, saves and journals in one call, so handlers that use it need no save or log
// of their own. An emptied stack stays in the dictionary with 0, unlike in TakeOneRemovingEmpty;
// readers therefore test for a missing entry and for a count below 1.
bool PlayerItemInventoryOnline::ServerConsumeItem(std::string_view itemId, int32_t amount, std::string_view caller,
                                                  std::string_view callerFile) {
  if (!Server("ServerConsumeItem")) return false;
  const std::string id = PSU::CleanKey(itemId);
  if (amount < 1 || id.empty() || !StacksLoaded()) return false;
  const int32_t* held = itemAmounts.Find(id);
  if (!held || *held < 1) return false;
  // Copied before the write, since the journal needs the old count after the stack has changed.
  const int32_t before = *held;
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(before) - amount);
  itemAmounts.Set(id, after);
  // A spend reaches the account record before anything it pays for is granted (see above).
  ServerSaveConsumable(id, after);
  SaveItemsNow();
  LogItemChange(id, static_cast<int64_t>(after) - before, after, caller, callerFile);
  return true;
}

// Drops stacks that are empty, have a blank id, are disabled or are unknown to an installed
// database.
void PlayerItemInventoryOnline::ServerCleanInvalidItems() {
  if (!Server("ServerCleanInvalidItems")) return;
  const ItemDatabase* db = ItemDatabase::Instance();
  // The ids are collected first and removed afterwards, because removing entries during the loop
  // would disturb the iteration.
  std::vector<std::string> bad;
  for (const auto& [id, count] : itemAmounts)
    if (count < 1 || util::IsNullOrWhiteSpace(id) || ItemDatabase::IsDisabled(id) || (db && !db->GetItem(id)))
      bad.push_back(id);
  for (const auto& id : bad) itemAmounts.Remove(id);
}

// Asks the session component to save; a ship without one saves nothing here.
void PlayerItemInventoryOnline::SaveItemsNow() {
  if (!Server("SaveItemsNow")) return;
  if (auto* session = SessionSave()) session->ServerSaveNow();
}

// Writes the one stack to the account record, apart from the session save. Callers use it right
// after changing the stack.
void PlayerItemInventoryOnline::ServerSaveConsumable(std::string_view itemId, int32_t amount) {
  if (!Server("ServerSaveConsumable")) return;
  if (auto* session = SessionSave()) session->ServerSaveItemAmount(itemId, amount);
}

void PlayerItemInventoryOnline::LogItemChange(std::string_view itemId, int64_t delta, int64_t countAfter,
                                              std::string_view caller, std::string_view callerFile) {
  if (!Server("LogItemChange")) return;
  // A change of 0 leaves no journal line.
  if (delta == 0) return;
  const UsableItemDefinition* def = FindItem(itemId);
  ActivityLog::Item(this, 0, "item", itemId, def ? std::string_view(def->displayName) : std::string_view(), delta,
                    countAfter, caller, callerFile);
}

// Must be called after the item is taken: it journals a fixed -1 and reads the stack as the count
// left. A removed entry is reported as 0.
void PlayerItemInventoryOnline::LogItemUsed(std::string_view itemId) {
  if (!Server("LogItemUsed")) return;
  const int32_t* held = itemAmounts.Find(std::string(itemId));
  LogItemChange(itemId, -1, held ? *held : 0, "CmdUseItem", __FILE__);
}

// Takes one from the count the caller read. 3 becomes 2 and is stored; 1 becomes 0 and the entry
// is removed. It neither saves nor journals, so callers do both.
int32_t PlayerItemInventoryOnline::TakeOneRemovingEmpty(std::string_view itemId, int32_t count) {
  const std::string id(itemId);
  const int32_t after = ClampItemAmount(id, static_cast<int64_t>(count) - 1);
  if (after < 1) itemAmounts.Remove(id);
  else itemAmounts.Set(id, after);
  return after;
}

// --- life cycle ---

void PlayerItemInventoryOnline::Awake() { movement_ = GetComponent<ShipMovement>(); }

// Puts the ship into its starting state: stacks, timers and toggles are emptied before the
// starting items are laid in. Saved effect times follow later through the restore routine, once
// the account is known.
void PlayerItemInventoryOnline::OnStartServer() {
  itemAmounts.Clear();
  nextUseTimes.Clear();
  scoutEndTime = 0.0;
  bloodlustEndTime = 0.0;
  snowmanEndTime = 0.0;
  winterLightEndTime = 0.0;
  // An earlier restore routine is stopped first, so two of them cannot run side by side.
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
    // Amounts pass through the clamp, so a configured amount cannot exceed the item's cap. When
    // two entries share an id, the later one replaces the earlier.
    itemAmounts.Set(id, ClampItemAmount(id, start.amount));
    nextUseTimes.Set(id, 0.0);
  }
  // Creates the ready cooldown entries of both speed stones, even when neither is held.
  SetSpeedGroupCooldown(0);
  // Runs after the starting items, because that list may name disabled or unknown items too.
  ServerCleanInvalidItems();
}

void PlayerItemInventoryOnline::OnStartClient() {
  // The item looks go on the ship; a client that meets an invisible ship hides it at once.
  ViewEvent<ItemShipStartedOnClient>::Raise(world(), {gameObject(), invisibleActive});
}

void PlayerItemInventoryOnline::OnStartLocalPlayer() {
  ViewEvent<ItemShipIsLocalPlayer>::Raise(world(), {gameObject()});
  RefreshActiveBuffIcons();
}

// Stops a running channel without a cancel message to the owner and clears its flags.
void PlayerItemInventoryOnline::OnStopServer() {
  invisibleActive = false;
  if (talismanChannelRoutine) StopRoutine(talismanChannelRoutine);
  talismanChannelRoutine = 0;
  isChannelingTalisman = false;
  teleportBookChanneling = false;
  // Shots still in flight give their reserved damage back.
  for (auto& r : pendingProjectileItemReservations) ReturnReservation(*r, r->amount);
  // Emptied after the loop has given the reservations back, so none is returned twice.
  pendingProjectileItemReservations.clear();
}

// Waits for the account id, looking every half second of real time until the time limit, then
// restores the saved end times. The id is tested before the limit, so one that arrives for the
// last look still counts. Without an id nothing is restored.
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
  // End times are saved as Unix seconds because they must outlast the server's own clock. The
  // remaining time is carried over: a saved end of 1000 at Unix time 940 leaves 60 seconds, so
  // with Now() at 25 the effect ends at 85.
  const int64_t unix = world().utc().UnixSeconds();
  const double now = Now();
  // Ends in the past are skipped. The larger of the two times wins, so an effect started during
  // the wait is not shortened.
  if (const int64_t end = PSU::LoadLong(acc, ScoutEndKey, 0); end > unix)
    scoutEndTime = std::max(scoutEndTime.Value(), now + static_cast<double>(end - unix));
  if (const int64_t end = PSU::LoadLong(acc, TeleportBookCooldownKey, 0); end > unix) {
    if (const std::string id = TeleportBookItemId(); !id.empty()) {
      const double until = now + static_cast<double>(end - unix);
      // The book's cooldown is only ever raised here, for the same reason as the scout's end.
      if (GetNextUseTime(id) < until) nextUseTimes.Set(id, until);
    }
  }
}

// --- toggles ---

void PlayerItemInventoryOnline::CmdToggleBuffItemBody(std::string itemId) {
  if (!CommandAllowed("CmdToggleBuffItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty()) return;
  ServerToggleBuffItem(id, FindItem(id));
}

// Switches a buff on or off and takes no item; the consume methods do that later. At least one
// must be held, even to switch it off.
void PlayerItemInventoryOnline::ServerToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def) {
  if (!Server("ServerToggleBuffItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (id.empty() || !def || !Rules::IsToggleBuffItem(id, def)) return;
  const int32_t* held = itemAmounts.Find(id);
  if (!held || *held < 1) return;
  if (Rules::IsPowderItem(id, def)) {
    powderEnabled = !powderEnabled;
  } else if (Rules::IsShieldItem(id, def)) {
    shieldEnabled = !shieldEnabled;
  } else if (id == ShrapnelRainItemId || id == EagleEyeItemId) {
    // The toggled flag is written first, then the one it switches off (a host's hooks run
    // in that order).
    const Rules::SalvoToggles now = Rules::ToggleSalvoItem({shrapnelEnabled, eagleEyeEnabled}, id);
    if (id == ShrapnelRainItemId) {
      shrapnelEnabled = now.shrapnel;
      eagleEyeEnabled = now.eagleEye;
    } else {
      eagleEyeEnabled = now.eagleEye;
      shrapnelEnabled = now.shrapnel;
    }
  }
  // Sent after both flags are final, so the owner's panel is not refreshed halfway through the
  // change.
  SendBothRefreshCalls();
}

// --- invisibility ---

void PlayerItemInventoryOnline::ServerSetInvisible(bool on) {
  // Switching on while already invisible starts the full time again from now; it does not add to
  // what is left. The flag is written before the end time, and each has its own client hook.
  if (!Server("ServerSetInvisible")) return;
  invisibleActive = on;
  invisibleEndTime = on ? Now() + InvisibleSeconds : 0.0;
  SendBothRefreshCalls();
}

// Does nothing off the server or when the ship is visible, so it can be called freely. The end
// time keeps its old value, which is why readers must test the flag first.
void PlayerItemInventoryOnline::ServerBreakInvisible() {
  if (!isServer() || !invisibleActive) return;
  invisibleActive = false;
  SendBothRefreshCalls();
}

// The ship becomes visible at the exact end time, not after it.
void PlayerItemInventoryOnline::ServerCheckInvisibleExpiry() {
  if (invisibleActive && Now() >= invisibleEndTime) ServerBreakInvisible();
}

void PlayerItemInventoryOnline::Update() {
  if (isServer()) ServerCheckInvisibleExpiry();
}

// The view event goes out for the ship on whichever client runs the hook; the icon strip is
// refreshed for the ship's owner alone.
void PlayerItemInventoryOnline::OnInvisibleChanged(const bool&, const bool& now) {
  ViewEvent<ShipInvisibleShown>::Raise(world(), {gameObject(), now});
  // The owner's strip follows the flag even when the refresh call came first.
  if (isLocalPlayer()) RefreshActiveBuffIcons();
}

// The end time arrives after the flag: the strip reads both.
void PlayerItemInventoryOnline::OnInvisibleEndTimeChanged(const double&, const double&) {
  if (isLocalPlayer()) RefreshActiveBuffIcons();
}

// The counter goes up even when no connection exists to receive the calls.
void PlayerItemInventoryOnline::SendBothRefreshCalls() {
  ++buffRefreshCallsSent;
  auto* conn = connectionToClient();
  if (!conn) return;
  TargetRefreshBuffPanel(conn);
  TargetRefreshActiveBuffIcons(conn);
}

// Pays for one use of a switched-on buff and returns whether it was paid. With 2 held, the first
// call leaves 1 and the second removes the entry and clears the flag; both return true, and a
// third returns false. A flag still on over an empty stack is cleared, and the owner's displays
// are refreshed.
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
    // The stack's key alone is saved here, without a session save or a journal line.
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

// Spends one salvo item and returns the damage factor for it, 1 when nothing was spent. Shrapnel
// is tested first, so it is the one spent if both flags are on.
float PlayerItemInventoryOnline::ServerConsumeSalvoItem() {
  if (!Server("ServerConsumeSalvoItem")) return 1.0f;
  // Kept as a local value, because the flag may be cleared with the last item and the multiplier
  // is chosen after that.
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
    return Rules::SalvoDamageMultiplier(shrapnel);
  }
  // The chosen item is on but has no stock: both toggles go off, and the shot counts as an
  // ordinary one.
  shrapnelEnabled = false;
  eagleEyeEnabled = false;
  SendBothRefreshCalls();
  return 1.0f;
}

// The toggle alone is not enough; at least one item must also be held.
bool PlayerItemInventoryOnline::IsShrapnelActive() const {
  return shrapnelEnabled && itemAmounts.Find(ShrapnelRainItemId) && *itemAmounts.Find(ShrapnelRainItemId) > 0;
}

bool PlayerItemInventoryOnline::IsEagleEyeActive() const {
  return eagleEyeEnabled && itemAmounts.Find(EagleEyeItemId) && *itemAmounts.Find(EagleEyeItemId) > 0;
}

// Looks up the selected ammunition only when a salvo toggle is on. A missing inventory, table or
// definition counts as ammunition that does not heal.
float PlayerItemInventoryOnline::SalvoRangeMultiplier() const {
  const Rules::SalvoToggles flags{shrapnelEnabled, eagleEyeEnabled};
  if (!flags.shrapnel && !flags.eagleEye) return 1.0f;
  bool healAmmo = false;
  if (auto* ammo = GetComponent<PlayerAmmoInventoryOnline>()) {
    const AmmoDatabase* table = AmmoDatabase::Instance();
    const std::string& selected = ammo->selectedAmmoId.Value();
    const AmmoDefinition* def = table && !selected.empty() ? table->GetAmmo(selected) : nullptr;
    healAmmo = def && def->isHealAmmo;
  }
  return Rules::SalvoRangeMultiplier(flags, IsEagleEyeActive(), IsShrapnelActive(), healAmmo);
}

// --- speed boosts ---

bool PlayerItemInventoryOnline::IsSpeedGroupOnCooldown(double now) const {
  return now < GetNextUseTime(SpeedStoneId) || now < GetNextUseTime(StrongSpeedStoneId);
}

void PlayerItemInventoryOnline::SetSpeedGroupCooldown(double time) {
  if (!Server("SetSpeedGroupCooldown")) return;
  // Both entries get the same time, whichever stone was used. Setting one alone would leave the
  // two out of step.
  nextUseTimes.Set(SpeedStoneId, time);
  nextUseTimes.Set(StrongSpeedStoneId, time);
}

// Starts the boost of an item and replaces a running one. The stopped routine does not reach its
// closing lines, so the multiplier goes straight from the old value to the new one without passing
// through 1.
void PlayerItemInventoryOnline::ApplySpeedBoost(const UsableItemDefinition* def) {
  if (!Server("ApplySpeedBoost")) return;
  if (!Movement() || !def) return;
  // The running boost ends here without its end: the new one takes over at once.
  if (speedRoutine_) StopRoutine(speedRoutine_);
  speedRoutine_ = 0;
  speedRoutine_ = StartRoutine(SpeedBoostRoutine(def->itemId, def->speedMultiplier, def->durationSeconds));
}

// The id is taken by value, because the routine goes on after the caller has returned and must own
// its copy. The mover is fetched again after the wait, as it may be gone by then.
engine::Routine PlayerItemInventoryOnline::SpeedBoostRoutine(std::string itemId, float multiplier,
                                                              float durationSeconds) {
  ++speedBoostsStarted;
  speedBoostActive = true;
  if (auto* mover = Movement()) mover->speedMultiplier = multiplier;
  RpcShowSpeedEffect(true, itemId);
  // A negative duration counts as 0.
  co_await engine::WaitSeconds(std::max(0.0f, durationSeconds));
  if (auto* mover = Movement()) mover->speedMultiplier = 1.0f;
  speedBoostActive = false;
  RpcShowSpeedEffect(false, std::string());
  speedRoutine_ = 0;
}

void PlayerItemInventoryOnline::RpcShowSpeedEffectBody(bool on, std::string itemId) {
  ViewEvent<ShipSpeedEffectShown>::Raise(world(), {&gameObject(), on, std::move(itemId)});
}

// --- item use ---

bool PlayerItemInventoryOnline::OnSpecialMap(bool& hasLocation) const {
  // Two answers in one call: the return value says whether the map is special, and `hasLocation`
  // tells a ship on the open sea from one without a location. The handlers refuse the latter
  // silently.
  auto* location = GetComponent<MapLocationOnline>();
  hasLocation = location != nullptr;
  return location && MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer);
}

// A ship without stats counts as afloat.
bool PlayerItemInventoryOnline::IsSunk() const {
  auto* stats = GetComponent<PlayerStatsOnline>();
  return stats && stats->isDead;
}

bool PlayerItemInventoryOnline::IsBloodlustActive() const { return Now() < bloodlustEndTime; }
bool PlayerItemInventoryOnline::IsSnowmanActive() const { return Now() < snowmanEndTime; }
bool PlayerItemInventoryOnline::IsWinterLightActive() const { return Now() < winterLightEndTime; }

// Routes a use to exactly one handler; the order of the tests decides when an item would match
// several. Bonus maps and pieces come first because they are known by the world's bonus table and
// not by a flag of the definition. What matches no test is used as a plain item.
void PlayerItemInventoryOnline::CmdUseItemBody(std::string itemId) {
  if (!CommandAllowed("CmdUseItem")) return;
  const std::string id = PSU::CleanKey(itemId);
  if (auto* profile = GetComponent<PlayerShipProfileOnline>())
    GameEvent<ItemUseRequested>::Raise(world(), {profile->accountId, profile->playerName.Value()});
  if (id.empty() || ItemDatabase::IsDisabled(id)) return;
  const UsableItemDefinition* found = FindItem(id);
  if (!found) return;
  const UsableItemDefinition& def = *found;
  if (const int index = BonusMapItems::IndexOfMapItem(world(), id); index >= 0) return ServerUseBonusMap(index);
  if (const int index = BonusMapItems::IndexOfPieceItem(world(), id); index >= 0) {
    // A piece is not used up. Its use sends the owner information about the map it belongs to.
    if (auto* conn = connectionToClient()) TargetBonusPieceInfo(conn, index);
    return;
  }
  if (def.isHealItem) return ServerUseHealItem(id, def);
  if (def.isTeleportTalisman) return ServerUseTeleportTalisman(id, def);
  if (def.isRangeScoutItem) return ServerUseScoutItem(id, def);
  if (def.isTeleportBook) return ServerOpenTeleportBook(id, def);
  if (def.isBloodlustItem) return ServerUseBloodlustItem(id, def);
  if (def.isSnowmanItem) return ServerUseSnowmanItem(id, def);
  if (def.isWinterLightItem) return ServerUseWinterLightItem(id, def);
  if (def.isCandleItem) return ServerUseCandleItem(id, def);
  // Puzzle pieces have no use from the inventory, so the stack stays as it is.
  if (def.isEventPuzzlePiece) return;
  if (Rules::IsToggleBuffItem(id, &def)) return ServerToggleBuffItem(id, &def);
  RunPlainItem(id, def);
}

// Uses an item that has no handler of its own. The order matters: stack and cooldown are settled
// before the boost starts, and the save comes last so that it follows these changes.
void PlayerItemInventoryOnline::RunPlainItem(const std::string& id, const UsableItemDefinition& def) {
  const int32_t* held = itemAmounts.Find(id);
  if (!held) return;
  const int32_t count = ClampItemAmount(id, *held);
  // The clamped count is written back before the cooldown test, so a stack above its cap is cut
  // even when the use is then refused.
  itemAmounts.Set(id, count);
  if (count < 1) return;
  const double now = Now();
  const bool speedStone = Rules::IsSpeedItem(id);
  if (speedStone ? IsSpeedGroupOnCooldown(now) : now < GetNextUseTime(id)) return;
  TakeOneRemovingEmpty(id, count);
  LogItemUsed(id);
  if (speedStone) SetSpeedGroupCooldown(now + def.cooldownSeconds);
  else nextUseTimes.Set(id, now + def.cooldownSeconds);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
  ApplySpeedBoost(&def);
  SaveItemsNow();
}

// Heals at once. The tests for a full or doomed ship, an empty stack and a running cooldown come
// before the item is taken, so a heal that would gain nothing costs nothing.
void PlayerItemInventoryOnline::ServerUseHealItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseHealItem")) return;
  const std::string id(itemId);
  auto* stats = GetComponent<PlayerStatsOnline>();
  if (stats && stats->IsDoomed()) return;
  const int32_t* held = itemAmounts.Find(id);
  const double now = Now();
  if (!held || *held < 1 || now < GetNextUseTime(id)) return;
  if (!stats || stats->currentHp.Value() >= stats->maxHp.Value()) return;
  const int32_t gained = Rules::HealGain(stats->currentHp.Value(), stats->maxHp.Value(), def.healAmount);
  if (gained < 1) return;
  stats->currentHp = stats->currentHp.Value() + gained;
  // Called after the new hit points are stored, since the speed update works from them.
  stats->ServerUpdateSpeedFromHp();
  TakeOneRemovingEmpty(id, *held);
  LogItemUsed(id);
  nextUseTimes.Set(id, now + def.healCooldown);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.healCooldown);
  RpcHealPopup(transform().position(), gained);
  SaveItemsNow();
}

// Adds scouting time to what is still running. At time 100 with an end of 130, a 60 second item
// gives 190; if the old end has passed, it gives 160.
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
  const double duration = Rules::EffectSeconds(def.durationSeconds, Rules::ScoutDefaultSeconds);
  scoutEndTime = std::max(now, scoutEndTime.Value()) + duration;
  // Without a cooldown of its own the item writes no entry, and a second use may follow directly.
  if (def.cooldownSeconds > 0) nextUseTimes.Set(id, now + def.cooldownSeconds);
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  if (profile && profile->accountId > 0) {
    // Rounded up to whole seconds, so 89.2 left is saved as 90 and the restored effect does not
    // lose the fraction. ServerLoadScoutWhenReady reads this value after the next start.
    const int64_t remaining = static_cast<int64_t>(std::ceil(scoutEndTime.Value() - now));
    PSU::SaveLong(profile->accountId, ScoutEndKey, world().utc().UnixSeconds() + remaining);
    PSU::Flush(profile->accountId);
  }
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
  SaveItemsNow();
}

// Extends a running effect in the same way as the scout item. The consume call has already saved
// and journalled, so neither follows here. The end time is not written to the account here.
void PlayerItemInventoryOnline::ServerUseBloodlustItem(std::string_view itemId, const UsableItemDefinition& def) {
  if (!Server("ServerUseBloodlustItem")) return;
  const std::string id(itemId);
  const double now = Now();
  if (IsSunk() || GetItemAmount(id) < 1 || now < GetNextUseTime(id)) return;
  if (!ServerConsumeItem(id, 1, "ServerUseBloodlustItem", __FILE__)) return;
  const double duration = Rules::EffectSeconds(def.durationSeconds, Rules::BloodlustDefaultSeconds);
  bloodlustEndTime = std::max(now, bloodlustEndTime.Value()) + duration;
  if (def.cooldownSeconds > 0) nextUseTimes.Set(id, now + def.cooldownSeconds);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, def.cooldownSeconds);
}

// Works on the open sea only. On a special map the owner gets the refusal message and the item is
// kept.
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
  // One percentage holds for the whole running time: a new use replaces it for the remaining
  // seconds of the earlier one too.
  serverSnowmanXpPercent = def.snowmanXpPercent;
  const double duration = Rules::EffectSeconds(def.durationSeconds, Rules::SnowmanDefaultSeconds);
  snowmanEndTime = std::max(now, snowmanEndTime.Value()) + duration;
  // Unlike bloodlust, an item without a cooldown gets the default one, and that value is what the
  // owner is told.
  const float cooldown = def.cooldownSeconds > 0 ? def.cooldownSeconds : Rules::SnowmanDefaultCooldown;
  nextUseTimes.Set(id, now + cooldown);
  if (auto* conn = connectionToClient()) TargetItemUsed(conn, id, cooldown);
}

// Does not add up: while one light burns, another is refused with a busy message and kept.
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
  const float duration = def.durationSeconds > 0 ? def.durationSeconds : Rules::WinterLightDefaultSeconds;
  const double now = Now();
  serverWinterLightPercent = def.winterLightEliteBonusPercent;
  winterLightEndTime = now + duration;
  // The cooldown is as long as the effect, so the item is ready again when the light ends.
  nextUseTimes.Set(id, now + duration);
  if (conn) TargetItemUsed(conn, id, duration);
}

// Lights a candle at the ship's position as an object of its own. Checks that can fail run before
// the object is made, and the item is taken before it is spawned.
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
  // The candle has not been spawned yet, so destroying it here leaves nothing for clients to see.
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
  // The candle takes over the ship's map and layer. The location cannot be null here, because
  // OnSpecialMap found it at the start of the method.
  if (auto* candleLocation = candle->GetComponent<MapLocationOnline>())
    candleLocation->ServerSetMap(location->mapNumber, location->mapLayer);
  if (auto* zone = candle->GetComponent<CandleZoneOnline>()) zone->ServerInit(def.durationSeconds);
  // Who sees the candle is worked out again at the end, once its map is set. Done earlier, it
  // would rest on the map the template came with.
  MapInterestManagement::RebuildForIdentity(candle->GetComponent<net::NetworkIdentity>());
  if (conn) {
    TargetItemUsed(conn, id, def.cooldownSeconds);
    TargetCandleMessage(conn, true);
  }
}

// --- experience hooks ---

namespace {
// Shared test for the two bonuses below: null, and so no bonus, for a missing player, inventory or
// location and for a special map.
const PlayerItemInventoryOnline* InventoryOnOpenSea(const engine::Component* player) {
  if (!player) return nullptr;
  auto* inv = player->GetComponent<PlayerItemInventoryOnline>();
  auto* location = player->GetComponent<MapLocationOnline>();
  if (!inv || !location || MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) return nullptr;
  return inv;
}
}  // namespace

// Returns the whole experience with the bonus included, or the input unchanged when no bonus
// applies.
int PlayerItemInventoryOnline::ApplySnowmanXpBonus(const engine::Component* player, int xp) {
  if (xp < 1) return xp;
  const PlayerItemInventoryOnline* inv = InventoryOnOpenSea(player);
  if (!inv || !inv->IsSnowmanActive()) return xp;
  return Rules::SnowmanXp(xp, inv->serverSnowmanXpPercent);
}

// Returns only the extra amount, 0 for none, so the caller has to add it to the base.
// ApplySnowmanXpBonus returns the total instead.
int PlayerItemInventoryOnline::WinterLightEliteBonus(const engine::Component* player, int baseAmount) {
  if (baseAmount < 1) return 0;
  const PlayerItemInventoryOnline* inv = InventoryOnOpenSea(player);
  if (!inv || !inv->IsWinterLightActive()) return 0;
  return Rules::WinterLightElite(baseAmount, inv->serverWinterLightPercent);
}

// --- clients: handed to the world's presenter at the moment they arrive ---

void PlayerItemInventoryOnline::TargetItemUsedBody(net::NetworkConnection*, std::string itemId, float cooldownSeconds) {
  if (auto* p = Presenter()) p->ItemUsed(*this, itemId, cooldownSeconds);
}

void PlayerItemInventoryOnline::TargetCandleMessageBody(net::NetworkConnection*, bool lit) {
  if (auto* p = Presenter()) p->CandleMessage(*this, lit);
}

void PlayerItemInventoryOnline::TargetWinterLightBusyBody(net::NetworkConnection*) {
  if (auto* p = Presenter()) p->WinterLightBusy(*this);
}

void PlayerItemInventoryOnline::RpcHealPopupBody(engine::Vec3 position, int32_t amount) {
  if (auto* p = Presenter()) p->HealPopup(*this, position, amount);
}

void PlayerItemInventoryOnline::OnItemAmountsChanged(net::SyncDictionaryOp, const std::string& key, const int32_t&,
                                                     const int32_t&) {
  // Other players' ships also carry this component; their stack changes must not reach the local
  // player's display.
  if (!isClient() || !isLocalPlayer()) return;
  if (auto* p = Presenter()) p->StackChanged(*this, key);
}

void PlayerItemInventoryOnline::OnPowderEnabledChanged(const bool&, const bool&) {
  // The flag can change without a refresh call, as when the last powder is spent, so the icons
  // follow the flag itself.
  if (isClient() && isLocalPlayer()) RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::OnShieldEnabledChanged(const bool&, const bool&) {
  if (isClient() && isLocalPlayer()) RefreshActiveBuffIcons();
}

void PlayerItemInventoryOnline::QueueBuffPanelRefresh() {
  if (auto* p = Presenter()) p->QueueBuffPanelRefresh(*this);
}

void PlayerItemInventoryOnline::RefreshActiveBuffIcons() {
  if (auto* p = Presenter()) p->RefreshActiveBuffIcons(*this);
}

}  // namespace tdw
