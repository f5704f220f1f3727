#include "game/items/LootRoster.h"

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"

namespace tdw {

engine::Vec3 RandomPaddedPoint(const MapBox& box, float padding, engine::Random& random, bool snapToLattice) {
  const engine::Vec3 lo = box.min(), hi = box.max();
  engine::Vec2 p{random.Range(lo.x + padding, hi.x - padding), random.Range(lo.y + padding, hi.y - padding)};
  if (snapToLattice) p = IsoSeaGrid::Snap(p);
  return {p.x, p.y, 0};
}

MapBox LootMapBounds(int mapNumber, int mapLayer) {
  if (auto* layout = MapGridLayout::Instance()) return layout->GetMapBounds(mapNumber, mapLayer);
  if (auto* sea = OnlineSeaMap::Instance()) return sea->MapBounds();
  return MapBox::Empty();
}

bool SameEventKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace tdw
