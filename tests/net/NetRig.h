/*
 * Lets a test run a server and its clients in one process and read back what happened as text. The
 * rig gives each world the ship prefab and a recording manager on one shared transport, then
 * connects and steps them. Ships write hooks and remote calls into a journal, managers write
 * connection events into a list, and tests compare both with literal strings, so their wording and
 * order must stay as they are. A server change shows in the clients' copies only after further
 * steps.
 */
#pragma once
// A server world and two client worlds over the in-memory transport, stepped by hand.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "support/TestNetworkManager.h"

namespace tdw::net::test {

// The example networked component: synchronised fields, lists and dictionaries, a
// command, calls to clients and a targeted call, each declared in one line.
class TestShip : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(TestShip);

 public:
  // Tests look at the copies two or three frames after a change, so it must not wait out a sync
  // interval.
  TestShip() { syncInterval = 0; }

  SyncVar<int32_t> mapNumber{this, 0, &TestShip::OnMapSynced};
  SyncVar<int32_t> mapLayer{this, 0, &TestShip::OnMapSynced};
  SyncVar<std::string> playerName{this, "Player", &TestShip::OnNameChanged};
  SyncList<int32_t> cargo{this, &TestShip::OnCargo};
  SyncDictionary<std::string, int64_t> counters{this, &TestShip::OnCounter};

  // The bad-data message test builds a raw command from RemoteAt(0) with a string argument, so
  // this command needs to keep that index.
  TDW_COMMAND(CmdSetName)(std::string name) {
    playerName = name;
    lastSender = commandSender();
  }
  TDW_COMMAND_ANY_SENDER(CmdWave)(int32_t times) { journal.push_back(fmt::format("wave {}", times)); }
  TDW_CLIENT_RPC(RpcSplash)(engine::Vec3 at, float size) {
    // The z coordinate is left out: a splash at (1, 2, 0) of size 3 reads "splash 1 2 3".
    journal.push_back(fmt::format("splash {} {} {}", at.x, at.y, size));
  }
  TDW_CLIENT_RPC_NOT_OWNER(RpcToOthers)(int32_t v) { journal.push_back(fmt::format("others {}", v)); }
  TDW_TARGET_RPC(TargetNotice)(NetworkConnection* target, std::string key) {
    journal.push_back(fmt::format("notice {} {}", key, target != nullptr));
  }

  std::vector<std::string> journal;
  NetworkConnection* lastSender = nullptr;

  void OnStartClient() override { journal.push_back("startClient"); }
  void OnStartLocalPlayer() override { journal.push_back("startLocalPlayer"); }

 private:
  // Both map fields share this hook, so it ignores the old and new values and writes the two
  // current ones, as in "map 2/0".
  void OnMapSynced(int32_t, int32_t) { journal.push_back(fmt::format("map {}/{}", mapNumber.Value(), mapLayer.Value())); }
  void OnNameChanged(const std::string& o, const std::string& n) { journal.push_back(fmt::format("name {}->{}", o, n)); }
  void OnCargo(SyncListOp op, size_t i, const int32_t& o, const int32_t& n) {
    journal.push_back(fmt::format("cargo {} {} {} {}", static_cast<int>(op), i, o, n));
  }
  void OnCounter(SyncDictionaryOp op, const std::string& k, const int64_t& o, const int64_t& n) {
    journal.push_back(fmt::format("counter {} {} {} {}", static_cast<int>(op), k, o, n));
  }
};

// Records the manager's events in order.
class TestManager : public NetworkManager {
 public:
  std::vector<std::string> events;
  void OnServerConnect(NetworkConnection& c) override {
    events.push_back(fmt::format("serverConnect {}", c.connectionId()));
    NetworkManager::OnServerConnect(c);
  }
  void OnServerDisconnect(NetworkConnection& c) override {
    // Recorded before the base call, which removes the player's object; afterwards the entry could
    // no longer tell whether there was one.
    events.push_back(fmt::format("serverDisconnect {} player={}", c.connectionId(), c.identity() != nullptr));
    NetworkManager::OnServerDisconnect(c);
  }
  void OnServerAddPlayer(NetworkConnection& c) override {
    events.push_back(fmt::format("serverAddPlayer {}", c.connectionId()));
    NetworkManager::OnServerAddPlayer(c);
  }
  void OnClientConnect() override {
    events.push_back("clientConnect");
    NetworkManager::OnClientConnect();
  }
  void OnClientDisconnect() override {
    events.push_back("clientDisconnect");
    NetworkManager::OnClientDisconnect();
  }
  void OnStartServer() override { events.push_back("startServer"); }
  void OnStartClient() override { events.push_back("startClient"); }
  void OnStopServer() override { events.push_back("stopServer"); }
};

inline void RegisterTestPrefabs(engine::World& w) {
  // Tests spawn by the prefab name "TestShip"; the object it makes is called "Ship".
  w.RegisterPrefab("TestShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<NetworkIdentity>();
    g->AddComponent<TestShip>();
    return g;
  });
}

struct NetRig {
  std::shared_ptr<MemoryNetwork> net = std::make_shared<MemoryNetwork>();
  std::shared_ptr<MemoryTransport> transport = std::make_shared<MemoryTransport>(net);
  engine::World server{{.name = "server", .batchMode = true}};
  engine::World a{{.name = "a"}};
  engine::World b{{.name = "b"}};
  TestManager* sm = nullptr;
  TestManager* am = nullptr;
  TestManager* bm = nullptr;
  double dt = 1.0 / 60;

  NetRig() {
    sm = AddManager(server);
    am = AddManager(a);
    bm = AddManager(b);
  }
  TestManager* AddManager(engine::World& w) {
    RegisterTestPrefabs(w);
    return tdw::test::AddTestNetworkManager<TestManager>(w, transport, "TestShip");
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The server steps first, so what a client sends during its step is read by the server in
      // the next frame at the earliest.
      server.Step(dt);
      a.Step(dt);
      b.Step(dt);
    }
  }
  void StartAll() {
    // The server must listen before the clients connect, or they get a disconnect. A starts before
    // B, which makes A connection 1 and B connection 2, as tests expect. The six frames, 0.1 s of
    // game time, leave room for both players to be added and spawned.
    sm->StartServer();
    am->StartClient();
    bm->StartClient();
    Step(6);
  }
  NetworkServer& S() { return NetworkServer::For(server); }
  NetworkClient& A() { return NetworkClient::For(a); }
  NetworkClient& B() { return NetworkClient::For(b); }
  // The server's player object of a client.
  TestShip* ServerShipOf(NetworkClient& c) {
    // Both sides know an object by the same netId. The result is null until the client has its
    // player, or once the server has removed it.
    NetworkIdentity* lp = c.localPlayer();
    if (!lp) return nullptr;
    NetworkIdentity* id = S().FindSpawned(lp->netId());
    return id ? id->Owner()->GetComponent<TestShip>() : nullptr;
  }
  // The copy of a server object on a client.
  static TestShip* On(NetworkClient& c, uint32_t netId) {
    // Null when the client is not shown the object.
    NetworkIdentity* id = c.FindSpawned(netId);
    return id ? id->Owner()->GetComponent<TestShip>() : nullptr;
  }
};

}  // namespace tdw::net::test
