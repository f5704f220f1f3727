// The chat abuse check on a typical line, on the longest line the chat routes (250 units) and
// on a 4 KB line of one-letter tokens; a move report on a warm behaviour profile (expected
// 0 allocations); and the 20-s scoring pass over the fullest profile table (513 accounts with
// full move rings), spread over frames so that one frame's slice stays well inside 2 ms of a
// 60 Hz frame. And the heap a new account's profile takes with its first move report, the
// room every account that sails holds for its session.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/chat/ChatAbuseDetector.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::BotDetectionSystem;
using tdw::ChatAbuseDetector;

std::unique_ptr<tdw::engine::World> MakeWorld(const char* name) {
  tdw::engine::WorldOptions o;
  o.noGraphics = true;
  o.batchMode = true;
  o.dataPath = tdw::engine::SourceDataDir();
  o.persistentDataPath = std::filesystem::temp_directory_path() / name;
  return std::make_unique<tdw::engine::World>(o);
}

void RunDetect(benchmark::State& state, const std::string& line) {
  auto world = MakeWorld("tdw_bench_chat_detect");
  tdw::engine::World::Scope scope(*world);
  ChatAbuseDetector::EnsureLoaded(*world);
  std::string text, lang;
  for (auto _ : state) benchmark::DoNotOptimize(ChatAbuseDetector::Detect(line, &text, &lang));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}

void BM_DetectTypicalLine(benchmark::State& state) {
  RunDetect(state, "kaptan yarın sabah limanda buluşalım mı, gemiyi tamir ettim");
}
BENCHMARK(BM_DetectTypicalLine);

void BM_DetectLongestRoutedLine(benchmark::State& state) {
  std::string line;
  while (line.size() < 250) line += "merhaba arkadaşlar bugün deniz çok sakin ";
  line.resize(250);
  RunDetect(state, line);
}
BENCHMARK(BM_DetectLongestRoutedLine);

void BM_Detect4KOneLetterTokens(benchmark::State& state) {
  std::string line;
  for (int i = 0; line.size() < 4096; ++i) {
    line += static_cast<char>('a' + i % 26);
    line += ' ';
  }
  RunDetect(state, line);
}
BENCHMARK(BM_Detect4KOneLetterTokens);

struct BotRig {
  std::unique_ptr<tdw::engine::World> world = MakeWorld("tdw_bench_bot_scoring");
  tdw::engine::World::Scope scope{*world};
  double now = 1000;
  BotRig() {
    BotDetectionSystem::For(*world).clock = [this] { return now; };
    BotDetectionSystem::EnsureStarted();
  }
};

void BM_ReportMoveWarmProfile(benchmark::State& state) {
  BotRig rig;
  for (int i = 0; i < 600; ++i) {
    rig.now += 1;
    BotDetectionSystem::ReportMove(7, "Kaptan", {static_cast<float>(i % 8), static_cast<float>(i % 5)});
  }
  int64_t allocs = 0, calls = 0;
  int i = 0;
  for (auto _ : state) {
    rig.now += 0.5;
    const int64_t before = tdw::bench::ThreadAllocationCount();
    BotDetectionSystem::ReportMove(7, "Kaptan", {static_cast<float>(i % 8), static_cast<float>(i % 5)});
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++calls;
    ++i;
  }
  state.counters["allocs_per_report"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(calls, 1));
}
BENCHMARK(BM_ReportMoveWarmProfile);

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
size_t LiveHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }
#else
size_t LiveHeapBytes() { return mallinfo2().uordblks; }
#endif

void BM_NewProfileHeap(benchmark::State& state) {
  constexpr int kAccounts = 500;
  for (auto _ : state) {
    BotRig rig;
    const size_t before = LiveHeapBytes();
    for (int acc = 1; acc <= kAccounts; ++acc)
      BotDetectionSystem::ReportMove(acc, "Kaptan", {static_cast<float>(acc % 40), 3.5f});
    state.counters["kib_per_profile"] =
        (static_cast<double>(LiveHeapBytes()) - static_cast<double>(before)) / kAccounts / 1024.0;
  }
}
BENCHMARK(BM_NewProfileHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScoringPass513FullProfiles(benchmark::State& state) {
  BotRig rig;
  for (int acc = 1; acc <= 513; ++acc)
    for (int m = 0; m < tdw::BotBehaviorProfile::Cap; ++m) {
      rig.now += 0.01;
      BotDetectionSystem::ReportMove(acc, "", {static_cast<float>((acc * 7 + m * 13) % 200), static_cast<float>(m % 50)});
    }
  rig.now += 600;
  auto* system = BotDetectionSystem::For(*rig.world).instance;
  if (BotDetectionSystem::For(*rig.world).profiles.size() != 513) state.SkipWithError("the table is not full");
  for (auto _ : state) system->ScoreAll(rig.now);
  state.counters["profiles"] = 513;
}
BENCHMARK(BM_ScoringPass513FullProfiles)->Unit(benchmark::kMicrosecond);

// What one frame pays while a pass over the full table runs: its slice of profiles.
void BM_ScoringSliceOfOneFrame(benchmark::State& state) {
  BotRig rig;
  for (int acc = 1; acc <= 513; ++acc)
    for (int m = 0; m < tdw::BotBehaviorProfile::Cap; ++m) {
      rig.now += 0.01;
      BotDetectionSystem::ReportMove(acc, "", {static_cast<float>((acc * 7 + m * 13) % 200), static_cast<float>(m % 50)});
    }
  rig.now += 600;
  auto* system = BotDetectionSystem::For(*rig.world).instance;
  int frames = 0, passes = 0;
  for (auto _ : state) {
    if (!system->ScoreSlice(rig.now)) {
      state.PauseTiming();
      system->BeginPass();
      ++passes;
      state.ResumeTiming();
    }
    ++frames;
  }
  state.counters["frames_per_pass"] = passes ? static_cast<double>(frames) / passes : 0;
}
BENCHMARK(BM_ScoringSliceOfOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
