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

TEST(InterestManagement, NewcomersOfOneRebuildEachGetTheStateTheirRoleShows) {
  // Both connections start seeing an object in the rebuild of its spawn: each gets its
  // current full state, and the owner-only part goes to the owner alone, whichever
  // connection comes first and with no owner at all.
  for (int ownerIndex = -1; ownerIndex < 2; ++ownerIndex) {
    SCOPED_TRACE(testing::Message() << "owner " << ownerIndex);
    NetRig rig;
    for (engine::World* w : {&rig.server, &rig.a, &rig.b})
      w->RegisterPrefab("TwoPartShip", [](engine::World& world) {
        auto* g = world.CreateObject("TwoPartShip");
        g->AddComponent<NetworkIdentity>();
        g->AddComponent<TestShip>();
        g->AddComponent<TestShip>()->syncMode = SyncMode::Owner;
        return g;
      });
    rig.server.CreateObject("Interest")->AddComponent<SameMap>();
    rig.StartAll();
    NetworkClient* owner = ownerIndex < 0 ? nullptr : ownerIndex == 0 ? &rig.A() : &rig.B();
    NetworkConnection* ownerConn = owner ? rig.ServerShipOf(*owner)->netIdentity()->connectionToClient() : nullptr;
    engine::GameObject* g = rig.server.Instantiate("TwoPartShip");
    ASSERT_NE(g, nullptr);
    g->GetComponent<NetworkIdentity>()->SetPrefabId("TwoPartShip");
    auto parts = g->GetComponents<TestShip>();
    ASSERT_EQ(parts.size(), 2u);
    parts[0]->playerName = "Yavuz";
    parts[0]->cargo.Add(4);
    parts[1]->playerName = "only the owner";
    ASSERT_TRUE(rig.S().Spawn(g, ownerConn));
    ASSERT_EQ(g->GetComponent<NetworkIdentity>()->observers().size(), 2u);
    rig.Step(2);
    const uint32_t netId = g->GetComponent<NetworkIdentity>()->netId();
    for (NetworkClient* c : {&rig.A(), &rig.B()}) {
      NetworkIdentity* copy = c->FindSpawned(netId);
      ASSERT_NE(copy, nullptr);
      auto seen = copy->Owner()->GetComponents<TestShip>();
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_EQ(seen[0]->playerName.Value(), "Yavuz");
      EXPECT_EQ(seen[0]->cargo.size(), 1u);
      EXPECT_EQ(seen[1]->playerName.Value(), c == owner ? "only the owner" : "Player");
    }
  }
}

TEST(InterestManagement, ANewcomerGetsTheObjectsStateAsItIsNowNotAsItWasLastShown) {
  // The full state for observers is kept between newcomers; any change since, whether
  // already sent to the others or still waiting for the send tick, must show.
  NetRig rig;
  rig.server.CreateObject("Interest")->AddComponent<SameMap>();
  rig.StartAll();
  TestShip* shipB = rig.ServerShipOf(rig.B());
  ASSERT_NE(shipB, nullptr);
  shipB->mapNumber = 2;
  rig.S().RebuildObservers(*shipB->netIdentity());
  engine::GameObject* g = rig.S().SpawnPrefab("TestShip");
  ASSERT_NE(g, nullptr);
  auto* x = g->GetComponent<TestShip>();
  rig.Step(2);
  ASSERT_NE(NetRig::On(rig.A(), x->netId()), nullptr);
  ASSERT_EQ(rig.B().FindSpawned(x->netId()), nullptr);
  struct Case {
    const char* name;
    bool sentToOthersFirst;
  };
  for (const Case& c : {Case{"Barbaros", false}, Case{"Turgut", true}, Case{"Turgut", false}}) {
    SCOPED_TRACE(c.name);
    x->playerName = c.name;
    if (c.sentToOthersFirst) rig.Step(2);
    shipB->mapNumber = 0;
    rig.S().RebuildObservers(*x->netIdentity());
    rig.Step(2);
    TestShip* onB = NetRig::On(rig.B(), x->netId());
    ASSERT_NE(onB, nullptr);
    EXPECT_EQ(onB->playerName.Value(), c.name);
    EXPECT_EQ(NetRig::On(rig.A(), x->netId())->playerName.Value(), c.name);
    shipB->mapNumber = 2;
    rig.S().RebuildObservers(*x->netIdentity());
    rig.Step(2);
    EXPECT_EQ(rig.B().FindSpawned(x->netId()), nullptr);
  }
}
