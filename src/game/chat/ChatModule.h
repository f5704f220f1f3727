#pragma once
// What the chat brings to a server world: the chat object that routes the lines, the guild
// description filter, and its answer to the guild store's question about a description.
namespace tdw::engine {
class World;
}

namespace tdw::ChatModule {

// Places the server's chat objects (once per world); false when their data is broken.
bool InstallServer(engine::World& world);
// The chat object of the client's game scene.
void InstallClientScene(engine::World& world);
// The guild store asks the description filter (once per world, with the other subsystems'
// subscriptions).
void ListenToGuild(engine::World& world);

}  // namespace tdw::ChatModule
