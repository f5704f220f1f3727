// The island war's fixed battle as the stress test of 100 player ships on one map: the
// server half's set-up and its 62 s battle on a "-loadtest" server, stepped headless on the
// fake clock at 30 frames a second with the filming hero logged in. Reported: the server's
// frame time during the battle (p50, p99, maximum, in milliseconds) and the move orders the
// script gave per second of battle, so regressions in interest management, route building
// and combat fan-out show here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Log.h"
#include "game/load_test/IslandWarRules.h"
#include "game/load_test/RunRig.h"
#include "game/maps/ShipMovement.h"

namespace {

using namespace tdw;

int64_t MoveOrders(engine::World& w) {
  engine::World::Scope s(w);
  int64_t n = 0;
  for (auto* m : w.FindObjectsOfType<ShipMovement>()) n += m->serverMoveOrders;
  return n;
}

void BM_IslandWarBattle(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  constexpr double kDt = 1.0 / 30;
  const char* file = "islandwar_server.csv";
  for (auto _ : state) {
    state.PauseTiming();
    test::RunRig rig({"-islandwarserver", "-warmode", "island"});
    rig.Bot(islandwar::HeroBot);
    if (!rig.Until([&] { return rig.Has(file, "t0") || rig.Has(file, "error"); }, 200, kDt) || !rig.Has(file, "t0")) {
      state.SkipWithError("the set-up did not reach the battle");
      return;
    }
    const int64_t ordersBefore = MoveOrders(rig.w.world());
    state.ResumeTiming();
    std::vector<double> ms;
    int frames = 0;
    while (!rig.Has(file, "done") && frames < static_cast<int>(70 / kDt)) {
      const auto a = std::chrono::steady_clock::now();
      rig.w.Step(1, kDt);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
      ++frames;
    }
    state.PauseTiming();
    const double battleSeconds = frames * kDt;
    const int64_t orders = MoveOrders(rig.w.world()) - ordersBefore;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    state.counters["frame_ms_p50"] = at(0.50);
    state.counters["frame_ms_p99"] = at(0.99);
    state.counters["frame_ms_max"] = ms.empty() ? 0.0 : ms.back();
    state.counters["move_orders_per_s"] = battleSeconds > 0 ? orders / battleSeconds : 0;
    state.counters["battle_frames"] = frames;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IslandWarBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
