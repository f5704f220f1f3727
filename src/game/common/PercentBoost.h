#pragma once
// A percentage boost of the skill tree and the trophies: amount x (1 + percent / 100) formed
// in double precision and rounded half to even, saturating at the int range. Amounts of 0 or
// less and bonuses that are not positive pass unchanged.
#include "util/Rounding.h"

namespace tdw {

inline int BoostByPercent(int amount, float percent) {
  if (amount <= 0 || !(percent > 0)) return amount;
  return util::RoundToInt(static_cast<double>(amount) * (1.0 + static_cast<double>(percent) / 100.0));
}

}  // namespace tdw
