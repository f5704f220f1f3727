// The HUD's event calendar, which runs on every client all the time: one scan over 30 event
// sources (the calendar's keys against the rows already collected), and one frame of the panel
// with 10 countdowns running (the scan every 0.5 s included), with what each allocates.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/World.h"
#include "game/events/EventCalendar.h"
#include "game/panels/events/EventCalendarUI.h"
#include "ui/Canvas.h"
#include "ui/Font.h"

#include "support/CountingAllocator.h"

namespace {

using tdw::engine::World;

// A client world with a canvas, the calendar on it and `keys` calendar keys with time left.
struct Calendar {
  World world{[] {
    tdw::engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    return o;
  }()};
  tdw::EventCalendarUI* panel = nullptr;

  explicit Calendar(int keys) {
    World::Scope s(world);
    auto* canvas = tdw::ui::CreateCanvas(world, "HUD");
    tdw::EventCalendarUI::Ensure(canvas, tdw::ui::Font::Default());
    panel = world.FindObjectOfType<tdw::EventCalendarUI>(true);
    std::string snapshot;
    for (int i = 0; i < keys; ++i) snapshot += "event_" + std::to_string(i) + "=" + std::to_string(3600 + i * 61) + ";";
    tdw::EventCalendar::ClientApply(snapshot);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  }
};

void BM_ScanOfThirtySources(benchmark::State& state) {
  Calendar c(30);
  World::Scope s(c.world);
  const int64_t before = tdw::bench::ThreadAllocationCount();
  for (auto _ : state) {
    c.panel->Collect();
    benchmark::DoNotOptimize(c.panel->entries.data());
  }
  state.counters["allocs/scan"] = benchmark::Counter(
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScanOfThirtySources);

void BM_FrameWithTenCountdowns(benchmark::State& state) {
  Calendar c(10);
  World::Scope s(c.world);
  const int64_t before = tdw::bench::ThreadAllocationCount();
  const int rebuilds = c.panel->rebuildCount;
  for (auto _ : state) c.world.Step(1.0 / 60);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(tdw::bench::ThreadAllocationCount() - before) / static_cast<double>(state.iterations()));
  state.counters["rebuilds"] = c.panel->rebuildCount - rebuilds;
}
BENCHMARK(BM_FrameWithTenCountdowns);

}  // namespace
