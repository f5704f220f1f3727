#pragma once
// The account's currencies on the player ship: gold, pearls, coins, crystals, mojo and
// voodoo crates, and what the voodoo crates have paid out. The server is the only writer;
// every change is saved to the account's store at once, journalled through the activity
// log with the calling code's member name and source file, and mirrored to a small JSON
// file for the website. Binding the wallet to its account also starts the loading of the
// account's progression components.
//
// Adds never overflow: the 64-bit currencies and mojo stop at their type's largest value.
// Spends never go below zero: a spend the balance does not cover changes nothing.
//
//   wallet->ServerAddGold(250, TDW_CALLER);
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "game/common/SavedComponent.h"
#include "net/NetworkBehaviour.h"

// The caller's bare member name and source file, for the activity log's source label.
#ifndef TDW_CALLER
#define TDW_CALLER __func__, __FILE__
#endif

namespace tdw {

class PlayerWalletOnline : public net::NetworkBehaviour, public SavedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerWalletOnline);

 public:
  static constexpr double VoodooThrottleSeconds = 0.5;
  static constexpr int DefaultMojoUseLimit = 100;

  // Synchronised, in this order; written only on the server.
  SyncVar<int64_t> gold{this, 0, &PlayerWalletOnline::OnGoldChanged};
  SyncVar<int64_t> pearl{this, 0, &PlayerWalletOnline::OnPearlChanged};
  SyncVar<int32_t> mojo{this, 0, &PlayerWalletOnline::OnMojoChanged};
  SyncVar<int64_t> coin{this, 0, &PlayerWalletOnline::OnCoinChanged};
  SyncVar<int64_t> crystal{this, 0, &PlayerWalletOnline::OnCrystalChanged};
  SyncVar<int64_t> voodooCrates{this, 0, &PlayerWalletOnline::OnVoodooCratesChanged};
  SyncVar<std::string> bokorPrizes{this, "", &PlayerWalletOnline::OnBokorPrizesChanged};
  SyncVar<int64_t> bokorUsed{this, 0};
  SyncVar<int32_t> accountId{this, 0};
  // Server only.
  bool walletLoaded = false;
  // No use yet: the first one is never held back, however soon after the server started.
  double lastVoodooUseTime = -std::numeric_limits<double>::infinity();

  void ServerAddGold(int64_t amount, std::string_view caller, std::string_view callerFile);
  void ServerAddPearl(int64_t amount, std::string_view caller, std::string_view callerFile);
  void ServerAddCoin(int64_t amount, std::string_view caller, std::string_view callerFile);
  void ServerAddCrystal(int64_t amount, std::string_view caller, std::string_view callerFile);
  void ServerAddVoodooCrates(int64_t amount, std::string_view caller, std::string_view callerFile);
  void ServerAddMojo(int amount, std::string_view caller, std::string_view callerFile);

  bool ServerSpendGold(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendGoldCounted(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendPearl(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendPearlAndRefresh(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendCoin(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendCrystal(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendVoodooCrates(int64_t amount, std::string_view caller, std::string_view callerFile);
  bool ServerSpendMojo(int amount, std::string_view caller, std::string_view callerFile);

  void ServerSetCurrencies(int64_t newGold, int64_t newPearl, std::string_view caller, std::string_view callerFile);

  void ServerSetAccountIdAndLoad(int newAccountId);
  void EnsureWalletLoaded();
  void ServerLoadWallet();
  void ServerSaveWallet();
  void ServerForceSaveIfLoaded();
  // Saved when another login takes the account over, when an offline ship leaves and
  // before a restart; a plain disconnect does not save the wallet (every change did).
  static constexpr SaveSlots SaveOrders{.takeover = 40, .offlineRelease = 60, .restart = 50};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveIfLoaded(); }
  void ServerExportWalletJson();

  // Commands from the owner's client. The cauldron and the crates are the items' (WalletCommands):
  // these check the login, the crates also their throttle, then run the items' body.
  TDW_COMMAND(CmdUseMojoKazan)(int32_t qty) { ServerUseMojoKazan(qty); }
  TDW_COMMAND(CmdUseVoodooCrates)(int32_t qty) { ServerUseVoodooCrates(qty); }
  void ServerUseMojoKazan(int qty);
  void ServerUseVoodooCrates(int qty);

  // Calls to the owner's client.
  TDW_TARGET_RPC(TargetVoodooResult)(net::NetworkConnection* target, std::string key, std::string gotThisTime);
  TDW_TARGET_RPC(TargetShowNpcReward)(net::NetworkConnection* target, std::string npcName, int64_t gold, int64_t pearl,
                                      int32_t xp);
  TDW_TARGET_RPC(TargetShowNpcRewardWithCrystal)(net::NetworkConnection* target, std::string npcName, int64_t gold,
                                                 int64_t pearl, int32_t xp, int64_t crystal);
  TDW_TARGET_RPC(TargetForceRefreshWallet)(net::NetworkConnection* target, int64_t newGold, int64_t newPearl);

  // Client hooks (local player only).
  void RefreshLocalUI();
  void OnGoldChanged(const int64_t& before, const int64_t& now);
  void OnPearlChanged(const int64_t& before, const int64_t& now);
  void OnCoinChanged(const int64_t& before, const int64_t& now);
  void OnCrystalChanged(const int64_t& before, const int64_t& now);
  void OnMojoChanged(const int32_t& before, const int32_t& now);
  void OnVoodooCratesChanged(const int64_t& before, const int64_t& now);
  void OnBokorPrizesChanged(const std::string& before, const std::string& now);

  int FindAccountId() const;

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;

 private:
  enum class Currency { Gold, Pearl, Coin, Crystal, VoodooCrates };
  SyncVar<int64_t>& Balance(Currency c);
  static std::string_view CurrencyCode(Currency c);
  static std::string_view SaveKey(Currency c);
  void SaveChanged(std::string_view key, int64_t value);
  void Add(Currency c, int64_t amount, std::string_view op, std::string_view caller, std::string_view callerFile);
  bool Spend(Currency c, int64_t amount, std::string_view op, std::string_view caller, std::string_view callerFile);
  bool Server(std::string_view op) const;
  bool CommandAllowed(std::string_view op) const;
  bool exportPending_ = false;
};

}  // namespace tdw
