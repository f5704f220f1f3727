#pragma once
// The player's ranking counters as the earlier subsystems feed them: combat reports battle
// points and damage, computer ships and monsters their damage and kills, guild towers their
// damage, and the account values that make up a player's standing ask for a new snapshot.
// The rankings implement this on their counters component of the player ship.
#include <cstdint>
#include <string_view>

namespace tdw {

class PlayerRankingCounters {
 public:
  virtual ~PlayerRankingCounters() = default;
  // Whether the counters hold the account's stored values yet.
  virtual bool IsRankingLoaded() const = 0;
  virtual int64_t PlayerDamageTotal() const = 0;
  // Returns the points added after every bonus; 0 (nothing changes) for an amount of 0 or
  // less or before the counters are loaded.
  virtual int64_t ServerAddBattlePoint(int64_t amount, std::string_view member, std::string_view file) = 0;
  virtual void ServerAddNpcDamage(int64_t amount) = 0;
  virtual void ServerAddPlayerDamage(int64_t amount) = 0;
  virtual void ServerAddTowerDamage(int64_t amount) = 0;
  virtual void ServerAddMonsterDamage(int64_t amount) = 0;
  virtual void ServerAddMonsterKill() = 0;
  // Hands the player's standing to the ranking store (nothing while it is still loading).
  virtual void ServerPushRankingSnapshot() = 0;
};

}  // namespace tdw
