#pragma once
// What the market, shop grants and codes bring to a world.
namespace tdw::engine {
class World;
}

namespace tdw::MarketModule {

// The server's tables (checked: false when one is broken), the web-shop grant folders' watchers
// and the pearl promotion's networked object.
bool InstallServer(engine::World& world);
// The client's game scene: the pack and premium tables the market window reads, the pearl
// promotion's object and the code window.
void InstallClientScene(engine::World& world);

}  // namespace tdw::MarketModule
