#pragma once
// The computer ship template.
namespace tdw::engine {
class World;
}

namespace tdw::NpcShipPrefab {
inline constexpr const char* kName = "NpcShip";
// Registers it in a world; the module list calls it.
void Install(engine::World& world);
}  // namespace tdw::NpcShipPrefab
