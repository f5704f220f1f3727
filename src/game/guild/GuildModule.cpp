#include "game/guild/GuildModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/GuildMembership.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/LevelEvents.h"

namespace tdw::GuildModule {

void InstallShared(engine::World& world) {
  GuildMembership::Set(world, [](const engine::GameObject& player) {
    auto* guild = player.GetComponent<PlayerGuildOnline>();
    return guild ? guild->guildId.Value() : 0;
  });
}

void InstallServer(engine::World& world) {
  world.prefs().SetShardRule(&GuildManagerOnline::PreferenceShardOf);
  if (!world.GetSingleton<GuildManagerOnline>()) {
    auto* store = world.CreateObject("GuildManagerOnline")->AddComponent<GuildManagerOnline>();
    // The length the load-test scenarios assume.
    store->leaveApplyCooldownHours = 24;
  }
  if (!world.GetSingleton<IslandManager>()) world.CreateObject("IslandManager")->AddComponent<IslandManager>();
}

void ListenServer(engine::World& world) {
  ListenToPlayer(world);
  ListenToCombat(world);
  GameEvent<GuildMemberLevelKnown>::Subscribe(world, [&world](const GuildMemberLevelKnown& e) {
    if (auto* guilds = world.GetSingleton<GuildManagerOnline>()) guilds->ServerSyncMemberLevel(e.accountId, e.level);
  });
}

}  // namespace tdw::GuildModule
