// The mates' position pass of the groups: 1000 online players of the real "Player" template in
// 200 groups of five over 15 maps, each on a connection whose sent data goes nowhere. Reports
// the cost of one pass (every group visited once, one message to every member) with its
// allocations and sent batches, and the pass while nobody is grouped.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/social/GroupManager.h"
#include "net/NetworkConnection.h"
#include "support/CountingAllocator.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::GroupManager;

constexpr int kPlayers = 1000;
constexpr int kGroupSize = 5;
constexpr int kMaps = 15;

struct GroupsWorld : tdw::bench::ServerBenchWorld {
  explicit GroupsWorld(bool grouped) : ServerBenchWorld("groups", {}, tdw::engine::LogLevel::Error) {
    StartServer();
    auto& server = tdw::net::NetworkServer::For(*world);
    tdw::net::NetworkConnection::Sink sink;
    sink.send = [this](std::span<const uint8_t>, tdw::net::Channel) { return ++batches, true; };
    sink.queued = [] { return size_t{0}; };
    sink.disconnect = [] {};
    for (int i = 0; i < kPlayers; ++i) {
      const int account = 1000 + i;
      auto conn = std::make_shared<tdw::net::NetworkConnection>(100000 + i, "bench", false, sink, &limits);
      tdw::engine::GameObject* ship = world->Instantiate("Player");
      ship->GetComponent<tdw::net::NetworkIdentity>()->SetPrefabId("Player");
      server.AddPlayerForConnection(*conn, ship);
      ship->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = account;
      // Pairs of neighbours in a group share a map; the group spreads over three.
      auto* loc = ship->GetComponent<tdw::MapLocationOnline>();
      loc->mapNumber = 1 + (i / 2) % kMaps;
      loc->mapLayer = 1;
      ship->transform().SetPosition({static_cast<float>(i % 97), static_cast<float>(i % 89), 0});
      tdw::OnlineAccountRegistry::ServerRegisterOnlineAccount(account, conn.get());
      connections.push_back(std::move(conn));
    }
    if (!grouped) return;
    GroupManager::State& s = *GroupManager::Current();
    for (int g = 0; g < kPlayers / kGroupSize; ++g) {
      auto group = std::make_shared<GroupManager::Group>();
      group->id = g + 1;
      for (int j = 0; j < kGroupSize; ++j) group->members.push_back(1000 + g * kGroupSize + j);
      group->leader = group->members.front();
      for (int m : group->members) s.byAccount[m] = group;
    }
  }
  // One pass now, whatever the clock says.
  void Pass() {
    GroupManager::Current()->nextPositionSend = 0;
    GroupManager::ServerTick();
  }

  tdw::net::NetworkLimits limits;
  std::vector<std::shared_ptr<tdw::net::NetworkConnection>> connections;
  int64_t batches = 0;
};

void BM_PositionPass1000Players200Groups(benchmark::State& state) {
  GroupsWorld w(true);
  w.Pass();  // the scratch lists reach their size
  int64_t allocs = 0, passes = 0;
  for (auto _ : state) {
    const int64_t before = tdw::bench::ThreadAllocationCount();
    w.Pass();
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++passes;
  }
  const double n = static_cast<double>(std::max<int64_t>(passes, 1));
  // Each message carries its own copies of the two lists; the scratch lists themselves are kept.
  state.counters["allocs_per_pass"] = static_cast<double>(allocs) / n;
  state.counters["batches_per_pass"] = static_cast<double>(w.batches) / (n + 1);
}
// Fixed counts: the world of 1000 ships is built once per run, not once per trial run.
BENCHMARK(BM_PositionPass1000Players200Groups)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_PositionPassNobodyGrouped(benchmark::State& state) {
  GroupsWorld w(false);
  for (auto _ : state) w.Pass();
}
BENCHMARK(BM_PositionPassNobodyGrouped)->Iterations(1000000);

}  // namespace
