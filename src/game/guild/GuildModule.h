#pragma once
// What the guilds bring to a server world: the items ask a ship's guild.
namespace tdw::engine {
class World;
}

namespace tdw::GuildModule {

void InstallServer(engine::World& world);

}  // namespace tdw::GuildModule
