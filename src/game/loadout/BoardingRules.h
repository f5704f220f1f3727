#pragma once
// The numbers of a boarding fight, apart from the component so tests call them directly:
// the defender's bonus, the share of the crews that dies, and the loot.
#include <cstdint>

namespace tdw {

struct BoardingRules {
  // D raised by the defence percent p (castle + skill tree) in double precision, rounded
  // half to even; unchanged when p is not positive or D is below 1.
  static int64_t DefendedPower(int64_t defenderPower, float defensePercent);
  // The share of each stack that dies on one side: min(A, D) / own power in single
  // precision, 0 for a side whose power is below 1.
  static float LossFraction(int64_t ownPower, int64_t otherPower);
  // How many of a stack of `count` die at `fraction` (already clamped to 0..1): all at 1,
  // else ceil(fraction x count) in single precision, kept to 0..count.
  static int KillCount(int count, float fraction);
  // The winner's share: stealPercent + (trophy + skin percent) / 100, clamped to 0..1.
  static float StealFraction(float stealPercent, float trophyPercent, float skinPercent);
  // fraction x gold in double precision rounded half to even, then raised by the gold
  // percent (castle + skill tree) when positive, never above the victim's gold.
  static int64_t LootAmount(float fraction, int64_t victimGold, float goldPercent);
};

}  // namespace tdw
