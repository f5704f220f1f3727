#pragma once
// A ship's invisibility as the map change and targeting read it: an invisible ship shows to
// nobody but its owner, and nobody aims at it. The component that runs the invisibility item
// implements it.
#include "engine/GameObject.h"

namespace tdw {

class ShipInvisibility {
 public:
  virtual bool ShipInvisible() const = 0;

  // False for a ship without one.
  static bool Of(const engine::GameObject& ship) {
    const auto* i = ship.GetComponent<ShipInvisibility>();
    return i && i->ShipInvisible();
  }

 protected:
  ~ShipInvisibility() = default;
};

}  // namespace tdw
