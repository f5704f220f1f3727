#pragma once
// What guilds bring to a world: the guild a player sails for, and on the server the guild
// store and the island registry, with the member records following their players' levels.
namespace tdw::engine {
class GameObject;
class World;
}

namespace tdw::GuildModule {

// Who sails for which guild, for the earlier subsystems (both sides).
void InstallShared(engine::World& world);
// The server's scene objects, at every start: the guild store (its keys kept per guild in the
// preferences store), the guild islands and the island registry; false when the island data
// or the tower tiers are refused.
bool InstallServer(engine::World& world);
// The guild islands under their sea maps and the island registry (both sides).
bool InstallIslands(engine::World& world);
// The client scene's guild islands and its copy of the registry.
void InstallClientScene(engine::World& world);
// The server's subscriptions to the earlier subsystems' events, once per world.
void ListenServer(engine::World& world);
// The guild records follow the session subsystem's events (a player's new name).
void ListenToPlayer(engine::World& world);
// Whether two accounts share a guild now or shared one until less than a day ago (the ship's
// guild first, else the store's record).
bool ServerSameOrRecentGuild(int aId, const engine::GameObject* aObj, int bId, const engine::GameObject* bObj);
// Player damage between related accounts for the rankings (ListenServer calls it).
void ListenToCombat(engine::World& world);

}  // namespace tdw::GuildModule
