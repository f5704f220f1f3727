#pragma once
// Holds a ship's nameplate at a fixed offset under the ship, unrotated and unscaled whatever
// the hull does, and keeps its texts in one drawing order. Runs after the frame's other work.
// The normal path writes a value only when it differs; "-legacyperf" writes every value every
// frame for comparison runs. GlobalDisable (per world, off at start; the diagnostic overlay's
// F9) leaves the nameplates to their parents.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace tdw::ui {
class Canvas;
class Text;
}  // namespace tdw::ui

namespace tdw {

class WorldNameplateLock : public engine::Component {
 public:
  static bool& GlobalDisableIn(engine::World& world) { return world.Service<State>().globalDisable; }
  // The current world's switch; off when no world is current.
  static bool GlobalDisable() {
    engine::World* w = engine::World::Current();
    return w && GlobalDisableIn(*w);
  }

  engine::Vec3 localOffset{0, -0.95f, 0};
  int sortingOrder = 100;
  std::vector<engine::Handle<ui::Text>> texts;
  // The drawing order holder of each text (its own canvas; none where it has none).
  std::vector<engine::Handle<ui::Canvas>> meshRenderers;
  // Values written so far (what the benchmark and tests watch).
  int64_t writes = 0;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct State {
    bool globalDisable = false;
  };
};

}  // namespace tdw
