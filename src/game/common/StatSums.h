#pragma once
// Per-stat sums of one player's bonuses (the skill tree's, the castles'), kept beside the
// levels they come from so that combat reads a sum without a scan of the levels.
#include <array>
#include <cstddef>

namespace tdw {

template <class Stat, int N>
struct StatSums {
  std::array<float, N> values{};
  float& operator[](Stat s) { return values[static_cast<size_t>(s)]; }
  float operator[](Stat s) const {
    const auto i = static_cast<size_t>(s);
    return i < values.size() ? values[i] : 0.0f;
  }
  void clear() { values.fill(0.0f); }
};

}  // namespace tdw
