#pragma once
// The name of the computer ship template.
namespace tdw::NpcShipPrefab {
inline constexpr const char* kName = "NpcShip";
}
