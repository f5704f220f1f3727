/*
 * Checks who may act for a networked object and when a connection starts to count. Each test
 * changes ownership or acceptance on the server, steps the rig so the messages cross, then looks
 * at the clients' own copies. Commands go the other way: they are called on a client's copy and
 * judged by the name the server's ship ends up with.
 */
#include <gtest/gtest.h>

#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

TEST(Ownership, AuthorityMovesBetweenConnections) {
  NetRig rig;
  rig.StartAll();
  engine::GameObject* boat = rig.S().SpawnPrefab("TestShip");
  auto* id = boat->GetComponent<NetworkIdentity>();
  auto* ship = boat->GetComponent<TestShip>();
  rig.Step(2);
  NetworkConnection* a = rig.ServerShipOf(rig.A())->connectionToClient();
  NetworkConnection* b = rig.ServerShipOf(rig.B())->connectionToClient();
  ASSERT_TRUE(rig.S().AssignClientAuthority(*id, *a));
  EXPECT_FALSE(rig.S().AssignClientAuthority(*id, *b));  // one owner at a time
  rig.Step(2);
  EXPECT_TRUE(rig.A().FindSpawned(id->netId())->isOwned());
  // Authority alone does not make the boat A's player; that is still the ship A joined with.
  EXPECT_FALSE(rig.A().FindSpawned(id->netId())->isLocalPlayer());
  NetRig::On(rig.A(), id->netId())->CmdSetName("Oruc");
  rig.Step(3);
  EXPECT_EQ(ship->playerName.Value(), "Oruc");

  // The owner has to be cleared first: assigning B while A held the boat was refused above.
  rig.S().RemoveClientAuthority(*id);
  ASSERT_TRUE(rig.S().AssignClientAuthority(*id, *b));
  rig.Step(2);
  EXPECT_FALSE(rig.A().FindSpawned(id->netId())->isOwned());
  EXPECT_TRUE(rig.B().FindSpawned(id->netId())->isOwned());
  NetRig::On(rig.A(), id->netId())->CmdSetName("Late");
  rig.Step(3);
  EXPECT_EQ(ship->playerName.Value(), "Oruc");  // A no longer owns it
}

TEST(Ownership, ReplacingThePlayerObjectMovesIsLocalPlayer) {
  NetRig rig;
  rig.StartAll();
  NetworkConnection* a = rig.ServerShipOf(rig.A())->connectionToClient();
  // Taken before the swap, since localPlayer() later returns the new object.
  uint32_t oldId = rig.A().localPlayer()->netId();
  engine::GameObject* fresh = rig.server.Instantiate("TestShip");
  fresh->GetComponent<NetworkIdentity>()->SetPrefabId("TestShip");
  ASSERT_TRUE(rig.S().ReplacePlayerForConnection(*a, fresh));
  rig.Step(3);
  ASSERT_NE(rig.A().localPlayer(), nullptr);
  EXPECT_NE(rig.A().localPlayer()->netId(), oldId);
  // The old ship stays spawned on A, only unowned; the lookup is dereferenced unchecked.
  EXPECT_FALSE(rig.A().FindSpawned(oldId)->isOwned());
  EXPECT_EQ(a->identity(), fresh->GetComponent<NetworkIdentity>());
}

namespace {
// Accepts a connection only after a delay, as a credential check would.
class SlowGate : public NetworkAuthenticator {
 public:
  // Borrowed pointers: Open() must run while these connections still exist.
  std::vector<NetworkConnection*> waiting;
  void OnServerAuthenticate(NetworkConnection& c) override { waiting.push_back(&c); }
  void Open() {
    for (auto* c : waiting) ServerAccept(*c);
    waiting.clear();
  }
};
}  // namespace

TEST(Ownership, AnAuthenticatorDecidesWhenAConnectionCounts) {
  NetRig rig;
  auto gate = std::make_shared<SlowGate>();
  // StartAll is not used here, so both authenticators are in place before either side starts.
  rig.sm->authenticator = gate;
  rig.sm->StartServer();
  // The client waits for the server's word before it asks for anything.
  class Patient : public NetworkAuthenticator {
    void OnClientAuthenticate() override {}
  };
  auto patient = std::make_shared<Patient>();
  rig.am->authenticator = patient;
  rig.am->StartClient();
  rig.Step(4);
  ASSERT_EQ(gate->waiting.size(), 1u);
  EXPECT_EQ(rig.sm->events, (std::vector<std::string>{"startServer"}));
  // Accepting raises the connect event at once, with no step between.
  gate->Open();
  EXPECT_EQ(rig.sm->events.back(), "serverConnect 1");
  rig.A().AcceptAuthentication();
  rig.Step(4);
  EXPECT_NE(rig.A().localPlayer(), nullptr);
}
