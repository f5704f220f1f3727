#pragma once
// Premium membership is one expiry time per account (UTC Unix seconds); these are the
// rules on it, free of any component so the arithmetic can be checked on its own.
#include <cstdint>

namespace tdw {

struct PremiumTime {
  static constexpr int64_t SecondsPerDay = 86400;

  static bool IsPremium(int64_t expireUnix, int64_t nowUnix) { return nowUnix < expireUnix; }
  static double RemainingSeconds(int64_t expireUnix, int64_t nowUnix);
  // Whole days left, rounded up (a second left is a day left).
  static int RemainingDays(int64_t expireUnix, int64_t nowUnix);
  // Time still left is kept and the new days go on top; an expiry in the past starts
  // from now. Stops at the largest time instead of wrapping.
  static int64_t ExtendBy(int64_t expireUnix, int64_t nowUnix, int days);
};

}  // namespace tdw
