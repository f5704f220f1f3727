// Cost of the guild store on the server's main thread: one guild's save among many guilds
// of 30 members with full logs (it writes that guild's keys and mirror file, whatever the
// number of guilds), and one daily tax collection over 1000 such guilds with 1000 members
// online, their wallets found through the account-id index of spawned players.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/ServerBenchWorld.h"

namespace {

using tdw::GuildManagerOnline;

struct BenchWorld : tdw::bench::ServerBenchWorld {
  explicit BenchWorld(int guildCount) : ServerBenchWorld("guild_store", {}, tdw::engine::LogLevel::Error) {
    world->utc().SetFixedUnixSeconds(1'800'000'000);
    StartServer();
    tdw::GuildModule::InstallServer(*world);
    world->Step(1.0 / 60);
    store = GuildManagerOnline::Instance();
    // The stored form of every guild, loaded as a restart would.
    auto& prefs = world->prefs();
    const int64_t now = world->utc().UnixSeconds();
    std::string ids;
    for (int g = 1; g <= guildCount; ++g) {
      const std::string key = "Season_1_Guild_" + std::to_string(g) + "_";
      std::string members, logs;
      for (int m = 0; m < 30; ++m) {
        const int account = g * 100 + m;
        members += (m ? ";" : "") + std::to_string(account) + ":Sailor" + std::to_string(account) + ":" +
                   (m == 0 ? "2" : "0") + ":7";
        prefs.SetInt("Season_1_Player_Guild_" + std::to_string(account), g);
      }
      for (int l = 0; l < GuildManagerOnline::MaxGuildLogEntries; ++l)
        logs += (l ? "\x1E" : "") + std::string("01.05 10:00\x1FSailor\x1FVergi: 1.234 Altın\x1F") + std::to_string(now - l);
      prefs.SetString(key + "Name", "Guild " + std::to_string(g));
      prefs.SetString(key + "Tag", "G" + std::to_string(g));
      prefs.SetInt(key + "LeaderId", g * 100);
      prefs.SetString(key + "Members", members);
      prefs.SetString(key + "Logs", logs);
      prefs.SetInt(key + "Tax", 5);
      ids += (g > 1 ? "," : "") + std::to_string(g);
    }
    prefs.SetString(GuildManagerOnline::GuildListKey, ids);
    prefs.Save();
    store->ServerLoadGuilds();
  }
  GuildManagerOnline* store = nullptr;
};

// One guild saved among 10, 100 and 1000: the same cost at every size.
void BM_GuildSave(benchmark::State& state) {
  BenchWorld w(static_cast<int>(state.range(0)));
  if (w.store->guilds.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("the guilds did not load");
  tdw::GuildData* g = w.store->guilds[w.store->guilds.size() / 2].get();
  w.store->ServerSaveGuild(g);  // the first save writes the member files once
  int64_t gold = 0;
  for (auto _ : state) {
    g->bankGold = ++gold;
    w.store->ServerSaveGuild(g);
  }
  state.counters["guilds"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GuildSave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One tax collection over 1000 guilds of 30 members, the first member of each online.
void BM_GuildTaxCollection(benchmark::State& state) {
  BenchWorld w(1000);
  for (int g = 1; g <= 1000; ++g) {
    auto* go = w.SpawnPlayer(false);
    go->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = g * 100;
    go->GetComponent<tdw::PlayerWalletOnline>()->ServerAddGold(1'000'000'000, TDW_CALLER);
  }
  w.world->Step(1.0 / 60);
  for (auto _ : state) {
    // Each collection is on a new game day.
    w.world->utc().Advance(std::chrono::hours(24));
    w.store->ServerCollectTax();
  }
  state.counters["members"] = 30000;
}
BENCHMARK(BM_GuildTaxCollection)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
