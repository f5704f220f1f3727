// The server's index of spawned player objects by account id.
#include <gtest/gtest.h>

#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "support/PlayerWorld.h"

using namespace tdw;
using test::PlayerWorld;

TEST(OnlineAccountRegistry, TheFirstSpawnedObjectOfAnAccountFollowsSpawnsAccountChangesAndDespawns) {
  PlayerWorld w;
  auto find = [](int account) { return OnlineAccountRegistry::ServerFindSpawnedPlayer(account); };
  auto* a = w.NewShip();
  auto* b = w.NewShip();
  auto* early = w.NewShip();
  // An account id set before the spawn counts from the spawn on.
  test::Part<PlayerShipProfileOnline>(early)->accountId = 7;
  EXPECT_EQ(find(7), nullptr) << "not spawned yet";
  w.Spawn(a, 5);
  w.Spawn(b, 5);
  w.Spawn(early);
  EXPECT_EQ(find(5), a) << "the first spawned of two objects of one account";
  EXPECT_EQ(find(7), early);
  test::Part<PlayerShipProfileOnline>(a)->accountId = 6;
  EXPECT_EQ(find(5), b);
  EXPECT_EQ(find(6), a);
  w.server().Destroy(b);
  w.Step();
  EXPECT_EQ(find(5), nullptr);
  w.server().UnSpawn(a);
  EXPECT_EQ(find(6), nullptr) << "an object taken off the network leaves the index";
  EXPECT_EQ(find(0), nullptr);
}
