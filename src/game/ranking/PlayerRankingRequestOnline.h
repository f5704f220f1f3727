#pragma once
// The rankings window's questions: one table at a time, answered to the asking player alone
// with the first 100 rows and the player's own place and row. At most one answer per 2 s per
// player: faster requests are not refused, the latest of them is answered once just after the
// interval ends.
#include <cstdint>
#include <string>
#include <vector>

#include "game/ranking/RankingTypes.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// The answers reached the owner's client; the rankings window fills its table and own row.
struct RankingTableReceived {
  std::vector<RankingEntry> rows;
  int32_t myRank = 0;
};
struct RankingMyRowReceived {
  std::string name;
  int64_t score = 0;
};

class PlayerRankingRequestOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerRankingRequestOnline);

 public:
  static constexpr double MinRequestIntervalSeconds = 2.0;
  static constexpr double PendingSlackSeconds = 0.05;
  static constexpr int32_t MaxRowsSent = 100;
  static constexpr int32_t FullListLimit = 999999;

  double nextAllowedRequestTime = 0;
  bool hasPendingRequest = false;
  RankingType pendingType = RankingType::ExperiencePoints;

  TDW_COMMAND(CmdRequestRanking)(int32_t type) { ServerRequestRanking(type); }
  void ServerRequestRanking(int32_t type);
  void ServerAnswerPending();
  void ServerAnswer(RankingType type);
  // The asker's place in `full` (0 when absent); `own` gets the own row.
  int32_t ServerFindMyRank(RankingType type, const std::vector<RankingEntry>& full, RankingEntry& own);
  TDW_TARGET_RPC(TargetReceiveRanking)(net::NetworkConnection* target, std::vector<RankingEntry> rows, int32_t myRank);
  TDW_TARGET_RPC(TargetReceiveMyRow)(net::NetworkConnection* target, std::string myName, int64_t myScore);

 private:
  // The key the asker is found by: its account, or its guild for the guild list; 0 without.
  int32_t OwnKey(RankingType type) const;
  // The server clock the throttle reads.
  double Now() const;
};

}  // namespace tdw
