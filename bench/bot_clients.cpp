// The load the in-client test bots make: one server frame of a server started with "-loadtest"
// while 100 bot client worlds (each the real client with "-bot N": module list, game scene,
// panels) play their loop over the in-memory network; and the bot's own frame step in a
// frame that writes no row and takes no action, which allocates nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/load_test/ServerLogger.h"
#include "game/network/ClientBoot.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "support/CountingAllocator.h"
#include "support/GameServerStart.h"
#include "support/Percentiles.h"
#include "support/TempDir.h"

namespace {

using namespace tdw;

constexpr double kDt = 1.0 / 30;

struct BotLoad {
  explicit BotLoad(int bots) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir.path() / "server";
    so.args = engine::CommandLine({"-batchmode", "-loadtest", "-loadtestlog", (dir.path() / "server_out").string()});
    server = std::make_unique<engine::World>(so);
    {
      engine::World::Scope scope(*server);
      test::StartGameServer(*server, transport);
    }
    for (int i = 1; i <= bots; ++i) {
      engine::WorldOptions co;
      co.name = "bot" + std::to_string(i);
      co.noGraphics = true;
      co.persistentDataPath = dir.path() / "bots";
      co.args = engine::CommandLine({"-bot", std::to_string(i), "-loadtestlog", (dir.path() / "out").string()});
      auto w = std::make_unique<engine::World>(co);
      engine::World::Scope scope(*w);
      StartClient(*w);
      w->LoadSceneImmediate("Client");
      net::NetworkManager::Instance()->transport = transport;
      worlds.push_back(std::move(w));
    }
    // Every bot in play, then a few seconds of its loop.
    for (int frame = 0; frame < 3000 && Playing() < bots; ++frame) StepAll();
    for (int frame = 0; frame < static_cast<int>(5 / kDt); ++frame) StepAll();
  }
  int Playing() const {
    int n = 0;
    for (const auto& w : worlds) n += net::NetworkClient::For(*w).localPlayer() != nullptr;
    return n;
  }
  void StepBots() {
    for (auto& w : worlds) w->Step(kDt);
  }
  void StepAll() {
    server->Step(kDt);
    StepBots();
  }
  test::TempDir dir;
  std::shared_ptr<net::MemoryTransport> transport =
      std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  std::unique_ptr<engine::World> server;
  std::vector<std::unique_ptr<engine::World>> worlds;
};

void BM_ServerFrameWithBotClients(benchmark::State& state) {
  BotLoad load(static_cast<int>(state.range(0)));
  std::vector<double> samples;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load.StepBots();
    state.ResumeTiming();
    const auto t = std::chrono::steady_clock::now();
    load.server->Step(kDt);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
    samples.push_back(us);
    total += us;
  }
  state.counters["bots_playing"] = load.Playing();
  state.counters["mean_us"] = samples.empty() ? 0 : total / static_cast<double>(samples.size());
  bench::Percentiles(state, samples);
}
BENCHMARK(BM_ServerFrameWithBotClients)->Arg(10)->Arg(100)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame step between two rows and two actions: the probes' and modes' checks, the chain's
// play-loop entry, the row's clock.
void BM_BotFrameStepWithoutRow(benchmark::State& state) {
  BotLoad load(1);
  engine::World& w = *load.worlds.front();
  engine::World::Scope scope(w);
  auto* bot = w.Find(ServerLogger::ObjectName)->GetComponent<LoadTestMode::Bot>();
  net::NetworkIdentity* me = net::NetworkClient::For(w).localPlayer();
  const float now = std::min(bot->nextLog, bot->nextAction) - 0.01f;
  const int64_t before = bench::ThreadAllocationCount();
  int64_t steps = 0;
  for (auto _ : state) {
    bot->FrameStep(me, now);
    ++steps;
  }
  state.counters["allocs_per_step"] =
      steps ? static_cast<double>(bench::ThreadAllocationCount() - before) / static_cast<double>(steps) : 0;
  state.counters["playing"] = me != nullptr;
}
BENCHMARK(BM_BotFrameStepWithoutRow);

}  // namespace
