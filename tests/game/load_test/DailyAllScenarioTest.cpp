// The daily-all run on the real module list and "Player" template: every tier's missions on the
// shipped data, and the run's edge cases on a small pool of its own.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/load_test/DailyAllScenario.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

struct DailyAllServer {
  explicit DailyAllServer(test::PlayerWorld::Sea sea, test::PlayerWorld::SetUp setUp = {})
      : w(sea, std::move(setUp), {"-loadtest", "-loadtestlog", reports.path().string(), "-dailyalltest"}) {}
  test::ReportLineList Rows() { return test::ReportLines(reports.path() / "dailyall_server.csv"); }
  std::map<std::string, std::string> RunToEnd(double boundSeconds) {
    engine::World::Scope scope(w.world());
    std::map<std::string, std::string> r;
    for (double t = 0; t < boundSeconds; t += 0.5) {
      r.clear();
      for (auto& [k, v] : Rows()) r[k] = v;
      if (r.count("done") || r.count("error")) break;
      w.StepSeconds(0.5, 0.1);
    }
    return r;
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(DailyAllRun, RequirementKeysSplitIntoKindAndSubject) {
  struct Case {
    const char* key;
    const char* kind;
    const char* subject;
  };
  const Case cases[] = {{" Sink: Korsan Brigi ", "sink", "Korsan Brigi"},
                        {"KILL:Deniz Yılanı", "kill", "Deniz Yılanı"},
                        {"glitter_pickup", "glitter_pickup", ""},
                        {":odd", ":odd", ""},
                        {"hit:", "hit", ""},
                        {"", "", ""}};
  for (const Case& c : cases) {
    const auto parts = SplitRequirement(c.key);
    EXPECT_EQ(parts.kind, c.kind) << c.key;
    EXPECT_EQ(parts.subject, c.subject) << c.key;
  }
}

TEST(DailyAllRun, EdgeCasesOfAPoolOfItsOwn) {
  DailyAllServer s(test::PlayerWorld::Sea::Quiet);
  {
    engine::World::Scope scope(s.w.world());
    DailyMissionDefinition::Data data;
    data.missionsPerDay = 2;
    data.randomize = false;
    using M = DailyMissionDefinition::Mission;
    auto mission = [](std::string id, std::string key, int count, int tier, int64_t pearls) {
      M m;
      m.id = std::move(id);
      m.requirementKey = std::move(key);
      m.count = count;
      m.tier = tier;
      m.titleFallback = "Görev " + m.id;
      if (pearls > 0) m.rewards.push_back({QuestRewardType::Pearl, pearls, "", ""});
      return m;
    };
    data.pool = {mission("z0", "glitter_pickup", 1, 0, 0),  mission("a1", "kill:Nobody", 1, 1, 7),
                 mission("a2", "KILL:nobody", 2, 1, 0),     mission("b1", "hit_npc", 0, 1, 0),
                 mission("c1", ":odd", 3, 1, 0),            mission("d2", "kill:Nobody", 1, 2, 0)};
    data.allCompleteBonus = {{QuestRewardType::Pearl, 11, "", ""}};
    data.allCompleteBonusTier2 = data.allCompleteBonusTier3 = data.allCompleteBonus;
    ASSERT_NE(DailyMissionDefinition::Build(s.w.world(), data), nullptr);
  }
  s.w.Connect("brixhuno:1");
  auto r = s.RunToEnd(600);
  ASSERT_EQ(r["done"], "True") << r["error"];
  // A tier-0 mission is never singled out.
  for (const char* k : {"PASS title z0", "FAIL title z0", "PASS complete z0", "FAIL complete z0"}) EXPECT_EQ(r.count(k), 0u) << k;
  // A name spawned nowhere: no teleport, the row names the tier's maps; the top-up completes it.
  EXPECT_EQ(r["FAIL real a1"], "'Nobody' has no spawn on tier maps 1-5");
  EXPECT_EQ(r.count("PASS complete a1"), 1u);
  EXPECT_EQ(r.count("PASS claim a1"), 1u);
  EXPECT_NE(r["PASS claim a1"].find("pearl +7/7 grantFailures=0"), std::string::npos) << r["PASS claim a1"];
  EXPECT_EQ(r.count("PASS claim_before_complete a1"), 1u) << "the first mission of the tier";
  // The same kind and subject again in the tier: topped up only; in the next tier driven again.
  EXPECT_EQ(r.count("FAIL real a2") + r.count("PASS real a2"), 0u);
  EXPECT_EQ(r.count("PASS complete a2"), 1u);
  EXPECT_EQ(r["FAIL real d2"], "'Nobody' has no spawn on tier maps 6-10");
  // No ":" (or one at the start): the whole key is the kind, warned; a count of 0 gets no top-up.
  EXPECT_EQ(r.count("WARN real b1"), 1u);
  EXPECT_EQ(r.count("FAIL complete b1"), 1u) << r["PASS complete b1"];
  EXPECT_EQ(r.count("WARN real c1"), 1u);
  EXPECT_EQ(r.count("PASS complete c1"), 1u);
  EXPECT_NE(r["PASS bonus T1"].find("pearl +11/11 grantFailures=0"), std::string::npos) << r["PASS bonus T1"];
  for (const char* k : {"PASS bonus_twice T1", "PASS bonus_before T1"}) EXPECT_EQ(r.count(k), 1u) << k;
  // The fails: the two sinks with no spawn, and the mission of count 0 (complete, claim, claim twice).
  EXPECT_EQ(r["SUMMARY"].rfind("fails=5 warns=2 grantFailures=0 realChecks=", 0), 0u) << r["SUMMARY"];
}

TEST(DailyAllRun, EveryTierOfTheShippedMissionsIsEarnedAndClaimed) {
  DailyAllServer s(test::PlayerWorld::Sea::Shipped);
  s.w.Connect("brixhuno:1");
  auto r = s.RunToEnd(3000);
  ASSERT_EQ(r["done"], "True") << r["error"];
  // Every claim, completion, title, bonus and hunt passes.
  int fails = 0, claims = 0;
  for (const auto& [k, v] : s.Rows()) {
    if (k.rfind("PASS claim ", 0) == 0) ++claims;
    if (k.rfind("FAIL ", 0) != 0) continue;
    ++fails;
    ADD_FAILURE() << k << " = " << v;
  }
  int tierMissions = 0;
  {
    engine::World::Scope scope(s.w.world());
    for (const auto& m : DailyMissionDefinition::Load()->data.pool) tierMissions += m.tier >= 1 && m.tier <= 3;
  }
  EXPECT_GT(tierMissions, 0);
  EXPECT_EQ(claims, tierMissions) << "every tier mission of the pool";
  // Each monster hunt finds its monster on a map of the mission's tier.
  for (const auto& [k, map] : std::vector<std::pair<std::string, std::string>>{
           {"PASS real t2_kill_serpent", " map 8/1 "}, {"PASS real t3_kill_crab", " map 11/1 "},
           {"PASS real t3_kill_kraken", " map 14/1 "}})
    EXPECT_NE(r[k].find(map), std::string::npos) << k << ": " << r[k];
  // Named hunts and the unnamed ones (any computer ship of the tier's maps) are real sinkings.
  EXPECT_EQ(r["PASS real t1_glitter"].rfind("glitter map 3/1 ", 0), 0u) << r["PASS real t1_glitter"];
  for (const char* k : {"PASS real t1_sink_skiff", "PASS real t1_sink_npc", "PASS real t2_sink_npc", "PASS real t3_sink_galleon",
                        "PASS real t1_glitter", "PASS real t1_chest", "PASS real t1_quest"})
    EXPECT_EQ(r.count(k), 1u) << k;
  for (const char* k : {"PASS bonus T1", "PASS bonus T2", "PASS bonus T3"}) EXPECT_EQ(r.count(k), 1u) << k;
  EXPECT_EQ(r["SUMMARY"].rfind("fails=" + std::to_string(fails) + " ", 0), 0u) << r["SUMMARY"];
}

TEST(DailyAllRun, ASinkingTheMissionDoesNotCountFailsWithItsProgressUnchanged) {
  DailyAllServer s(test::PlayerWorld::Sea::Shipped);
  {
    engine::World::Scope scope(s.w.world());
    DailyMissionDefinition::Data data;
    data.missionsPerDay = 1;
    DailyMissionDefinition::Mission m;
    m.id = "x1";
    // Sinks a skiff, which reports "sink_npc" and "sink:Korsan Filikası", never this key.
    m.requirementKey = "sink_npc:Korsan Filikası";
    m.tier = 1;
    m.titleFallback = "Görev x1";
    data.pool = {m};
    ASSERT_NE(DailyMissionDefinition::Build(s.w.world(), data), nullptr);
  }
  s.w.Connect("brixhuno:1");
  auto r = s.RunToEnd(600);
  ASSERT_EQ(r["done"], "True") << r["error"];
  const std::string& row = r["FAIL real x1"];
  EXPECT_EQ(row.rfind("cannon Korsan Filikası map ", 0), 0u) << row;
  EXPECT_NE(row.find(" progress 0->0"), std::string::npos) << row;
  EXPECT_EQ(r.count("PASS complete x1"), 1u) << "the top-up completes it";
}

TEST(DailyAllRun, TheGlitterDriveTakesLayerTwoWhenLayerOneHasNone) {
  // The regular glitter spawner leaves out map 3, layer 1.
  DailyAllServer s(test::PlayerWorld::Sea::Shipped, [](engine::World& w) {
    for (auto* spawner : w.FindObjectsOfType<GlitterSpawnerOnline>(true))
      std::erase_if(spawner->mapEntries, [](const auto& e) { return e.mapNumber == 3 && e.mapLayer == 1; });
  });
  {
    engine::World::Scope scope(s.w.world());
    DailyMissionDefinition::Data data;
    data.missionsPerDay = 1;
    DailyMissionDefinition::Mission m;
    m.id = "g1";
    m.requirementKey = "glitter_pickup";
    m.tier = 1;
    m.titleFallback = "Görev g1";
    data.pool = {m};
    ASSERT_NE(DailyMissionDefinition::Build(s.w.world(), data), nullptr);
  }
  s.w.Connect("brixhuno:1");
  auto r = s.RunToEnd(600);
  ASSERT_EQ(r["done"], "True") << r["error"];
  EXPECT_EQ(r["PASS real g1"], "glitter map 3/2 progress 0->1");
}

}  // namespace
}  // namespace tdw
