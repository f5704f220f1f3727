#pragma once
// The winter event's looks on a client's game scene: the manager's gift-box frames from the
// pictures its tuning names, the gift-box look on carrying ships and the carriers' floating
// points.
namespace tdw::engine {
class World;
}

namespace tdw::WinterClientLooks {

// After the events' scene objects.
void ApplyClientScene(engine::World& world);

}  // namespace tdw::WinterClientLooks
