/*
 * Computes where two fleets of fifty ships stand and steer, as offsets from the battle centre
 * along the frame's direction and its normal, so turning the Frame turns the whole battle. Slot
 * gives the starting point, and MoveTarget bends a ship's home point by the battle clock. Nothing
 * here keeps state.
 */
#include "game/load_test/IslandWarRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tdw::islandwar {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
engine::Vec2 Scaled(engine::Vec2 v, double s) { return {static_cast<float>(v.x * s), static_cast<float>(v.y * s)}; }
engine::Vec2 Polar(double angle, double radius) {
  return {static_cast<float>(std::cos(angle) * radius), static_cast<float>(std::sin(angle) * radius)};
}
}  // namespace

WarMode ModeOf(std::string_view text) {
  if (text == "sea") return WarMode::Sea;
  if (text == "ambush") return WarMode::Ambush;
  return WarMode::Island;
}

// Rows of ten, odd rows shifted sideways. Sea ship 57 has k = 7, row 0, column 7: 17 out along dir
// and 2.5 * 2.6 = 6.5 along the normal.
engine::Vec2 Slot(WarMode mode, int i, const Frame& f) {
  const bool a = IsFleet300(i);
  const int k = a ? i : i - PerFleet;
  const int row = k / 10, col = k % 10, odd = row % 2;
  const engine::Vec2 perp = f.Perp();
  switch (mode) {
    case WarMode::Sea: {
      const double s = a ? -1 : 1;
      return f.isl + Scaled(f.dir, s * (17 + 2.2 * row)) + Scaled(perp, (col - 4.5) * 2.6 + odd);
    }
    case WarMode::Island: {
      const double b = a ? 19 : 8;
      return f.isl + Scaled(f.dir, 2.0 * row + b) + Scaled(perp, (col - 4.5) * 2.5 + 0.9 * odd);
    }
    case WarMode::Ambush:
      if (a) return f.isl + Scaled(f.dir, (col - 4.5) * 2) + Scaled(perp, (row - 2) * 2.0);
      {
        // The second fleet rings the first at radii 21, 23.5 and 26 in turn.
        const int n = i - PerFleet;
        return f.isl + Polar(n * kTwoPi / PerFleet, 21 + (n % 3) * 2.5);
      }
  }
  return f.isl;
}

// Values follow the field order, ATA first: the island battle sinks an ATA ship every 0.8 s, at
// most 41.
SinkPlan SinksOf(WarMode mode) {
  switch (mode) {
    case WarMode::Island: return {0.8, 41, 2.7, 12};
    case WarMode::Sea: return {0.8, 42, 1.5, 24};
    case WarMode::Ambush: return {3, 11, 0.85, 42};
  }
  return {};
}

MoveClock MoveClock::At(double c) {
  MoveClock m;
  m.q = std::clamp(c / 10, 0.0, 1.0);
  m.e = std::sin(0.45 * c);
  m.g = std::min(0.45 * c, 5.0);
  // Shrinks the ambush ring from 21 to 8.5 over 26 seconds, then holds.
  m.r = 21 - 12.5 * std::clamp(c / 26, 0.0, 1.0);
  return m;
}

engine::Vec2 MoveTarget(WarMode mode, int j, double c, engine::Vec2 home, engine::Vec2 u, const Frame& f) {
  const MoveClock m = MoveClock::At(c);
  const engine::Vec2 perp = f.Perp();
  const bool a = IsFleet300(j);
  switch (mode) {
    case WarMode::Sea:
      if (c < 10) {
        // The sideways offset is kept, so ships close straight in on the centre line, reaching it
        // at c = 10.
        const double w = (home - f.isl).x * perp.x + (home - f.isl).y * perp.y;
        return home + Scaled((f.isl + Scaled(perp, w)) - home, m.q) + Scaled(u, 2);
      } else {
        const double b = 2.399 * j + (a ? 0.22 : -0.22) * c;
        return f.isl + Polar(b, 4 + 2.4 * (j % 6)) + Scaled(u, 2.5);
      }
    case WarMode::Island: {
      const double s = a ? 7 * m.e : -7 * m.e, t = a ? -m.g : 0.4 * m.g;
      return home + Scaled(perp, s) + Scaled(f.dir, t) + Scaled(u, 3.5);
    }
    case WarMode::Ambush:
      if (a) return f.isl + Scaled(u, 8);
      return f.isl + Polar(0.09 * c + (j - PerFleet) * kTwoPi / PerFleet, m.r) + Scaled(u, 1.8);
  }
  return home;
}

}  // namespace tdw::islandwar
