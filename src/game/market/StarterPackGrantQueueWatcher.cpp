/*
 * Applies bought starter packs from files whose names give the account and the pack id. ApplyFile
 * checks the name, finds the pack, makes sure the buyer can be served and has not redeemed it,
 * then grants it through the online component or, failing that, directly offline. Meaning reads
 * the same name without looking the pack up.
 */
#include "game/market/StarterPackGrantQueueWatcher.h"

#include "engine/Log.h"
#include "game/market/GrantQueueFolder.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/StarterPackDatabase.h"

namespace tdw {

// The separator is a double underscore because pack ids may contain single ones:
// "42__skin_red__a1.pack" gives account 42 and "pack=skin_red".
std::optional<GrantQueueWatcher::GrantMeaning> StarterPackGrantQueueWatcher::Meaning(const std::filesystem::path& file) const {
  const auto parts = GrantQueueFolder::SplitName(file, "__");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  if (!account || *account <= 0) return std::nullopt;
  return GrantMeaning{*account, "pack=" + parts[1], GrantQueueFolder::UniquePart(parts, 2, "__")};
}

bool StarterPackGrantQueueWatcher::ApplyFile(const std::filesystem::path& file) {
  const auto parts = GrantQueueFolder::SplitName(file, "__");
  const auto account = parts.size() >= 2 ? GrantQueueFolder::ParseInt(parts[0]) : std::nullopt;
  if (!account || *account <= 0) {
    engine::Log::Error(
        "[StarterPackQueue] Geçersiz dosya adı formatı: {} (beklenen: hesapId__paketId__benzersizID.pack)",
        file.stem().string());
    TryMoveToError(file);
    return false;
  }
  const auto* db = StarterPackDatabase::Instance();
  if (!db) {
    engine::Log::Error("[StarterPackQueue] StarterPackDatabase sahnede bulunamadı!");
    TryMoveToError(file);
    return false;
  }
  const StarterPackDefinition* pack = db->GetPack(parts[1]);
  if (!pack) {
    engine::Log::Error("[StarterPackQueue] Paket bulunamadı: packId={}", parts[1]);
    TryMoveToError(file);
    return false;
  }
  engine::GameObject* buyer = FindOnlineBuyer(*account);
  // The offline store matters only when no buyer object is online, so it is checked only then.
  if (!buyer && !OfflineStoreUsable(*account, file)) return false;
  if (PlayerStarterPackOnline::ServerHasRedeemed(*account, pack)) {
    engine::Log::Warning("[StarterPackQueue] accountId={} zaten '{}' paketini almış, atlanıyor.", *account, pack->packId);
    // An already redeemed pack counts as handled: nothing is granted, yet the result is true as
    // after a grant.
    return true;
  }
  if (!TryApplyToOnlinePlayer(*account, pack)) PlayerStarterPackOnline::ServerGrantOffline(*account, pack);
  return true;
}

// False means nothing was handed over, which is ApplyFile's signal to grant offline. True means
// only that ServerRedeemPack was called.
bool StarterPackGrantQueueWatcher::TryApplyToOnlinePlayer(int accountId, const StarterPackDefinition* pack) {
  engine::GameObject* buyer = FindOnlineBuyer(accountId);
  auto* packs = buyer ? buyer->GetComponent<PlayerStarterPackOnline>() : nullptr;
  if (!packs) return false;
  packs->ServerRedeemPack(pack);
  return true;
}

}  // namespace tdw
