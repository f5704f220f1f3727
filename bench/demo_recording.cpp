// What filming costs a bot client: the per-frame copy of a finished 1920 x 1080 frame on the
// offscreen renderer (the main thread's only share of the recording), the writer's throughput
// into an encoder's pipe (30 frames a second at that size is about 250 MB/s), the memory the
// frame queue may hold, and the sound capture's audio callback, which allocates nothing once
// its first buffers are in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/World.h"
#include "game/panels/bot/AudioCapture.h"
#include "game/panels/bot/FrameRecorder.h"
#include "render/Graphics.h"
#include "render/Renderer.h"
#include "support/CountingAllocator.h"

namespace {

using namespace tdw;
constexpr int W = 1920, H = 1080;
constexpr size_t FrameBytes = static_cast<size_t>(W) * H * 4;

void BM_CaptureFrame1080p(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::WorldOptions o;
  o.noGraphics = false;
  engine::World world(o);
  engine::World::Scope s(world);
  auto* g = render::Graphics::Open(world, {.width = W, .height = H, .headless = true});
  if (!g) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  g->renderer().Clear(render::Color::FromBytes(20, 60, 120));
  std::vector<uint8_t> frame(FrameBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(g->renderer().ReadPixels(frame));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FrameBytes));
}
BENCHMARK(BM_CaptureFrame1080p)->Unit(benchmark::kMillisecond);

void BM_WriterIntoPipe1080p(benchmark::State& state) {
  engine::Process sink;
  // A reader that keeps nothing, so the pipe alone is measured.
  if (!sink.Start("dd", {"of=/dev/null", "bs=1M", "status=none"})) {
    state.SkipWithError(sink.error().c_str());
    return;
  }
  std::vector<uint8_t> frame(FrameBytes, 0x5A);
  for (auto _ : state) {
    if (!sink.Write(frame.data(), frame.size())) {
      state.SkipWithError("the reader stopped");
      break;
    }
  }
  sink.CloseInput();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(FrameBytes));
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // At most this many frames wait for the writer before frames are dropped.
  state.counters["queue_max_MB"] =
      static_cast<double>(TrophyDemoDirector::FrameRecorder::MaxQueued * FrameBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriterIntoPipe1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AudioCallback(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  const auto dir = std::filesystem::temp_directory_path() / ("tdw-bench-audio-" + std::to_string(getpid()));
  engine::WorldOptions o;
  o.noGraphics = true;
  o.persistentDataPath = dir;
  engine::World world(o);
  engine::World::Scope s(world);
  auto* cap = world.CreateObject("Listener")->AddComponent<ClashDemoDirector::AudioCapture>();
  cap->Begin(dir / "audio.wav");
  std::vector<float> buffer(2048, 0.25f);  // 1024 stereo frames, as the mixer hands them
  cap->OnAudioFilterRead(buffer, 2);
  cap->Flush();
  const int64_t before = bench::ThreadAllocationCount();
  int n = 0;
  for (auto _ : state) {
    cap->OnAudioFilterRead(buffer, 2);
    // The main thread flushes about every 1.5 buffers at 60 frames a second.
    if (++n % 2 == 0) {
      state.PauseTiming();
      cap->Flush();
      state.ResumeTiming();
    }
  }
  const int64_t allocations = bench::ThreadAllocationCount() - before;
  cap->End();
  state.counters["allocations_per_buffer"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AudioCallback);

}  // namespace
