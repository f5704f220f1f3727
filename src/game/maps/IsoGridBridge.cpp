/*
 * Converts between world points and diamond tile cells, and answers whether a cell is blocked. The
 * grid does the arithmetic; the bridge flattens z to 0, copes with having no grid, and caches one
 * physics answer per cell. One bridge per world registers itself in Awake, and Instance finds it
 * through the world's service.
 */
#include "game/maps/IsoGridBridge.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "physics/PhysicsScene.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {

struct BridgeRegistry {
  engine::Handle<IsoGridBridge> instance;
};

// Masking keeps negative coordinates distinct: x = -1 becomes FFFFFF, which no small positive x
// shares.
uint64_t CellKey(IsoCell c) {
  // x and y in 24 bits each, z in 16: tile grids are far smaller than that.
  return (static_cast<uint64_t>(static_cast<uint32_t>(c.x) & 0xFFFFFFu) << 40) |
         (static_cast<uint64_t>(static_cast<uint32_t>(c.y) & 0xFFFFFFu) << 16) |
         (static_cast<uint64_t>(static_cast<uint32_t>(c.z) & 0xFFFFu));
}

}  // namespace

// Undoes the diamond layout, in half-cell units. With cells of 1 x 0.5 at origin 0, the point
// (0.5, 0.5) gives a = 1 and b = 2, so cell (1, 0), whose centre is that same point. Floor, not
// truncation, keeps cells left of or below the origin right. Neither side of cellSize may be 0.
IsoCell IsoTileGrid::WorldToCell(Vec3 p) const {
  const float a = (p.x - origin.x) / (cellSize.x * 0.5f);
  const float b = (p.y - origin.y) / (cellSize.y * 0.5f);
  return {static_cast<int>(std::floor((a + b) * 0.5f)), static_cast<int>(std::floor((b - a) * 0.5f)), 0};
}

Vec3 IsoTileGrid::GetCellCenterWorld(IsoCell c) const {
  const float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
  return {origin.x + (x - y) * cellSize.x * 0.5f, origin.y + (x + y + 1.0f) * cellSize.y * 0.5f, 0};
}

IsoGridBridge* IsoGridBridge::Instance(const engine::World& world) {
  const auto* r = world.FindService<BridgeRegistry>();
  return r ? r->instance.Get() : nullptr;
}

IsoGridBridge* IsoGridBridge::Instance() {
  const engine::World* w = engine::World::Current();
  return w ? Instance(*w) : nullptr;
}

void IsoGridBridge::Awake() {
  BridgeRegistry& r = world().Service<BridgeRegistry>();
  // The first bridge keeps the registration; a later one returns before it looks for a grid on its
  // own object.
  if (r.instance && r.instance.Get() != this) {
    engine::Log::Warning("[IsoGridBridge] Sahnede birden fazla instance var, ikincisi göz ardı ediliyor.");
    return;
  }
  r.instance = engine::Handle<IsoGridBridge>(this);
  if (!grid) grid = engine::Handle<IsoTileGrid>(GetComponent<IsoTileGrid>());
  if (!grid) engine::Log::Error("[IsoGridBridge] 'grid' alanı boş — Isometric Tilemap'in Grid component'ini ata.");
}

void IsoGridBridge::OnDestroy() {
  // Only the registered bridge clears the entry, so destroying a duplicate leaves the first one in
  // place.
  if (auto* r = world().FindService<BridgeRegistry>(); r && r->instance.Get() == this) r->instance.Reset();
}

IsoCell IsoGridBridge::WorldToCell(Vec3 p) const {
  const IsoTileGrid* g = grid.Get();
  return g ? g->WorldToCell({p.x, p.y, 0}) : IsoCell{};
}

Vec3 IsoGridBridge::CellToWorldCenter(IsoCell c) const {
  const IsoTileGrid* g = grid.Get();
  if (!g) return {};
  const Vec3 w = g->GetCellCenterWorld(c);
  return {w.x, w.y, 0};
}

Vec3 IsoGridBridge::SnapWorldToTileCenter(Vec3 p) const { return CellToWorldCenter(WorldToCell(p)); }

bool IsoGridBridge::IsBlocked(IsoCell c) {
  const uint64_t key = CellKey(c);
  // A remembered answer ignores later changes to obstacles, checkRadius, obstacleMask or the grid;
  // call InvalidateCache after any of them.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const Vec3 centre = CellToWorldCenter(c);
  const bool blocked = physics::PhysicsScene::Of(world()).CheckCircle(centre.xy(), checkRadius, obstacleMask);
  cache_.emplace(key, blocked);
  return blocked;
}

}  // namespace tdw
