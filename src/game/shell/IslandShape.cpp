#include "game/shell/IslandShape.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/common/DedicatedServer.h"
#include "physics/LayerMask.h"
#include "physics/PolygonCollider2D.h"
#include "render/Renderer.h"

namespace tdw {

namespace {
engine::Vec2 Centre(const std::vector<engine::Vec2>& part) {
  engine::Vec2 c;
  for (const auto& p : part) c = c + p;
  return part.empty() ? c : c * (1.0f / static_cast<float>(part.size()));
}

struct IslandShapes {
  ViewSubscription mapStarted;
};

// Every land collider under `parent`: the map's own islands are its children, and an island
// that brings its own outline (a guild island) stands one holder deeper.
void DressLand(engine::GameObject& parent, int islandLayer) {
  for (auto* child : parent.children()) {
    if (child->layer == islandLayer && child->GetComponent<physics::PolygonCollider2D>() && !child->GetComponent<IslandShape>())
      child->AddComponent<IslandShape>()->sortingOrder = WorldMapData::kIslandSortingOrder;
    DressLand(*child, islandLayer);
  }
}

void Dress(OnlineSeaMap* map) {
  if (!map || DedicatedServer::ActiveIn(map->world()) || !map->world().hasGraphicsDevice()) return;
  DressLand(map->gameObject(), physics::LayersOf(map->world()).NameToLayer(WorldBlocker::IslandLayerName));
}
}  // namespace

std::vector<engine::Vec2> IslandShape::Inset(const std::vector<engine::Vec2>& part, float inset) {
  const engine::Vec2 c = Centre(part);
  std::vector<engine::Vec2> out;
  out.reserve(part.size());
  for (const auto& p : part) {
    const engine::Vec2 d = p - c;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const float keep = len > inset ? (len - inset) / len : 0.0f;
    out.push_back(c + d * keep);
  }
  return out;
}

std::vector<engine::Vec2> IslandShape::Shrink(const std::vector<engine::Vec2>& part, float fraction) {
  const engine::Vec2 c = Centre(part);
  std::vector<engine::Vec2> out;
  out.reserve(part.size());
  for (const auto& p : part) out.push_back(c + (p - c) * fraction);
  return out;
}

void IslandShape::Bootstrap(engine::World& world) {
  auto& s = world.Service<IslandShapes>();
  if (!s.mapStarted.Active())
    s.mapStarted = ViewEvent<SeaMapStarted>::Subscribe(world, [](const SeaMapStarted& e) { Dress(e.map); });
}

void IslandShape::Draw(render::DrawContext& ctx) {
  auto* col = GetComponent<physics::PolygonCollider2D>();
  if (!col) return;
  std::vector<render::Vertex> v;
  std::vector<int> idx;
  // A convex ring as a fan around its centre; the centre vertex may take another colour.
  auto fan = [&](const std::vector<engine::Vec2>& ring, render::Color edge, render::Color middle) {
    if (ring.size() < 3) return;
    const int base = static_cast<int>(v.size());
    const engine::Vec2 c = Centre(ring);
    v.push_back({ctx.ToScreen(transform().TransformPoint({c.x, c.y, 0})), middle, {}});
    for (const auto& p : ring) v.push_back({ctx.ToScreen(transform().TransformPoint({p.x, p.y, 0})), edge, {}});
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i) {
      idx.push_back(base);
      idx.push_back(base + 1 + i);
      idx.push_back(base + 1 + (i + 1) % n);
    }
  };
  // Band by band over all parts, so where parts overlap one's shore never cuts the other's land.
  const int parts = col->pathCount();
  for (int k = 0; k < parts; ++k) fan(col->GetPath(k), shore, shore);
  for (int k = 0; k < parts; ++k) fan(Inset(col->GetPath(k), shoreWidth), land, land);
  for (int k = 0; k < parts; ++k) fan(Shrink(Inset(col->GetPath(k), shoreWidth), hillFraction), land, hill);
  if (!idx.empty()) ctx.renderer.DrawTriangles(nullptr, v, idx);
}

// Every world listens from its boot; the maps start after it.

}  // namespace tdw
