/*
 * Checks how networked objects get their identity and keep it in step between a server and two
 * clients, A and B. The compile-time part fixes which members outside code may touch. The tests
 * then start the rig, change something on the server, step the worlds so that messages can travel,
 * and look the object up on the clients by its net id, since each world holds an object of its own
 * for the same id.
 */
#include <gtest/gtest.h>

#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

// The layer's bookkeeping can be read from outside it but written only by the server and
// the client: these fail to compile the day a field or a mutator becomes public again.
namespace {
// These are templates because an inaccessible member then makes the concept false, where the same
// expression in plain code would not compile. A member that does not exist gives false as well, so
// a rename in the class has to be repeated here for the negative assertions to keep their meaning.
template <class T> concept WritesNetId = requires(T& i) { i.netId_ = 1u; };
template <class T> concept WritesOwner = requires(T& i) { i.owner_.reset(); };
template <class T> concept WritesObservers = requires(T& i) { i.observers_.clear(); };
template <class T> concept WritesDirtyQueue = requires(T& i) { i.dirtyQueued_ = true; };
// The counterpart of the write checks: the accessors must stay public and callable on a const
// object.
template <class T> concept ReadsIdentity = requires(const T& i) {
  i.netId();
  i.connectionToClient();
  i.observers();
};
static_assert(!WritesNetId<NetworkIdentity> && !WritesOwner<NetworkIdentity> &&
              !WritesObservers<NetworkIdentity> && !WritesDirtyQueue<NetworkIdentity>);
static_assert(ReadsIdentity<NetworkIdentity>);

template <class T> concept WritesConnectionState = requires(T& c) { c.ready_ = true; };
template <class T> concept SetsConnectionIdentity = requires(T& c) { c.SetIdentity(nullptr); };
template <class T> concept ReadsConnectionState = requires(const T& c) {
  c.isReady();
  c.isAuthenticated();
  c.identity();
};
static_assert(!WritesConnectionState<NetworkConnection> && !SetsConnectionIdentity<NetworkConnection>);
static_assert(ReadsConnectionState<NetworkConnection>);

template <class T> concept WritesSyncBookkeeping = requires(T& b) { b.lastSyncTime_ = 0.0; };
template <class T> concept MarksDirty = requires(T& b) { b.SetSyncDirty(uint8_t{0}); };
static_assert(!WritesSyncBookkeeping<TestShip> && !MarksDirty<TestShip>);
}  // namespace

TEST(NetworkIdentity, EachConnectionGetsItsOwnPlayerSeenByBothClients) {
  NetRig rig;
  rig.StartAll();
  ASSERT_TRUE(rig.A().isConnected());
  ASSERT_TRUE(rig.B().isConnected());
  NetworkIdentity* pa = rig.A().localPlayer();
  NetworkIdentity* pb = rig.B().localPlayer();
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  EXPECT_NE(pa->netId(), pb->netId());
  EXPECT_EQ(rig.S().spawned().size(), 2u);

  // Ownership flags on the owner, on the other client and on the server.
  EXPECT_TRUE(pa->isLocalPlayer());
  EXPECT_TRUE(pa->isOwned());
  EXPECT_TRUE(pa->isClient());
  EXPECT_FALSE(pa->isServer());
  // The same net id finds B's copy of A's player, on which both ownership flags must be off.
  NetworkIdentity* aOnB = rig.B().FindSpawned(pa->netId());
  ASSERT_NE(aOnB, nullptr);
  EXPECT_FALSE(aOnB->isLocalPlayer());
  EXPECT_FALSE(aOnB->isOwned());
  NetworkIdentity* aOnServer = rig.S().FindSpawned(pa->netId());
  ASSERT_NE(aOnServer, nullptr);
  EXPECT_TRUE(aOnServer->isServer());
  EXPECT_TRUE(aOnServer->isServerOnly());
  ASSERT_NE(aOnServer->connectionToClient(), nullptr);
  // The link runs both ways: the object names its connection, and that connection names the object
  // as its player.
  EXPECT_EQ(aOnServer->connectionToClient()->identity(), aOnServer);
  // Both clients observe the ship, its owner included.
  EXPECT_EQ(aOnServer->observers().size(), 2u);
  EXPECT_EQ(pa->prefabId(), "TestShip");

  auto* shipA = pa->Owner()->GetComponent<TestShip>();
  EXPECT_EQ(shipA->journal, (std::vector<std::string>{"startClient", "startLocalPlayer"}));
}

TEST(NetworkIdentity, SpawnCarriesInitialStateAndDestroyReachesObservers) {
  NetRig rig;
  rig.StartAll();
  engine::GameObject* g = nullptr;
  {
    engine::World::Scope s(rig.server);
    g = rig.server.Instantiate("TestShip");
    auto* ship = g->GetComponent<TestShip>();
    ship->mapNumber = 7;  // before the spawn: part of the initial state, not a change
    ship->cargo.Add(3);
    g->transform().SetPosition({4, 5, 0});
    // The object was instantiated directly and not through SpawnPrefab, so the test sets the
    // prefab id itself before Spawn.
    g->GetComponent<NetworkIdentity>()->SetPrefabId("TestShip");
    ASSERT_TRUE(rig.S().Spawn(g));
  }
  // Read after Spawn and kept in a local, because the lookups at the end happen once g has been
  // destroyed.
  uint32_t id = g->GetComponent<NetworkIdentity>()->netId();
  rig.Step(2);
  TestShip* onA = NetRig::On(rig.A(), id);
  ASSERT_NE(onA, nullptr);
  EXPECT_EQ(onA->mapNumber.Value(), 7);
  EXPECT_EQ(onA->cargo.size(), 1u);
  EXPECT_FLOAT_EQ(onA->transform().position().x, 4);
  EXPECT_FALSE(onA->isOwned());
  // The hook saw the initial value once; the list took its contents without callbacks.
  EXPECT_EQ(onA->journal, (std::vector<std::string>{"map 7/0", "startClient"}));

  rig.S().Destroy(g);
  rig.Step(2);
  EXPECT_EQ(rig.A().FindSpawned(id), nullptr);
  EXPECT_EQ(rig.B().FindSpawned(id), nullptr);
  EXPECT_EQ(rig.S().FindSpawned(id), nullptr);
}

TEST(NetworkIdentity, DestroyingASpawnedObjectDirectlyStillUnspawnsIt) {
  NetRig rig;
  rig.StartAll();
  engine::GameObject* g = rig.S().SpawnPrefab("TestShip");
  ASSERT_NE(g, nullptr);
  uint32_t id = g->GetComponent<NetworkIdentity>()->netId();
  rig.Step(2);
  ASSERT_NE(rig.A().FindSpawned(id), nullptr);
  // Goes through the engine world instead of the network server, which must still drop its own
  // entry and tell the clients.
  rig.server.Destroy(g);
  rig.Step(2);
  EXPECT_EQ(rig.S().FindSpawned(id), nullptr);
  EXPECT_EQ(rig.A().FindSpawned(id), nullptr);
}

TEST(NetworkIdentity, SceneObjectsAreMatchedByPathAndWaitForTheServer) {
  NetRig rig;
  for (engine::World* w : {&rig.server, &rig.a, &rig.b}) {
    // Each world registers the same hierarchy, Chat under Managers, so the server's object and a
    // client's have the same path.
    w->RegisterScene("Sea", [](engine::World& world) {
      auto* root = world.CreateObject("Managers");
      auto* chat = world.CreateObject("Chat", root);
      chat->AddComponent<NetworkIdentity>();
      chat->AddComponent<TestShip>();
    });
  }
  rig.sm->onlineScene = rig.am->onlineScene = rig.bm->onlineScene = "Sea";
  rig.a.LoadSceneImmediate("Sea");  // a client that has the scene already
  rig.sm->StartServer();
  {
    auto* chat = rig.server.Find("Chat")->GetComponent<TestShip>();
    // Set after the server has started and before a client connects, so the clients can learn the
    // name only from the server. Chat is looked up without a step in between, so the scene has to
    // be loaded by the time StartServer returns.
    chat->playerName = "harbour";
  }
  rig.am->StartClient();
  rig.bm->StartClient();
  rig.Step(8);
  for (NetworkClient* c : {&rig.A(), &rig.B()}) {
    engine::GameObject* chat = c->world()->Find("Chat");
    ASSERT_NE(chat, nullptr) << c->world()->name();
    auto* id = chat->GetComponent<NetworkIdentity>();
    // A nonzero id shows that the client's scene object was matched with the server's. A had
    // loaded the scene beforehand and B had not, and both must end up the same.
    EXPECT_NE(id->netId(), 0u);
    EXPECT_EQ(chat->GetComponent<TestShip>()->playerName.Value(), "harbour");
    EXPECT_NE(c->localPlayer(), nullptr);
  }
}

TEST(NetworkIdentity, ClientTableVersionMovesWithSpawnsAndDestroysOnly) {
  NetRig rig;
  rig.StartAll();
  // The baseline is taken after start-up, when the player spawns have already moved the version.
  const uint64_t start = rig.A().spawnedVersion();
  rig.Step(5);
  EXPECT_EQ(rig.A().spawnedVersion(), start) << "state updates leave the table alone";
  engine::GameObject* g = nullptr;
  {
    engine::World::Scope s(rig.server);
    g = rig.S().SpawnPrefab("TestShip");
  }
  rig.Step(2);
  const uint64_t afterSpawn = rig.A().spawnedVersion();
  // Only growth is required, so the test does not depend on how far one spawn moves the version.
  EXPECT_GT(afterSpawn, start);
  {
    engine::World::Scope s(rig.server);
    rig.S().Destroy(g);
  }
  rig.Step(2);
  EXPECT_GT(rig.A().spawnedVersion(), afterSpawn);
  const uint64_t beforeDisconnect = rig.A().spawnedVersion();
  {
    engine::World::Scope s(rig.a);
    // No step follows, so the version has to move within the Disconnect call itself.
    rig.A().Disconnect();
  }
  EXPECT_GT(rig.A().spawnedVersion(), beforeDisconnect);
}
