// The spy's search on a crowded server: FindTarget walks every player object, once per
// request, and each player may ask once a second. 2000 player objects carrying what the walk
// reads (the profile and the hit points); a hit on the last one made and a miss (both walk
// the whole world). The asking ship is one of the real "Player" template.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "support/ServerBenchWorld.h"

namespace {

constexpr int kPlayers = 2000;

struct SpyWorld : tdw::bench::ServerBenchWorld {
  SpyWorld() : ServerBenchWorld("spy") {
    StartServer();
    ships.push_back(SpawnPlayer(false));
    for (int i = 1; i < kPlayers; ++i) {
      auto* go = world->CreateObject("Player");
      go->AddComponent<tdw::PlayerStatsOnline>();
      auto* profile = go->AddComponent<tdw::PlayerShipProfileOnline>();
      profile->accountId = 1000 + i;
      profile->playerName = "Kaptan" + std::to_string(i);
      ships.push_back(go);
    }
    world->Step(1.0 / 60);
  }
  std::vector<tdw::engine::GameObject*> ships;
};

void BM_SpyFindTarget2000(benchmark::State& state) {
  SpyWorld w;
  auto* spy = w.ships.front()->GetComponent<tdw::PlayerSpyOnline>();
  const std::string text = state.range(0) ? "kaptan" + std::to_string(kPlayers - 1) : "nobody";
  int found = 0;
  for (auto _ : state) {
    found += spy->FindTarget(text) ? 1 : 0;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(found);
  state.SetLabel(state.range(0) ? "name of the last ship" : "no match");
}
BENCHMARK(BM_SpyFindTarget2000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
