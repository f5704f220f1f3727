// What an object or a connection keeps between frames: a behaviour's list of fields and calls
// held once for its class, a connection's batch room after its traffic falls, a synchronised
// list's change log after a burst. Each still carries everything, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace tdw::net::test {
struct NoteMsg {
  std::string text;
};
TDW_NET_MESSAGE(NoteMsg, text);

// A behaviour that may take a field after it was first used (its table then differs from
// its class's).
class HoldShip : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(HoldShip);

 public:
  HoldShip() { syncInterval = 0; }
  SyncVar<int32_t> hull{this, 0};
  std::unique_ptr<SyncVar<int32_t>> hold;
  void AddHold() { hold = std::make_unique<SyncVar<int32_t>>(this, 0); }
  TDW_CLIENT_RPC(RpcHail)(int32_t v) { hails.push_back(v); }
  std::vector<int32_t> hails;
};
}  // namespace tdw::net::test

namespace {

void RegisterHoldShips(engine::World& w) {
  auto make = [](engine::World& world, bool withHold) {
    auto* g = world.CreateObject(withHold ? "Held" : "Plain");
    g->AddComponent<NetworkIdentity>();
    auto* ship = g->AddComponent<HoldShip>();
    (void)ship->RemoteCount();  // first use: the class's table is this one's
    if (withHold) ship->AddHold();
    return g;
  };
  w.RegisterPrefab("Held", [make](engine::World& world) { return make(world, true); });
  w.RegisterPrefab("Plain", [make](engine::World& world) { return make(world, false); });
}

HoldShip* OnClient(NetworkClient& c, uint32_t netId) {
  NetworkIdentity* id = c.FindSpawned(netId);
  return id ? id->Owner()->GetComponent<HoldShip>() : nullptr;
}

TEST(BehaviourSlots, InstancesOfAClassShareTheirCallsAndOneThatGrewLaterKeepsItsOwnList) {
  NetRig rig;
  for (engine::World* w : {&rig.server, &rig.a, &rig.b}) RegisterHoldShips(*w);
  rig.StartAll();
  TestShip* shipA = rig.ServerShipOf(rig.A());
  TestShip* shipB = rig.ServerShipOf(rig.B());
  ASSERT_TRUE(shipA && shipB);
  EXPECT_TRUE(shipA->usesClassSlots() && shipB->usesClassSlots());
  ASSERT_EQ(shipA->RemoteCount(), shipB->RemoteCount());
  for (size_t i = 0; i < shipA->RemoteCount(); ++i) EXPECT_EQ(&shipA->RemoteAt(i), &shipB->RemoteAt(i));
  TestShip* onA = NetRig::On(rig.A(), shipB->netId());
  ASSERT_NE(onA, nullptr);
  EXPECT_TRUE(onA->usesClassSlots());
  EXPECT_EQ(&onA->RemoteAt(0), &shipA->RemoteAt(0)) << "a client's copy lists the same calls";

  engine::World::Scope scope(rig.server);
  auto* held = rig.S().SpawnPrefab("Held")->GetComponent<HoldShip>();
  auto* plain = rig.S().SpawnPrefab("Plain")->GetComponent<HoldShip>();
  EXPECT_FALSE(held->usesClassSlots());
  EXPECT_TRUE(plain->usesClassSlots());
  held->hull = 3;
  *held->hold = 7;
  plain->hull = 5;
  held->RpcHail(11);
  plain->RpcHail(12);
  HoldShip *heldOnA = nullptr, *plainOnB = nullptr;
  for (int i = 0; i < 120; ++i) {
    rig.Step(1);
    heldOnA = OnClient(rig.A(), held->netId());
    plainOnB = OnClient(rig.B(), plain->netId());
    if (heldOnA && plainOnB && heldOnA->hold && heldOnA->hold->Value() == 7 && plainOnB->hull.Value() == 5 &&
        !heldOnA->hails.empty() && !plainOnB->hails.empty())
      break;
  }
  ASSERT_TRUE(heldOnA && plainOnB);
  EXPECT_EQ(heldOnA->hull.Value(), 3);
  ASSERT_TRUE(heldOnA->hold);
  EXPECT_EQ(heldOnA->hold->Value(), 7);
  EXPECT_EQ(plainOnB->hull.Value(), 5);
  EXPECT_EQ(heldOnA->hails, std::vector<int32_t>{11});
  EXPECT_EQ(plainOnB->hails, std::vector<int32_t>{12});
}

// A frame of a few kilobytes (a map's spawns) grows the batch below the burst's cap; once
// the frames are small the room follows them, a steady size keeps its room, and a connection
// that falls silent holds a few hundred bytes.
TEST(ConnectionRoom, ABatchKeepsRoomForItsRecentFramesNotItsLargest) {
  NetRig rig;
  rig.StartAll();
  std::vector<std::string> got;
  rig.A().RegisterHandler<NoteMsg>([&](const NoteMsg& m) { got.push_back(m.text); });
  NetworkConnection& toA = *rig.ServerShipOf(rig.A())->connectionToClient();
  size_t sent = 0;
  auto send = [&](size_t bytes) {
    toA.Send(NoteMsg{std::to_string(sent++) + ":" + std::string(bytes, 'x')});
    rig.Step(1);
  };
  send(3000);
  ASSERT_GE(toA.batchRoom(), size_t{3000});
  // Frames of about 100 bytes: the room comes down to a small multiple of them.
  int frames = 0;
  for (; frames < 60 * 20 && toA.batchRoom() > 1024; ++frames) send(100);
  EXPECT_LE(toA.batchRoom(), size_t{1024}) << "after " << frames << " small frames";
  for (int i = 0; i < 120; ++i) send(100);
  const size_t steady = toA.batchRoom();
  for (int i = 0; i < 120; ++i) send(100);
  EXPECT_EQ(toA.batchRoom(), steady) << "frames of one size keep their room";
  for (int i = 0; i < 60 * 20 && toA.batchRoom() > 256; ++i) rig.Step(1);
  EXPECT_LE(toA.batchRoom(), size_t{256}) << "a silent connection";
  for (int i = 0; i < 60 && got.size() < sent; ++i) rig.Step(1);
  ASSERT_EQ(got.size(), sent);
  for (size_t i = 0; i < sent; ++i) EXPECT_EQ(got[i].substr(0, got[i].find(':')), std::to_string(i));
}

TEST(ChangeLogRoom, ASentBurstOfChangesGivesItsRoomBackAndLaterChangesStillArrive) {
  NetRig rig;
  rig.StartAll();
  TestShip* ship = rig.ServerShipOf(rig.A());
  ASSERT_NE(ship, nullptr);
  std::vector<int32_t> want;
  for (int32_t i = 0; i < 200; ++i) {
    ship->cargo.Add(i);
    ship->counters.Set("k" + std::to_string(i), i);
    want.push_back(i);
  }
  EXPECT_GE(ship->cargo.changeRoom(), size_t{200});
  TestShip* onB = nullptr;
  for (int i = 0; i < 120 && !(onB && onB->cargo.size() == 200 && onB->counters.size() == 200); ++i) {
    rig.Step(1);
    onB = NetRig::On(rig.B(), ship->netId());
  }
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(onB->cargo.items(), want);
  EXPECT_EQ(onB->counters.size(), 200u);
  EXPECT_LE(ship->cargo.changeRoom(), size_t{4});
  EXPECT_LE(ship->counters.changeRoom(), size_t{4});
  ship->cargo.Set(0, 99);
  ship->counters.Set("k0", 99);
  want[0] = 99;
  for (int i = 0; i < 120 && onB->cargo[0] != 99; ++i) rig.Step(1);
  EXPECT_EQ(onB->cargo.items(), want);
  ASSERT_NE(onB->counters.Find("k0"), nullptr);
  EXPECT_EQ(*onB->counters.Find("k0"), 99);
}

}  // namespace
