// Hot paths of the networking layer: encoding a state update, and one server frame with
// a thousand connected clients that each own a ship with a few changed fields.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "support/BenchClients.h"
#include "net/InterestManagement.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"

using namespace tdw;
using namespace tdw::net;

namespace {

class BenchShip : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(BenchShip);

 public:
  BenchShip() { syncInterval = 0; }
  SyncVar<engine::Vec3> position{this};
  SyncVar<float> heading{this, 0.0f};
  SyncVar<int32_t> hitPoints{this, 100};
  SyncVar<std::string> playerName{this, "Player"};
};

void RegisterShip(engine::World& w) {
  w.RegisterPrefab("BenchShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<NetworkIdentity>();
    g->AddComponent<BenchShip>();
    return g;
  });
}

// Connections see their own ship and the nine others of their group of ten, the way
// map interest keeps a crowd apart.
class Groups : public InterestManagement {
 public:
  static int GroupOf(NetworkIdentity& id) { return static_cast<int>(id.netId() - 1) / 10; }
  bool OnCheckObserver(NetworkIdentity& identity, NetworkConnection& conn) override {
    return conn.identity() && GroupOf(*conn.identity()) == GroupOf(identity);
  }
  void OnRebuildObservers(NetworkIdentity& identity, std::vector<NetworkConnection*>& out) override {
    for (auto& [id, c] : server()->connections())
      if (OnCheckObserver(identity, *c)) out.push_back(c.get());
  }
};

void BM_WriteReadStateUpdate(benchmark::State& state) {
  NetworkWriter w;
  const std::string name = "Barbaros Hayreddin";
  uint64_t checksum = 0;
  for (auto _ : state) {
    w.Reset();
    w.WriteUInt32Fixed(0x1234abcd);
    w.WriteVarUInt(4711);             // net id
    w.WriteVarUInt(1);                // one behaviour
    w.WriteByte(0);
    w.WriteVarUInt(0b1111);           // four changed fields
    Write(w, engine::Vec3{1021.5f, -344.25f, 0});
    Write(w, 271.5f);
    Write(w, int32_t{87});
    Write(w, name);
    NetworkReader r(w.data());
    r.ReadUInt32Fixed();
    uint64_t id = r.ReadVarUInt();
    r.ReadVarUInt();
    r.ReadByte();
    uint64_t mask = r.ReadVarUInt();
    engine::Vec3 p;
    float heading;
    int32_t hp;
    std::string n;
    Read(r, p);
    Read(r, heading);
    Read(r, hp);
    Read(r, n);
    checksum += id + mask + static_cast<uint64_t>(hp) + n.size() + (r.ok() ? 1 : 0);
  }
  benchmark::DoNotOptimize(checksum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w.size()));
}
BENCHMARK(BM_WriteReadStateUpdate);

void BM_ServerFrame(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  auto transport = std::make_shared<MemoryTransport>();
  engine::World server({.name = "server", .batchMode = true});
  RegisterShip(server);
  server.CreateObject("Interest")->AddComponent<Groups>();
  auto* manager = server.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
  manager->transport = transport;
  manager->playerPrefab = "BenchShip";
  manager->StartServer();
  auto worlds = bench::StartClientWorlds(clients, transport, [](engine::World& w) { RegisterShip(w); });
  const double dt = 1.0 / 60;
  auto stepClients = [&] {
    for (auto& w : worlds) w->Step(dt);
  };
  // A thousand connections take more than a few frames to be spawned.
  for (int f = 0; f < 600 && static_cast<int>(NetworkServer::For(server).spawned().size()) < clients; ++f) {
    server.Step(dt);
    stepClients();
  }
  for (int f = 0; f < 8; ++f) {
    server.Step(dt);
    stepClients();
  }
  std::vector<BenchShip*> ships;
  for (auto& [id, identity] : NetworkServer::For(server).spawned())
    ships.push_back(identity->Owner()->GetComponent<BenchShip>());
  if (static_cast<int>(ships.size()) != clients) state.SkipWithError("not every client got its ship");
  float t = 0;
  for (auto _ : state) {
    t += 1;
    for (BenchShip* s : ships) {
      s->position = engine::Vec3{t, t * 0.5f, 0};
      s->heading = t;
      s->hitPoints = static_cast<int32_t>(t) % 100;
    }
    server.Step(dt);
    state.PauseTiming();
    stepClients();  // the clients read what was sent, outside the measured frame
    state.ResumeTiming();
  }
  state.counters["clients"] = clients;
}
BENCHMARK(BM_ServerFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
