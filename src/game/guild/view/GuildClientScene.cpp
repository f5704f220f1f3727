// The guild's part of the client's game scene (declared in GuildModule.h): the guild islands
// with the registry's copy, then their looks.
#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/view/IslandViews.h"

namespace tdw::GuildModule {

void InstallClientScene(engine::World& world) {
  InstallIslands(world);
  IslandViews::Install(world);
}

}  // namespace tdw::GuildModule
