#pragma once
// Seeded pseudo-random numbers with a fixed algorithm (xoshiro128** seeded through
// splitmix64), so a seed yields the same sequence on every machine and library version.
#include <array>
#include <cstdint>

namespace tdw::engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x7D3A11C5u) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextUInt();
  // Uniform in [0, 1): 24 random mantissa bits.
  float Value();
  double ValueDouble();
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  bool Chance(float probability) { return Value() < probability; }

  std::array<uint32_t, 4> State() const { return s_; }
  void SetState(const std::array<uint32_t, 4>& s) { s_ = s; }

 private:
  std::array<uint32_t, 4> s_{};
};

}  // namespace tdw::engine
