#pragma once
// Internals the route builder's source files share: the farthest-reachable smoothing.
#include <algorithm>
#include <vector>

#include "engine/Math.h"

namespace tdw::seagrid_detail {

// Turns a chain of points into long legs: from the anchor, gallop along the chain (1, 2, 4,
// 8, ... ahead) while `probe` connects, binary-search the gap before the first failure, and
// move the anchor to the farthest connected point. When not even the next point connects,
// `fallback` gives the legs to it. `pointAt(i)` is chain point i.
template <typename PointAt, typename Probe, typename Fallback>
void SmoothFarthest(engine::Vec2 start, int count, PointAt pointAt, Probe probe, Fallback fallback,
                    std::vector<engine::Vec2>& output) {
  output.clear();
  if (count <= 0) return;
  engine::Vec2 anchor = start;
  int anchorIndex = -1;
  const int last = count - 1;
  std::vector<engine::Vec2> legs, bestLegs;
  while (anchorIndex < last) {
    int best = -1;
    int failed = -1;
    int previous = anchorIndex;
    for (int step = 1;; step *= 2) {
      int idx = std::min(anchorIndex + step, last);
      if (idx <= previous) idx = previous + 1;
      if (probe(anchor, pointAt(idx), legs)) {
        best = idx;
        bestLegs = legs;
        if (idx == last) break;
      } else {
        failed = idx;
        break;
      }
      previous = idx;
      if (step > (1 << 29)) break;
    }
    if (best >= 0 && failed >= 0) {
      int lo = best + 1, hi = failed - 1;
      while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (probe(anchor, pointAt(mid), legs)) {
          best = mid;
          bestLegs = legs;
          if (mid >= hi) break;
          lo = mid + 1;
        } else {
          if (lo >= mid) break;
          hi = mid - 1;
        }
      }
    }
    if (best < 0) {
      best = anchorIndex + 1;
      fallback(anchor, pointAt(best), bestLegs);
    }
    output.insert(output.end(), bestLegs.begin(), bestLegs.end());
    anchor = pointAt(best);
    anchorIndex = best;
  }
}

}  // namespace tdw::seagrid_detail
