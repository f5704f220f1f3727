/*
 * Keeps a player's pirates in two synced stacks, depot and aboard, and moves them between the two
 * on the server. Commands pass CommandAllowed first and then call the same Server methods that
 * server code uses; the changes themselves are made by stacks_, which holds references to both
 * lists. A successful change requests a save, and LateUpdate lets stacks_ store what is pending.
 * On the owner's client, a change in either list raises one event that redraws the depot panel.
 */
#include "game/loadout/PlayerPirateInventoryOnline.h"

#include "engine/Log.h"
#include "game/player/ActivityLog.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/data/PirateDatabase.h"
#include "game/loadout/LoadoutViewEvents.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerPirateInventoryOnline";
}

bool PlayerPirateInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// Commands can arrive before the login has loaded the inventory, so they are refused until then.
// Server methods called directly do not pass through this check.
bool PlayerPirateInventoryOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  if (stacks_.loadedForAccount()) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

// --- queries ---

int PlayerPirateInventoryOnline::GetTotalPirateCount() const {
  return ClampTo<int>(depotPirates.Total() + equippedPirates.Total());
}

// Handed to stacks_.Load as the id filter. Without the pirate table no id counts as valid, so the
// table must exist before an inventory is loaded.
bool PlayerPirateInventoryOnline::IsValidPirate(std::string_view pirateId) {
  const auto* table = PirateDatabase::Instance();
  return table && table->GetPirate(pirateId);
}

int PlayerPirateInventoryOnline::GetBoardingPower(std::string_view pirateId) {
  const auto* table = PirateDatabase::Instance();
  const PirateDefinition* def = table ? table->GetPirate(pirateId) : nullptr;
  return def ? def->boardingPower : 0;
}

int64_t PlayerPirateInventoryOnline::TotalBoardingPower() const {
  int64_t power = 0;
  // The power is widened before the multiplication, because a product can exceed int: 30,000 x
  // 100,000 is 3,000,000,000. Unknown ids add 0.
  for (const auto& e : equippedPirates)
    if (e.count >= 1) power += static_cast<int64_t>(GetBoardingPower(e.id)) * e.count;
  return power;
}

std::vector<std::string> PlayerPirateInventoryOnline::DepotIdsStrongestFirst() const {
  return stacks_.DepotIdsStrongestFirst(GetBoardingPower);
}

// --- binding, load and save ---

void PlayerPirateInventoryOnline::ServerSetAccountIdAndLoad(int newAccountId) {
  if (!Server("ServerSetAccountIdAndLoad")) return;
  // The load runs only when Bind returns true, so a refused binding leaves the stacks as they are.
  if (stacks_.Bind(newAccountId)) ServerLoadInventory();
}

void PlayerPirateInventoryOnline::ServerLoadInventory() {
  if (!Server("ServerLoadInventory")) return;
  stacks_.Load(IsValidPirate);
}

void PlayerPirateInventoryOnline::ServerSaveInventory() {
  if (!Server("ServerSaveInventory")) return;
  stacks_.Save();
}

// --- grant ---

bool PlayerPirateInventoryOnline::ServerAddPirateToDepot(std::string_view pirateId, int amount,
                                                         std::string_view caller, std::string_view callerFile) {
  if (!Server("ServerAddPirateToDepot")) return false;
  const auto* table = PirateDatabase::Instance();
  const PirateDefinition* def = table ? table->GetPirate(pirateId) : nullptr;
  if (amount <= 0 || !def) return false;
  // Checked after the id and amount, so a bad request fails silently even before the load.
  if (!stacks_.loadedForAccount()) {
    engine::Log::Warning("[Pirate] ServerAddPirateToDepot: '{}' envanter henüz yüklenmedi — korsan verilemedi.",
                         pirateId);
    return false;
  }
  const InventoryStacks::Grant g = stacks_.AddToDepot(pirateId, amount);
  // The grant may be smaller than asked; it fails only when nothing at all was added.
  if (g.added == 0) {
    engine::Log::Warning("[Pirate] ServerAddPirateToDepot: '{}' deposu üst sınırda ({}) — korsan verilemedi.",
                         pirateId, g.countAfter);
    return false;
  }
  stacks_.RequestSave();
  // The journal gets g.added rather than the requested amount, so a grant cut short by the cap is
  // recorded with its true size.
  ActivityLog::Item(this, accountId(), "pirate", pirateId, def->displayName, g.added, g.countAfter, caller,
                    callerFile);
  return true;
}

// --- moves ---

void PlayerPirateInventoryOnline::ServerEquipPirate(std::string_view pirateId, int amount) {
  if (!Server("ServerEquipPirate")) return;
  // Room left aboard: with a limit of 200 and 185 aboard it is 15. A stored crew of 230 gives -30,
  // so this value can be negative.
  const int64_t free = static_cast<int64_t>(maxEquippedPirates) - equippedPirates.Total();
  if (stacks_.Equip(pirateId, amount, free) > 0) stacks_.RequestSave();
}

void PlayerPirateInventoryOnline::ServerUnequipPirate(std::string_view pirateId, int amount) {
  if (!Server("ServerUnequipPirate")) return;
  if (stacks_.Unequip(pirateId, amount) > 0) stacks_.RequestSave();
}

void PlayerPirateInventoryOnline::ServerAutoEquipStrongestPirates() {
  if (!Server("ServerAutoEquipStrongestPirates")) return;
  // Without the table every power reads as 0 and the strength order would mean nothing.
  if (!PirateDatabase::Instance()) return;
  // The ids are a separate vector built before the first move, so the equips can change the depot
  // during the loop. The whole count of each kind is offered, and ServerEquipPirate works out the
  // free room anew each time.
  for (const std::string& id : DepotIdsStrongestFirst())
    if (const int32_t count = depotPirates.CountOf(id); count > 0) ServerEquipPirate(id, count);
}

void PlayerPirateInventoryOnline::ServerUnequipAllPirates() {
  if (!Server("ServerUnequipAllPirates")) return;
  for (const std::string& id : equippedPirates.Ids())
    if (const int32_t count = equippedPirates.CountOf(id); count > 0) ServerUnequipPirate(id, count);
}

int PlayerPirateInventoryOnline::ServerRefillFromDepot(int count) {
  if (!Server("ServerRefillFromDepot")) return 0;
  if (count <= 0 || !PirateDatabase::Instance()) return 0;
  int refilled = 0;
  for (const std::string& id : DepotIdsStrongestFirst()) {
    // ServerEquipPirate returns nothing, so the number that went aboard is measured as the change
    // in the total. With a count of 10, if the first kind adds 4, the next is asked for 6.
    const int before = GetTotalEquippedPirates();
    ServerEquipPirate(id, count - refilled);
    refilled += GetTotalEquippedPirates() - before;
    if (refilled >= count) break;
  }
  // Can be less than count when the depot runs out or the ship is full.
  return refilled;
}

// --- commands ---

void PlayerPirateInventoryOnline::CmdEquipPirateBody(std::string pirateId, int32_t amount) {
  if (CommandAllowed("CmdEquipPirate")) ServerEquipPirate(pirateId, amount);
}

void PlayerPirateInventoryOnline::CmdUnequipPirateBody(std::string pirateId, int32_t amount) {
  if (CommandAllowed("CmdUnequipPirate")) ServerUnequipPirate(pirateId, amount);
}

void PlayerPirateInventoryOnline::CmdAutoEquipStrongestPiratesBody() {
  if (CommandAllowed("CmdAutoEquipStrongestPirates")) ServerAutoEquipStrongestPirates();
}

void PlayerPirateInventoryOnline::CmdUnequipAllPiratesBody() {
  if (CommandAllowed("CmdUnequipAllPirates")) ServerUnequipAllPirates();
}

// --- client ---

void PlayerPirateInventoryOnline::OnStartClient() {
  // List callbacks are ignored until this flag is set; the refresh that follows then shows the
  // starting contents in one go.
  clientHooksAttached_ = true;
  RefreshDepotUI();
}

void PlayerPirateInventoryOnline::RefreshDepotUI() {
  if (!isLocalPlayer()) return;
  ViewEvent<PirateDepotChanged>::Raise(world(), {*this});
}

void PlayerPirateInventoryOnline::OnDepotChanged(SyncItemCounts::Op, const std::string&, int32_t, int32_t) {
  if (clientHooksAttached_) RefreshDepotUI();
}

// Raises the same event as a depot change, since the panel receives the whole inventory and a move
// touches both lists.
void PlayerPirateInventoryOnline::OnEquippedChanged(SyncItemCounts::Op, const std::string&, int32_t, int32_t) {
  if (clientHooksAttached_) RefreshDepotUI();
}

}  // namespace tdw
