/*
 * Works out how much premium time is left and how far new days move the expiry, with both times
 * passed in by the caller.
 */
#include "game/player/PremiumTime.h"

#include <cmath>

#include "game/common/Saturating.h"

namespace tdw {

double PremiumTime::RemainingSeconds(int64_t expireUnix, int64_t nowUnix) {
  double left = static_cast<double>(expireUnix) - static_cast<double>(nowUnix);
  return left > 0 ? left : 0.0;
}

int PremiumTime::RemainingDays(int64_t expireUnix, int64_t nowUnix) {
  // Single precision, as the buff display has always shown it.
  float days = static_cast<float>(RemainingSeconds(expireUnix, nowUnix)) / static_cast<float>(SecondsPerDay);
  return static_cast<int>(std::ceil(days));
}

int64_t PremiumTime::ExtendBy(int64_t expireUnix, int64_t nowUnix, int days) {
  int64_t base = expireUnix < nowUnix ? nowUnix : expireUnix;
  // `days` is widened first, so the product is formed in 64 bits: 30 days give 2592000 seconds.
  return AddSaturating<int64_t>(base, static_cast<int64_t>(days) * SecondsPerDay);
}

}  // namespace tdw
