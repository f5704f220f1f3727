/*
 * Turns grant files into premium time, with the account and the number of days read from the file
 * name alone. ApplyFile refuses a bad name or too many days before it touches the store, then
 * saves and flushes the new expiry, and only then updates a buyer who is online. Meaning parses
 * names by the same rules but changes nothing, so the two have to be kept in step.
 */
#include "game/market/PremiumGrantQueueWatcher.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/Saturating.h"
#include "game/market/GrantQueueFolder.h"
#include "game/player/PlayerPremiumOnline.h"

namespace tdw {

// "42_30_a1.grant" gives account 42 and "days=30". The cap of MaxDaysPerGrant is not applied here,
// only in ApplyFile.
std::optional<GrantQueueWatcher::GrantMeaning> PremiumGrantQueueWatcher::Meaning(const std::filesystem::path& file) const {
  const auto parts = GrantQueueFolder::SplitName(file, "_");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  const auto days = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[1]) : std::nullopt;
  if (!account || *account <= 0 || !days || *days <= 0) return std::nullopt;
  return GrantMeaning{*account, "days=" + std::to_string(*days), GrantQueueFolder::UniquePart(parts, 2, "_")};
}

bool PremiumGrantQueueWatcher::ApplyFile(const std::filesystem::path& file) {
  const auto parts = GrantQueueFolder::SplitName(file, "_");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  const auto days = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[1]) : std::nullopt;
  if (!account || *account <= 0 || !days || *days <= 0) {
    engine::Log::Error("[PremiumQueue] Geçersiz dosya adı formatı: {} (beklenen: hesapId_gün_benzersizID.grant)",
                       file.stem().string());
    TryMoveToError(file);
    return false;
  }
  if (*days > MaxDaysPerGrant) {
    engine::Log::Error("[PremiumQueue] {} gün tek seferde verilebilecek {} günü aşıyor; uygulanmadı: {}", *days,
                       MaxDaysPerGrant, file.filename().string());
    TryMoveToError(file);
    return false;
  }
  if (!OfflineStoreUsable(*account, file)) return false;
  const int64_t now = world().utc().UnixSeconds();
  const int64_t stored = PlayerSaveUtility::LoadLong(*account, PremiumExpireKey, 0);
  // Time still left is extended, not replaced: with now 1000000 and a stored 1086400, two days
  // give 1086400 + 172800 = 1259200; an expiry in the past counts from now. The product needs
  // int64_t, as 36500 days are 3153600000 seconds.
  const int64_t newExpire = AddSaturating(std::max(now, stored), MulSaturating<int64_t>(*days, 86400));
  PlayerSaveUtility::SaveLong(*account, PremiumExpireKey, newExpire);
  PlayerSaveUtility::Flush(*account);
  TryApplyLiveIfOnline(*account, newExpire, *days);
  return true;
}

// Sets the absolute expiry that was saved and adds nothing itself. False means no online object or
// no premium component, which ApplyFile can ignore because the store already holds the grant.
bool PremiumGrantQueueWatcher::TryApplyLiveIfOnline(int accountId, int64_t newExpireUnix, int days) {
  engine::GameObject* buyer = FindOnlineBuyer(accountId);
  auto* premium = buyer ? buyer->GetComponent<PlayerPremiumOnline>() : nullptr;
  if (!premium) return false;
  premium->premiumExpireUnix = newExpireUnix;
  premium->ServerNotifyPremiumGranted(days);
  return true;
}

}  // namespace tdw
