// Memory per connection: the dedicated server world as the program starts it (the module
// list, the game's network manager, the interest policy) takes N connections over the
// in-memory transport; each logs in as a demo ship of an account of its own, and they
// sail as the load swarm's bots do, a quarter on the starting map and the rest spread
// evenly over the other grid maps, each ship clicking a water point 10 to 20 units off
// whenever it has arrived. Every link reads what it is sent each frame and pings the clock
// every two seconds.
//
// Reported per connection: the heap a connection adds once the maps have seen their first
// players (what the second half of the logins added, per login), and everything the
// connections hold (live bytes less those before the first link, per connection) after the
// logins and after 20, 50 and 80 s of sailing (the server's clock), so growth after login
// shows as a rise between them. The heap is
// the allocator's own count of live bytes (every library's malloc included), not the
// resident size, which holds the world's maps whatever the number of players. The obstacle
// fields of the maps are built before the first link, as the server's prewarm does. The
// room the connections' batches keep between frames is given at the end.
//
// Outside a sanitizer build the resident size is given too, as the same held figures
// (resident KiB less the resident size before the first link, per connection): the heap's
// live bytes, the allocator's own headers and rounding, and the free room it keeps in the
// middle of its heap after the logins.
//
// In a sanitizer build TDW_HEAP_PROFILE=1 prints the live heap by allocating call stack
// after the logins and at the end, to find what holds or grows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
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
#include "support/ServerBenchWorld.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_print_memory_profile(size_t top_percent, size_t max_contexts);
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

// Resident KiB of this process (0 where it cannot be read).
double ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

void HeapProfile(const char* when) {
#if defined(__SANITIZE_ADDRESS__)
  if (!std::getenv("TDW_HEAP_PROFILE")) return;
  std::fprintf(stderr, "=== live heap %s\n", when);
  __sanitizer_print_memory_profile(95, 80);
#else
  (void)when;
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
  int account = 1000;
  std::set<tdw::PlayerIdentityOnline*> loggedIn;

  Crowd() {
    tdw::engine::Log::SetMinimumLevel(tdw::engine::LogLevel::Warning);
    tdw::engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir;
    server = std::make_unique<World>(so);
    // The obstacle fields are the maps', whatever the number of players: the server's
    // prewarm builds them before anyone connects (from the files an earlier run kept, which
    // spares a sanitizer build most of a minute of probing).
    std::error_code ec;
    std::filesystem::create_directories(dir / "seagrid", ec);
    std::filesystem::copy(KeptFields(), dir / "seagrid", std::filesystem::copy_options::overwrite_existing, ec);
    tdw::test::StartGameServer(*server, transport, {}, tdw::test::Prewarm::Kept);
    tdw::test::QuietSea(*server);
    for (int i = 0; i < 60 * 60 * 5 && !server->Service<tdw::ServerWarmth>().warm; ++i) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));  // the prewarm first waits a real second
    }
    std::filesystem::create_directories(KeptFields(), ec);
    std::filesystem::copy(dir / "seagrid", KeptFields(), std::filesystem::copy_options::overwrite_existing, ec);
    Step(10);
  }
  static std::filesystem::path KeptFields() { return std::filesystem::temp_directory_path() / "tdw-bench-seagrid"; }
  ~Crowd() {
    tdw::bench::EndServerWorld(server, links, dir);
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

  // Connects and logs in n more players; false with the step that failed in `failed`.
  bool Connect(int n, std::string& failed) {
    const size_t first = links.size();
    for (int i = 0; i < n; ++i) {
      links.push_back(transport->CreateClient());
      if (!links.back()->Connect("server", 7777)) return failed = "a link did not connect", false;
    }
    Step(4);
    std::vector<uint8_t> hello = Framed(net::EncodeMessage(net::msg::Ready{}));
    std::vector<uint8_t> add = Framed(net::EncodeMessage(net::msg::AddPlayer{}));
    hello.insert(hello.end(), add.begin(), add.end());
    for (size_t i = first; i < links.size(); ++i) links[i]->Send(hello, net::Channel::Reliable);
    for (int i = 0; i < 60 * 60 && Players() < links.size(); ++i) Step(1);
    if (Players() < links.size()) return failed = "the server did not add every player", false;
    std::vector<tdw::PlayerIdentityOnline*> logins;
    {
      World::Scope scope(*server);
      for (const auto& [id, conn] : net::NetworkServer::For(*server).connections()) {
        auto* login = conn->identity() ? conn->identity()->Owner()->GetComponent<tdw::PlayerIdentityOnline>() : nullptr;
        if (!login || !loggedIn.insert(login).second) continue;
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

  // The room the connections' batches hold between frames, bytes a connection.
  double MeanBatchRoom() {
    size_t sum = 0, n = 0;
    for (const auto& [id, conn] : net::NetworkServer::For(*server).connections())
      if (conn->identity()) sum += conn->batchRoom(), ++n;
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
  }

  double MeanObserving() {
    size_t sum = 0, n = 0;
    for (const auto& [id, conn] : net::NetworkServer::For(*server).connections())
      if (conn->identity()) sum += conn->observing().size(), ++n;
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0;
  }
};

void BM_MemoryPerConnection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), half = n / 2;
  for (auto _ : state) {
    Crowd crowd;
    const size_t before = HeapBytes();
    [[maybe_unused]] const double residentBefore = ResidentKb();  // read outside a sanitizer build only
    std::string failed;
    // The first half also builds what the maps make on their first routes and spawns; what
    // the second half adds is what a connection costs.
    if (!crowd.Connect(half, failed)) {
      state.SkipWithError(failed.c_str());
      return;
    }
    crowd.Step(60 * 5);  // the spread players spawned on their new maps' observers
    const size_t firstHalf = HeapBytes();
    if (!crowd.Connect(n - half, failed)) {
      state.SkipWithError(failed.c_str());
      return;
    }
    crowd.Step(60 * 5);
    const size_t loggedIn = HeapBytes();
    HeapProfile("after the logins");
    auto kib = [](double bytes, int per) { return bytes / per / 1024.0; };
    state.counters["kib_per_connection"] =
        kib(static_cast<double>(loggedIn) - static_cast<double>(firstHalf), n - half);
    // Everything the connections and their ships hold, shared map state included, as the
    // players sail on; a rise from the first figure to the last is growth after login.
    auto held = [&] { return kib(static_cast<double>(HeapBytes()) - static_cast<double>(before), n); };
    state.counters["kib_held_after_login"] = held();
#if !defined(__SANITIZE_ADDRESS__)
    auto resident = [&] { return (ResidentKb() - residentBefore) / n; };
    state.counters["resident_kib_after_login"] = resident();
#endif
    int sailed = 0;
    for (int s : {20, 50, 80}) {
      crowd.Step(60 * (s - sailed));
      sailed = s;
      state.counters["kib_held_at_" + std::to_string(s) + "s"] = held();
#if !defined(__SANITIZE_ADDRESS__)
      state.counters["resident_kib_at_" + std::to_string(s) + "s"] = resident();
#endif
    }
    HeapProfile("at the end");
    state.counters["observing"] = crowd.MeanObserving();
    state.counters["batch_room_bytes"] = crowd.MeanBatchRoom();
    state.counters["warm"] = crowd.server->Service<tdw::ServerWarmth>().warm;
    state.counters["players"] = static_cast<double>(crowd.Players());
  }
}
BENCHMARK(BM_MemoryPerConnection)->Arg(250)->Arg(60)->ArgName("connections")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
