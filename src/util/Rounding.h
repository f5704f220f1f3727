#pragma once
// The one rounding helper. Rewards, damage and shares send halves to the even number
// (banker's rounding); conversions to integers saturate instead of overflowing.
#include <cmath>
#include <cstdint>
#include <limits>

namespace tdw::util {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

// Same in single precision: the value is rounded as the float it is, never widened first.
inline float RoundHalfEven(float x) {
  if (!std::isfinite(x)) return x;
  float r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5f) r = 2.0f * std::round(x / 2.0f);
  return r;
}

// Rounds to `digits` decimals with halves to even, scaling by a power of ten the way the
// usual Math.Round(value, digits) does (so 2.675 -> 2.67 because 2.675 is just below).
inline double RoundHalfEven(double x, int digits) {
  if (!std::isfinite(x) || digits <= 0) return RoundHalfEven(x);
  if (digits > 15) return x;
  const double p = std::pow(10.0, digits);
  const double scaled = x * p;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;  // 2^52: no fraction left
  return RoundHalfEven(scaled) / p;
}

namespace detail {
template <class I, class F>
I SaturatingCast(F r) {
  if (std::isnan(r)) return 0;
  // The limits as F: max() + 1 is a power of two, so it is exact.
  const F hi = static_cast<F>(std::numeric_limits<I>::max()) ;
  const F lo = static_cast<F>(std::numeric_limits<I>::min());
  if (r >= hi) return std::numeric_limits<I>::max();
  if (r <= lo) return std::numeric_limits<I>::min();
  return static_cast<I>(r);
}
}  // namespace detail

// Halves to even, then to int; NaN gives 0 and out-of-range values clamp to the int range
// (a reward multiplied past 2^31 caps at 2147483647 instead of wrapping).
inline int32_t RoundToInt(double x) { return detail::SaturatingCast<int32_t>(RoundHalfEven(x)); }
inline int32_t RoundToInt(float x) { return detail::SaturatingCast<int32_t>(RoundHalfEven(x)); }
inline int64_t RoundToLong(double x) { return detail::SaturatingCast<int64_t>(RoundHalfEven(x)); }

// a x b formed in single precision (the float product, not the double one), then rounded half
// to even; for shares and multipliers that are specified as 32-bit float arithmetic.
inline int32_t RoundProductToInt(float a, float b) {
  volatile float p = a * b;  // volatile keeps the product a true float even under x87 or FMA contraction
  return RoundToInt(static_cast<float>(p));
}

// The float product widened to double before rounding (identical result; kept for callers
// that must say which precision the product had).
inline int64_t RoundProductToLong(float a, float b) {
  volatile float p = a * b;
  return RoundToLong(static_cast<double>(p));
}

// Ceiling and floor to int with the same saturation.
inline int32_t CeilToInt(double x) { return detail::SaturatingCast<int32_t>(std::ceil(x)); }
inline int32_t CeilToInt(float x) { return detail::SaturatingCast<int32_t>(std::ceil(x)); }
inline int32_t FloorToInt(double x) { return detail::SaturatingCast<int32_t>(std::floor(x)); }
inline int32_t FloorToInt(float x) { return detail::SaturatingCast<int32_t>(std::floor(x)); }
inline int64_t CeilToLong(double x) { return detail::SaturatingCast<int64_t>(std::ceil(x)); }
inline int64_t FloorToLong(double x) { return detail::SaturatingCast<int64_t>(std::floor(x)); }

}  // namespace tdw::util
