#pragma once
// Developer view of the colliders around the camera and of the own ship's collision and
// path data, drawn as lines after each camera render. Dormant: nothing in the program
// creates it; a developer build adds the component and presses F6.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Input.h"

namespace tdw::engine {
class World;
}
namespace tdw::physics {
class Collider2D;
}
namespace tdw::render {
class Camera;
class CameraPostRender;
}  // namespace tdw::render

namespace tdw {

class CollisionDebugView : public engine::Component {
 public:
  static constexpr render::Key ToggleKey = render::Key::F6;
  static constexpr size_t Capacity = 256;
  static constexpr double ScanInterval = 0.25;  // unscaled seconds between collider scans
  static constexpr float ScanMargin = 4;        // world units around the view

  static constexpr render::Color IslandColor{1, 0.15f, 0.15f, 1};
  static constexpr render::Color OtherColor{1, 0.6f, 0.1f, 1};
  static constexpr render::Color ShipColor{0, 1, 0, 1};
  static constexpr render::Color PathCheckColor = render::Color::FromBytes(255, 235, 4, 255);
  static constexpr render::Color ShipBoundsColor{1, 1, 1, 0.5f};
  static constexpr render::Color WaypointColor{0, 1, 1, 1};

  // Shown or not (off at start), per world.
  static bool Visible();  // the current world's; off when no world is current
  static bool& VisibleIn(engine::World& world);

  std::vector<engine::Handle<physics::Collider2D>> nearby;
  double nextScan = 0;
  engine::Handle<render::Camera> cam;

  // Draws the lines for one camera render; the post-render hook calls it.
  void DrawFor(render::CameraPostRender& post);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnsureHook();
  void Scan();
  int hookId_ = 0;
};

}  // namespace tdw
