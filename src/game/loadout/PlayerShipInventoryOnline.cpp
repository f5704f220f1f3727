/*
 * Runs a player's sails on the server and turns the mounted ones into ship speed. Client commands
 * pass CommandAllowed and then reach the same Server operations that server code can call
 * directly. Those leave the counting to stacks_, and a move that shifted at least one sail ends in
 * AfterMove, which recomputes the speed and requests a save. Binding an account comes before
 * loading, and grants are refused until the load is done. On the client, changes of either synced
 * stack raise a redraw event for the local player.
 */
#include "game/loadout/PlayerShipInventoryOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerGuard.h"
#include "game/data/SailDatabase.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/maps/ShipMovement.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerShipInventoryOnline";
constexpr float kPowerScale = 100.0f;
}  // namespace

bool PlayerShipInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// Commands that arrive before the account's stacks are loaded are dropped with a warning, not
// queued. The equip and unequip operations themselves test just for the server, so a client's
// request has to come through here first.
bool PlayerShipInventoryOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  if (stacks_.loadedForAccount()) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

void PlayerShipInventoryOnline::Awake() { movement = GetComponent<ShipMovement>(); }

// --- queries ---

int PlayerShipInventoryOnline::GetSailPower(std::string_view sailId) {
  const auto* table = SailDatabase::Instance();
  const SailDefinition* def = table ? table->GetSail(sailId) : nullptr;
  return def ? util::RoundProductToInt(def->flatSpeedBonus, kPowerScale) : 0;
}

bool PlayerShipInventoryOnline::IsValidSail(std::string_view sailId) {
  const auto* table = SailDatabase::Instance();
  return table && table->GetSail(sailId);
}

// Negative when more is mounted than the limit allows: a limit of 3 with 5 mounted gives -2. The
// limit is widened first, so the subtraction runs in 64 bits.
int64_t PlayerShipInventoryOnline::FreeSlots() const {
  return static_cast<int64_t>(maxEquippedSails) - equippedSails.Total();
}

// --- binding, load and save ---

void PlayerShipInventoryOnline::ServerSetAccountIdAndLoad(int newAccountId) {
  if (!Server("ServerSetAccountIdAndLoad")) return;
  if (stacks_.Bind(newAccountId)) ServerLoadInventory();
}

void PlayerShipInventoryOnline::ServerLoadInventory() {
  if (!Server("ServerLoadInventory")) return;
  stacks_.Load(IsValidSail);
  // An oversized stored stack is cut back now (stored so at the next save), and the ship
  // sails at its real speed from the first frame after the load.
  ServerEnforceSailLimit(false);
  // Has to follow the limit check, because the sum reads the mounted stack and would otherwise
  // count sails about to go back to the depot. AfterMove is not used here, as it would also
  // request a save.
  ServerApplySailSpeedBonus();
}

void PlayerShipInventoryOnline::ServerSaveInventory() {
  if (!Server("ServerSaveInventory")) return;
  stacks_.Save();
}

// --- grants and removals ---

bool PlayerShipInventoryOnline::ServerAddSail(std::string_view sailId, int amount, std::string_view caller,
                                              std::string_view callerFile) {
  if (!Server("ServerAddSail")) return false;
  if (sailId.empty()) {
    engine::Log::Warning("[Sail] ServerAddSail: sailId boş/null — yelken verilemedi.");
    return false;
  }
  if (amount < 1) {
    engine::Log::Warning("[Sail] ServerAddSail: '{}' için amount <= 0 ({}) — yelken verilemedi.", sailId, amount);
    return false;
  }
  const auto* table = SailDatabase::Instance();
  const SailDefinition* def = table ? table->GetSail(sailId) : nullptr;
  if (!def) {
    engine::Log::Warning("[Sail] ServerAddSail: '{}' SailDatabase'de bulunamadı — yelken verilemedi.", sailId);
    return false;
  }
  if (!stacks_.loadedForAccount()) {
    engine::Log::Warning("[Sail] ServerAddSail: '{}' envanter henüz yüklenmedi — yelken verilemedi.", sailId);
    return false;
  }
  // The depot may take a different number than was asked for, so the result, not the requested
  // amount, decides about success and goes into the journal.
  const InventoryStacks::Grant g = stacks_.AddToDepot(sailId, amount);
  if (g.added == 0) {
    engine::Log::Warning("[Sail] ServerAddSail: '{}' deposu üst sınırda ({}) — yelken verilemedi.", sailId,
                         g.countAfter);
    return false;
  }
  stacks_.RequestSave();
  ActivityLog::Item(this, accountId(), "sail", sailId, def->displayName, g.added, g.countAfter, caller, callerFile);
  return true;
}

bool PlayerShipInventoryOnline::ServerRemoveSail(std::string_view id, int amount, std::string_view caller,
                                                 std::string_view callerFile) {
  if (!Server("ServerRemoveSail")) return false;
  // The id may be the depot entry's own, which the removal can delete.
  const std::string sailId(id);
  // The number actually removed drives the rest: 0 ends the call without a save or a journal
  // entry.
  const int n = stacks_.RemoveFromDepot(sailId, amount);
  if (n == 0) return false;
  stacks_.RequestSave();
  const auto* table = SailDatabase::Instance();
  const SailDefinition* def = table ? table->GetSail(sailId) : nullptr;
  // Logged as a negative change together with the count left after the removal. A sail missing
  // from the table can still be removed; its id then stands in for the display name.
  ActivityLog::Item(this, accountId(), "sail", sailId, def ? std::string_view(def->displayName) : std::string_view(sailId), -n,
                    depotSails.CountOf(sailId), caller, callerFile);
  return true;
}

// --- moves ---

void PlayerShipInventoryOnline::AfterMove() {
  ServerApplySailSpeedBonus();
  stacks_.RequestSave();
}

void PlayerShipInventoryOnline::ServerEquipSail(std::string_view sailId, int amount) {
  if (!Server("ServerEquipSail")) return;
  // The free slots are worked out from the mounted stack as it is before the move. If nothing
  // moved, neither the speed nor the save is touched.
  if (stacks_.Equip(sailId, amount, FreeSlots()) > 0) AfterMove();
}

void PlayerShipInventoryOnline::ServerUnequipSail(std::string_view sailId, int amount) {
  if (!Server("ServerUnequipSail")) return;
  if (stacks_.Unequip(sailId, amount) > 0) AfterMove();
}

void PlayerShipInventoryOnline::ServerAutoEquipStrongestSails() {
  if (!Server("ServerAutoEquipStrongestSails")) return;
  // GetSailPower is handed over as the ranking, FreeSlots as the most that may be mounted: with a
  // limit of 3 and 1 mounted, 2 more.
  if (stacks_.FillStrongestFirst(GetSailPower, FreeSlots()) > 0) AfterMove();
}

void PlayerShipInventoryOnline::ServerUnequipAllSails() {
  if (!Server("ServerUnequipAllSails")) return;
  if (stacks_.UnequipAll() > 0) AfterMove();
}

void PlayerShipInventoryOnline::ServerEnforceSailLimit(bool saveAfter) {
  if (!Server("ServerEnforceSailLimit")) return;
  // The speed is left alone here; ServerLoadInventory recomputes it right after this call.
  if (stacks_.ReturnExcess(maxEquippedSails) > 0 && saveAfter) stacks_.RequestSave();
}

void PlayerShipInventoryOnline::ServerApplySailSpeedBonus() {
  if (!Server("ServerApplySailSpeedBonus")) return;
  if (!movement) movement = GetComponent<ShipMovement>();
  if (!movement) return;
  const auto* table = SailDatabase::Instance();
  // Summed afresh instead of adjusted by a difference, so repeated calls give the same result. Two
  // sails of 0.5 and one of 0.25 give 1.25. Ids without a definition add nothing, and with no
  // mounted sails 0 is written, which clears the previous bonus.
  float sum = 0;
  for (const auto& e : equippedSails)
    if (const SailDefinition* def = table ? table->GetSail(e.id) : nullptr)
      sum += def->flatSpeedBonus * static_cast<float>(e.count);
  movement->flatSpeedBonus = sum;
}

// --- commands ---

void PlayerShipInventoryOnline::CmdEquipSailBody(std::string sailId, int32_t amount) {
  if (CommandAllowed("CmdEquipSail")) ServerEquipSail(sailId, amount);
}

void PlayerShipInventoryOnline::CmdUnequipSailBody(std::string sailId, int32_t amount) {
  if (CommandAllowed("CmdUnequipSail")) ServerUnequipSail(sailId, amount);
}

void PlayerShipInventoryOnline::CmdAutoEquipStrongestSailsBody() {
  if (CommandAllowed("CmdAutoEquipStrongestSails")) ServerAutoEquipStrongestSails();
}

void PlayerShipInventoryOnline::CmdUnequipAllSailsBody() {
  if (CommandAllowed("CmdUnequipAllSails")) ServerUnequipAllSails();
}

// --- client ---

void PlayerShipInventoryOnline::OnStartClient() {
  // From here on stack changes trigger a redraw; the refresh below covers whatever was already in
  // the stacks.
  clientHooksAttached_ = true;
  RefreshUI();
}

void PlayerShipInventoryOnline::RefreshUI() {
  if (!isLocalPlayer()) return;
  ViewEvent<SailDepotChanged>::Raise(world(), {*this});
}

// Which entry changed does not matter, since the event makes the panel redraw from the whole
// inventory.
void PlayerShipInventoryOnline::OnChanged(SyncItemCounts::Op, const std::string&, int32_t, int32_t) {
  if (clientHooksAttached_) RefreshUI();
}

}  // namespace tdw
