#pragma once
// The scene's isometric tile grid and the bridge the ship mover asks for tile centres and
// blocked cells. The world data places no tile grid, so the mover keeps its own micro-cell
// snapping unless a scene (or a test) adds one.
#include <cstdint>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw {

struct IsoCell {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const IsoCell&) const = default;
};

// An isometric tile grid: diamond cells of `cellSize` (width, height) with cell (0, 0)'s
// bottom corner at `origin`; cell (x, y) has its centre at
// origin + ((x - y) * w / 2, (x + y + 1) * h / 2).
class IsoTileGrid : public engine::Component {
 public:
  engine::Vec2 cellSize{1.0f, 0.5f};
  engine::Vec2 origin;

  IsoCell WorldToCell(engine::Vec3 p) const;
  engine::Vec3 GetCellCenterWorld(IsoCell c) const;
};

class IsoGridBridge : public engine::Component {
 public:
  engine::Handle<IsoTileGrid> grid;
  int obstacleMask = 0;
  float checkRadius = 0.5f;

  // The world's registered bridge, or none.
  static IsoGridBridge* Instance(const engine::World& world);
  static IsoGridBridge* Instance();

  IsoCell WorldToCell(engine::Vec3 p) const;
  engine::Vec3 CellToWorldCenter(IsoCell c) const;
  engine::Vec3 SnapWorldToTileCenter(engine::Vec3 p) const;
  // Whether a circle of checkRadius at the cell's centre touches the obstacle layers;
  // remembered per cell until InvalidateCache.
  bool IsBlocked(IsoCell c);
  void InvalidateCache() { cache_.clear(); }
  size_t CachedCells() const { return cache_.size(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<uint64_t, bool> cache_ = std::unordered_map<uint64_t, bool>(4096);
};

}  // namespace tdw
