#pragma once
// The anti-farming counters that every player ship of a server shares: the farm-guard windows
// of shot rewards, the paid kills per killer and victim of the game day (file
// "pvp_bp_pairs.dat") and the player damage counted for the rankings per attacker and victim
// ("pvp_damage_pairs.dat"). They live as long as the server world; the two daily tables are
// read from their files at their first use and written through the background writer.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/combat/PvpKillRules.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class PvpCounters {
 public:
  struct PvpFarmGuardState {
    double windowStart = 0;
    int rewardedHits = 0;
    bool reported = false;
  };

  std::unordered_map<int64_t, PvpFarmGuardState> pvpFarmGuards;
  PvpKillRules::DailyTable pvpDailyBpKills;
  bool pvpDailyBpKillsLoaded = false;
  PvpKillRules::DailyTable pvpDailyRankDamage;
  bool pvpDailyRankDamageLoaded = false;
  bool pvpDailyRankDamageDirty = false;
  double pvpDailyRankDamageNextSave = 0;
  // The game day of the last counted damage, for the write that ends a throttle.
  int rankDamageDay = 0;
  // A counter file found unreadable is moved aside before its first write.
  bool killFileUnreadable = false;
  bool damageFileUnreadable = false;

  static std::string PvpDailyBpKillsFile();
  static std::string PvpDailyRankDamageFile();

  // The current world's counters; none without a current world.
  static PvpCounters* Current();
  static PvpCounters& For(engine::World& world);
};

}  // namespace tdw
