#pragma once
// The player's battle rank: derived on the server from the ship's battle points, synchronised
// to every client, and each newly reached rank's reward paid exactly once per account. The
// highest rank paid is kept in the account's save ("BattleRankRewarded"), so a restart or a
// reconnect neither repeats nor loses a reward; an account's first refresh takes its current
// rank as already paid.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "game/player/BattleRankSource.h"
#include "game/ranking/BattleRankDatabase.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class PlayerRankingStatsOnline;

// A client's ship changed its battle rank: the icon over that ship redraws.
struct BattleRankShown {
  const engine::GameObject* ship = nullptr;
};

class PlayerBattleRankOnline;

// A world service: when set, told at the start of every rank reward grant (the load-test
// harness and the tests watch grants with it).
struct BattleRankRewardWatch {
  std::function<void(PlayerBattleRankOnline& player, const BattleRankDefinition& rank)> granted;
};

class PlayerBattleRankOnline : public net::NetworkBehaviour, public BattleRankSource {
  TDW_NETWORK_BEHAVIOUR(PlayerBattleRankOnline);

 public:
  static constexpr const char* RewardedRankKey = "BattleRankRewarded";
  static constexpr double FirstRefreshSeconds = 1;
  static constexpr double RefreshEverySeconds = 3;

  SyncVar<int32_t> battleRankId{this, 0, &PlayerBattleRankOnline::OnBattleRankChanged};
  SyncVar<std::string> battleRankName{this, ""};

  int32_t CurrentBattleRankId() const override { return battleRankId.Value(); }

  // Recomputes the rank and pays the ranks newly reached; nothing before the counters are
  // loaded or without the ladder.
  void ServerRefreshBattleRank();
  // Pays one rank's reward and tells the player.
  void ServerGrantRankReward(const BattleRankDefinition* rank);
  int GetAccountId() const;
  const BattleRankDefinition* GetCurrentRank() const;
  const BattleRankDefinition* GetNextRank() const;

  TDW_TARGET_RPC(TargetShowRankReward)(net::NetworkConnection* target, std::string message);
  void OnBattleRankChanged(const int32_t& before, const int32_t& now);

 protected:
  void OnStartServer() override;

 private:
  PlayerRankingStatsOnline* Ranking() const;
  int64_t Points() const;
  mutable engine::Handle<PlayerRankingStatsOnline> ranking_;
};

}  // namespace tdw
