// Cost of the quest sinks. Every landed hit on a computer ship adds to the damage batch and
// every sinking walks the active quests: with the ship's name already in the batch a hit
// allocates nothing. The 2 s flush walks the quests once for the whole batch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "support/ServerBenchWorld.h"

namespace {

// A ship of the real "Player" template with six active quests of kill and damage goals that
// no run of the benchmark completes.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("quests") {
    tdw::QuestDatabase::Ensure(*world);
    StartServer();
    ship = SpawnPlayer();
    quests = ship->GetComponent<tdw::PlayerQuestOnline>();
    auto* db = tdw::QuestDatabase::Instance();
    if (!quests || !db) return;
    for (int i = 0; i < 6; ++i) {
      tdw::QuestDefinition q;
      q.questId = "bench_" + std::to_string(i);
      q.displayName = q.questId;
      q.requiredLevel = 99;
      q.goals = {{tdw::QuestGoalType::KillNPC, "Korsan Filikası", 2'000'000'000},
                 {tdw::QuestGoalType::DamageNPC, i % 2 ? "" : "Korsan Filikası", 2'000'000'000}};
      db->allQuests.push_back(std::make_shared<const tdw::QuestDefinition>(q));
      quests->activeQuests.Set(q.questId, "0,0");
    }
  }
  bool Ready() const { return quests && quests->activeQuests.size() == 6; }
  tdw::engine::GameObject* ship = nullptr;
  tdw::PlayerQuestOnline* quests = nullptr;
};

void BM_QuestNpcDamagePerHit(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no quests");
  const std::string name = "Korsan Filikası";
  w.quests->ServerNotifyNpcDamage(name, 1);
  for (auto _ : state) w.quests->ServerNotifyNpcDamage(name, 120);
}
BENCHMARK(BM_QuestNpcDamagePerHit);

// A sinking that matches no goal: the walk over six quests.
void BM_QuestNotifyKillNoMatch(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no quests");
  const std::string name = "Korsan Brigi";
  for (auto _ : state) w.quests->ServerNotifyKill(name, false);
}
BENCHMARK(BM_QuestNotifyKillNoMatch);

// A sinking that advances a goal of each of the six quests, with the save it brings.
void BM_QuestNotifyKillSixQuests(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no quests");
  const std::string name = "Korsan Filikası";
  for (auto _ : state) w.quests->ServerNotifyKill(name, false);
}
BENCHMARK(BM_QuestNotifyKillSixQuests);

// The 2 s flush of a batch of three ship names into six quests.
void BM_QuestDamageFlush(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no quests");
  for (auto _ : state) {
    w.quests->ServerNotifyNpcDamage("Korsan Filikası", 300);
    w.quests->ServerNotifyNpcDamage("Korsan Brigi", 200);
    w.quests->ServerNotifyNpcDamage("Kardan Adam", 100);
    w.quests->ServerFlushNpcDamage();
  }
}
BENCHMARK(BM_QuestDamageFlush);

}  // namespace
