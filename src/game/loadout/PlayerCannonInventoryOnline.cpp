/*
 * Keeps a player's cannons in two sets of stacks, depot and equipped, and leaves the counting to
 * stacks_. A client command passes CommandAllowed, then a server method that works out the free
 * slots and hands the move to stacks_; a save is requested only when something really moved. The
 * account must be bound and loaded before commands or grants are accepted. On the client, changes
 * to the synchronised stacks and slots come back through the hooks, which redraw the depot panel.
 */
#include "game/loadout/PlayerCannonInventoryOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/player/ActivityLog.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/data/CannonDatabase.h"
#include "game/loadout/LoadoutViewEvents.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerCannonInventoryOnline";
}

bool PlayerCannonInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// The network manager refuses commands before the login command; the inventory also waits
// for its own load, which the login runs a few frames later.
bool PlayerCannonInventoryOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  if (stacks_.loadedForAccount()) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

// --- queries ---

int PlayerCannonInventoryOnline::CurrentMaxEquippedCannons() const {
  // A base of 20 with bonuses of 5 and 3 gives 28, and a negative bonus counts as 0. The sum is
  // made in 64 bits and then clamped, so large values cannot wrap round to a negative limit.
  return ClampTo<int>(static_cast<int64_t>(maxEquippedCannons) + std::max(0, bonusCannonSlots.Value()) +
                      std::max(0, trophyCannonSlots.Value()));
}

// The ranking used by the automatic equipping. Both bonuses weigh the same, so 30 and 45 give 75;
// an unknown cannon ranks at 0.
int PlayerCannonInventoryOnline::GetCannonPower(std::string_view cannonId) {
  const auto* table = CannonDatabase::Instance();
  const CannonDefinition* def = table ? table->GetCannon(cannonId) : nullptr;
  return def ? AddSaturating(def->nonHollowAmmoDamageBonus, def->hollowAmmoDamageBonus) : 0;
}

bool PlayerCannonInventoryOnline::IsValidCannon(std::string_view cannonId) {
  const auto* table = CannonDatabase::Instance();
  return table && table->GetCannon(cannonId);
}

// --- binding, load and save ---

void PlayerCannonInventoryOnline::ServerSetAccountIdAndLoad(int newAccountId) {
  if (!Server("ServerSetAccountIdAndLoad")) return;
  // The stored stacks are read only when Bind reports true for this account id.
  if (stacks_.Bind(newAccountId)) ServerLoadInventory();
}

void PlayerCannonInventoryOnline::ServerLoadInventory() {
  if (!Server("ServerLoadInventory")) return;
  // The limit is not enforced here: the slot owners set their fields after the login and
  // enforce then, so a ship keeps what it mounted whatever order they load in.
  stacks_.Load(IsValidCannon);
}

void PlayerCannonInventoryOnline::ServerSaveInventory() {
  if (!Server("ServerSaveInventory")) return;
  stacks_.Save();
}

// --- grants and removals ---

bool PlayerCannonInventoryOnline::ServerAddCannonToDepot(std::string_view cannonId, int amount,
                                                         std::string_view caller, std::string_view callerFile) {
  if (!Server("ServerAddCannonToDepot")) return false;
  if (cannonId.empty()) {
    engine::Log::Warning("[Cannon] ServerAddCannonToDepot: cannonId boş/null — top verilemedi.");
    return false;
  }
  if (amount < 1) {
    engine::Log::Warning("[Cannon] ServerAddCannonToDepot: '{}' için amount <= 0 ({}) — top verilemedi.", cannonId,
                         amount);
    return false;
  }
  const auto* table = CannonDatabase::Instance();
  const CannonDefinition* def = table ? table->GetCannon(cannonId) : nullptr;
  if (!def) {
    engine::Log::Warning(
        "[Cannon] ServerAddCannonToDepot: '{}' CannonDatabase'de bulunamadı — top verilemedi. Eğer bu aslında bir TOP "
        "değil de mermi/eşya/zıpkın ise, kaynağındaki 'Kind' (Tür) alanının yanlışlıkla 'Cannon' seçilmiş "
        "olabileceğini kontrol et.",
        cannonId);
    return false;
  }
  // Before its load the depot is about to be replaced by the stored one: a grant now would
  // vanish with it.
  if (!stacks_.loadedForAccount()) {
    engine::Log::Warning("[Cannon] ServerAddCannonToDepot: '{}' envanter henüz yüklenmedi — top verilemedi.", cannonId);
    return false;
  }
  // The grant may be smaller than the amount asked for. Only a grant of 0 counts as failure, so
  // callers must not read true as the full amount; the log records what was really added.
  const InventoryStacks::Grant g = stacks_.AddToDepot(cannonId, amount);
  if (g.added == 0) {
    engine::Log::Warning("[Cannon] ServerAddCannonToDepot: '{}' deposu üst sınırda ({}) — top verilemedi.", cannonId,
                         g.countAfter);
    return false;
  }
  RequestSave();
  ActivityLog::Item(this, accountId(), "cannon", cannonId, def->displayName, g.added, g.countAfter, caller, callerFile);
  return true;
}

bool PlayerCannonInventoryOnline::ServerRemoveCannonFromDepot(std::string_view id, int amount,
                                                              std::string_view caller, std::string_view callerFile) {
  if (!Server("ServerRemoveCannonFromDepot")) return false;
  // The id may be the depot entry's own, which the removal can delete.
  const std::string cannonId(id);
  const int n = stacks_.RemoveFromDepot(cannonId, amount);
  // Nothing removed means no save and no log entry.
  if (n == 0) return false;
  RequestSave();
  const auto* table = CannonDatabase::Instance();
  const CannonDefinition* def = table ? table->GetCannon(cannonId) : nullptr;
  // The change is logged as a negative number with the count left in the depot. A cannon no longer
  // in the database is logged under its id.
  ActivityLog::Item(this, accountId(), "cannon", cannonId, def ? std::string_view(def->displayName) : std::string_view(cannonId), -n,
                    depotCannons.CountOf(cannonId), caller, callerFile);
  return true;
}

// --- moves ---

void PlayerCannonInventoryOnline::ServerEquipCannon(std::string_view cannonId, int amount) {
  if (!Server("ServerEquipCannon")) return;
  // Computed in 64 bits and possibly negative: a limit of 28 with 30 mounted gives -2, which can
  // happen because loading does not enforce the limit.
  const int64_t free = static_cast<int64_t>(CurrentMaxEquippedCannons()) - equippedCannons.Total();
  if (stacks_.Equip(cannonId, amount, free) > 0) RequestSave();
}

void PlayerCannonInventoryOnline::ServerUnequipCannon(std::string_view cannonId, int amount) {
  if (!Server("ServerUnequipCannon")) return;
  if (stacks_.Unequip(cannonId, amount) > 0) RequestSave();
}

void PlayerCannonInventoryOnline::ServerAutoEquipStrongestCannons() {
  if (!Server("ServerAutoEquipStrongestCannons")) return;
  const int64_t free = static_cast<int64_t>(CurrentMaxEquippedCannons()) - equippedCannons.Total();
  // GetCannonPower supplies the order and the free slots supply the bound, computed as for a
  // single equip.
  if (stacks_.FillStrongestFirst(GetCannonPower, free) > 0) RequestSave();
}

void PlayerCannonInventoryOnline::ServerUnequipAllCannons() {
  if (!Server("ServerUnequipAllCannons")) return;
  if (stacks_.UnequipAll() > 0) RequestSave();
}

// --- slots and the limit ---

void PlayerCannonInventoryOnline::ServerSetBonusCannonSlots(int bonus) {
  if (!Server("ServerSetBonusCannonSlots")) return;
  bonus = std::max(0, bonus);
  // An unchanged bonus ends here, which spares the limit check, a possible save and the call to
  // the clients.
  if (bonus == bonusCannonSlots) return;
  // The field must be set before the limit is enforced, because CurrentMaxEquippedCannons reads
  // it. With the order reversed, a lost bonus would leave the extra cannons mounted.
  bonusCannonSlots = bonus;
  ServerEnforceCannonLimit(true);
  RpcRefreshDepotUI();
}

void PlayerCannonInventoryOnline::ServerSetTrophyCannonSlots(int bonus) {
  if (!Server("ServerSetTrophyCannonSlots")) return;
  bonus = std::max(0, bonus);
  if (bonus == trophyCannonSlots) return;
  trophyCannonSlots = bonus;
  // Before the load the stacks are empty placeholders: nothing to enforce on yet.
  if (stacks_.loadedForAccount()) ServerEnforceCannonLimit(true);
  RpcRefreshDepotUI();
}

// Callers that pass false take over the saving of whatever was returned to the depot.
void PlayerCannonInventoryOnline::ServerEnforceCannonLimit(bool saveAfter) {
  if (!Server("ServerEnforceCannonLimit")) return;
  // The timed buffs call this twice a second for every player: the common case (within the
  // limit) reads two numbers and returns.
  if (stacks_.ReturnExcess(CurrentMaxEquippedCannons()) > 0 && saveAfter) RequestSave();
}

// --- commands ---

void PlayerCannonInventoryOnline::CmdEquipCannonBody(std::string cannonId, int32_t amount) {
  // The load check sits in the commands and not in ServerEquipCannon, so server code calling that
  // method directly does not pass through it.
  if (CommandAllowed("CmdEquipCannon")) ServerEquipCannon(cannonId, amount);
}

void PlayerCannonInventoryOnline::CmdUnequipCannonBody(std::string cannonId, int32_t amount) {
  if (CommandAllowed("CmdUnequipCannon")) ServerUnequipCannon(cannonId, amount);
}

void PlayerCannonInventoryOnline::CmdAutoEquipStrongestCannonsBody() {
  if (CommandAllowed("CmdAutoEquipStrongestCannons")) ServerAutoEquipStrongestCannons();
}

void PlayerCannonInventoryOnline::CmdUnequipAllCannonsBody() {
  if (CommandAllowed("CmdUnequipAllCannons")) ServerUnequipAllCannons();
}

// --- client ---

void PlayerCannonInventoryOnline::OnStartClient() {
  // Until this is set the hooks skip the panel, so the stacks arriving with the spawn do not each
  // redraw it; the single refresh below shows them together.
  clientHooksAttached_ = true;
  RefreshDepotUI();
}

void PlayerCannonInventoryOnline::RefreshDepotUI() {
  // Other players' ships have this component on the client too, and their changes must not redraw
  // the own depot panel.
  if (!isLocalPlayer()) return;
  ViewEvent<CannonDepotChanged>::Raise(world(), {*this});
}

// The old and new values are ignored because the panel reads everything again from the inventory.
void PlayerCannonInventoryOnline::OnBonusCannonSlotsChanged(const int32_t&, const int32_t&) {
  if (clientHooksAttached_) RefreshDepotUI();
}

void PlayerCannonInventoryOnline::OnDepotChanged(SyncItemCounts::Op, const std::string&, int32_t, int32_t) {
  if (clientHooksAttached_) RefreshDepotUI();
}

void PlayerCannonInventoryOnline::OnEquippedChanged(SyncItemCounts::Op, const std::string&, int32_t, int32_t) {
  if (clientHooksAttached_) RefreshDepotUI();
  // Raised for any ship's copy and also before OnStartClient, unlike the panel refresh, so
  // listeners must cope with a partly filled inventory.
  OnEquippedCannonsChanged.Raise();
}

}  // namespace tdw
