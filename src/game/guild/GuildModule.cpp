#include "game/guild/GuildModule.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/GuildMembership.h"
#include "game/guild/GuildIslands.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/LevelEvents.h"
#include "game/player/OnlineAccountRegistry.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw::GuildModule {

void InstallShared(engine::World& world) {
  GuildMembership::Set(world, [](const engine::GameObject& player) {
    auto* guild = player.GetComponent<PlayerGuildOnline>();
    return guild ? guild->guildId.Value() : 0;
  });
}

bool InstallServer(engine::World& world) {
  world.prefs().SetShardRule(&GuildManagerOnline::PreferenceShardOf);
  if (!world.GetSingleton<GuildManagerOnline>()) {
    auto* store = world.CreateObject("GuildManagerOnline")->AddComponent<GuildManagerOnline>();
    // The length the load-test scenarios assume.
    store->leaveApplyCooldownHours = 24;
  }
  return InstallIslands(world);
}

bool InstallIslands(engine::World& world) {
  if (world.GetSingleton<IslandManager>()) return true;
  // The islands first: the registry looks for them as it starts.
  bool ok = GuildIslands::Build(world);
  // A scene object with its own identity: its calls reach every client's copy.
  auto* registry = world.CreateObject(IslandManager::ObjectName);
  registry->AddComponent<net::NetworkIdentity>();
  auto* islands = registry->AddComponent<IslandManager>();
  ok = GuildIslands::CheckTiers(islands->towerDataDefinitions) && ok;
  return ok;
}

void ListenServer(engine::World& world) {
  ListenToPlayer(world);
  ListenToCombat(world);
  // An island's notice reaches the owner guild's connected players as a short notice.
  GameEvent<IslandOwnerNotice>::Subscribe(world, [&world](const IslandOwnerNotice& e) {
    PlayerGuildOnline::ServerForEachConnectedOfGuild(
        world, e.guildId, [&](PlayerGuildOnline& member, net::NetworkConnection* c) { member.RpcSelfMessage(c, e.text); });
  });
  GameEvent<GuildMemberLevelKnown>::Subscribe(world, [&world](const GuildMemberLevelKnown& e) {
    if (auto* guilds = world.GetSingleton<GuildManagerOnline>()) guilds->ServerSyncMemberLevel(e.accountId, e.level);
  });
}

}  // namespace tdw::GuildModule
