#pragma once
// How many whole maps a stack of bonus-map pieces makes.
#include <algorithm>
#include <cstdint>

namespace tdw {

struct BonusMapCombination {
  int need = 1;      // pieces per map (a requirement below 1 counts as 1)
  int64_t made = 0;  // whole maps made
  int64_t left = 0;  // pieces that stay in their stack

  // Only as many maps as fit under the map stack's cap are made; the pieces of the others
  // keep waiting in their stack.
  static BonusMapCombination Of(int64_t pieces, int piecesRequired, int64_t mapsHeld, int64_t mapCap) {
    BonusMapCombination c;
    c.need = std::max(1, piecesRequired);
    c.left = std::max<int64_t>(0, pieces);
    if (c.left < c.need) return c;
    const int64_t room = std::max<int64_t>(0, mapCap - std::max<int64_t>(0, mapsHeld));
    c.made = std::min(c.left / c.need, room);
    c.left -= c.made * c.need;
    return c;
  }
};

}  // namespace tdw
