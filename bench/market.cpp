// Cost of one market purchase on the server while the black market lists 1000 ids with 1000
// staff price overrides: the lookup walks the preferred market's current offer, which the
// catalogue resolves from the switch's lists; then the spend and the delivery with the save
// before the answer, or the refund of a depot that has not loaded its account.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketModule.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/ServerBenchWorld.h"

namespace {

struct MarketWorld : tdw::bench::ServerBenchWorld {
  MarketWorld() : ServerBenchWorld("market") {
    tdw::GameModules::InstallShared(*world);
    tdw::MarketModule::InstallServer(*world);
    StartServer();
    world->Step(1.0 / 60);
    ship = SpawnPlayer();
    ship->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = 42;
    wallet = ship->GetComponent<tdw::PlayerWalletOnline>();
    wallet->EnsureWalletLoaded();
    wallet->ServerAddGold(4'000'000'000'000, TDW_CALLER);
    buyer = ship->GetComponent<tdw::PlayerMarketBuyerOnline>();
    // 1000 listed ids: the pool's entries, then ids no table knows; an override for each,
    // the bought cannon's last.
    auto* s = tdw::BlackMarketSwitch::Instance();
    s->ServerSetOpen(true);
    s->itemIds.Clear();
    s->priceOverrides.Clear();
    const auto pool = tdw::BlackMarketDatabase::Pool();
    for (int i = 0; i < 1000; ++i) {
      const std::string listed = i < static_cast<int>(pool.size()) ? pool[i].itemId : "retired_offer_" + std::to_string(i);
      if (listed != "cannon_bronze") s->itemIds.Add(listed);
      if (listed != "cannon_bronze") s->priceOverrides.Add(listed + "|1|" + std::to_string(100 + i) + "|1");
    }
    s->itemIds.Add("cannon_bronze");
    s->priceOverrides.Add("cannon_bronze|0|1|1");
    s->listReady = true;
  }
  tdw::engine::GameObject* ship = nullptr;
  tdw::PlayerWalletOnline* wallet = nullptr;
  tdw::PlayerMarketBuyerOnline* buyer = nullptr;
};

void BuyCannons(benchmark::State& state, MarketWorld& w) {
  bool vip = false;
  const auto* offer = w.buyer->FindMarketItem("cannon_bronze", tdw::PlayerMarketBuyerOnline::MarketBlack, vip);
  if (!offer || offer->price != 1) state.SkipWithError("the black market's override is not found");
  for (auto _ : state) {
    w.buyer->lastBuyTime = -1;  // past the throttle
    w.buyer->ServerBuyMarketItem("cannon_bronze", 1, tdw::PlayerMarketBuyerOnline::MarketBlack);
  }
  state.SetItemsProcessed(state.iterations());
}

// A purchase delivered: the spend, the cannon in the depot and the player saved before the
// answer.
void BM_ServerBuyMarketItem(benchmark::State& state) {
  MarketWorld w;
  auto* depot = w.ship->GetComponent<tdw::PlayerCannonInventoryOnline>();
  depot->ServerSetAccountIdAndLoad(42);
  const int before = depot->depotCannons.CountOf("cannon_bronze");
  BuyCannons(state, w);
  if (depot->depotCannons.CountOf("cannon_bronze") - before != static_cast<int>(state.iterations()))
    state.SkipWithError("a purchase was not delivered");
}
BENCHMARK(BM_ServerBuyMarketItem)->Unit(benchmark::kMicrosecond);

// A purchase refunded: the depot has not loaded its account, so the grant is refused.
void BM_ServerBuyMarketItemRefunded(benchmark::State& state) {
  MarketWorld w;
  const int64_t gold = w.wallet->gold;
  BuyCannons(state, w);
  if (w.wallet->gold != gold) state.SkipWithError("the refund did not restore the gold");
}
BENCHMARK(BM_ServerBuyMarketItemRefunded)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The lookup alone: the black market's offer of the last listed id, its override the last line.
void BM_FindBlackMarketOffer(benchmark::State& state) {
  MarketWorld w;
  bool vip = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(w.buyer->FindMarketItem("cannon_bronze", tdw::PlayerMarketBuyerOnline::MarketBlack, vip));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindBlackMarketOffer)->Unit(benchmark::kMicrosecond);

}  // namespace
