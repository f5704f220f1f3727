#pragma once
// The player's ranking counters and snapshot; they come with the rankings subsystem.
#include "engine/Component.h"

namespace tdw {

class PlayerRankingStatsOnline : public engine::Component {
 public:
  // The ranking store does not exist yet: there is nowhere to push the snapshot to.
  void ServerPushRankingSnapshot() {}
  // Nothing to store or load until the ranking counters exist.
  void ServerForceSaveNow() {}
  void ServerLoadRanking() {}
};

}  // namespace tdw
