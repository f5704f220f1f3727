// Cost of wallet adds on the server: every reward path ends in one, so a burst of 100000
// must stay cheap (one journal line each; the save store and the export coalesce).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"

namespace {

struct BenchWorld {
  BenchWorld() {
    dir = std::filesystem::temp_directory_path() / ("tdw_bench_wallet_" + std::to_string(::getpid()));
    tdw::engine::WorldOptions o;
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir;
    o.dataPath = dir / "res";
    world = std::make_unique<tdw::engine::World>(o);
    scope = std::make_unique<tdw::engine::World::Scope>(*world);
    tdw::engine::Log::SetMinimumLevel(tdw::engine::LogLevel::Warning);
    auto* go = world->CreateObject("Player");
    go->AddComponent<tdw::PlayerShipProfileOnline>()->accountId = 42;
    wallet = go->AddComponent<tdw::PlayerWalletOnline>();
    world->Step(1.0 / 60);
    wallet->EnsureWalletLoaded();
  }
  ~BenchWorld() {
    tdw::PlayerSaveUtility::FlushAllAndWait(15000);
    scope.reset();
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<tdw::engine::World> world;
  std::unique_ptr<tdw::engine::World::Scope> scope;
  tdw::PlayerWalletOnline* wallet = nullptr;
};

// 100000 gold adds in one frame, then the frame that writes them out.
void BM_WalletAdds100k(benchmark::State& state) {
  BenchWorld w;
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) w.wallet->ServerAddGold(1, TDW_CALLER);
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_WalletAdds100k)->Unit(benchmark::kMillisecond);

}  // namespace
