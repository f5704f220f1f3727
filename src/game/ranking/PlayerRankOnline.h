#pragma once
// The player's daily rank tier (11..19, 0 for none) and rank points, carried to every client.
// The server loads both from the ranking store 1.5 s after the ship starts, again until the
// account is bound, and on a refresh; the daily reset writes the tier directly. The owner's
// rank page asks for its progress toward the next tier; the answer comes in two parts.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"
#include "game/ranking/RankDatabase.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerShipProfileOnline;

// A ship's tier changed on this client: the rank icon over that ship redraws.
struct ShipRankChanged {
  engine::GameObject* ship = nullptr;
};
// A part of the owner's progress answer arrived (the rank page redraws).
struct RankProgressReceived {};

class PlayerRankOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerRankOnline);

 public:
  static constexpr double FirstLoadDelaySeconds = 1.5;
  static constexpr double UnboundRetrySeconds = 0.5;
  static constexpr double NoStoreRetrySeconds = 1.0;
  static constexpr double MinProgressRequestSeconds = 1.0;

  SyncVar<int32_t> rankId{this, 0, &PlayerRankOnline::OnRankChanged};
  SyncVar<int64_t> rankPoint{this, 0};

  PlayerShipProfileOnline* profile = nullptr;
  // Client: the last progress answer.
  int64_t nextRankNeededPoint = -1;
  int64_t lowerRankTopPoint = -1;
  std::string topHolderName;
  int64_t topHolderPoint = -1;
  int32_t topRankId = 0;
  bool HasRankProgress = false;
  // Server: unscaled time of the last accepted progress request.
  double lastProgressRequestTime = -999;

  // Client only: shows another tier and score until the server next changes them (the
  // showcase's fake rank page); the server is not told.
  void ClientShowRank(int32_t id, int64_t point) {
    if (isServer()) return;
    rankId = id;
    rankPoint = point;
  }

  void ServerLoadRankFromFile();
  void ServerRefreshRank();
  TDW_COMMAND(CmdRequestRankProgress)() { ServerAnswerRankProgress(); }
  void ServerAnswerRankProgress();
  TDW_TARGET_RPC(TargetRankProgress)(net::NetworkConnection* target, int64_t currentPoint, int64_t neededPoint);
  TDW_TARGET_RPC(TargetRankExtra)(net::NetworkConnection* target, int64_t lowerTop, std::string topName,
                                  int64_t topPoint, int32_t topId);
  void OnRankChanged(const int32_t& oldId, const int32_t& newId);
  const RankDefinition* GetCurrentRank() const;

 protected:
  void Awake() override;
  void OnStartServer() override;

 private:
  int AccountId();
};

}  // namespace tdw
