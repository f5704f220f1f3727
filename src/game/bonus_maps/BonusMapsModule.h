#pragma once
// What bonus maps bring to a world: their table, which the item panels and the server's item
// use read from the first frame.
namespace tdw::engine {
class World;
}

namespace tdw::BonusMapsModule {

// The bonus-map table and what the items ask of the bonus maps; false when the table is
// broken.
bool InstallShared(engine::World& world);
// The server's subscriptions to the earlier subsystems' events: a sinking owner stops its run.
void InstallServer(engine::World& world);
// The bonus-map runs loading after the wallet.
void ListenToWallet(engine::World& world);

}  // namespace tdw::BonusMapsModule
