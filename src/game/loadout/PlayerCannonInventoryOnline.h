#pragma once
// The player's cannons in two stacks keyed by cannon id: the depot (owned, not mounted) and
// the equipped cannons that combat fires. The server is the only writer; the owner's client
// sees both stacks and asks for changes with four commands. The number of cannons that may
// be mounted is the base slot count plus the bonus slots (decks, timed buffs, castle) and
// the trophy slots. The rules the three inventories share live in InventoryStacks.
//
// Every grant of a cannon anywhere in the program goes through ServerAddCannonToDepot:
//   cannons->ServerAddCannonToDepot("cannon_iron", 2);  // journalled with this call site
#include <cstdint>
#include <string>
#include <string_view>

#include "game/common/ChangeSignal.h"
#include "game/common/SavedComponent.h"
#include "game/player/GrantCaller.h"
#include "game/loadout/InventoryStacks.h"
#include "game/loadout/SyncItemCounts.h"
#include "game/player/LoginLoadedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerCannonInventoryOnline : public net::NetworkBehaviour, public SavedComponent, public LoginLoadedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerCannonInventoryOnline);

 public:
  static constexpr const char* DepotSaveCategory = "CannonDepot";
  static constexpr const char* EquippedSaveCategory = "CannonEquipped";
  static constexpr int DefaultMaxEquippedCannons = 105;

  // Base number of cannon slots (a tuning value of the player object).
  int maxEquippedCannons = DefaultMaxEquippedCannons;

  // Synchronised, in this order; neither slot field is stored (their owners compute them
  // again after every login).
  SyncVar<int32_t> bonusCannonSlots{this, 0, &PlayerCannonInventoryOnline::OnBonusCannonSlotsChanged};
  SyncVar<int32_t> trophyCannonSlots{this, 0, &PlayerCannonInventoryOnline::OnBonusCannonSlotsChanged};
  SyncItemCounts depotCannons{this, &PlayerCannonInventoryOnline::OnDepotChanged};
  SyncItemCounts equippedCannons{this, &PlayerCannonInventoryOnline::OnEquippedChanged};
  // Every add, set, remove and clear of equippedCannons, on the server and the clients.
  ChangeSignal<> OnEquippedCannonsChanged;

  // Server only: the account the inventory is bound to (0 until bound), and whether it has
  // loaded (saving is refused until then).
  int accountId() const { return stacks_.accountId(); }
  bool loadedForAccount() const { return stacks_.loadedForAccount(); }
  int saveRequests() const { return stacks_.saveRequests(); }

  // --- queries (any side) ---
  // The slot limit: the base plus the bonus and trophy slots where they are above 0.
  int CurrentMaxEquippedCannons() const;
  int GetTotalEquipped() const { return stacks_.TotalEquipped(); }
  // A cannon's strength for auto-equip: its two ammunition damage bonuses; 0 without the
  // table or for an unknown id.
  static int GetCannonPower(std::string_view cannonId);
  static bool IsValidCannon(std::string_view cannonId);

  // --- server operations ---
  void ServerSetAccountIdAndLoad(int newAccountId);
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Cannons; }
  void ServerLoadForLogin(int accountId) override { ServerSetAccountIdAndLoad(accountId); }
  // Reads both stacks, keeping the ids the cannon table knows; no limit is enforced.
  void ServerLoadInventory();
  // Writes both stacks to the account store's memory once loaded for an account.
  void ServerSaveInventory();
  // The grant of the whole program. False, with a warning, for a blank or unknown id, an
  // amount below 1, a depot already at the cap or an inventory not yet loaded.
  bool ServerAddCannonToDepot(std::string_view cannonId, int amount, std::string_view caller = CallerMember(),
                              std::string_view callerFile = CallerFile());
  // Takes cannons out of the depot only, never off the ship; false (silently) when nothing
  // was removed.
  bool ServerRemoveCannonFromDepot(std::string_view cannonId, int amount, std::string_view caller = CallerMember(),
                                   std::string_view callerFile = CallerFile());
  void ServerEquipCannon(std::string_view cannonId, int amount);
  void ServerUnequipCannon(std::string_view cannonId, int amount);
  void ServerAutoEquipStrongestCannons();
  void ServerUnequipAllCannons();
  void ServerSetBonusCannonSlots(int bonus);
  void ServerSetTrophyCannonSlots(int bonus);
  void ServerEnforceCannonLimit() { ServerEnforceCannonLimit(true); }
  // Returns mounted cannons above the limit to the depot, the earliest equipped entries
  // first; saves when it moved any and `saveAfter`. Within the limit it does nothing at all.
  void ServerEnforceCannonLimit(bool saveAfter);
  void CleanZero(std::string_view cannonId) { stacks_.CleanZero(cannonId); }

  // The owner's requests; each runs the server operation of the same meaning.
  TDW_COMMAND(CmdEquipCannon)(std::string cannonId, int32_t amount);
  TDW_COMMAND(CmdUnequipCannon)(std::string cannonId, int32_t amount);
  TDW_COMMAND(CmdAutoEquipStrongestCannons)();
  TDW_COMMAND(CmdUnequipAllCannons)();

  TDW_CLIENT_RPC(RpcRefreshDepotUI)() { RefreshDepotUI(); }

  // --- client ---
  // On the owner's client: asks the depot panel to redraw from this inventory.
  void RefreshDepotUI();

  // Saved when another login takes the account over and before the restart; the session
  // save stores the cannons on the other occasions.
  static constexpr SaveSlots SaveOrders{.takeover = 50, .restart = 20};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSaveInventory(); }

 protected:
  void OnStopServer() override { ServerSaveInventory(); }
  void LateUpdate() override { stacks_.StorePending(); }
  void OnStartClient() override;
  void OnStopClient() override { clientHooksAttached_ = false; }

 private:
  void OnBonusCannonSlotsChanged(const int32_t& before, const int32_t& now);
  void OnDepotChanged(SyncItemCounts::Op op, const std::string& id, int32_t before, int32_t now);
  void OnEquippedChanged(SyncItemCounts::Op op, const std::string& id, int32_t before, int32_t now);
  bool Server(std::string_view op) const;
  bool CommandAllowed(std::string_view op) const;
  void RequestSave() { stacks_.RequestSave(); }

  InventoryStacks stacks_{depotCannons, equippedCannons, {DepotSaveCategory, EquippedSaveCategory}};
  bool clientHooksAttached_ = false;
};

}  // namespace tdw
