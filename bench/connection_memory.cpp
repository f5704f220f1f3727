// Memory per connection: the dedicated server world as the program starts it (the module
// list, the game's network manager, the interest policy) takes N connections over the
// in-memory transport; each logs in as a demo ship of an account of its own, and they
// sail as the load swarm's bots do, a quarter on the starting map and the rest spread
// evenly over the other grid maps, each ship clicking a water point 10 to 20 units off
// whenever it has arrived. Every link reads what it is sent each frame and pings the clock
// every two seconds.
//
// Reported per connection: the heap the logins added (live bytes after the logins less
// those before the first link), and what it held after 20, 50 and 80 s of sailing (the
// server's clock), so growth after login shows as a rise between the last two. The heap is
// the allocator's own count of live bytes (every library's malloc included), not the
// resident size, which holds the world's maps whatever the number of players.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"
#include "support/GameServerStart.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using tdw::engine::Vec2;
using tdw::engine::World;
namespace net = tdw::net;

constexpr double kDt = 1.0 / 60;

// Live heap bytes as the allocator counts them.
size_t HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::vector<uint8_t> Framed(std::span<const uint8_t> message) {
  net::NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

struct Sailor {
  tdw::ShipMovement* mover;
  Vec2 home;
};

struct Crowd {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tdw-bench-connection-memory-" + std::to_string(::getpid()));
  std::shared_ptr<net::MemoryNetwork> network = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(network);
  std::unique_ptr<World> server;
  std::vector<std::unique_ptr<net::ClientTransport>> links;
  std::vector<Sailor> sailors;
  std::vector<net::TransportEvent> events;
  std::mt19937 rng{0x5eedu};
  double t = 0;
  int64_t frame = 0;

  Crowd() {
    tdw::engine::Log::SetMinimumLevel(tdw::engine::LogLevel::Warning);
    tdw::engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir;
    server = std::make_unique<World>(so);
    tdw::test::StartGameServer(*server, transport);
    tdw::test::QuietSea(*server);
    Step(10);
  }
  ~Crowd() {
    {
      World::Scope scope(*server);
      tdw::PlayerSaveUtility::FlushAllAndWait(15000);
    }
    links.clear();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      Sail();
      // Every link pings the clock as a client does, so none falls silent.
      if (++frame % 120 == 0) {
        const std::vector<uint8_t> ping = Framed(net::EncodeMessage(net::msg::TimePing{t}));
        for (auto& l : links) l->Send(ping, net::Channel::Reliable);
      }
      t += kDt;
      server->Step(kDt);
      for (auto& l : links) {
        events.clear();
        l->Poll(t, events);
      }
    }
  }
  // A ship that has arrived clicks a water point 10 to 20 units off, inside its map.
  void Sail() {
    World::Scope scope(*server);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), reach(10, 20);
    for (auto& s : sailors) {
      if (s.mover->IsMoving()) continue;
      const float a = angle(rng), r = reach(rng);
      const Vec2 from = s.mover->transform().position().xy();
      Vec2 to = from + Vec2{std::cos(a) * r, std::sin(a) * r};
      // Kept near home, so no ship sails off its map.
      if (Vec2::Distance(to, s.home) > 30) to = s.home;
      to = tdw::WorldBlocker::GetNearestWater(to);
      s.mover->MoveToWorld({to.x, to.y, 0});
    }
  }

  size_t Players() {
    size_t n = 0;
    for (const auto& [id, conn] : net::NetworkServer::For(*server).connections()) n += conn->identity() != nullptr;
    return n;
  }

  // Connects and logs in n players; false with the step that failed in `failed`.
  bool Connect(int n, std::string& failed) {
    for (int i = 0; i < n; ++i) {
      links.push_back(transport->CreateClient());
      if (!links.back()->Connect("server", 7777)) return failed = "a link did not connect", false;
    }
    Step(4);
    std::vector<uint8_t> hello = Framed(net::EncodeMessage(net::msg::Ready{}));
    std::vector<uint8_t> add = Framed(net::EncodeMessage(net::msg::AddPlayer{}));
    hello.insert(hello.end(), add.begin(), add.end());
    for (auto& l : links) l->Send(hello, net::Channel::Reliable);
    for (int i = 0; i < 60 * 60 && Players() < links.size(); ++i) Step(1);
    if (Players() < links.size()) return failed = "the server did not add every player", false;
    std::vector<tdw::PlayerIdentityOnline*> logins;
    {
      World::Scope scope(*server);
      int account = 1000;
      for (const auto& [id, conn] : net::NetworkServer::For(*server).connections()) {
        auto* login = conn->identity() ? conn->identity()->Owner()->GetComponent<tdw::PlayerIdentityOnline>() : nullptr;
        if (!login) continue;
        ++account;
        login->ServerLoginDemoShip("Captain " + std::to_string(account), account);
        logins.push_back(login);
      }
    }
    auto done = [&] {
      return std::all_of(logins.begin(), logins.end(), [](auto* l) { return l->serverLoginLoadRoutine == 0; });
    };
    for (int i = 0; i < 60 * 60 * 2 && !done(); ++i) Step(1);
    if (!done()) return failed = "the logins did not finish", false;
    Spread(logins);
    return true;
  }

  // As the swarm's spread: every fourth on the starting map, the others evenly over the
  // other grid maps, each at a water point near its map's middle.
  void Spread(const std::vector<tdw::PlayerIdentityOnline*>& logins) {
    World::Scope scope(*server);
    auto* layout = tdw::MapGridLayout::Instance();
    std::vector<std::pair<int, int>> maps;
    for (int row = 0; row < layout->layout.gridRows; ++row)
      for (int col = 0; col < layout->layout.gridCols; ++col) {
        int number = 0, layer = 0;
        layout->GridToMap(col, row, number, layer);
        if (layout->GetMap(number, layer) &&
            std::find(maps.begin(), maps.end(), std::pair{number, layer}) == maps.end())
          maps.emplace_back(number, layer);
      }
    std::sort(maps.begin(), maps.end());
    std::uniform_real_distribution<float> offset(-35, 35);
    for (size_t i = 0; i < logins.size(); ++i) {
      auto* ship = logins[i]->Owner();
      auto* location = ship->GetComponent<tdw::MapLocationOnline>();
      auto* mover = ship->GetComponent<tdw::ShipMovement>();
      const std::pair<int, int> start{location->mapNumber, location->mapLayer};
      std::vector<std::pair<int, int>> others;
      for (auto m : maps)
        if (m != start) others.push_back(m);
      const auto [number, layer] = (i + 1) % 4 == 0 || others.empty() ? start : others[(i + 1) % others.size()];
      const auto bounds = layout->GetMapBounds(number, layer);
      const Vec2 middle = (bounds.min().xy() + bounds.max().xy()) * 0.5f;
      const Vec2 home = tdw::WorldBlocker::GetNearestWater(middle + Vec2{offset(rng), offset(rng)});
      if (number != location->mapNumber || layer != location->mapLayer) location->ServerSetMap(number, layer);
      mover->ServerClearTargetPosition({home.x, home.y, 0});
      sailors.push_back({mover, home});
    }
  }

  double MeanObserving() {
    size_t sum = 0, n = 0;
    for (const auto& [id, conn] : net::NetworkServer::For(*server).connections())
      if (conn->identity()) sum += conn->observing().size(), ++n;
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
  }
};

void BM_MemoryPerConnection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Crowd crowd;
    const size_t before = HeapBytes();
    std::string failed;
    if (!crowd.Connect(n, failed)) {
      state.SkipWithError(failed.c_str());
      return;
    }
    crowd.Step(60 * 5);  // the spread players spawned on their new maps' observers
    const size_t loggedIn = HeapBytes();
    auto perConnection = [&](size_t bytes) {
      return (static_cast<double>(bytes) - static_cast<double>(before)) / n / 1024.0;
    };
    state.counters["kib_after_login"] = perConnection(loggedIn);
    int sailed = 0;
    for (int s : {20, 50, 80}) {
      crowd.Step(60 * (s - sailed));
      sailed = s;
      state.counters["kib_at_" + std::to_string(s) + "s"] = perConnection(HeapBytes());
    }
    state.counters["observing"] = crowd.MeanObserving();
    state.counters["players"] = static_cast<double>(crowd.Players());
  }
}
BENCHMARK(BM_MemoryPerConnection)->Arg(250)->ArgName("connections")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
