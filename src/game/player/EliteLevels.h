#pragma once
// The elite level table: the running elite-point total sets the level 1..15.
#include <array>
#include <cstdint>

namespace tdw {

struct EliteLevels {
  // Index = elite level; entries 0 and 1 are 0.
  static constexpr std::array<int, 16> Requirements = {
      0,        0,        100000,   300000,   700000,   1300000,  2200000,  3500000,
      5300000,  7400000,  10000000, 17000000, 22000000, 28000000, 35000000, 43000000};
  static constexpr int MaxLevel = static_cast<int>(Requirements.size()) - 1;

  static constexpr int Calculate(int point) {
    for (int level = MaxLevel; level >= 2; --level)
      if (point >= Requirements[static_cast<size_t>(level)]) return level;
    return 1;
  }
  static constexpr int RequiredPointForLevel(int level) {
    if (level < 1) level = 1;
    if (level > MaxLevel) level = MaxLevel;
    return Requirements[static_cast<size_t>(level)];
  }
};

}  // namespace tdw
