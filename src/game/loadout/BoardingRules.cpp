/*
 * Stateless arithmetic for a boarding: a defended power can feed LossFraction, whose share feeds
 * KillCount per stack, while StealFraction's share feeds LootAmount.
 */
#include "game/loadout/BoardingRules.h"

#include <algorithm>
#include <cmath>

#include "util/Rounding.h"

namespace tdw {

int64_t BoardingRules::DefendedPower(int64_t defenderPower, float defensePercent) {
  if (!(defensePercent > 0) || defenderPower < 1) return defenderPower;
  return util::RoundToLong((static_cast<double>(defensePercent) / 100.0 + 1.0) * static_cast<double>(defenderPower));
}

float BoardingRules::LossFraction(int64_t ownPower, int64_t otherPower) {
  if (ownPower < 1) return 0.0f;
  // The weaker side, or both sides in a tie, gets 1 and loses everything; with 200 against 50 the
  // stronger side gets 0.25.
  const int64_t weaker = std::min(ownPower, otherPower);
  if (weaker <= 0) return 0.0f;
  return static_cast<float>(weaker) / static_cast<float>(ownPower);
}

int BoardingRules::KillCount(int count, float fraction) {
  if (count < 1 || !(fraction > 0)) return 0;
  if (fraction >= 1.0f) return count;
  // Rounding up makes a small share still cost one: 0.25 of 3 is 0.75, so 1 dies.
  const float k = std::ceil(fraction * static_cast<float>(count));
  return std::clamp(static_cast<int>(k), 0, count);
}

float BoardingRules::StealFraction(float stealPercent, float trophyPercent, float skinPercent) {
  return std::clamp(stealPercent + (trophyPercent + skinPercent) / 100.0f, 0.0f, 1.0f);
}

int64_t BoardingRules::LootAmount(float fraction, int64_t victimGold, float goldPercent) {
  if (victimGold <= 0) return 0;
  int64_t amount = util::RoundToLong(static_cast<double>(fraction) * static_cast<double>(victimGold));
  // The bonus applies to the already rounded amount: half of 101 gold gives 50, and 10 percent
  // more gives 55.
  if (goldPercent > 0)
    amount = std::min(victimGold,
                      util::RoundToLong((static_cast<double>(goldPercent) / 100.0 + 1.0) * static_cast<double>(amount)));
  return std::max<int64_t>(0, amount);
}

}  // namespace tdw
