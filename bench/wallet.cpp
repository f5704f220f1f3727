// Cost of wallet adds on the server: every reward path ends in one, so a burst of 100000
// must stay cheap (one journal line each; the save store and the export coalesce).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/ServerBenchWorld.h"

namespace {

struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("wallet", "res") {
    StartServer();
    auto* go = world->CreateObject("Player");
    go->AddComponent<tdw::net::NetworkIdentity>();
    auto* profile = go->AddComponent<tdw::PlayerShipProfileOnline>();
    wallet = go->AddComponent<tdw::PlayerWalletOnline>();
    Spawn(go);
    profile->accountId = 42;
    wallet->EnsureWalletLoaded();
  }
  tdw::PlayerWalletOnline* wallet = nullptr;
};

// 100000 gold adds in one frame, then the frame that writes them out.
void BM_WalletAdds100k(benchmark::State& state) {
  BenchWorld w;
  if (!w.wallet->walletLoaded) state.SkipWithError("the wallet did not bind to its account");
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) w.wallet->ServerAddGold(1, TDW_CALLER);
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_WalletAdds100k)->Unit(benchmark::kMillisecond);

}  // namespace
