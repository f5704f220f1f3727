#pragma once
// The client's ears for the harpoon: the local player's fire and impact clips on its own
// ship's sound source, at the effects volume. A dedicated server plays nothing.
namespace tdw::engine {
class World;
}

namespace tdw {

struct HarpoonSoundView {
  // Makes this world's harpoons heard (once per world).
  static void Install(engine::World& world);
};

}  // namespace tdw
