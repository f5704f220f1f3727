// Main-thread costs of the cauldron and the bokor on the server: one mojo command of 100 uses
// (700 draws and grants, each journalled; the journal lines and the saves are queued for
// their writers, not written here), and a bokor ledger record with 10000 accounts in it (the
// building of the file's text; the write itself runs on the background writer).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/items/BokorUsageLedger.h"
#include "game/items/MojoDataOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::MojoRewardEntry;
using tdw::MojoRewardType;

struct CauldronWorld : tdw::bench::ServerBenchWorld {
  CauldronWorld() : ServerBenchWorld("mojo") {
    StartServer();
    tdw::TableErrors errors;
    if (auto ammo = tdw::AmmoDatabase::Load(*world, errors)) tdw::AmmoDatabase::Install(*world, std::move(*ammo));
    auto def = std::make_shared<tdw::MojoRewardDefinition>();
    auto entry = [](MojoRewardType t, int weight) {
      MojoRewardEntry e;
      e.rewardType = t;
      e.weight = weight;
      return e;
    };
    def->rewards = {entry(MojoRewardType::Gold, 40), entry(MojoRewardType::Pearl, 30), entry(MojoRewardType::Ammo, 25),
                    entry(MojoRewardType::MojoDeck, 5)};
    def->rewards[2].ammoAsset = "ball";
    tdw::MojoCauldronTable t;
    t.rewardTable = def;
    tdw::MojoCauldronTable::Install(*world, t);
    cauldron = tdw::MojoDataOnline::EnsureSceneObject(*world);
    player = SpawnPlayer();
    player->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = 42;
    player->GetComponent<tdw::PlayerWalletOnline>()->EnsureWalletLoaded();
  }
  tdw::MojoDataOnline* cauldron = nullptr;
  tdw::engine::GameObject* player = nullptr;
};

void BM_MojoCommand100Uses(benchmark::State& state) {
  CauldronWorld w;
  if (!w.cauldron || !w.player) state.SkipWithError("no cauldron or player");
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) w.cauldron->ServerGiveRewardsTo(w.player, nullptr);
    w.world->Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 700);
}
BENCHMARK(BM_MojoCommand100Uses)->Unit(benchmark::kMillisecond);

void BM_BokorLedgerRecord10kRows(benchmark::State& state) {
  tdw::bench::ServerBenchWorld w("bokor_ledger");
  // The ledger as a server that has seen 10000 accounts left it; the first record reads it.
  std::vector<tdw::BokorUsageLedger::Row> rows;
  for (int acc = 1; acc <= 10000; ++acc) rows.push_back({acc, "Kaptan " + std::to_string(acc), acc, 1'800'000'000});
  const auto file = w.dir / "bokor" / "bokor_usage.json";
  std::filesystem::create_directories(file.parent_path());
  tdw::AtomicFileUtility::WriteAtomic(file.string(), tdw::BokorUsageLedger::FileText(rows));
  if (tdw::BokorUsageLedger::UsedBy(10000) != 10000) state.SkipWithError("the ledger did not load");
  int64_t used = 10000;
  for (auto _ : state) tdw::BokorUsageLedger::Record(5000, "Kaptan", ++used);
  tdw::AtomicFileUtility::FlushPendingWrites(15000);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BokorLedgerRecord10kRows)->Unit(benchmark::kMillisecond);

}  // namespace
