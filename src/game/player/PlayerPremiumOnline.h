#pragma once
// Premium membership of the player's account: one expiry time, extended by grants from
// the markets, codes, packs, staff and the web shop. Grants that arrive before the session
// has loaded the stored expiry are held back and applied on top of it.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerPremiumOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerPremiumOnline);

 public:
  static constexpr double LoadGuardSeconds = 9;

  // UTC Unix seconds at which premium ends; 0 = never had or removed.
  SyncVar<int64_t> premiumExpireUnix{this, 0, &PlayerPremiumOnline::OnPremiumExpireSynced};
  bool premiumLoadGuardActive = true;  // server
  int pendingPremiumDays = 0;          // server
  int64_t lastShownPremiumSeconds = std::numeric_limits<int64_t>::min();  // client

  bool IsPremium() const;
  double RemainingSeconds() const;
  int RemainingDays() const;

  void AddPremiumDays(int days);
  void ServerNotifyPremiumGranted(int days);
  void RemovePremium();
  void ServerReleasePremiumGuard();
  // The session load's entry: the stored expiry, then the guard ends.
  void ServerApplyLoadedExpiry(int64_t storedExpireUnix);

  TDW_TARGET_RPC(TargetReceivePremium)(net::NetworkConnection* target, int32_t days);
  bool RefreshPremiumUI();
  void OnPremiumExpireSynced(const int64_t& before, const int64_t& now);
  static std::string L(std::string_view key, std::string_view turkishFallback);

 protected:
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  int64_t NowUnix() const;
  void Notify(int days);
};

}  // namespace tdw
