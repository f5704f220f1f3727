// Cost of the skill tree's and the castles' bonus reads. Combat, harpoons, boarding and the
// rewards ask them on every hit; the sums are kept per stat and recomputed only when levels or
// slots change, so a read is a component lookup and an array read.
#include <benchmark/benchmark.h>

#include <string>

#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/ShooterBonuses.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeDatabase.h"
#include "support/ServerBenchWorld.h"

namespace {

// A ship of the real "Player" template with the shipped tables, every slot at level 5 holding
// a skill of level 5 and twenty skill points spread over the tree.
struct BenchWorld : tdw::bench::ServerBenchWorld {
  BenchWorld() : ServerBenchWorld("stat_bonuses") {
    using PSU = tdw::PlayerSaveUtility;
    tdw::SkillTreeDatabase::Ensure(*world);
    tdw::CastleDatabase::Ensure(*world);
    StartServer();
    ship = SpawnPlayer();
    const tdw::SkillTreeDatabase* tree = tdw::SkillTreeDatabase::Load();
    const tdw::CastleDatabase* castles = tdw::CastleDatabase::Load();
    if (!tree || !castles) return;
    std::string levels;
    for (size_t i = 0; i < tree->skills.size() && i < 10; ++i)
      levels += (levels.empty() ? "" : ",") + tree->skills[i].id + ":2";
    PSU::SaveInt(42, tdw::PlayerSkillTreeOnline::PointsKey, 20);
    PSU::SaveString(42, tdw::PlayerSkillTreeOnline::LevelsKey, levels);
    std::string slotSkills;
    int next[3] = {0, 0, 0};
    for (int slot = 0; slot < 9; ++slot) {
      int pick = -1, seen = 0;
      for (int s = 0; s < castles->SkillCount() && pick < 0; ++s)
        if (castles->skills[static_cast<size_t>(s)].castle == slot / 3 && seen++ == next[slot / 3]) pick = s;
      ++next[slot / 3];
      slotSkills += (slot ? "," : "") + std::to_string(pick);
    }
    std::string owned;
    for (int s = 0; s < castles->SkillCount(); ++s) owned += (s ? "," : "") + std::string("5");
    PSU::SaveString(42, tdw::PlayerCastleOnline::SlotLevelsKey, "5,5,5,5,5,5,5,5,5");
    PSU::SaveString(42, tdw::PlayerCastleOnline::SlotSkillsKey, slotSkills);
    PSU::SaveString(42, tdw::PlayerCastleOnline::SkillLevelsKey, owned);
    ship->GetComponent<tdw::PlayerCastleOnline>()->ServerLoadWithAccountId(42);
    ship->GetComponent<tdw::PlayerSkillTreeOnline>()->ServerLoadWithAccountId(42);
  }
  bool Ready() const {
    return tdw::PlayerSkillTreeOnline::Get(*ship, tdw::SkillTreeDatabase::Load()->skills[0].stat) > 0 &&
           tdw::PlayerCastleOnline::Get(*ship, tdw::CastleDatabase::Load()->skills[0].stat) > 0;
  }
  tdw::engine::GameObject* ship = nullptr;
};

void BM_SkillTreeGet(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no learned skills");
  const auto stat = tdw::SkillTreeDatabase::Load()->skills[0].stat;
  for (auto _ : state) benchmark::DoNotOptimize(tdw::PlayerSkillTreeOnline::Get(*w.ship, stat));
}
BENCHMARK(BM_SkillTreeGet);

void BM_SkillTreeBoost(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no learned skills");
  const auto stat = tdw::SkillTreeDatabase::Load()->skills[0].stat;
  int amount = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(tdw::PlayerSkillTreeOnline::Boost(*w.ship, stat, amount));
}
BENCHMARK(BM_SkillTreeBoost);

void BM_CastleGet(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no slotted skills");
  const auto stat = tdw::CastleDatabase::Load()->skills[0].stat;
  for (auto _ : state) benchmark::DoNotOptimize(tdw::PlayerCastleOnline::Get(*w.ship, stat));
}
BENCHMARK(BM_CastleGet);

// What a cannon salvo gathers from every bonus source of the shooter.
void BM_ShooterBonusesOf(benchmark::State& state) {
  BenchWorld w;
  if (!w.Ready()) state.SkipWithError("no bonuses");
  for (auto _ : state) benchmark::DoNotOptimize(tdw::ShooterBonuses::Of(*w.ship));
}
BENCHMARK(BM_ShooterBonusesOf);

}  // namespace
