/*
 * Turns a queue file into a coin grant. The file name carries the account and the package id, and
 * the package database supplies the coin amount. An online player's wallet is credited directly;
 * otherwise the amount is added to the saved balance.
 */
#include "game/market/CoinGrantQueueWatcher.h"

#include "engine/Log.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/Saturating.h"
#include "game/market/CoinPackageDatabase.h"
#include "game/market/GrantQueueFolder.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {

// Reads the same name parts as ApplyFile but changes nothing: "42__gold__x1" gives account 42 and
// "pack=gold", with the unique part taken from index 2. A malformed name gives no meaning and the
// file is not moved.
std::optional<GrantQueueWatcher::GrantMeaning> CoinGrantQueueWatcher::Meaning(const std::filesystem::path& file) const {
  const auto parts = GrantQueueFolder::SplitName(file, "__");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  if (!account || *account <= 0) return std::nullopt;
  return GrantMeaning{*account, "pack=" + parts[1], GrantQueueFolder::UniquePart(parts, 2, "__")};
}

bool CoinGrantQueueWatcher::ApplyFile(const std::filesystem::path& file) {
  const auto parts = GrantQueueFolder::SplitName(file, "__");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  if (!account || *account <= 0) {
    engine::Log::Error("[CoinQueue] Geçersiz dosya adı formatı: {} (beklenen: hesapId__paketId__benzersizID.coin)",
                       file.stem().string());
    TryMoveToError(file);
    return false;
  }
  const auto* db = CoinPackageDatabase::Instance();
  if (!db) {
    engine::Log::Error("[CoinQueue] CoinPackageDatabase sahnede bulunamadı!");
    TryMoveToError(file);
    return false;
  }
  const auto* package = db->GetPackage(parts[1]);
  if (!package) {
    engine::Log::Error("[CoinQueue] Coin paketi bulunamadı: packId={}", parts[1]);
    TryMoveToError(file);
    return false;
  }
  // The live wallet is tried first; the saved balance is considered only when no online wallet was
  // found.
  if (TryApplyToOnlinePlayer(*account, package->coinAmount)) return true;
  if (!OfflineStoreUsable(*account, file)) return false;
  GrantCoinOffline(*account, package->coinAmount);
  return true;
}

bool CoinGrantQueueWatcher::TryApplyToOnlinePlayer(int accountId, int64_t coinAmount) {
  engine::GameObject* buyer = FindOnlineBuyer(accountId);
  auto* wallet = buyer ? buyer->GetComponent<PlayerWalletOnline>() : nullptr;
  // A buyer without a wallet component is treated like an offline one.
  if (!wallet) return false;
  wallet->ServerAddCoin(coinAmount, TDW_CALLER);
  return true;
}

void CoinGrantQueueWatcher::GrantCoinOffline(int accountId, int64_t coinAmount) {
  // A missing balance counts as 0, and the sum stops at the type's limit instead of wrapping
  // round. The flush comes before ApplyFile reports success.
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Coin",
                              AddSaturating(PlayerSaveUtility::LoadLong(accountId, "Wallet_Coin", 0), coinAmount));
  PlayerSaveUtility::Flush(accountId);
}

}  // namespace tdw
