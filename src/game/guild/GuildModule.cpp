#include "game/guild/GuildModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/ItemInventoryHooks.h"

namespace tdw::GuildModule {

void InstallServer(engine::World& world) {
  world.Service<ItemInventoryHooks>().guildOf = [](const engine::GameObject& ship) {
    auto* guild = ship.GetComponent<PlayerGuildOnline>();
    return guild ? guild->guildId : 0;
  };
}

}  // namespace tdw::GuildModule
