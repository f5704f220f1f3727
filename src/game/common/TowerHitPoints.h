#pragma once
// An island tower as the rest of the game sees it: a networked object with hit points and a
// shown name. Cannon fire, healing, projectile items, smoke, the scout labels, the combat
// information panel and the minimap ask for this and never for the guild's tower itself.
#include <string>

#include "game/common/HitPoints.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class TowerHitPoints : public net::NetworkBehaviour, public HitPoints {
 public:
  HitPointKind HpKind() const override { return HitPointKind::Tower; }
  // The name shown over the tower (its owner's coloured tag first when it has an owner).
  virtual const std::string& TowerDisplayName() const = 0;
};

}  // namespace tdw
