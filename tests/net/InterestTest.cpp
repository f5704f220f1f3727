#include <gtest/gtest.h>

#include "net/InterestManagement.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {
// Sees the objects on the same map number as the connection's player.
class SameMap : public InterestManagement {
 public:
  static int32_t MapOf(NetworkIdentity* id) {
    auto* ship = id ? id->Owner()->GetComponent<TestShip>() : nullptr;
    return ship ? ship->mapNumber.Value() : -1;
  }
  bool OnCheckObserver(NetworkIdentity& identity, NetworkConnection& conn) override {
    return conn.identity() && MapOf(conn.identity()) == MapOf(&identity);
  }
  void OnRebuildObservers(NetworkIdentity& identity, std::vector<NetworkConnection*>& out) override {
    for (auto& [id, c] : server()->connections())
      if (OnCheckObserver(identity, *c)) out.push_back(c.get());
  }
};
}  // namespace

TEST(InterestManagement, ObserversFollowThePolicyOnDemandAndOnATimer) {
  NetRig rig;
  auto* policy = rig.server.CreateObject("Interest")->AddComponent<SameMap>();
  ASSERT_EQ(rig.S().interestManagement(), policy);
  rig.StartAll();
  TestShip* shipA = rig.ServerShipOf(rig.A());
  TestShip* shipB = rig.ServerShipOf(rig.B());
  ASSERT_NE(shipA, nullptr);
  ASSERT_NE(shipB, nullptr);
  // Both start on map 0 and see each other.
  EXPECT_NE(rig.A().FindSpawned(shipB->netId()), nullptr);
  EXPECT_NE(rig.B().FindSpawned(shipA->netId()), nullptr);

  shipB->mapNumber = 2;
  rig.S().RebuildObservers(*shipB->netIdentity());
  rig.S().RebuildObservers(*shipA->netIdentity());
  rig.Step(2);
  EXPECT_EQ(rig.A().FindSpawned(shipB->netId()), nullptr);
  EXPECT_EQ(rig.B().FindSpawned(shipA->netId()), nullptr);
  // A connection always keeps its own player.
  EXPECT_NE(rig.B().localPlayer(), nullptr);
  EXPECT_EQ(shipA->netIdentity()->observers().size(), 1u);

  // Calls and changes of an object reach only its observers.
  shipA->RpcSplash(engine::Vec3{}, 1.0f);
  shipA->playerName = "Piri";
  rig.Step(2);
  EXPECT_EQ(NetRig::On(rig.A(), shipA->netId())->playerName.Value(), "Piri");

  // Back on the same map; the timer finds it without being asked.
  policy->rebuildInterval = 0.2f;
  shipB->mapNumber = 0;
  rig.Step(20);
  TestShip* aOnB = NetRig::On(rig.B(), shipA->netId());
  ASSERT_NE(aOnB, nullptr);
  EXPECT_EQ(aOnB->playerName.Value(), "Piri");  // shown again with its current state
  EXPECT_NE(rig.A().FindSpawned(shipB->netId()), nullptr);
}

TEST(InterestManagement, WithoutAPolicyEveryoneSeesEverything) {
  NetRig rig;
  rig.StartAll();
  engine::GameObject* g = rig.S().SpawnPrefab("TestShip");
  rig.Step(2);
  auto* id = g->GetComponent<NetworkIdentity>();
  EXPECT_EQ(id->observers().size(), 2u);
  EXPECT_NE(rig.A().FindSpawned(id->netId()), nullptr);
  EXPECT_NE(rig.B().FindSpawned(id->netId()), nullptr);
}
