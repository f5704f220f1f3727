/*
 * Plugs coin purchases into the shared folder watcher: the base class lists files with this
 * ending, asks Meaning what each name stands for, and calls ApplyFile for those its ledger does
 * not know yet.
 */
#pragma once
// The web shop's coin purchases: "hesapId__paketId__benzersizID.coin" in "CoinQueue".
#include <cstdint>

#include "game/market/GrantQueueWatcher.h"

namespace tdw {

class CoinGrantQueueWatcher : public GrantQueueWatcher {
 public:
  std::string_view Label() const override { return "CoinQueue"; }
  std::string_view Extension() const override { return ".coin"; }

  static bool TryApplyToOnlinePlayer(int accountId, int64_t coinAmount);
  static void GrantCoinOffline(int accountId, int64_t coinAmount);

  std::optional<GrantMeaning> Meaning(const std::filesystem::path& file) const override;

 protected:
  bool ApplyFile(const std::filesystem::path& file) override;
};

}  // namespace tdw
