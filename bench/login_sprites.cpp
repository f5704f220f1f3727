// The login screen's two noise pictures, drawn once per process when the screen first
// needs them: the 370 x 800 cloth banner and the 512 x 1024 plank texture. Target: both
// together under 100 ms.
#include <benchmark/benchmark.h>

#include "game/panels/login/LoginSprites.h"

namespace {

void BM_LoginBanner(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tdw::LoginSprites::MakeBannerTexture(370, 800));
  state.SetItemsProcessed(state.iterations() * 370 * 800);
}
BENCHMARK(BM_LoginBanner)->Unit(benchmark::kMillisecond);

void BM_LoginPlanks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tdw::LoginSprites::MakeWood(512, 1024));
  state.SetItemsProcessed(state.iterations() * 512 * 1024);
}
BENCHMARK(BM_LoginPlanks)->Unit(benchmark::kMillisecond);

void BM_LoginBannerAndPlanks(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(tdw::LoginSprites::MakeBannerTexture(370, 800));
    benchmark::DoNotOptimize(tdw::LoginSprites::MakeWood(512, 1024));
  }
}
BENCHMARK(BM_LoginBannerAndPlanks)->Unit(benchmark::kMillisecond);

}  // namespace
