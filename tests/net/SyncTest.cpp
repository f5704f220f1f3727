#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "net/InterestManagement.h"
#include "net/NetworkDiagnostics.h"
#include "net/NetworkServer.h"
#include "NetRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::net::test;

namespace {
struct SyncRig : NetRig {
  TestShip* serverShip = nullptr;
  uint32_t id = 0;
  SyncRig() {
    StartAll();
    serverShip = ServerShipOf(A());
    id = serverShip->netId();
  }
  TestShip* OnA() { return On(A(), id); }
  TestShip* OnB() { return On(B(), id); }
  void Clear() {
    OnA()->journal.clear();
    OnB()->journal.clear();
  }
};
}  // namespace

TEST(SyncVar, HooksRunOnClientsInDeclarationOrder) {
  SyncRig rig;
  rig.serverShip->mapNumber = 3;
  rig.serverShip->mapLayer = 2;
  rig.Step(2);
  rig.Clear();
  // Both fields change in one update: the number's hook already sees the new number
  // with the old layer.
  rig.serverShip->mapLayer = 1;
  rig.serverShip->mapNumber = 5;
  rig.Step(2);
  EXPECT_EQ(rig.OnA()->journal, (std::vector<std::string>{"map 5/2", "map 5/1"}));
  EXPECT_EQ(rig.OnB()->journal, rig.OnA()->journal);
  EXPECT_TRUE(rig.serverShip->journal.empty());  // a dedicated server runs no hooks
}

TEST(SyncVar, AHookSetLaterReplacesTheMemberHookAndAWatchSeesEveryWrite) {
  SyncRig rig;
  std::vector<std::string> watched, hooked;
  // A watch on the server's field sees its writes; cleared, it sees no more.
  rig.serverShip->playerName.Watch([&](const std::string& o, const std::string& n) { watched.push_back(o + "->" + n); });
  rig.serverShip->playerName = "Ann";
  rig.Step(2);
  rig.serverShip->playerName.Watch({});
  rig.serverShip->playerName = "Bo";
  rig.Step(2);
  EXPECT_EQ(watched, (std::vector<std::string>{"Player->Ann"}));
  EXPECT_TRUE(rig.serverShip->journal.empty());
  rig.Clear();
  // On client A a hook given later takes the member hook's place; B keeps its member hook.
  rig.OnA()->playerName.SetHook([&](const std::string& o, const std::string& n) { hooked.push_back(o + "->" + n); });
  rig.serverShip->playerName = "Cy";
  rig.Step(2);
  EXPECT_EQ(hooked, (std::vector<std::string>{"Bo->Cy"}));
  EXPECT_TRUE(rig.OnA()->journal.empty());
  EXPECT_EQ(rig.OnB()->journal, (std::vector<std::string>{"name Bo->Cy"}));
  // A cleared hook runs nothing, and the value still arrives.
  rig.OnA()->playerName.SetHook({});
  rig.serverShip->playerName = "Di";
  rig.Step(2);
  EXPECT_EQ(hooked.size(), 1u);
  EXPECT_TRUE(rig.OnA()->journal.empty());
  EXPECT_EQ(rig.OnA()->playerName.Value(), "Di");
  EXPECT_EQ(rig.OnB()->journal, (std::vector<std::string>{"name Bo->Cy", "name Cy->Di"}));
}

TEST(SyncVar, OnlyChangesTravelAndWritingTheSameValueSendsNothing) {
  SyncRig rig;
  rig.serverShip->playerName = "Kaptan";
  rig.Step(2);
  EXPECT_EQ(rig.OnA()->playerName.Value(), "Kaptan");
  rig.Clear();
  rig.serverShip->playerName = "Kaptan";
  rig.serverShip->mapNumber = 9;
  rig.Step(2);
  EXPECT_EQ(rig.OnA()->journal, (std::vector<std::string>{"map 9/0"}));
  EXPECT_EQ(rig.OnA()->playerName.Value(), "Kaptan");
}

TEST(SyncVar, ASendIntervalHoldsChangesBack) {
  SyncRig rig;
  rig.serverShip->syncInterval = 0.5f;
  rig.serverShip->mapNumber = 1;
  rig.Step(2);
  ASSERT_EQ(rig.OnA()->mapNumber.Value(), 1);
  rig.serverShip->mapNumber = 2;
  rig.Step(6);  // 0.1 s: still within the interval
  EXPECT_EQ(rig.OnA()->mapNumber.Value(), 1);
  rig.Step(30);
  EXPECT_EQ(rig.OnA()->mapNumber.Value(), 2);
}

namespace {
// A component of fields alone, which may keep a pace of its own for its owner.
class TestHelm : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(TestHelm);

 public:
  TestHelm() {
    syncInterval = 0.5f;
    ownerSyncInterval = 0;
  }
  SyncVar<engine::Vec2> heading{this, engine::Vec2{0, -1}};
  SyncVar<int32_t> speed{this, 0};
};

TestHelm* HelmOn(NetworkClient& c, uint32_t netId, size_t which = 0) {
  NetworkIdentity* id = c.FindSpawned(netId);
  return id ? id->Owner()->GetComponents<TestHelm>().at(which) : nullptr;
}
}  // namespace

// The owner gets every change at its own pace while the others get the latest at theirs;
// components of one pace go together; an owner that comes later misses nothing; a component
// with a list keeps one pace for everyone.
TEST(SyncVar, TheOwnerMayKeepAPaceOfItsOwn) {
  NetRig rig;
  for (engine::World* w : {&rig.server, &rig.a, &rig.b})
    w->RegisterPrefab("TestHelm", [](engine::World& world) {
      auto* g = world.CreateObject("Helm");
      g->AddComponent<NetworkIdentity>();
      g->AddComponent<TestHelm>();
      g->AddComponent<TestShip>()->ownerSyncInterval = 0;  // lists: at syncInterval for all
      g->AddComponent<TestHelm>();                          // a second one, of the same pace
      return g;
    });
  rig.StartAll();
  NetworkConnection* toA = rig.ServerShipOf(rig.A())->connectionToClient();
  engine::GameObject* g = rig.S().SpawnPrefab("TestHelm", toA);
  ASSERT_NE(g, nullptr);
  auto* helm = g->GetComponent<TestHelm>();
  auto* ship = g->GetComponent<TestShip>();
  ship->syncInterval = 0.5f;
  const uint32_t id = helm->netId();
  rig.Step(40);
  ASSERT_NE(HelmOn(rig.A(), id), nullptr);
  ASSERT_NE(HelmOn(rig.B(), id), nullptr);

  // A first change goes to everyone at once; the interval counts from there.
  helm->speed = 100;
  ship->mapNumber = 100;
  rig.Step(2);
  ASSERT_EQ(HelmOn(rig.B(), id)->speed.Value(), 100);
  for (int i = 1; i <= 6; ++i) {
    helm->speed = i;
    ship->mapNumber = i;
    rig.Step(2);
    EXPECT_EQ(HelmOn(rig.A(), id)->speed.Value(), i) << "the owner sees each change";
  }
  EXPECT_EQ(HelmOn(rig.B(), id)->speed.Value(), 100) << "the others wait for their interval";
  EXPECT_EQ(NetRig::On(rig.A(), id)->mapNumber.Value(), 100) << "a component with a list keeps one pace";
  rig.Step(30);
  EXPECT_EQ(HelmOn(rig.B(), id)->speed.Value(), 6);
  EXPECT_EQ(NetRig::On(rig.A(), id)->mapNumber.Value(), 6);
  EXPECT_EQ(NetRig::On(rig.B(), id)->mapNumber.Value(), 6);

  // The second helm's first change in a while is due at once and takes the first's along.
  auto* helm2 = g->GetComponents<TestHelm>().at(1);
  helm->speed = 8;
  rig.Step(6);
  ASSERT_EQ(HelmOn(rig.B(), id)->speed.Value(), 6) << "within the first helm's interval";
  helm2->speed = 9;
  rig.Step(2);
  EXPECT_EQ(HelmOn(rig.B(), id, 1)->speed.Value(), 9);
  EXPECT_EQ(HelmOn(rig.B(), id)->speed.Value(), 8) << "the two arrive together";
  rig.Step(30);

  // Unowned, the object sends at the others' pace; a change they have not had yet goes to
  // a new owner at once, and to the others when their interval has passed.
  rig.S().RemoveClientAuthority(*g->GetComponent<NetworkIdentity>());
  rig.Step(30);
  helm->speed = 7;
  rig.Step(2);
  ASSERT_EQ(HelmOn(rig.A(), id)->speed.Value(), 7);
  helm->heading = engine::Vec2{1, 0};
  rig.Step(2);
  EXPECT_EQ(HelmOn(rig.A(), id)->heading.Value(), (engine::Vec2{0, -1}));
  NetworkConnection* toB = rig.ServerShipOf(rig.B())->connectionToClient();
  ASSERT_TRUE(rig.S().AssignClientAuthority(*g->GetComponent<NetworkIdentity>(), *toB));
  rig.Step(2);
  EXPECT_EQ(HelmOn(rig.B(), id)->heading.Value(), (engine::Vec2{1, 0}));
  EXPECT_EQ(HelmOn(rig.A(), id)->heading.Value(), (engine::Vec2{0, -1}));
  rig.Step(30);
  EXPECT_EQ(HelmOn(rig.A(), id)->heading.Value(), (engine::Vec2{1, 0}));
}

TEST(SyncVar, OwnerOnlyStateReachesOnlyTheOwner) {
  SyncRig rig;
  rig.serverShip->syncMode = SyncMode::Owner;
  rig.serverShip->playerName = "secret";
  rig.Step(2);
  EXPECT_EQ(rig.OnA()->playerName.Value(), "secret");
  EXPECT_EQ(rig.OnB()->playerName.Value(), "Player");
}

TEST(SyncList, ChangesReplayWithCallbacks) {
  SyncRig rig;
  auto& cargo = rig.serverShip->cargo;
  cargo.Add(10);
  cargo.Add(20);
  cargo.Insert(0, 5);
  cargo.Set(2, 25);
  cargo.RemoveAt(1);
  rig.Step(2);
  EXPECT_EQ(rig.OnA()->cargo.items(), (std::vector<int32_t>{5, 25}));
  EXPECT_EQ(rig.OnA()->journal.back(), "cargo 3 1 10 0");  // RemoveAt index 1, old 10
  size_t callbacks = 0;
  for (auto& j : rig.OnA()->journal) callbacks += j.rfind("cargo", 0) == 0;
  EXPECT_EQ(callbacks, 5u);
  cargo.Clear();
  cargo.Add(1);
  rig.Step(2);
  EXPECT_EQ(rig.OnB()->cargo.items(), (std::vector<int32_t>{1}));
}

TEST(SyncList, ALateObserverGetsTheStateOnceAndTheChangesAfterIt) {
  NetRig rig;
  rig.sm->StartServer();
  rig.am->StartClient();
  rig.Step(6);
  TestShip* ship = rig.ServerShipOf(rig.A());
  ship->syncInterval = 100;  // the change stays pending while B arrives
  ship->cargo.Add(1);
  rig.bm->StartClient();
  rig.Step(6);
  ship->syncInterval = 0;
  // B's full state already holds 1; A got the pending change when B was added.
  EXPECT_EQ(NetRig::On(rig.A(), ship->netId())->cargo.items(), (std::vector<int32_t>{1}));
  TestShip* onB = NetRig::On(rig.B(), ship->netId());
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(onB->cargo.items(), (std::vector<int32_t>{1}));
  ship->cargo.Add(2);
  rig.Step(2);
  EXPECT_EQ(onB->cargo.items(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(NetRig::On(rig.A(), ship->netId())->cargo.items(), (std::vector<int32_t>{1, 2}));
}

TEST(SyncVar, ASpawnCarriesOnlyTheFieldsWrittenSinceTheObjectWasMade) {
  NetRig rig;
  std::vector<size_t> spawns;
  OutgoingDiagnostics::For(rig.server).Subscribe([&](const OutgoingMessage& m) {
    if (m.name.find("Spawn") != std::string_view::npos) spawns.push_back(m.bytes);
  });
  rig.sm->StartServer();
  rig.am->StartClient();
  rig.Step(6);
  TestShip* first = rig.ServerShipOf(rig.A());
  ASSERT_NE(first, nullptr);
  // Every field of A's ship written and put back: its values are a fresh ship's, but written.
  first->mapNumber = 5;
  first->mapLayer = 6;
  first->playerName = "Someone";
  first->mapNumber = 0;
  first->mapLayer = 0;
  first->playerName = "Player";
  rig.Step(2);
  spawns.clear();
  // B arrives: it is sent A's ship, and B's own fresh ship goes to A and B.
  rig.bm->StartClient();
  rig.Step(6);
  TestShip* second = rig.ServerShipOf(rig.B());
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(spawns.size(), 3u);
  // The fresh ship's spawns leave out its three fields, whose values a fresh copy already has.
  NetworkWriter leftOut;
  Write(leftOut, int32_t{0});
  Write(leftOut, int32_t{0});
  Write(leftOut, std::string("Player"));
  const size_t most = *std::max_element(spawns.begin(), spawns.end());
  const size_t least = *std::min_element(spawns.begin(), spawns.end());
  EXPECT_EQ(most - least, leftOut.data().size());
  EXPECT_EQ(std::count(spawns.begin(), spawns.end(), least), 2);
  // Every copy holds exactly the server's values.
  for (TestShip* ship : {first, second})
    for (NetworkClient* client : {&rig.A(), &rig.B()}) {
      TestShip* copy = NetRig::On(*client, ship->netId());
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->mapNumber.Value(), ship->mapNumber.Value());
      EXPECT_EQ(copy->mapLayer.Value(), ship->mapLayer.Value());
      EXPECT_EQ(copy->playerName.Value(), ship->playerName.Value());
      EXPECT_EQ(copy->cargo.items(), ship->cargo.items());
    }
  // A field written after the spawn comes as a change.
  second->mapLayer = 3;
  rig.Step(2);
  EXPECT_EQ(NetRig::On(rig.A(), second->netId())->mapLayer.Value(), 3);
  EXPECT_EQ(NetRig::On(rig.B(), second->netId())->mapLayer.Value(), 3);
}

TEST(SyncDictionary, ChangesReplayWithCallbacks) {
  SyncRig rig;
  auto& c = rig.serverShip->counters;
  c.Set("kills", 1);
  c.Set("kills", 2);
  c.Set("gold", 50);
  c.Remove("gold");
  rig.Step(2);
  const auto& onA = rig.OnA()->counters;
  ASSERT_EQ(onA.size(), 1u);
  EXPECT_EQ(*onA.Find("kills"), 2);
  std::vector<std::string> tail(rig.OnA()->journal.end() - 4, rig.OnA()->journal.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"counter 0 kills 0 1", "counter 1 kills 1 2", "counter 0 gold 0 50",
                                            "counter 2 gold 50 0"}));
  c.Clear();
  rig.Step(2);
  EXPECT_TRUE(rig.OnB()->counters.empty());
}

// A client that does not keep up stops getting changes, which the next change would
// replace anyway, and gets the whole state once it has caught up; calls keep coming in
// order all along, and what waits for it stays bounded.
TEST(SyncVar, AClientThatFallsBehindGetsTheWholeStateOnceItCatchesUp) {
  SyncRig rig;
  rig.S().limits.behindQueuedBytes = 2000;
  rig.S().limits.caughtUpQueuedBytes = 500;
  NetworkConnection* toB = nullptr;
  for (const auto& [id, c] : rig.S().connections())
    if (c->identity() && c->identity()->netId() == rig.B().localPlayer()->netId()) toB = c.get();
  ASSERT_NE(toB, nullptr);
  rig.Clear();

  // B stops reading: only the server and A step.
  size_t mostQueued = 0;
  constexpr int kFrames = 120;
  for (int i = 0; i < kFrames; ++i) {
    rig.serverShip->playerName = fmt::format("{:03}", i) + std::string(100, 'x');
    rig.serverShip->RpcSplash(engine::Vec3{static_cast<float>(i), 0, 0}, 1.0f);
    rig.server.Step(rig.dt);
    rig.a.Step(rig.dt);
    mostQueued = std::max(mostQueued, rig.S().transport()->QueuedBytes(toB->connectionId()));
  }
  EXPECT_TRUE(toB->behind());
  // Every name would be about 14 KB; past the threshold only the calls (about 30 bytes
  // each) keep adding up.
  EXPECT_LT(mostQueued, 7000u);
  EXPECT_EQ(std::count_if(rig.OnA()->journal.begin(), rig.OnA()->journal.end(),
                          [](const std::string& e) { return e.starts_with("name "); }),
            kFrames);

  rig.Step(10);
  EXPECT_FALSE(toB->behind());
  const std::string last = rig.serverShip->playerName.Value();
  EXPECT_EQ(rig.OnB()->playerName.Value(), last);
  EXPECT_EQ(rig.OnA()->playerName.Value(), last);
  std::vector<std::string> splashes, names;
  for (const auto& e : rig.OnB()->journal) {
    if (e.starts_with("splash ")) splashes.push_back(e);
    if (e.starts_with("name ")) names.push_back(e);
  }
  ASSERT_EQ(splashes.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(splashes[static_cast<size_t>(i)], fmt::format("splash {} 0 1", i));
  ASSERT_FALSE(names.empty());
  EXPECT_LT(names.size(), static_cast<size_t>(kFrames));  // the missed ones came as one whole state
  EXPECT_TRUE(names.back().ends_with("->" + last));
}

namespace {
// A whole-value field that counts the updates a client reads, so a test sees a resend even
// of a value the client already holds.
class CountedInt final : public SyncObject {
 public:
  explicit CountedInt(NetworkBehaviour* owner) : SyncObject(owner) {}
  void Set(int32_t v) {
    if (v == value) return;
    value = v;
    MarkDirty();
  }
  void WriteFull(NetworkWriter& w) const override { Write(w, value); }
  void WriteDelta(NetworkWriter& w) const override { Write(w, value); }
  bool ReadFull(NetworkReader& r) override { return Read(r, value); }
  bool ReadDelta(NetworkReader& r) override {
    ++deltas;
    return Read(r, value);
  }
  bool DeltaIsWholeValue() const override { return true; }
  int32_t value = 0;
  int deltas = 0;
};

class PacedHelm : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PacedHelm);

 public:
  PacedHelm() {
    syncInterval = 0.1f;
    ownerSyncInterval = 0;
    paceByDistance = true;
  }
  CountedInt speed{this};
  CountedInt heading{this};
};

// Places each connection in the tier the test gives it; tier k's interval is 2^k times.
class TierByConnection : public InterestManagement {
 public:
  std::map<int, int> tiers;
  bool OnCheckObserver(NetworkIdentity&, NetworkConnection&) override { return true; }
  void OnRebuildObservers(NetworkIdentity&, std::vector<NetworkConnection*>& out) override {
    for (auto& [id, c] : server()->connections()) out.push_back(c.get());
  }
  int PaceTier(NetworkIdentity&, NetworkConnection& c) override {
    auto it = tiers.find(c.connectionId());
    return it == tiers.end() ? 0 : it->second;
  }
  float PaceScale(int tier) const override { return static_cast<float>(1 << tier); }
};
}  // namespace

// Far observers take distance-paced fields at their tier's pace, each getting what changed
// since its own last update: no field is sent twice, the last value always arrives, a move
// to a nearer tier brings what was waiting, and other state keeps its pace for everyone.
TEST(SyncVar, FarObserversTakeDistancePacedFieldsAtTheirOwnPaceAndMissNothing) {
  NetRig rig;
  for (engine::World* w : {&rig.server, &rig.a, &rig.b})
    w->RegisterPrefab("Buoy", [](engine::World& world) {
      auto* g = world.CreateObject("Buoy");
      g->AddComponent<NetworkIdentity>();
      g->AddComponent<PacedHelm>();
      g->AddComponent<TestShip>();  // other state, every send tick
      return g;
    });
  auto* policy = rig.server.CreateObject("Interest")->AddComponent<TierByConnection>();
  rig.StartAll();
  const int toA = rig.ServerShipOf(rig.A())->connectionToClient()->connectionId();
  const int toB = rig.ServerShipOf(rig.B())->connectionToClient()->connectionId();
  policy->tiers = {{toA, 0}, {toB, 2}};
  engine::GameObject* g = rig.S().SpawnPrefab("Buoy");
  ASSERT_NE(g, nullptr);
  auto* helm = g->GetComponent<PacedHelm>();
  auto* other = g->GetComponent<TestShip>();
  const uint32_t id = helm->netId();
  rig.Step(40);
  auto helmOn = [&](NetworkClient& c) { return c.FindSpawned(id)->Owner()->GetComponent<PacedHelm>(); };
  ASSERT_TRUE(rig.A().FindSpawned(id) && rig.B().FindSpawned(id));
  PacedHelm* nearCopy = helmOn(rig.A());
  PacedHelm* farCopy = helmOn(rig.B());
  NetRig::On(rig.B(), id)->journal.clear();

  // Two seconds of a field changing every frame, another set once, other state every frame.
  helm->heading.Set(7);
  for (int frame = 1; frame <= 120; ++frame) {
    helm->speed.Set(frame);
    other->mapNumber = frame;
    rig.Step();
  }
  // An interval ends on a whole frame: 0.1 s is 7 frames of 60, 0.4 s 25.
  EXPECT_EQ(nearCopy->speed.deltas, 1 + 119 / 7) << "every tenth of a second";
  EXPECT_EQ(farCopy->speed.deltas, 1 + 119 / 25) << "every four tenths";
  EXPECT_EQ(nearCopy->heading.deltas, 1);
  EXPECT_EQ(farCopy->heading.deltas, 1) << "an unchanged field is not sent again";
  const auto& journal = NetRig::On(rig.B(), id)->journal;
  ASSERT_EQ(journal.size(), 120u) << "other state reaches the far observer every send tick";
  EXPECT_EQ(journal.back(), "map 120/0");

  // The ship stops: its last value reaches the far observer too, at its pace.
  rig.Step(30);
  EXPECT_EQ(nearCopy->speed.value, 120);
  EXPECT_EQ(farCopy->speed.value, 120);
  const int farBefore = farCopy->speed.deltas;
  rig.Step(60);
  EXPECT_EQ(farCopy->speed.deltas, farBefore) << "nothing more once it has the last value";

  // A change waiting for the far tier goes at once when the observer comes near.
  helm->speed.Set(200);
  rig.Step(2);
  helm->speed.Set(201);
  rig.Step(2);
  ASSERT_EQ(farCopy->speed.value, 200);
  policy->tiers[toB] = 0;
  rig.Step(7);
  EXPECT_EQ(farCopy->speed.value, 201);
  EXPECT_EQ(nearCopy->speed.value, 201);
}
