#pragma once
// Premium membership of the player's account: one expiry time, extended by grants from
// the markets, codes, packs, staff and the web shop. Grants that arrive before the session
// has loaded the stored expiry are held back and applied on top of it.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace tdw {

class PlayerPremiumOnline : public engine::Component {
 public:
  static constexpr double LoadGuardSeconds = 9;

  int64_t premiumExpireUnix = 0;  // synchronised; 0 = never had or removed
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

  void TargetReceivePremium(int days);
  bool RefreshPremiumUI();
  void OnPremiumExpireChanged();
  static std::string L(std::string_view key, std::string_view turkishFallback);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int64_t NowUnix() const;
  bool IsLocalPlayer() const;
};

}  // namespace tdw
