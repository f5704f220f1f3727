#pragma once
// The island tests' fixture: the guild tests' world, whose server module list makes the island
// registry, client worlds built with the client scene's islands, and guild members' ships.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/guild/GuildModule.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"

namespace tdw::test {

class IslandFixture : public ::testing::Test {
 protected:
  static IslandManager& M() {
    auto* m = IslandManager::Instance();
    if (!m) throw std::logic_error("the server's module list made no island registry");
    return *m;
  }
  static void Scene(engine::World& w) { GuildModule::InstallClientScene(w); }
  // The client's ship on the server once its guild record is applied, then put in `g` when
  // one is given.
  engine::GameObject* Member(PlayerWorld::Client& c, GuildData* g) {
    engine::GameObject* ship = gw.w.ServerShipOf(c);
    gw.w.StepUntil([&] { return Part<PlayerGuildOnline>(ship)->guildDataLoaded; });
    if (g) {
      engine::World::Scope s(gw.w.world());
      Part<PlayerGuildOnline>(ship)->guildId = g->guildId;
    }
    return ship;
  }
  std::vector<IslandOwnerNotice> notices;  // outlives the world that raises them
  GuildWorld gw;
};

}  // namespace tdw::test
