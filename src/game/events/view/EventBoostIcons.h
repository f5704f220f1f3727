#pragma once
// The pictures of the event boosts' buff-row slots: each boost names its pictures in the event
// data, and the client's scene turns them into the boost's icons.
namespace tdw::engine {
class World;
}

namespace tdw::EventBoostIcons {

// Loads the named pictures of every boost of the world that has no icon yet.
void Apply(engine::World& world);

}  // namespace tdw::EventBoostIcons
