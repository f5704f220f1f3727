// The bytes a client receives of other ships' movement, with the observers spread over the
// interest radius: every observer at the movement's full rate (range 0) or paced by its
// distance through the map interest rule (range 1). Each client owns one ship; the ships sail
// straight legs at a ship's speed and turn every second, each component's fields those of the
// ship's mover (position) and visual state (facing, side, diagonal, under way).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "support/BenchClients.h"
#include "game/maps/MapInterestRules.h"
#include "net/InterestManagement.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"

using namespace tdw;
using namespace tdw::net;

namespace {

constexpr float kRadius = 60;        // the map interest's observer distance
constexpr float kSpeed = 3.5f;       // a ship's speed without bonuses, units a second
constexpr float kInterval = 0.1f;    // the movement's interval to observers

class BenchMover : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(BenchMover);

 public:
  BenchMover() {
    syncInterval = kInterval;
    ownerSyncInterval = 0;
    paceByDistance = true;
  }
  SyncVar<engine::Vec2> basePos{this};
};

class BenchVisual : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(BenchVisual);

 public:
  BenchVisual() {
    syncInterval = kInterval;
    ownerSyncInterval = 0;
    paceByDistance = true;
  }
  SyncVar<engine::Vec2> dir{this, engine::Vec2{0, -1}};
  SyncVar<engine::Vec2> side{this};
  SyncVar<bool> isDiagonal{this, false};
  SyncVar<bool> isMoving{this, false};
};

void RegisterShip(engine::World& w) {
  w.RegisterPrefab("PacedShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<NetworkIdentity>();
    g->AddComponent<BenchMover>();
    g->AddComponent<BenchVisual>();
    return g;
  });
}

// Observers within the radius of a ship, paced by the game's rule when asked to.
class DiscInterest : public InterestManagement {
 public:
  bool paced = true;
  static engine::Vec2 At(const NetworkIdentity& id) { return id.transform().position().xy(); }
  bool OnCheckObserver(NetworkIdentity& identity, NetworkConnection& conn) override {
    return conn.identity() && (At(identity) - At(*conn.identity())).SqrMagnitude() <= kRadius * kRadius;
  }
  void OnRebuildObservers(NetworkIdentity& identity, std::vector<NetworkConnection*>& out) override {
    for (auto& [id, c] : server()->connections())
      if (OnCheckObserver(identity, *c)) out.push_back(c.get());
  }
  int PaceTier(NetworkIdentity& identity, NetworkConnection& conn) override {
    if (!paced || !conn.identity()) return 0;
    return interest::PaceTier((At(identity) - At(*conn.identity())).SqrMagnitude(), kRadius * kRadius);
  }
  float PaceScale(int tier) const override { return interest::kPaceScales[tier % interest::kPaceTierCount]; }
};

// Counts what the server hands its transport.
class CountingServer final : public ServerTransport {
 public:
  explicit CountingServer(std::unique_ptr<ServerTransport> inner) : inner_(std::move(inner)) {}
  bool Start(const std::string& a, uint16_t p) override { return inner_->Start(a, p); }
  void Stop() override { inner_->Stop(); }
  uint16_t port() const override { return inner_->port(); }
  bool Send(int id, std::span<const uint8_t> packet, Channel ch) override {
    bytes += packet.size();
    return inner_->Send(id, packet, ch);
  }
  void Disconnect(int id) override { inner_->Disconnect(id); }
  void Poll(double now, std::vector<TransportEvent>& out) override { inner_->Poll(now, out); }
  void Flush() override { inner_->Flush(); }
  size_t QueuedBytes(int id) const override { return inner_->QueuedBytes(id); }
  std::string Address(int id) const override { return inner_->Address(id); }
  size_t MaxPacketSize(Channel ch) const override { return inner_->MaxPacketSize(ch); }
  uint64_t bytes = 0;

 private:
  std::unique_ptr<ServerTransport> inner_;
};

class CountingTransport final : public Transport {
 public:
  std::shared_ptr<MemoryTransport> memory = std::make_shared<MemoryTransport>();
  CountingServer* server = nullptr;
  std::unique_ptr<ServerTransport> CreateServer() override {
    auto s = std::make_unique<CountingServer>(memory->CreateServer());
    server = s.get();
    return s;
  }
  std::unique_ptr<ClientTransport> CreateClient() override { return memory->CreateClient(); }
};

void BM_MovementBytesPerClient(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  const int clients = static_cast<int>(state.range(1));
  auto transport = std::make_shared<CountingTransport>();
  engine::World server({.name = "server", .batchMode = true});
  RegisterShip(server);
  auto* interest = server.CreateObject("Interest")->AddComponent<DiscInterest>();
  interest->paced = paced;
  interest->rebuildInterval = 0.5f;
  auto* manager = server.CreateObject("NetworkManager")->AddComponent<NetworkManager>();
  manager->transport = transport;
  manager->playerPrefab = "PacedShip";
  manager->StartServer();
  auto worlds = bench::StartClientWorlds(clients, transport, [](engine::World& w) { RegisterShip(w); });
  const double dt = 1.0 / 60;
  auto stepClients = [&] {
    for (auto& w : worlds) w->Step(dt);
  };
  for (int f = 0; f < 600 && static_cast<int>(NetworkServer::For(server).spawned().size()) < clients; ++f) {
    server.Step(dt);
    stepClients();
  }
  struct Sailing {
    BenchMover* mover;
    BenchVisual* visual;
    engine::Vec2 heading;
  };
  std::vector<Sailing> ships;
  // Evenly over a disc of the interest radius: every ship sees about a quarter to all of
  // the others, at every distance up to the radius.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  for (auto& [id, identity] : NetworkServer::For(server).spawned()) {
    const float r = kRadius * std::sqrt(unit(rng)), a = 6.2831853f * unit(rng);
    const engine::Vec2 p{r * std::cos(a), r * std::sin(a)};
    identity->transform().SetPosition({p.x, p.y, 0});
    Sailing s{identity->Owner()->GetComponent<BenchMover>(), identity->Owner()->GetComponent<BenchVisual>(), {}};
    s.mover->basePos = p;
    ships.push_back(s);
  }
  if (static_cast<int>(ships.size()) != clients) state.SkipWithError("not every client got its ship");
  interest->RebuildAll();
  for (int f = 0; f < 60; ++f) {
    server.Step(dt);
    stepClients();
  }
  int frame = 0;
  const uint64_t bytesBefore = transport->server->bytes;
  for (auto _ : state) {
    // A turn a second (staggered over the ships), a step along the heading every frame.
    for (size_t i = 0; i < ships.size(); ++i) {
      Sailing& s = ships[i];
      if ((frame + static_cast<int>(i)) % 60 == 0) {
        const float a = 6.2831853f * unit(rng);
        s.heading = {std::cos(a), std::sin(a)};
        s.visual->dir = s.heading;
        s.visual->isMoving = true;
      }
      const engine::Vec2 p = s.mover->basePos.Value() + s.heading * (kSpeed * static_cast<float>(dt));
      s.mover->basePos = p;
      s.mover->transform().SetPosition({p.x, p.y, 0});
    }
    ++frame;
    server.Step(dt);
    state.PauseTiming();
    stepClients();
    state.ResumeTiming();
  }
  const double seconds = frame * dt;
  const double bytes = static_cast<double>(transport->server->bytes - bytesBefore);
  size_t observed = 0;
  for (auto& [id, identity] : NetworkServer::For(server).spawned()) observed += identity->observers().size();
  state.counters["clients"] = clients;
  state.counters["observers_per_ship"] = static_cast<double>(observed) / std::max<size_t>(1, ships.size());
  state.counters["bytes_per_client_s"] = seconds > 0 ? bytes / clients / seconds : 0;
}
BENCHMARK(BM_MovementBytesPerClient)
    ->ArgNames({"paced", "clients"})
    ->Args({0, 200})
    ->Args({1, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
