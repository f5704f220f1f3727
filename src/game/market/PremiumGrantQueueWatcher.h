#pragma once
// The web shop's premium purchases: "hesapId_gün_benzersizID.grant" in "PremiumQueue". The
// expiry is written to the account's store for online and offline buyers alike; an online
// buyer also sees it at once with the premium notice.
#include <cstdint>

#include "game/market/GrantQueueWatcher.h"

namespace tdw {

class PremiumGrantQueueWatcher : public GrantQueueWatcher {
 public:
  static constexpr const char* PremiumExpireKey = "PremiumExpire";
  // A hundred years: more in one file is a fault of the writer, not a purchase.
  static constexpr int MaxDaysPerGrant = 36500;
  std::string_view Label() const override { return "PremiumQueue"; }
  std::string_view Extension() const override { return ".grant"; }

  static bool TryApplyLiveIfOnline(int accountId, int64_t newExpireUnix, int days);

  std::optional<GrantMeaning> Meaning(const std::filesystem::path& file) const override;

 protected:
  bool ApplyFile(const std::filesystem::path& file) override;
};

}  // namespace tdw
