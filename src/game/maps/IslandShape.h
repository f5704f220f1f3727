#pragma once
// The outline of one island: convex polygon parts in the local coordinates of its object.
// Land tests see islands through the colliders made from these parts.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace tdw {

class IslandShape : public engine::Component {
 public:
  std::vector<std::vector<engine::Vec2>> parts;
};

}  // namespace tdw
