// What the frame's passes walk on a dedicated server's player objects: the client's input,
// pictures and smoothing leave them (what only draws is not built there at all), the server's
// own work stays; a client keeps them all.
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

// What the dedicated server does with a part of its player objects.
enum class OnServer { Walked, Idle, Absent };

struct Row {
  const char* what;
  const engine::Component* (*part)(const engine::GameObject*);
  Pass pass;
  OnServer onServer;
};

// The part, or null when the object has none.
template <typename T>
const engine::Component* PartOf(const engine::GameObject* g) {
  return g ? g->GetComponent<T>() : nullptr;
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
      {"ShipMovementInput", &PartOf<ShipMovementInput>, Pass::Update, OnServer::Idle},
      {"ClickToMoveHandler", &PartOf<ClickToMoveHandler>, Pass::Update, OnServer::Idle},
      {"PlayerHotkeyInput", &PartOf<PlayerHotkeyInput>, Pass::Update, OnServer::Idle},
      {"PlayerStatsTestInput", &PartOf<PlayerStatsTestInput>, Pass::Update, OnServer::Idle},
      {"PlayerTargeting", &PartOf<PlayerTargeting>, Pass::Update, OnServer::Idle},
      {"PlayerBoardingOnline", &PartOf<PlayerBoardingOnline>, Pass::Update, OnServer::Idle},
      {"PlayerPremiumOnline", &PartOf<PlayerPremiumOnline>, Pass::Update, OnServer::Idle},
      {"PlayerAfkLogoutWatcher", &PartOf<PlayerAfkLogoutWatcher>, Pass::Update, OnServer::Idle},
      {"PlayerFreezeEffectOnline", &PartOf<PlayerFreezeEffectOnline>, Pass::Update, OnServer::Idle},
      {"ShipDistanceFade", &PartOf<ShipDistanceFade>, Pass::Update, OnServer::Absent},
      // The smoothing of remote ships and the owner's prediction.
      {"ShipRemoteFollower", &PartOf<ShipRemoteFollower>, Pass::LateUpdate, OnServer::Idle},
      {"ShipLocalPrediction", &PartOf<ShipLocalPrediction>, Pass::LateUpdate, OnServer::Idle},
      // The server's own work every frame.
      {"PlayerCombatOnline", &PartOf<PlayerCombatOnline>, Pass::Update, OnServer::Walked},
      {"PlayerQuestOnline", &PartOf<PlayerQuestOnline>, Pass::Update, OnServer::Walked},
      {"PlayerItemInventoryOnline", &PartOf<PlayerItemInventoryOnline>, Pass::Update, OnServer::Walked},
      {"PlayerWalletOnline", &PartOf<PlayerWalletOnline>, Pass::LateUpdate, OnServer::Walked},
  };
  for (const Row& r : rows) {
    const engine::Component* server = r.part(onServer);
    const engine::Component* local = r.part(onClient);
    if (r.onServer == OnServer::Absent) EXPECT_EQ(server, nullptr) << r.what << " on the server";
    else if (!server) ADD_FAILURE() << r.what << " is missing on the server";
    else EXPECT_EQ(InPass(w.world(), *server, r.pass), r.onServer == OnServer::Walked) << r.what << " on the server";
    if (!local) ADD_FAILURE() << r.what << " is missing on the client";
    else EXPECT_TRUE(InPass(*client.world, *local, r.pass)) << r.what << " on the client";
  }
}

}  // namespace
}  // namespace tdw
