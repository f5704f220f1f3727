/*
 * Turns a 64-bit seed into four 32-bit state words and derives integers and fractions from them,
 * each draw advancing the state, so the order of calls determines the results.
 */
#include "engine/Random.h"

namespace tdw::engine {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
        static_cast<uint32_t>(b >> 32)};
  // An all-zero state would yield zeros forever, because the step only shifts, rotates and xors
  // it.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextUInt() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

double Random::ValueDouble() {
  // Two draws supply 27 and 26 bits, together the 53 a double holds exactly; the divisor is 2 to
  // the 53rd.
  uint64_t hi = NextUInt() >> 5, lo = NextUInt() >> 6;
  return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, as the span can exceed an int. For Range(10, 16) the span is 6, and a draw of
  // 0x80000000 gives 3, hence 13.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift maps 32 bits onto the span without modulo bias worth noting for game use.
  uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Value() never reaches 1, so scale 24 bits onto the closed interval explicitly.
  float t = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace tdw::engine
