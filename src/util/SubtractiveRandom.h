#pragma once
// A deterministic seeded generator: Knuth's subtractive method with the classic seeding (a
// 55-entry table filled from 161803398 minus the seed's magnitude, stirred four times). The
// same seed always gives the same sequence; negative seeds use their magnitude, the smallest
// 32-bit integer the largest one.
#include <array>
#include <cstdint>

namespace tdw::util {

class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(int32_t seed);

  // 0 to 2147483646.
  int32_t Next();
  // 0 to n - 1 (0 when n is 0 or less).
  int32_t Next(int32_t n);
  // a to b - 1 (a when b <= a).
  int32_t Next(int32_t a, int32_t b);
  // 0 (inclusive) to 1 (exclusive).
  double Sample();

 private:
  int32_t InternalSample();

  std::array<int32_t, 56> table_{};
  int next_ = 0;
  int nextP_ = 21;
};

}  // namespace tdw::util
