#pragma once
// What the market, shop grants and codes bring to a world.
namespace tdw::engine {
class World;
}

namespace tdw::MarketModule {

// The server's tables (checked: false when one is broken), the web-shop grant folders' watchers
// and the networked objects of the pearl promotion and of the black and VIP market switch.
bool InstallServer(engine::World& world);
// The client's game scene: the pack and premium tables the market window reads, the pearl
// promotion's object, the market switch's object and the code window.
void InstallClientScene(engine::World& world);

}  // namespace tdw::MarketModule
