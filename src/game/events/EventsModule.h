#pragma once
// What the world events bring to a server world: the kraken event hears the glitter that wins
// its queue or its design, and loot notices show experience after the event boosts.
namespace tdw::engine {
class World;
}

namespace tdw::EventsModule {

void InstallServer(engine::World& world);

}  // namespace tdw::EventsModule
