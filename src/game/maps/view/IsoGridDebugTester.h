#pragma once
// A developer's probe of the isometric grid bridge, driven by the mouse (client only).
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/maps/IsoGridBridge.h"

namespace tdw {

namespace render {
class Camera;
}

// A developer's probe of the bridge: on a left click it converts the pointer to a world point
// and asks the bridge for its cell, the cell's centre and whether it is blocked.
class IsoGridDebugTester : public engine::Component {
 public:
  // The camera used; the main camera when empty.
  engine::Handle<render::Camera> cam;
  // What the last click found (nothing is shown).
  IsoCell lastCell;
  bool lastBlocked = false;

 protected:
  void Update() override;
};

}  // namespace tdw
