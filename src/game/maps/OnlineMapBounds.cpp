/*
 * Turns a world position into the coordinate text of the shown map and keeps points inside its
 * box. ShowMap stores a handle to the sea map and a copy of its grid. Bounds asks the live map on
 * each call, while columns and rows come from the copy.
 */
#include "game/maps/OnlineMapBounds.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/maps/OnlineSeaMap.h"

namespace tdw {

namespace {
float Limit01(float t) {
  // The negated test also sends NaN to 0, which a plain t < 0 would let through.
  if (!(t >= 0.0f)) return 0.0f;
  return t > 1.0f ? 1.0f : t;
}
}  // namespace

void OnlineMapBounds::Awake() { world().SetSingleton<OnlineMapBounds>(this); }
void OnlineMapBounds::OnDestroy() { world().ClearSingleton<OnlineMapBounds>(this); }

MapBox OnlineMapBounds::Bounds() const {
  if (const OnlineSeaMap* m = map.Get()) return m->MapBounds();
  return {{0, 0, 0}, {50, 50, 0.5f}};
}

void OnlineMapBounds::ShowMap(OnlineSeaMap& map) {
  this->map = &map;
  grid = map.grid;
}

int OnlineMapBounds::TwoLettersToIndex(std::string_view letters) { return CoordinateGridRecord::RowToIndex(letters); }

std::string OnlineMapBounds::IndexToTwoLetters(int index) {
  // Index 32 gives 32 / 26 = 1 and remainder 6, so BG; a negative index gives AA.
  int first = std::clamp(index / 26, 0, 25);
  int rem = index % 26;
  std::string s(2, 'A');
  s[0] = static_cast<char>('A' + first);
  s[1] = rem < 0 ? 'A' : static_cast<char>('A' + rem);
  return s;
}

std::string OnlineMapBounds::GetCoordinateText(engine::Vec3 p) const {
  MapBox b = Bounds();
  float minX = b.min().x, maxX = b.max().x, minY = b.min().y, maxY = b.max().y;
  const int minColumn = grid.minColumn, maxColumn = grid.maxColumn;
  int cols = grid.ColumnCount();
  int first = TwoLettersToIndex(grid.minRow), last = TwoLettersToIndex(grid.maxRow);
  int rows = grid.RowCount();
  float tx = maxX == minX ? 0.0f : Limit01((p.x - minX) / (maxX - minX));
  // Measured from the top edge downward: in the default box y = 25 gives -25 / -100 = 0.25.
  float ty = maxY == minY ? 0.0f : Limit01((p.y - maxY) / (minY - maxY));
  // At the right edge tx is 1 and the floor can land one past the last column, which the clamp
  // takes back.
  int col = std::clamp(minColumn + static_cast<int>(std::floor(tx * static_cast<float>(cols))), minColumn,
                       std::max(minColumn, maxColumn));
  int row = std::clamp(first + static_cast<int>(std::floor(ty * static_cast<float>(rows))), first,
                       std::max(first, last));
  return fmt::format("{:02}/{}", col, IndexToTwoLetters(row));
}

engine::Vec3 OnlineMapBounds::ClampWorldPoint(engine::Vec3 p) const {
  MapBox b = Bounds();
  p.x = std::clamp(p.x, b.min().x, b.max().x);
  p.y = std::clamp(p.y, b.min().y, b.max().y);
  return p;
}

}  // namespace tdw
