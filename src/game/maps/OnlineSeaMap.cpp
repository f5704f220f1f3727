/*
 * Places a sea map in the world, converts between world positions and its columns and rows, and
 * keeps one shown map per world. The first map to wake becomes the shown one until
 * SetActiveInstance names another. Start moves the map to its layout position before it tells the
 * views. The conversions derive the box anew from the object's position and the grid, so they
 * follow the map when it moves.
 */
#include "game/maps/OnlineSeaMap.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"

namespace tdw {

namespace {
// The shown sea map of one world.
struct ShownSeaMap {
  // A handle rather than a pointer, so Instance can return null once the map is gone.
  engine::Handle<OnlineSeaMap> map;
};

float Limit01(float t) {
  if (!(t >= 0.0f)) return 0.0f;  // also NaN from an empty box
  return t > 1.0f ? 1.0f : t;
}
}  // namespace

OnlineSeaMap* OnlineSeaMap::Instance() {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto* s = w->FindService<ShownSeaMap>();
  return s ? s->map.Get() : nullptr;
}

void OnlineSeaMap::SetActiveInstance(OnlineSeaMap* map) {
  // A map is set in its own world; null has none to offer, so it clears the shown map of the
  // current world.
  auto* w = map ? &map->world() : engine::World::Current();
  if (w) w->Service<ShownSeaMap>().map = map;
}

void OnlineSeaMap::Awake() {
  if (!Instance()) SetActiveInstance(this);
}

void OnlineSeaMap::Start() {
  // The position must be final before the events, because the views build on the place the map has
  // then.
  PositionSelf();
  ViewEvent<SeaMapPlaced>::Raise(world(), {this});
  // Its views dress the map in the sea look chosen.
  ViewEvent<SeaMapStarted>::Raise(world(), {this});
}

void OnlineSeaMap::OnDestroy() {
  // Only the shown map resets the entry; destroying another map leaves the shown one in place.
  if (auto* s = world().FindService<ShownSeaMap>(); s && s->map.Id() == InstanceId()) s->map.Reset();
}

MapBox OnlineSeaMap::MapBounds() const {
  engine::Vec3 c = transform().position();
  return {c, {grid.Width() / 2.0f, grid.Height() / 2.0f, 0.5f}};
}

std::string OnlineSeaMap::IndexToRow(int index) {
  std::string s(2, 'A');
  // Holds for indices 0 to 675 (AA to ZZ), with no clamp here; GetRowFromWorldY clamps to the
  // grid's rows before it calls.
  s[0] = static_cast<char>('A' + index / 26);
  s[1] = static_cast<char>('A' + index % 26);
  return s;
}

int OnlineSeaMap::GetColumnFromWorldX(float worldX) const {
  MapBox b = MapBounds();
  float minX = b.min().x, maxX = b.max().x;
  float t = maxX == minX ? 0.0f : Limit01((worldX - minX) / (maxX - minX));
  // With columns from 1, ten of them and t = 0.25, floor(2.5) = 2 gives column 3; t = 1 gives 11,
  // which the clamp returns to the last column.
  int col = grid.minColumn + static_cast<int>(std::floor(t * static_cast<float>(GetColumnCount())));
  return std::clamp(col, grid.minColumn, std::max(grid.minColumn, grid.maxColumn));
}

std::string OnlineSeaMap::GetRowFromWorldY(float worldY) const {
  MapBox b = MapBounds();
  float minY = b.min().y, maxY = b.max().y;
  float t = maxY == minY ? 0.0f : Limit01((worldY - maxY) / (minY - maxY));
  int first = RowToIndex(grid.minRow), last = RowToIndex(grid.maxRow);
  int idx = first + static_cast<int>(std::floor(t * static_cast<float>(GetRowCount())));
  return IndexToRow(std::clamp(idx, first, std::max(first, last)));
}

// Gives the left edge of the column, not its middle: ten columns from 1 over x -50 to 50 put
// column 3 at t = 0.2, x = -30. Columns outside the grid end on the box's edges.
float OnlineSeaMap::GetWorldXForColumn(int column) const {
  MapBox b = MapBounds();
  float minX = b.min().x, maxX = b.max().x;
  int cols = GetColumnCount();
  float t = cols <= 0 ? 0.0f : Limit01(static_cast<float>(column - grid.minColumn) / static_cast<float>(cols));
  return minX + (maxX - minX) * t;
}

float OnlineSeaMap::GetWorldYForRowIndex(int rowIndex) const {
  MapBox b = MapBounds();
  float minY = b.min().y, maxY = b.max().y;
  int rows = GetRowCount();
  float t = rows <= 0 ? 0.0f
                      : Limit01(static_cast<float>(rowIndex - RowToIndex(grid.minRow)) / static_cast<float>(rows));
  // Row positions run down from the top edge, so the first row gives maxY and each result is the
  // top of its row.
  return maxY + (minY - maxY) * t;
}

std::string OnlineSeaMap::GetCoordText(engine::Vec3 worldPos) const {
  return fmt::format("{}/{}", GetColumnFromWorldX(worldPos.x), GetRowFromWorldY(worldPos.y));
}

engine::Vec3 OnlineSeaMap::ClampWorldPoint(engine::Vec3 p) const {
  MapBox b = MapBounds();
  p.x = std::clamp(p.x, b.min().x, b.max().x);
  p.y = std::clamp(p.y, b.min().y, b.max().y);
  return p;
}

void OnlineSeaMap::PositionSelf() {
  if (!MapRulesOnline::IsGridMap(mapNumber)) return;
  auto* layout = MapGridLayout::Instance();
  if (!layout) return;
  engine::Vec2 o = layout->GetMapOrigin(mapNumber, mapLayer);
  // The layout's origin is the map's lower left corner while the object sits at its centre, hence
  // the half sizes.
  engine::Vec3 target{o.x + grid.Width() / 2.0f, o.y + grid.Height() / 2.0f, 0.0f};
  engine::Vec3 d = transform().position() - target;
  // Compares squared lengths: 0.000001 is a distance of 0.001, so rounding noise neither moves the
  // map nor logs the warning.
  if (d.x * d.x + d.y * d.y + d.z * d.z >= 0.000001f) {
    engine::Log::Warning(
        "[OnlineSeaMap] {} sahnede ızgara konumunda değil, çalışırken taşınıyor (tüm ada collider'ları "
        "yeniden kurulur — girişte donma). Sahneyi hizala.",
        gameObject().name());
    transform().SetPosition(target);
  }
}

}  // namespace tdw
