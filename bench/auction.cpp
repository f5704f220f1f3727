// Cost of one accepted auction bid on the server's main thread with 50 slots: the checks,
// the gold spent, the slot's synchronised change, and the auction's state saved to disk (the
// preferences store, synced before its rename).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/ServerBenchWorld.h"

namespace {

struct AuctionWorld : tdw::bench::ServerBenchWorld {
  AuctionWorld() : ServerBenchWorld("auction") {
    tdw::GameModules::InstallShared(*world);
    StartServer();
    manager = tdw::AuctionManager::EnsureSceneObject(*world);
    world->Step(1.0 / 60);
    ship = SpawnPlayer();
    ship->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = 42;
    ship->GetComponent<tdw::PlayerIdentityOnline>()->playerId = 42;
    wallet = ship->GetComponent<tdw::PlayerWalletOnline>();
    wallet->EnsureWalletLoaded();
    wallet->ServerAddGold(4'000'000'000'000, TDW_CALLER);
    // 50 slots of ammunition; the bids go to the last one.
    manager->items.clear();
    for (int i = 0; i < 50; ++i) {
      tdw::AuctionDefinition d;
      d.itemId = i == 49 ? std::string("ball") : "ball_" + std::to_string(i);
      d.displayName = d.itemId;
      d.itemType = tdw::AuctionItemType::Ammo;
      manager->items.push_back(d);
    }
    manager->ServerStartNewAuction();
  }
  tdw::AuctionManager* manager = nullptr;
  tdw::engine::GameObject* ship = nullptr;
  tdw::PlayerWalletOnline* wallet = nullptr;
};

void BM_AuctionBid(benchmark::State& state) {
  AuctionWorld w;
  if (!w.manager || w.manager->slots.size() != 50) {
    state.SkipWithError("no auction with 50 slots");
    return;
  }
  int64_t bid = w.manager->slots[49].currentBid;
  const int64_t gold = w.wallet->gold.Value();
  int64_t spent = 0;
  for (auto _ : state) {
    bid += 1;
    spent += bid;
    w.manager->ServerPlaceBid(w.ship, "ball", bid);
  }
  if (w.manager->slots[49].currentBid != bid || w.wallet->gold.Value() != gold - spent)
    state.SkipWithError("a bid was not taken");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuctionBid)->Unit(benchmark::kMicrosecond);

}  // namespace
