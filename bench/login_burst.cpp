// The login burst's frames: the dedicated server world as the program starts it (the module
// list, the game's network manager, the interest policy) takes N connections at once over the
// in-memory transport. All of them ask for their players in the same frame, and each logs in
// as a demo ship of an account of its own in the first frame it has one (as the login command
// would arrive). Every frame also carries a fixed load of its own: a busy wait standing for
// the rest of a crowded server's frame (its ships, sends and timers), inside the step, where
// the network manager sees it.
//
// Reported: the worst frame from the burst's first frame until every player is logged in and
// its login steps are done, the frames over 16.7 ms among them, and how many frames the burst
// took; paced as the game's server is (paced 1: the adds only into the room the last frame left
// under 13 ms, the interest policy's rebuilds, which send the first views, at most 3 ms a
// frame) and as it was before (paced 0: four adds a frame and their 5 ms, 60 rebuilds a frame).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/maps/MapInterestManagement.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"
#include "support/GameServerStart.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::engine::World;
namespace net = tdw::net;

constexpr double kDt = 1.0 / 60;

std::vector<uint8_t> Framed(std::span<const uint8_t> message) {
  net::NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

// CPU time of the calling thread, ms.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The frame's own work, and the login of every player built since the last frame.
class FrameLoad : public tdw::engine::Component {
 public:
  double ownMs = 0;
  int account = 5000;
  std::set<tdw::PlayerIdentityOnline*> loggedIn;
  std::vector<tdw::PlayerIdentityOnline*> logins;

 protected:
  void Update() override {
    // On this thread's own clock, so that a busy machine's preemptions do not shorten it.
    const double until = ThreadCpuMs() + ownMs;
    while (ThreadCpuMs() < until) {
    }
    for (const auto& [id, conn] : net::NetworkServer::For(world()).connections()) {
      auto* login = conn->identity() ? conn->identity()->Owner()->GetComponent<tdw::PlayerIdentityOnline>() : nullptr;
      if (!login || !loggedIn.insert(login).second) continue;
      ++account;
      login->ServerLoginDemoShip("Captain " + std::to_string(account), account);
      logins.push_back(login);
    }
  }
};

void BM_LoginBurstFrames(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  const double ownMs = static_cast<double>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  tdw::engine::Log::SetMinimumLevel(tdw::engine::LogLevel::Warning);
  for (auto _ : state) {
    const auto dir = std::filesystem::temp_directory_path() / ("tdw-bench-login-burst-" + std::to_string(::getpid()));
    auto network = std::make_shared<net::MemoryNetwork>();
    auto transport = std::make_shared<net::MemoryTransport>(network);
    tdw::engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir;
    auto server = std::make_unique<World>(so);
    auto* manager = tdw::test::StartGameServer(*server, transport);
    tdw::test::QuietSea(*server);
    if (!paced) {
      World::Scope scope(*server);
      manager->frameBudgetMs = 0;
      if (auto* policy = tdw::MapInterestManagement::Instance()) policy->core.maxRebuildMsPerFrame = 0;
    }
    FrameLoad* load = nullptr;
    {
      World::Scope scope(*server);
      load = server->CreateObject("FrameLoad")->AddComponent<FrameLoad>();
    }
    std::vector<std::unique_ptr<net::ClientTransport>> links;
    std::vector<net::TransportEvent> events;
    double t = 0;
    std::vector<double> cpuFrames;
    auto step = [&] {
      t += kDt;
      const double cpu0 = ThreadCpuMs();
      server->Step(kDt);
      cpuFrames.push_back(ThreadCpuMs() - cpu0);
      for (auto& l : links) {
        events.clear();
        l->Poll(t, events);
      }
      return server->frameTimings().LastStepMs();
    };
    for (int i = 0; i < 30; ++i) step();
    for (int i = 0; i < n; ++i) {
      links.push_back(transport->CreateClient());
      links.back()->Connect("server", 7777);
    }
    for (int i = 0; i < 4; ++i) step();
    load->ownMs = ownMs;
    std::vector<uint8_t> hello = Framed(net::EncodeMessage(net::msg::Ready{}));
    std::vector<uint8_t> add = Framed(net::EncodeMessage(net::msg::AddPlayer{}));
    hello.insert(hello.end(), add.begin(), add.end());
    for (auto& l : links) l->Send(hello, net::Channel::Reliable);
    auto done = [&] {
      return static_cast<int>(load->logins.size()) == n &&
             std::all_of(load->logins.begin(), load->logins.end(),
                         [](auto* l) { return l->serverLoginLoadRoutine == 0; });
    };
    std::vector<double> frames;
    cpuFrames.clear();
    for (int i = 0; i < 60 * 120 && !done(); ++i) {
      frames.push_back(step());
      if (std::getenv("TDW_BURST_TRACE"))
        if (i > 0) {
          // The phases of the frame before (closed as this one began).
          auto& ft = server->frameTimings();
          using tdw::engine::TimedPhase;
          std::fprintf(stderr, "frame %d: %.2f ms (update %.2f, fixed %.2f, late %.2f, physics %.2f), %zu logged in\n",
                       i - 1, frames[i - 1], ft.LastMsOrZero(TimedPhase::Update), ft.LastMsOrZero(TimedPhase::FixedUpdate),
                       ft.LastMsOrZero(TimedPhase::LateUpdate), ft.LastMsOrZero(TimedPhase::Physics), load->logins.size());
        }
    }
    state.counters["worst_frame_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["frames_over_16_7"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.7; }));
    // The same on the thread's own clock: what the frames cost, whatever else the machine ran.
    state.counters["worst_frame_cpu_ms"] = cpuFrames.empty() ? 0 : *std::max_element(cpuFrames.begin(), cpuFrames.end());
    state.counters["frames_cpu_over_16_7"] =
        static_cast<double>(std::count_if(cpuFrames.begin(), cpuFrames.end(), [](double ms) { return ms > 16.7; }));
    state.counters["burst_frames"] = static_cast<double>(frames.size());
    state.counters["logged_in"] = static_cast<double>(load->logins.size());
    tdw::bench::EndServerWorld(server, links, dir);
  }
}
BENCHMARK(BM_LoginBurstFrames)
    ->ArgNames({"paced", "own_ms", "logins"})
    ->Args({0, 9, 300})
    ->Args({1, 9, 300})
    ->Args({0, 12, 300})
    ->Args({1, 12, 300})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
