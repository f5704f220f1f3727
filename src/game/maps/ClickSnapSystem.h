#pragma once
// Snaps a click to the centre of a nearby navigable square-grid cell: within the scene's
// sea-map bounds, clear of the obstacle layers and of colliders registered at run time.
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "physics/LayerMask.h"

namespace tdw::physics {
class Collider2D;
}

namespace tdw {

class ClickSnapSystem : public engine::Component {
 public:
  float maxSnapDistance = 0;
  int searchRadius = 1;
  physics::LayerMask obstacleMask;
  std::vector<engine::Handle<physics::Collider2D>> extraObstacles;

  // The nearest valid cell centre within reach of the click, or none.
  std::optional<engine::Vec2> GetSnappedPoint(engine::Vec2 mouseWorld) const;
  // True when there is no sea map.
  bool IsInsideMapBounds(engine::Vec2 p) const;
  bool IsValidNavigationPoint(engine::Vec2 p) const;
  void RegisterObstacles(const std::vector<physics::Collider2D*>& colliders);
  void ClearObstacles() { extraObstacles.clear(); }

  // How many cell centres the last GetSnappedPoint looked at.
  mutable int lastCellsTested = 0;
};

}  // namespace tdw
