/*
 * Runs one half of a rank check as a coroutine: it waits for the bots, lets them settle, then
 * either hands out points and starts the restart or writes down what each bot carries. The first
 * half reads the rank points from the ranking manager by account, the second reads them from the
 * rank component on the ship. Each phase writes its own report, so the rows before and after the
 * restart can be set side by side for the same bot index.
 */
#include "game/load_test/RankCycleRun.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankDefinition.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/ServerRestartManager.h"

namespace tdw {

namespace {

constexpr int kBots = 3;
constexpr int64_t kPointsStep = 100;

}  // namespace

engine::Routine RankCycleServerTest(ServerLogger& logger, std::string phase, int bot) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport("rank_server_" + phase + ".csv");
  std::vector<int> accounts;
  for (int i = 0; i < kBots; ++i) accounts.push_back(LoadTestMode::BotAccountBase + bot + i);
  std::vector<engine::GameObject*> found;
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  // WaitForBots leaves either one ship per account, in the order of the accounts, or nothing, so
  // bots[i] belongs to accounts[i]. Handles replace the raw pointers because a ship may go away
  // during the waits that follow; the code below allows for a null from Get() and then reports
  // rank 0.
  std::vector<engine::Handle<engine::GameObject>> bots(found.begin(), found.end());
  co_await engine::WaitSecondsRealtime(5);

  auto rankIdOf = [](engine::GameObject* g) {
    auto* rank = g ? g->GetComponent<PlayerRankOnline>() : nullptr;
    return rank ? rank->rankId.Value() : 0;
  };
  if (phase == "1") {
    for (int i = 0; i < kBots; ++i) {
      engine::GameObject* g = bots[i].Get();
      if (auto* counters = g ? g->GetComponent<PlayerRankingStatsOnline>() : nullptr) {
        counters->ServerAddBattlePoint((kBots - i) * kPointsStep, "RankCycleServerTest", __FILE__);
        counters->ServerPushRankingSnapshot();
      }
      auto* ranking = RankingManagerOnline::Instance();
      ServerLogger::T(w, "before_restart_bot" + std::to_string(i),
                      "acc=" + std::to_string(accounts[i]) + " rankId=" + std::to_string(rankIdOf(g)) +
                          " rankPoint=" + std::to_string(ranking ? ranking->ServerGetRankPointByAccount(accounts[i]) : 0));
    }
    co_await engine::WaitSecondsRealtime(1);
    ServerRestartManager* restart = ServerRestartManager::Instance();
    if (!restart) restart = world.FindObjectOfType<ServerRestartManager>(true);
    ServerLogger::T(w, "trigger_daily_restart", restart != nullptr);
    // The manager runs the sequence as its own routine: it outlives this run, which ends here.
    if (restart) restart->StartRoutine(ServerRestartManagerTestAccess::DoShutdown(*restart));
    co_return;
  }

  co_await engine::WaitSecondsRealtime(4);
  for (int j = 0; j < kBots; ++j) {
    engine::GameObject* g = bots[j].Get();
    auto* rank = g ? g->GetComponent<PlayerRankOnline>() : nullptr;
    std::string text = "acc=" + std::to_string(accounts[j]) + " rankId=" + std::to_string(rank ? rank->rankId.Value() : 0) +
                       " rankPoint=" + std::to_string(rank ? rank->rankPoint.Value() : 0) + " def=";
    // A bot without a current rank still gets its row, with NULL in place of the definition, so a
    // lost rank shows up in the report.
    const RankDefinition* def = rank ? rank->GetCurrentRank() : nullptr;
    if (def) text += def->rankName + " icon=" + (def->Icon(world).empty() ? "False" : "True");
    else text += "NULL";
    ServerLogger::T(w, "after_restart_bot" + std::to_string(j), text);
  }
  ServerLogger::T(w, "done", true);
}

}  // namespace tdw
