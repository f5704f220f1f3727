#pragma once
// The player's ranking counters and snapshot; they come with the rankings subsystem.
#include "engine/Component.h"
#include "game/common/SavedComponent.h"

namespace tdw {

class PlayerRankingStatsOnline : public engine::Component, public SavedComponent {
 public:
  // The ranking store does not exist yet: there is nowhere to push the snapshot to.
  void ServerPushRankingSnapshot() {}
  // Nothing to store or load until the ranking counters exist.
  void ServerForceSaveNow() {}
  static constexpr SaveSlots SaveOrders{.disconnect = 20, .takeover = 20, .offlineRelease = 20, .restart = 60};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }
  void ServerLoadRanking() {}
};

}  // namespace tdw
