#pragma once
// Boarding: a ship with a pirate crew boards a badly damaged enemy player ship in reach.
// The owner's client looks for a boardable target a few times a second and lights the board
// button; one server command carries the attempt. The server compares the crews' boarding
// power, kills pirates on both sides in proportion to the weaker crew, refills both crews
// from their depots and decides: a stronger attacker takes a share of the victim's gold and
// the victim is immune for an hour; a defender at least as strong repels it. Every attempt
// that comes to a fight starts the attacker's cooldown. All times are network time.
//
// Boarding is an attack on a player: it needs a PvP map shared by both ships and an
// attacker that is alive, not dizzy and not smoked, and it breaks the attacker's novice
// protection only once the fight starts. Every refusal is silent.
#include <cstdint>
#include <string>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerStatsOnline;
class MapLocationOnline;
class PlayerPirateInventoryOnline;
class PlayerTargeting;

struct BoardingCasualtyReport {
  int attackerLost = 0;
  int defenderLost = 0;
  int attackerRefilled = 0;
  int defenderRefilled = 0;
};

class PlayerBoardingOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerBoardingOnline);

 public:
  // --- tuning (scene data) ---
  float boardingRange = 4;           // tested with the combat range test and its tolerance
  float boardingHpThreshold = 0.3f;  // highest current / maximum hit points that can be boarded
  float stealPercent = 0.1f;         // a fraction of the victim's gold
  float scanInterval = 0.3f;
  double boardingImmunitySeconds = 3600;
  float boardCooldownSeconds = 30;

  // --- synchronised, written by the server only ---
  SyncVar<double> lastBoardAttemptTime{this, -99999.0};
  SyncVar<double> lastBoardedTime{this, -99999.0};

  // --- client ---
  float scanTimer = 0;
  uint32_t currentBoardTarget = 0;  // network id of the ship the board button would board
  engine::Handle<PlayerTargeting> targeting;

  // Rescans at once and, with a target, sends the attempt.
  void TryBoard();
  TDW_COMMAND(CmdAttemptBoard)(uint32_t targetIdentity);

  float BoardCooldownRemaining() const;
  bool IsImmuneToBoarding() const;
  bool IsBoardable(const PlayerStatsOnline* other, const MapLocationOnline* myMap) const;
  void ScanForBoardTarget();

  // --- server ---
  // The attempt on a ship the server already resolved (null: refused).
  void ServerAttemptBoard(engine::GameObject* target);
  static int64_t ServerCalcBoardingPower(const PlayerPirateInventoryOnline* crew);
  static BoardingCasualtyReport ServerApplyBoardingCasualties(PlayerPirateInventoryOnline* attackerCrew,
                                                              PlayerPirateInventoryOnline* defenderCrew,
                                                              int64_t attackerPower, int64_t defenderPower);
  static int ServerKillPiratesFraction(PlayerPirateInventoryOnline* crew, float fraction);

  static std::string CasualtyLines(int piratesLost, int piratesRefilled);

  // --- calls to one connection, all on the attacker's component ---
  TDW_TARGET_RPC(TargetShowBoardReward)(net::NetworkConnection* target, std::string victimName, int64_t stolenAmount,
                                        int32_t piratesLost, int32_t piratesRefilled);
  TDW_TARGET_RPC(TargetShowBoardedNotice)(net::NetworkConnection* target, std::string attackerName,
                                          int32_t piratesLost, int32_t piratesRefilled);
  TDW_TARGET_RPC(TargetShowBoardFailed)(net::NetworkConnection* target, std::string victimName, int32_t piratesLost,
                                        int32_t piratesRefilled);
  TDW_TARGET_RPC(TargetShowBoardDefended)(net::NetworkConnection* target, std::string attackerName,
                                          int32_t piratesLost, int32_t piratesRefilled);

 protected:
  void Update() override;

 private:
  bool AttackerMayBoard() const;
  static std::string NameOf(const engine::GameObject& ship, const char* key, const char* fallback);
};

}  // namespace tdw
