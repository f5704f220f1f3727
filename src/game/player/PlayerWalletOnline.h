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
#include <string>
#include <string_view>

#include "engine/Component.h"

// The caller's bare member name and source file, for the activity log's source label.
#ifndef TDW_CALLER
#define TDW_CALLER __func__, __FILE__
#endif

namespace tdw {

class PlayerWalletOnline : public engine::Component {
 public:
  static constexpr double VoodooThrottleSeconds = 0.5;
  static constexpr int DefaultMojoUseLimit = 100;

  // Synchronised, in this order; written only on the server.
  int64_t gold = 0;
  int64_t pearl = 0;
  int mojo = 0;
  int64_t coin = 0;
  int64_t crystal = 0;
  int64_t voodooCrates = 0;
  std::string bokorPrizes;
  int64_t bokorUsed = 0;
  int accountId = 0;
  // Server only.
  bool walletLoaded = false;
  double lastVoodooUseTime = 0;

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
  void ServerExportWalletJson();

  // Commands from the owner's client.
  void CmdUseMojoKazan(int qty);
  void CmdUseVoodooCrates(int qty);

  // Calls to the owner's client.
  void TargetVoodooResult(std::string_view key, std::string_view gotThisTime);
  void TargetShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp);
  void TargetShowNpcRewardWithCrystal(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal);
  void TargetForceRefreshWallet(int64_t newGold, int64_t newPearl);

  // Client hooks.
  void RefreshLocalUI();
  void OnGoldChanged();
  void OnPearlChanged();
  void OnCoinChanged();
  void OnCrystalChanged();
  void OnMojoChanged();
  void OnVoodooCratesChanged();
  void OnBokorPrizesChanged();

  int FindAccountId() const;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  enum class Currency { Gold, Pearl, Coin, Crystal, VoodooCrates };
  int64_t& Balance(Currency c);
  static std::string_view CurrencyCode(Currency c);
  static std::string_view SaveKey(Currency c);
  void SaveChanged(std::string_view key, int64_t value);
  void Add(Currency c, int64_t amount, std::string_view op, std::string_view caller, std::string_view callerFile);
  bool Spend(Currency c, int64_t amount, std::string_view op, std::string_view caller, std::string_view callerFile);
  bool Server(std::string_view op) const;
  bool exportPending_ = false;
};

}  // namespace tdw
