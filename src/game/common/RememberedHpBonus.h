#pragma once
// A maximum-hit-point bonus applied as a remembered difference: the component that adds it
// remembers what it last added and moves the maximum only by the change, so bonuses of
// several subsystems stack on whatever else sets the maximum. The maximum never falls below
// 1; a ship at full health stays full, a damaged one keeps its damage and never exceeds the
// new maximum; a sunk ship's hit points stay as they are.
#include <algorithm>
#include <cstdint>

namespace tdw {

struct RememberedHp {
  int32_t current = 0;
  int32_t max = 1;
};

inline RememberedHp WithRememberedHpBonus(RememberedHp hp, int32_t applied, int32_t bonus, bool sunk) {
  const int64_t newMax = std::max<int64_t>(1, static_cast<int64_t>(hp.max) - applied + bonus);
  RememberedHp out{hp.current, static_cast<int32_t>(std::min<int64_t>(newMax, INT32_MAX))};
  if (!sunk) out.current = hp.current >= hp.max ? out.max : std::min(hp.current, out.max);
  return out;
}

}  // namespace tdw
