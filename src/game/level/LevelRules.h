#pragma once
// The numbers of the level ladder and of novice protection, apart from the component so
// tests read them directly.
#include <array>
#include <cstdint>

namespace tdw::LevelRules {

inline constexpr int MaxLevel = 15;
// Cumulative quest XP needed to leave level L (entry L-1); 0 at the top: no further level.
inline constexpr std::array<int32_t, MaxLevel> RequiredXpPerLevel = {
    10000,   50000,   100000,  200000,  400000,  600000,  800000, 1000000,
    1300000, 1700000, 2200000, 2800000, 3500000, 4300000, 0};
// Highest grid map number open at each level (entry L-1).
inline constexpr std::array<int32_t, MaxLevel> MaxMapNumberPerLevel = {1, 2,  3,  4,  5,  6,  7, 8,
                                                                      9, 10, 11, 12, 13, 14, 15};
// The highest level a novice is protected at.
inline constexpr int NoviceMaxLevel = 4;

// The threshold of a level, its index clamped into the table.
constexpr int32_t RequiredXpFor(int level) {
  int i = level - 1;
  if (i < 0) i = 0;
  if (i > MaxLevel - 1) i = MaxLevel - 1;
  return RequiredXpPerLevel[static_cast<size_t>(i)];
}

// Whether one level step is allowed now (equal XP is enough; never beyond the top).
constexpr bool CanStepUp(int level, int32_t questXp) { return level < MaxLevel && questXp >= RequiredXpFor(level); }

constexpr bool IsProtected(int level, bool broken) { return level <= NoviceMaxLevel && !broken; }

}  // namespace tdw::LevelRules
