// The server's frame while value moves: 250 player ships in ten guilds, and each frame (60 a
// second) 17 moves, market purchases of ammunition and guild donations in turn (about 1000 a
// second), each one transaction of the buyer's record, or of the donor's record with the
// guild's preference shard and file. Counters: the frame's mean and 99th percentile (the
// moves and the world's step), and the save writer's syncs of the device a second.
//
// BM_ValueMoves/1 is the server as it runs; /0 takes the preferences' sink away, so the
// guild's save syncs its file on the main thread as the server did before moves became
// transactions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/PreferencesSink.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ValueTransaction.h"
#include "game/data/AmmoDatabase.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildModule.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketModule.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/Percentiles.h"
#include "support/ServerBenchWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

// A number from the writer's statistics.
int64_t WriterCounter(tdw::AtomicFileUtility::Writer& w, const std::string& key) {
  const std::string json = w.WriterStatsJson(), at = "\"" + key + "\":";
  const size_t pos = json.find(at);
  return pos == std::string::npos ? -1 : std::stoll(json.substr(pos + at.size()));
}
constexpr int kPlayers = 250, kGuilds = 10, kMovesPerFrame = 17;

struct Seat {
  int account = 0;
  tdw::PlayerWalletOnline* wallet = nullptr;
  tdw::PlayerMarketBuyerOnline* buyer = nullptr;
};

struct MovesWorld : tdw::bench::ServerBenchWorld {
  MovesWorld() : ServerBenchWorld("value_moves", {}, tdw::engine::LogLevel::Error) {
    tdw::AtomicFileUtility::OpenServerStores(*world);
    tdw::GameModules::InstallShared(*world);
    tdw::MarketModule::InstallServer(*world);
    StartServer();
    tdw::GuildModule::InstallServer(*world);
    world->Step(1.0 / 60);
    store = tdw::GuildManagerOnline::Instance();
    for (int i = 0; i < kPlayers; ++i) {
      auto* ship = SpawnPlayer(false);
      Seat s;
      s.account = 5000 + i;
      ship->GetComponent<tdw::PlayerShipProfileOnline>()->accountId = s.account;
      s.wallet = ship->GetComponent<tdw::PlayerWalletOnline>();
      s.wallet->EnsureWalletLoaded();
      s.wallet->ServerAddGold(4'000'000'000'000, TDW_CALLER);
      s.buyer = ship->GetComponent<tdw::PlayerMarketBuyerOnline>();
      seats.push_back(s);
    }
    world->Step(1.0 / 60);
    std::string error;
    for (int g = 0; g < kGuilds; ++g) {
      tdw::GuildData* made = nullptr;
      const int leader = seats[g].account;
      if (!store->ServerCreateGuild(leader, "Lead" + std::to_string(g), 5, "Harbor" + std::to_string(g),
                                    "H" + std::to_string(g), made, error))
        continue;
      for (int i = kGuilds + g; i < kPlayers; i += kGuilds) {
        if (made->members.size() >= tdw::GuildManagerOnline::MaxMembers) break;
        store->ServerApplyToGuild(seats[i].account, "Sailor" + std::to_string(i), 5, made->guildId, error);
        store->ServerAcceptApplication(leader, seats[i].account, error);
      }
    }
    if (const auto* market = tdw::MarketDatabase::Instance())
      for (const auto& offer : market->items)
        if (offer.currencyType == tdw::MarketCurrencyType::Gold && tdw::AmmoDatabase::Instance() &&
            tdw::AmmoDatabase::Instance()->GetAmmo(offer.itemId)) {
          ammoId = offer.itemId;
          break;
        }
    tdw::PlayerSaveUtility::FlushAllAndWait(60000);
  }

  // One value move of seat `i`: a purchase on even turns, a donation on odd ones.
  bool Move(size_t turn) {
    Seat& s = seats[turn % seats.size()];
    if (turn % 2 == 0) {
      s.buyer->lastBuyTime = -1;  // past the throttle
      const int64_t before = s.wallet->gold.Value();
      s.buyer->ServerBuyMarketItem(ammoId, 1, tdw::PlayerMarketBuyerOnline::MarketNormal);
      return s.wallet->gold.Value() < before;
    }
    // What the donation command does for its sender.
    tdw::ValueTransaction tx;
    if (!store->ServerGetPlayerGuild(s.account) || !s.wallet->ServerSpendGold(10, TDW_CALLER)) return true;
    std::string error;
    return store->ServerDonate(s.account, 10, 0, error);
  }

  tdw::GuildManagerOnline* store = nullptr;
  std::vector<Seat> seats;
  std::string ammoId;
};

void BM_ValueMoves(benchmark::State& state) {
  MovesWorld w;
  if (w.ammoId.empty()) {
    state.SkipWithError("no ammunition offer for gold in the market");
    return;
  }
  if (state.range(0) == 0) tdw::engine::SetPreferencesWriteSink(w.world->prefs(), {});
  auto& writer = tdw::AtomicFileUtility::For(*w.world);
  const int64_t syncsBefore = WriterCounter(writer, "syncs");
  std::vector<double> frames;
  size_t turn = 0, refused = 0;
  const auto start = Clock::now();
  auto next = start;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int m = 0; m < kMovesPerFrame; ++m) refused += w.Move(turn++) ? 0 : 1;
    w.world->Step(1.0 / 60);
    frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    // Paced as the server's frames: the moves come at about 1000 a second of real time.
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t syncs = WriterCounter(writer, "syncs") - syncsBefore;
  if (refused > 0) state.SkipWithError("a move was refused");
  double sum = 0;
  for (double f : frames) sum += f;
  state.counters["frame_mean_us"] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
  tdw::bench::Percentiles(state, frames);
  state.counters["moves_per_s"] = static_cast<double>(turn) / seconds;
  state.counters["writer_syncs_per_s"] = static_cast<double>(syncs) / seconds;
  state.counters["writer_queue_at_end"] = WriterCounter(writer, "queue");
}
BENCHMARK(BM_ValueMoves)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseRealTime();

}  // namespace
