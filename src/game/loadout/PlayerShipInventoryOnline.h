#pragma once
// The player's sails: a depot and the mounted sails, keyed by sail id, with a fixed number
// of sail slots. Mounted sails make the ship faster: after every change of the mounted
// stack the server sums their flat speed bonuses into the mover's flat speed term. The
// moves, grants, loading and saving follow the inventory rules of InventoryStacks; what
// differs is the fixed limit, the load that cuts an oversized mounted stack back, and the
// speed.
//
//   sails->ServerAddSail("sail_linen", 1);  // journalled with this call site
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "game/common/SavedComponent.h"
#include "game/player/GrantCaller.h"
#include "game/loadout/InventoryStacks.h"
#include "game/loadout/SyncItemCounts.h"
#include "game/player/LoginLoadedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ShipMovement;

class PlayerShipInventoryOnline : public net::NetworkBehaviour, public SavedComponent, public LoginLoadedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerShipInventoryOnline);

 public:
  static constexpr const char* DepotSaveCategory = "SailDepot";
  static constexpr const char* EquippedSaveCategory = "SailEquipped";
  static constexpr int DefaultMaxEquippedSails = 3;

  // Sail slots (a tuning value of the player object); there are no bonus slots.
  int maxEquippedSails = DefaultMaxEquippedSails;

  SyncItemCounts depotSails{this, &PlayerShipInventoryOnline::OnChanged};
  SyncItemCounts equippedSails{this, &PlayerShipInventoryOnline::OnChanged};

  // The ship's mover, found when the component wakes and again while it is missing.
  engine::Handle<ShipMovement> movement;

  int accountId() const { return stacks_.accountId(); }
  bool loadedForAccount() const { return stacks_.loadedForAccount(); }
  int saveRequests() const { return stacks_.saveRequests(); }

  // --- queries ---
  int GetTotalEquippedSails() const { return stacks_.TotalEquipped(); }
  // A sail's strength for auto-equip: its flat speed bonus x 100 in single precision,
  // rounded half to even (0.125 and 0.12 both give 12); 0 for an unknown id.
  static int GetSailPower(std::string_view sailId);
  static bool IsValidSail(std::string_view sailId);

  // --- server operations ---
  void ServerSetAccountIdAndLoad(int newAccountId);
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Ships; }
  void ServerLoadForLogin(int accountId) override { ServerSetAccountIdAndLoad(accountId); }
  // Reads both stacks (ids the sail table knows), returns mounted sails above the limit to
  // the depot without saving, and sets the ship's speed.
  void ServerLoadInventory();
  void ServerSaveInventory();
  // The grant of the whole program. False, with a warning, for a blank or unknown id, an
  // amount below 1, a depot already at the cap or an inventory not yet loaded; a caller
  // that charged refunds then. Grants touch the depot only, never the speed.
  bool ServerAddSail(std::string_view sailId, int amount, std::string_view caller = CallerMember(),
                     std::string_view callerFile = CallerFile());
  // From the depot only; false when nothing was removed (a sail that is only mounted too).
  bool ServerRemoveSail(std::string_view sailId, int amount, std::string_view caller = CallerMember(),
                        std::string_view callerFile = CallerFile());
  void ServerEquipSail(std::string_view sailId, int amount);
  void ServerUnequipSail(std::string_view sailId, int amount);
  void ServerAutoEquipStrongestSails();
  void ServerUnequipAllSails();
  void ServerEnforceSailLimit(bool saveAfter);
  // Writes the sum of the mounted sails' bonuses into the mover's flat speed term.
  void ServerApplySailSpeedBonus();
  void CleanZero(std::string_view sailId) { stacks_.CleanZero(sailId); }

  TDW_COMMAND(CmdEquipSail)(std::string sailId, int32_t amount);
  TDW_COMMAND(CmdUnequipSail)(std::string sailId, int32_t amount);
  TDW_COMMAND(CmdAutoEquipStrongestSails)();
  TDW_COMMAND(CmdUnequipAllSails)();

  // --- client ---
  // On the owner's client: asks the depot panel to redraw its sails from this inventory.
  void RefreshUI();

  static constexpr SaveSlots SaveOrders{.takeover = 60, .offlineRelease = 70, .restart = 30};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSaveInventory(); }

 protected:
  void Awake() override;
  // The ship's speed keeps its last value; the next load sets it again.
  void OnStopServer() override { ServerSaveInventory(); }
  void LateUpdate() override { stacks_.StorePending(); }
  void OnStartClient() override;
  void OnStopClient() override { clientHooksAttached_ = false; }

 private:
  void OnChanged(SyncItemCounts::Op op, const std::string& id, int32_t before, int32_t now);
  bool Server(std::string_view op) const;
  bool CommandAllowed(std::string_view op) const;
  int64_t FreeSlots() const;
  // After a move of mounted sails: the speed first, then the save.
  void AfterMove();

  InventoryStacks stacks_{depotSails, equippedSails, {DepotSaveCategory, EquippedSaveCategory}};
  bool clientHooksAttached_ = false;
};

}  // namespace tdw
