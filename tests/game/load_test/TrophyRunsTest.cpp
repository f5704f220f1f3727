// The trophy runs on the real module list: the hit burst on named targets (real damage on a
// target in the world or on one of its shipped kind put beside the bot), the levels and
// progress it leaves, and the server's trophy state every 2 s until the bot leaves.
#include <gtest/gtest.h>

#include "game/load_test/ServerLogger.h"
#include "game/load_test/TrophyRuns.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/load_test/PlayRunsRig.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::Part;

// The shipped kinds playing each target, by their templates.
const std::map<std::string, std::string> kTemplates{
    {"Red Korsar", "NpcBlackFrigate"},  {"Los Renegados", "NpcPirateBrig"}, {"Sinclairs Men", "NpcMorvessa"},
    {"Iceclaw", "MonsterGiantCrab"},    {"Frostwhale", "MonsterSeaSerpent"}, {"Glowkraken", "MonsterKraken"},
    {"Tortuga Gang", "NpcPirateSkiff"}};

std::string Suffix(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

void RunUntilBurstDone(test::PlayRunsRig& r) {
  ASSERT_TRUE(r.w.StepUntil([&] {
    r.w.StepSeconds(0.5, 0.1);
    return r.Has("trophy_server.csv", "server_state");
  }));
}

constexpr const char* kRealDamage = "damage (real NpcIdentityOnline/MonsterIdentityOnline.ServerTakeDamage)";

// The computer ships and monsters of the seven targets' names still on the sea.
int TargetsOnSea(engine::World& w) {
  int n = 0;
  for (const auto& t : TrophyHitTargets()) {
    const std::string name = ServerLogger::Fixture(t.name);
    for (auto* npc : w.FindObjectsOfType<NpcIdentityOnline>())
      n += !npc->gameObject().Destroyed() && npc->npcName.Value() == name;
    for (auto* m : w.FindObjectsOfType<MonsterIdentityOnline>())
      n += !m->gameObject().Destroyed() && m->monsterName.Value() == name;
  }
  return n;
}

TEST(TrophyServerTest, TargetsNotOnTheSeaArePutBesideTheBotFromTheShippedKindsAndTakeRealHits) {
  test::PlayRunsRig r({"-trophytest", "hit"});
  engine::World::Scope scope(r.w.world());
  ASSERT_EQ(TargetsOnSea(r.w.world()), 0) << "a quiet sea holds none of the targets";
  auto* ship = r.w.ServerShipOf(r.Bot(1));
  RunUntilBurstDone(r);
  const std::string f = "trophy_server.csv";
  EXPECT_EQ(r.Value(f, "mode"), "hit");
  EXPECT_EQ(r.Value(f, "bot_joined"), "990000001");
  EXPECT_EQ(r.Value(f, "granted_pearls"), "2000000");
  for (const auto& t : TrophyHitTargets()) {
    EXPECT_EQ(r.Value(f, "via_" + Suffix(t.name)), kRealDamage) << t.name;
    EXPECT_EQ(r.Value(f, "hits_" + Suffix(t.name)), std::to_string(t.hits)) << t.name;
  }
  EXPECT_EQ(r.Value(f, "hit_total"), "4537");
  for (const char* bench : {"bench_us_per_hit_unrelated_key", "bench_us_per_hit_required_key"})
    EXPECT_FALSE(r.Value(f, bench).empty()) << bench;
  r.w.StepSeconds(0.5, 0.1);
  EXPECT_EQ(TargetsOnSea(r.w.world()), 0) << "the run takes the targets it placed off the sea again";
  // Real hits count like the recorder's: the counted name's 300 bench calls and its target's 1000.
  auto* trophies = Part<PlayerTrophyOnline>(ship);
  const auto* renegade = TrophyDatabase::Instance()->GetTrophy("t_renegade_colours");
  ASSERT_NE(renegade, nullptr);
  const auto progress = trophies->GetRequirementProgress(renegade);
  EXPECT_EQ(progress.front(), 1300);
  std::string joined;
  for (int32_t p : progress) joined += (joined.empty() ? "" : "/") + std::to_string(p);
  EXPECT_EQ(r.Value(f, "server_progress_t_renegade_colours"), joined);
  for (const char* id : {"t_renegade_colours", "t_frozen_heart", "t_buccaneer_ledger"})
    EXPECT_EQ(r.Value(f, std::string("server_level_") + id), std::to_string(trophies->GetTrophyLevel(id))) << id;
}

TEST(TrophyServerTest, TargetsOnTheSeaTakeRealDamageAndOneAtOneHitPointCountsAsAbsent) {
  test::PlayRunsRig r({"-trophytest", "hit"});
  engine::World::Scope scope(r.w.world());
  std::map<std::string, engine::GameObject*> targets;
  float x = 6;
  for (const auto& [name, prefab] : kTemplates) {
    targets[name] = r.Spawn(prefab, {x, 30});
    x += 6;
  }
  // The skiff is nearly sunk: it counts as absent, so another skiff is put beside the bot,
  // and the burst never sinks it.
  auto* skiff = Part<NpcIdentityOnline>(targets["Tortuga Gang"]);
  skiff->currentHp = 1;
  auto* crab = Part<MonsterIdentityOnline>(targets["Iceclaw"]);
  const int crabHp = crab->currentHp.Value();
  r.Bot(1);
  RunUntilBurstDone(r);
  const std::string f = "trophy_server.csv";
  for (const auto& t : TrophyHitTargets()) EXPECT_EQ(r.Value(f, "via_" + Suffix(t.name)), kRealDamage) << t.name;
  EXPECT_EQ(r.Value(f, "hit_total"), "4537");
  EXPECT_EQ(crab->currentHp.Value(), crabHp - 500) << "one point a hit, on the crab already there";
  EXPECT_EQ(skiff->currentHp.Value(), 1);
  EXPECT_FALSE(targets["Tortuga Gang"]->Destroyed()) << "a target the run did not place stays";
}

TEST(TrophyServerTest, OtherModesWriteOnlyTheStateUntilTheBotLeaves) {
  test::PlayRunsRig r({"-trophytest", "idle"});
  engine::World::Scope scope(r.w.world());
  auto& bot = r.Bot(1);
  r.w.StepSeconds(7, 0.1);
  auto keys = r.Keys("trophy_server.csv");
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[0], "mode");
  EXPECT_EQ(keys[1], "bot_joined");
  for (size_t i = 2; i < keys.size(); ++i) EXPECT_EQ(keys[i], "server_state");
  // Invariant text, whatever the machine's language.
  EXPECT_EQ(r.Value("trophy_server.csv", "server_state").rfind("npcDmg%=0 maxHp=", 0), 0u);
  EXPECT_NE(r.Value("trophy_server.csv", "server_state").find(" speedMul=1.00 slots s1_0=0 s2_0=0 s2_1=0 renegade=L0@ frozen=L0@"),
            std::string::npos)
      << r.Value("trophy_server.csv", "server_state");
  r.w.StepSeconds(25, 0.1);  // the top bar's logout waits for its quiet half minute
  {
    engine::World::Scope c(*bot.world);
    auto* keeper = Part<PlayerOfflineKeeper>(bot.localPlayer());
    keeper->CmdRequestImmediateDestroy();
  }
  r.w.StepSeconds(2, 0.1);
  const size_t rows = r.Keys("trophy_server.csv").size();
  r.w.StepSeconds(6, 0.1);
  EXPECT_EQ(r.Keys("trophy_server.csv").size(), rows) << "nothing after the bot left";
}

}  // namespace
}  // namespace tdw
