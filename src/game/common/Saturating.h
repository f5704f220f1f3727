#pragma once
// Additions that stop at the type's limits instead of wrapping: balances and progress
// counters are added to by every reward path, and a wrapped counter would turn a rich
// player poor (or a capped one negative).
#include <cstdint>
#include <limits>

namespace tdw {

template <typename T>
constexpr T AddSaturating(T a, T b) {
  static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed);
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
constexpr T MulSaturating(T a, T b) {
  static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed);
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a - b, stopping at the type's limits: the time left until an end a server sent, whatever
// the end is.
template <typename T>
constexpr T SubSaturating(T a, T b) {
  static_assert(std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed);
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// An amount of a wider type clamped into a narrower signed type.
template <typename To, typename From>
constexpr To ClampTo(From v) {
  if (v > static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
  if (v < static_cast<From>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
  return static_cast<To>(v);
}

}  // namespace tdw
