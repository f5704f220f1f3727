// What the frame's passes walk on a dedicated server's player objects: the client's input,
// pictures and smoothing leave them, the server's own work stays; a client keeps them all.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/panels/hud/PlayerAfkLogoutWatcher.h"
#include "game/panels/hud/PlayerHotkeyInput.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/ClickToMoveHandler.h"
#include "game/shell/PlayerStatsTestInput.h"
#include "game/shell/ShipDistanceFade.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

enum class Pass { Update, LateUpdate };

struct Row {
  const char* what;
  const engine::Component* (*part)(const engine::GameObject*);
  Pass pass;
  bool onServer;  // still walked on the dedicated server
};

template <typename T>
const engine::Component* PartOf(const engine::GameObject* g) {
  return test::Part<T>(g);
}

bool InPass(const engine::World& w, const engine::Component& c, Pass pass) {
  return pass == Pass::Update ? w.InUpdatePass(c) : w.InLateUpdatePass(c);
}

TEST(ServerPasses, ADedicatedServersPlayersLeaveTheClientsWorkOutOfThePasses) {
  test::PlayerWorld w;
  auto& client = w.AddClient(7);
  w.Step(3);
  ASSERT_TRUE(DedicatedServer::ActiveIn(w.world()));
  const engine::GameObject* onServer = w.ServerShipOf(client);
  const engine::GameObject* onClient = client.localPlayer();
  ASSERT_NE(onServer, nullptr);
  ASSERT_NE(onClient, nullptr);
  const Row rows[] = {
      // The local player's input and its pictures.
      {"ShipMovementInput", &PartOf<ShipMovementInput>, Pass::Update, false},
      {"ClickToMoveHandler", &PartOf<ClickToMoveHandler>, Pass::Update, false},
      {"PlayerHotkeyInput", &PartOf<PlayerHotkeyInput>, Pass::Update, false},
      {"PlayerStatsTestInput", &PartOf<PlayerStatsTestInput>, Pass::Update, false},
      {"PlayerTargeting", &PartOf<PlayerTargeting>, Pass::Update, false},
      {"PlayerBoardingOnline", &PartOf<PlayerBoardingOnline>, Pass::Update, false},
      {"PlayerPremiumOnline", &PartOf<PlayerPremiumOnline>, Pass::Update, false},
      {"PlayerAfkLogoutWatcher", &PartOf<PlayerAfkLogoutWatcher>, Pass::Update, false},
      {"PlayerFreezeEffectOnline", &PartOf<PlayerFreezeEffectOnline>, Pass::Update, false},
      {"ShipDistanceFade", &PartOf<ShipDistanceFade>, Pass::Update, false},
      // The smoothing of remote ships and the owner's prediction.
      {"ShipRemoteFollower", &PartOf<ShipRemoteFollower>, Pass::LateUpdate, false},
      {"ShipLocalPrediction", &PartOf<ShipLocalPrediction>, Pass::LateUpdate, false},
      // The server's own work every frame.
      {"PlayerCombatOnline", &PartOf<PlayerCombatOnline>, Pass::Update, true},
      {"PlayerQuestOnline", &PartOf<PlayerQuestOnline>, Pass::Update, true},
      {"PlayerItemInventoryOnline", &PartOf<PlayerItemInventoryOnline>, Pass::Update, true},
      {"PlayerWalletOnline", &PartOf<PlayerWalletOnline>, Pass::LateUpdate, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(InPass(w.world(), *r.part(onServer), r.pass), r.onServer) << r.what << " on the server";
    EXPECT_TRUE(InPass(*client.world, *r.part(onClient), r.pass)) << r.what << " on the client";
  }
}

}  // namespace
}  // namespace tdw
