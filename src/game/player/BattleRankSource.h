#pragma once
#include <cstdint>

namespace tdw {

// The ship's battle rank as the earlier subsystems read it (the trophies report it): the
// rankings implement this on their battle-rank component of the player ship.
class BattleRankSource {
 public:
  virtual ~BattleRankSource() = default;
  // 0 below the first rank.
  virtual int32_t CurrentBattleRankId() const = 0;
};

}  // namespace tdw
