#pragma once
// Every client view of the computer-ship subsystem, installed in one place: the ships' and
// monsters' looks (NpcLooksView) and the harpoon's sounds (HarpoonSoundView). The module list
// installs them in every world, the dedicated server's too, whose ships and monsters get the same
// objects as a client's but no picture or sound.
namespace tdw::engine {
class World;
}

namespace tdw::NpcViews {

void Install(engine::World& world);

}  // namespace tdw::NpcViews
