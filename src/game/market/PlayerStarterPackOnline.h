#pragma once
// The starter packs of one player: which one-time packs the account has redeemed, the grant
// to an online player with its summary notice, and the grant straight into an offline
// account's save. The market purchase, the web-shop pack folder and staff tools all grant
// through here.
//
// An offline grant cannot unlock the pack's special design (the design service only unlocks
// for a loaded player object): it appends the id to "StarterPack_PendingSkins", which the
// next login unlocks.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/NetworkBehaviour.h"

namespace tdw {

struct StarterPackDefinition;

// The owner's client received a pack's summary (the reward notice shows it).
struct StarterPackReceived {
  std::string summary;
};

class PlayerStarterPackOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerStarterPackOnline);

 public:
  static constexpr double LoadGiveUpSeconds = 300;
  static constexpr double LoadRetrySeconds = 0.5;
  static constexpr const char* PendingSkinsKey = "StarterPack_PendingSkins";

  // The one-time packs this account has redeemed; written on the server only.
  SyncList<std::string> redeemedPackIds{this, &PlayerStarterPackOnline::OnRedeemedPackIdsChanged};

  bool ServerRedeemPack(const StarterPackDefinition* pack);
  static void ServerGrantOffline(int accountId, const StarterPackDefinition* pack);
  static bool ServerHasRedeemed(int accountId, const StarterPackDefinition* pack);
  static bool ServerHasRedeemed(int accountId, std::string_view packId);
  static std::string RedeemedKey(std::string_view packId);
  static std::string GrantAllRewardsAndBuildSummary(engine::GameObject& player, const StarterPackDefinition& pack);
  void ServerLoadRedeemedPackIds();
  // Unlocks the designs of packs granted while the account was offline, then clears the key.
  void ServerApplyPendingSkins();
  int GetAccountId() const;
  bool IsRedeemedListed(std::string_view packId) const;

  TDW_TARGET_RPC(TargetShowPackReceived)(net::NetworkConnection* target, std::string summary);

  static std::string L(std::string_view key, std::string_view turkishFallback);

 protected:
  void OnStartServer() override;

 private:
  engine::Routine ServerLoadRedeemedWithRetry();
  void OnRedeemedPackIdsChanged(net::SyncListOp op, size_t index, const std::string& before, const std::string& now);
};

}  // namespace tdw
