#pragma once
// The player's pirates (boarding crew): a depot and the crew aboard, keyed by pirate id,
// with a fixed limit of crew aboard. The crew aboard gives the ship its boarding power;
// boarding kills crew and refills the crew aboard from the depot, strongest first. The
// moves, grants, loading and saving follow the inventory rules of InventoryStacks; what
// differs is the fixed limit, the equips that save one by one, the refill, and that nothing
// enforces the limit (a stored crew above it loads as it is).
//
//   pirates->ServerAddPirateToDepot("pirate_veteran", 20);  // journalled with this call site
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/player/GrantCaller.h"
#include "game/loadout/InventoryStacks.h"
#include "game/loadout/SyncItemCounts.h"
#include "game/player/LoginLoadedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerPirateInventoryOnline : public net::NetworkBehaviour, public LoginLoadedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerPirateInventoryOnline);

 public:
  static constexpr const char* DepotSaveCategory = "PirateDepot";
  static constexpr const char* EquippedSaveCategory = "PirateEquipped";
  static constexpr int DefaultMaxEquippedPirates = 200;

  // Limit of crew aboard (a tuning value of the player object); there are no bonus places.
  int maxEquippedPirates = DefaultMaxEquippedPirates;

  SyncItemCounts depotPirates{this, &PlayerPirateInventoryOnline::OnDepotChanged};
  SyncItemCounts equippedPirates{this, &PlayerPirateInventoryOnline::OnEquippedChanged};

  int accountId() const { return stacks_.accountId(); }
  bool loadedForAccount() const { return stacks_.loadedForAccount(); }
  int saveRequests() const { return stacks_.saveRequests(); }

  // --- queries ---
  int GetTotalEquippedPirates() const { return stacks_.TotalEquipped(); }
  int GetTotalPirateCount() const;
  static bool IsValidPirate(std::string_view pirateId);
  // One pirate's boarding power; 0 without the table or for an unknown id.
  static int GetBoardingPower(std::string_view pirateId);
  // The ship's boarding power: boardingPower x count over the known kinds aboard, in 64 bits.
  int64_t TotalBoardingPower() const;
  // The depot ids with a count of at least 1, strongest first; equal powers in id order.
  std::vector<std::string> DepotIdsStrongestFirst() const;

  // --- server operations ---
  void ServerSetAccountIdAndLoad(int newAccountId);
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Pirates; }
  void ServerLoadForLogin(int accountId) override { ServerSetAccountIdAndLoad(accountId); }
  // Reads both stacks (ids the pirate table knows); the limit is not enforced.
  void ServerLoadInventory();
  void ServerSaveInventory();
  // The grant (the market's). False for a blank or unknown id or an amount below 1
  // (silently), and with a warning for a depot already at the cap or an inventory not yet
  // loaded. There is no removal from the depot.
  bool ServerAddPirateToDepot(std::string_view pirateId, int amount, std::string_view caller = CallerMember(),
                              std::string_view callerFile = CallerFile());
  void ServerEquipPirate(std::string_view pirateId, int amount);
  void ServerUnequipPirate(std::string_view pirateId, int amount);
  // Each kind in strength order goes aboard as far as it fits, saving after each.
  void ServerAutoEquipStrongestPirates();
  // Every kind aboard back to the depot, one unequip (and save) per kind.
  void ServerUnequipAllPirates();
  // Puts up to `count` pirates aboard from the depot, strongest first; how many went aboard.
  int ServerRefillFromDepot(int count);
  void CleanZero(std::string_view pirateId) { stacks_.CleanZero(pirateId); }

  TDW_COMMAND(CmdEquipPirate)(std::string pirateId, int32_t amount);
  TDW_COMMAND(CmdUnequipPirate)(std::string pirateId, int32_t amount);
  TDW_COMMAND(CmdAutoEquipStrongestPirates)();
  TDW_COMMAND(CmdUnequipAllPirates)();

  // --- client ---
  // On the owner's client: asks the depot panel to redraw its crew from this inventory.
  void RefreshDepotUI();

 protected:
  // No save-all occasion names the crew: its own operations, boarding and this stop store it.
  void OnStopServer() override { ServerSaveInventory(); }
  void LateUpdate() override { stacks_.StorePending(); }
  void OnStartClient() override;
  void OnStopClient() override { clientHooksAttached_ = false; }

 private:
  void OnDepotChanged(SyncItemCounts::Op op, const std::string& id, int32_t before, int32_t now);
  void OnEquippedChanged(SyncItemCounts::Op op, const std::string& id, int32_t before, int32_t now);
  bool Server(std::string_view op) const;
  bool CommandAllowed(std::string_view op) const;

  InventoryStacks stacks_{depotPirates, equippedPirates, {DepotSaveCategory, EquippedSaveCategory}};
  bool clientHooksAttached_ = false;
};

}  // namespace tdw
