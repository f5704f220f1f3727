#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "net/DemoServerConnection.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

// The server finds its connections and spawned objects by id in tables kept beside its
// ordered maps: every id the maps hold is found, to the same object, and none after it goes.
TEST(NetworkServerLookup, ConnectionsAndObjectsAreFoundByIdUntilTheyGo) {
  NetRig rig;
  rig.StartAll();
  engine::World::Scope scope(rig.server);
  NetworkServer& s = rig.S();
  // Detached connections have negative ids; the lowest one has no key of its own in the table.
  std::vector<std::shared_ptr<DemoServerConnection>> detached;
  for (int id : {-1, -2, INT_MIN}) {
    detached.push_back(std::make_shared<DemoServerConnection>(id, 1, &s.limits));
    ASSERT_TRUE(s.AddDetachedConnection(detached.back())) << id;
  }
  auto checkAll = [&] {
    for (const auto& [id, conn] : s.connections()) EXPECT_EQ(s.FindConnection(id), conn.get()) << id;
    for (const auto& [id, identity] : s.spawned()) EXPECT_EQ(s.FindSpawned(id), identity) << id;
  };
  checkAll();
  EXPECT_EQ(s.FindConnection(-3), nullptr);
  EXPECT_EQ(s.FindConnection(3), nullptr);
  EXPECT_EQ(s.FindConnection(0), nullptr);  // no host client here
  ASSERT_EQ(s.spawned().size(), 2u);

  for (auto& conn : {detached[0], detached[2]}) {
    const int id = conn->connectionId();
    s.Disconnect(*conn);
    EXPECT_EQ(s.FindConnection(id), nullptr) << id;
  }
  EXPECT_EQ(s.FindConnection(-2), detached[1].get());
  // A's ship goes with its connection, B's stays.
  NetworkConnection* a = s.FindConnection(1);
  ASSERT_NE(a, nullptr);
  const uint32_t shipA = a->identity() ? a->identity()->netId() : 0;
  ASSERT_NE(shipA, 0u);
  s.Disconnect(*a);
  EXPECT_EQ(s.FindConnection(1), nullptr);
  EXPECT_EQ(s.FindSpawned(shipA), nullptr);
  EXPECT_EQ(s.spawned().size(), 1u);
  checkAll();
}
