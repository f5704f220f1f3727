#pragma once
// The ship's ammunition: how many shots of each kind it carries and which kind its cannons
// fire. The server alone changes it; every copy of the player object receives the counts
// and the selection. Cannon fire tests and consumes the selected ammunition here, every
// reward path grants through ServerAddAmmo and staff tools take away through
// ServerRemoveAmmo. The account save stores and restores it; this component writes no file.
//
//   ammo->ServerAddAmmo("ball", 500);  // journalled with this call site
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/ChangeSignal.h"
#include "game/player/GrantCaller.h"
#include "game/loadout/SyncItemCounts.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

struct AmmoDefinition;

class PlayerAmmoInventoryOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerAmmoInventoryOnline);

 public:
  static constexpr int DefaultMaxAmmoPerType = 100000000;
  static constexpr double PanelFirstRefreshSeconds = 0.2;
  static constexpr double PanelRefreshSeconds = 0.5;

  struct StartingAmmo {
    std::string ammoId;  // an id of the ammunition table
    int amount = 1000;
  };
  // What every ship starts with before the account's save is applied.
  std::vector<StartingAmmo> startingAmmos;
  int maxAmmoPerType = DefaultMaxAmmoPerType;

  // Synchronised, in this order.
  SyncVar<std::string> selectedAmmoId{this, "", &PlayerAmmoInventoryOnline::OnSelectedAmmoChanged};
  SyncItemCounts ammoAmounts{this};

  // Raised on every copy whose synchronised selection changes (old id, new id).
  ChangeSignal<const std::string&, const std::string&> OnSelectedAmmoIdChanged;

  // A count kept to 0..the cap (the cap is at least 1).
  int ClampAmmoAmount(int64_t value) const;
  int EffectiveCap() const { return maxAmmoPerType < 1 ? 1 : maxAmmoPerType; }

  // --- queries (any copy) ---
  int GetAmmoAmount(std::string_view ammoId) const;

  // --- server operations ---
  bool ServerHasAmmo(std::string_view ammoId, int amount);
  // Takes shots fired (not journalled); an amount below 1 takes 1.
  bool ServerConsumeAmmo(std::string_view ammoId, int amount);
  // The grant of the whole program; refuses ids the ammunition table does not hold.
  bool ServerAddAmmo(std::string_view ammoId, int amount, std::string_view caller = CallerMember(),
                     std::string_view callerFile = CallerFile());
  int ServerRemoveAmmo(std::string_view ammoId, int64_t amount, std::string_view caller = CallerMember(),
                       std::string_view callerFile = CallerFile());
  void ServerCleanInvalidAmmo();
  // The account load of the session save: exactly the saved counts (no journal, no cap
  // beyond the stored range), then the saved selection when there is one.
  void ServerRestoreSaved(const std::vector<std::pair<std::string, int>>& counts, std::string_view selected);

  TDW_COMMAND(CmdSelectAmmo)(std::string ammoId);
  TDW_TARGET_RPC(TargetRefreshSelectedAmmo)(net::NetworkConnection*, std::string ammoId) {
    (void)ammoId;
    RefreshSelectedAmmoBottomUI();
  }

  // --- client (owner's copy only) ---
  void RefreshAmmoPanel();
  void RefreshSelectedAmmoBottomUI();

 protected:
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStopClient() override;

 private:
  void OnSelectedAmmoChanged(const std::string& before, const std::string& now);
  bool Server(std::string_view op) const;
  void Journal(std::string_view id, int64_t delta, int64_t after, std::string_view caller,
               std::string_view callerFile) const;
  uint64_t panelRefresh_ = 0;
};

}  // namespace tdw
