// Cost of the ranking store on the server's main thread over 100000 known accounts: one top
// list of 100, one ranking answer (the first 100 rows and the asker's own place in one pass),
// a second of 1000 players each asking every 2 s (500 answers), the daily tier reset, and a
// guild-total pass over 1000 guilds of 30 members.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/World.h"
#include "game/admin/AdminModule.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/RankingModule.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::RankingManagerOnline;
using tdw::RankingType;

constexpr int kAccounts = 100000;

struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("rankings", {}, tdw::engine::LogLevel::Error) {
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    StartServer();
    // The staff answer the store asks for every account, as on the real server.
    tdw::AdminModule::InstallServer(*world);
    tdw::RankingModule::InstallServerObjects(*world);
    world->Step(1.0 / 60);
    store = RankingManagerOnline::Instance();
    for (int id = 1; id <= kAccounts; ++id) {
      store->knownAccounts.insert(id);
      store->WritePlayerKey(id, RankingManagerOnline::NameKey, "Sailor" + std::to_string(id));
      store->WritePlayerKey(id, RankingManagerOnline::XpKey, std::to_string((int64_t{id} * 7919) % 1000003));
      store->WritePlayerKey(id, RankingManagerOnline::BattleKey, std::to_string((int64_t{id} * 104729) % 500009));
      store->WritePlayerKey(id, RankingManagerOnline::RankPointKey, std::to_string(100 + (int64_t{id} * 31) % 90001));
    }
    store->ServerSaveAccountList();
  }
  RankingManagerOnline* store = nullptr;
};

BenchWorld& Shared() {
  static BenchWorld w;
  return w;
}

void BM_TopList100(benchmark::State& state) {
  auto& w = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(w.store->ServerGetTop(RankingType::BattlePoints, 100));
}
BENCHMARK(BM_TopList100)->Unit(benchmark::kMillisecond);

void BM_OneRankingAnswer(benchmark::State& state) {
  auto& w = Shared();
  int asker = 1;
  for (auto _ : state) {
    asker = asker % kAccounts + 7;
    benchmark::DoNotOptimize(w.store->ServerGetTopAndPlace(RankingType::BattlePoints, 100, asker));
  }
}
BENCHMARK(BM_OneRankingAnswer)->Unit(benchmark::kMillisecond);

// 1000 players asking every 2 s: 500 answers in each second of the main thread.
void BM_ThousandPlayersEveryTwoSeconds(benchmark::State& state) {
  auto& w = Shared();
  for (auto _ : state)
    for (int i = 0; i < 500; ++i)
      benchmark::DoNotOptimize(w.store->ServerGetTopAndPlace(static_cast<RankingType>(i % 3), 100, i * 97 + 1));
}
BENCHMARK(BM_ThousandPlayersEveryTwoSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DailyReset(benchmark::State& state) {
  auto& w = Shared();
  for (auto _ : state) w.store->ServerDailyReset();
}
BENCHMARK(BM_DailyReset)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GuildTotals1000Guilds(benchmark::State& state) {
  auto& w = Shared();
  auto* guilds = tdw::GuildManagerOnline::Instance();
  if (!guilds) {
    tdw::GuildModule::InstallServer(*w.world);
    w.world->Step(1.0 / 60);
    guilds = tdw::GuildManagerOnline::Instance();
  }
  if (guilds && guilds->guilds.empty())
    for (int g = 1; g <= 1000; ++g) {
      auto data = std::make_unique<tdw::GuildData>();
      data->guildId = g;
      data->guildName = "Guild " + std::to_string(g);
      data->guildTag = "G" + std::to_string(g);
      for (int m = 0; m < 30; ++m) {
        tdw::GuildMemberData member;
        member.accountId = g * 30 + m;
        data->members.push_back(member);
      }
      guilds->guilds.push_back(std::move(data));
    }
  for (auto _ : state) w.store->ServerUpdateGuildXpTotals();
}
BENCHMARK(BM_GuildTotals1000Guilds)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
