// The quest runner of the load-test runs on the real module list, "Player" template and
// shipped sea: a small quest table read through the quest loader, played on a test bot, and
// the rows the runner writes for each way a goal is driven.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/load_test/RunReportRows.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/load_test/LevelRunDrives.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

test::ReportLineList Rows(const std::filesystem::path& p) { return test::ReportLines(p); }

int CountKeys(const std::vector<std::pair<std::string, std::string>>& rows, std::string_view prefix) {
  int n = 0;
  for (const auto& [k, v] : rows) n += k.rfind(prefix, 0) == 0;
  return n;
}

const std::string* Value(const std::vector<std::pair<std::string, std::string>>& rows, std::string_view key) {
  for (const auto& [k, v] : rows)
    if (k == key) return &v;
  return nullptr;
}

// A coordinate of map 1/1 whose cell centre is land (or water) with a free lattice node
// within `radius` of it.
std::string CellOfMap1(const ShipMovement& mover, bool land, float radius) {
  auto* layout = MapGridLayout::Instance();
  auto* sea = layout->GetMap(1, 1);
  auto& field = IsoSeaGrid::GetField(mover.world(), layout->GetMapBounds(1, 1), mover.PathGridRadius(),
                                     mover.GetResolvedPhysicsPathMask());
  const auto& g = sea->grid;
  for (int col = g.minColumn; col <= g.maxColumn; ++col)
    for (int r = OnlineSeaMap::RowToIndex(g.minRow); r <= OnlineSeaMap::RowToIndex(g.maxRow); ++r) {
      const engine::Vec2 c{sea->GetWorldXForColumn(col) + g.cellWidth / 2, sea->GetWorldYForRowIndex(r) - g.cellHeight / 2};
      if (mover.IsClickBlockedByLand({c.x, c.y, 0}) != land) continue;
      IsoNode n;
      if (!IsoSeaGrid::NearestFreeNode(field, c, IsoSeaGrid::GoalRings, n)) continue;
      const float d = (IsoSeaGrid::NodeToWorld(n) - c).Magnitude();
      if (d <= radius && (!land || d > 0.3f)) return "1/1:" + OnlineSeaMap::IndexToRow(r) + " " + std::to_string(col);
    }
  return {};
}

engine::Routine PlayAll(QuestRunContext& c, std::vector<std::string> ids, bool& done) {
  for (const auto& id : ids) co_await RunQuest(c, *QuestDatabase::Instance()->GetQuest(id), 1);
  done = true;
}

TEST(LevelRunDrives, DrivesEachGoalKindAndWritesItsRows) {
  test::TempDir reports;
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped, {}, {"-loadtest", "-loadtestlog", reports.path().string()});
  engine::World::Scope scope(w.world());
  auto* logger = w.world().Find(ServerLogger::ObjectName)->GetComponent<ServerLogger>();
  auto& bot = w.Connect("brixhuno:1");
  w.WaitForLogin(bot, 990000001);
  engine::GameObject* ship = w.ServerShipOf(bot);
  // The harness arms the bot with cannons; the runner's caller equips them.
  ASSERT_TRUE(w.StepUntil([&] { return logger->armed.count(990000001) > 0; }));
  test::Part<PlayerCannonInventoryOnline>(ship)->ServerAutoEquipStrongestCannons();
  test::Part<PlayerStatsOnline>(ship)->adminGodMode = true;

  const auto& mover = *test::Part<ShipMovement>(ship);
  const std::string land = CellOfMap1(mover, true, PlayerQuestOnline::CoordMarkerTriggerRadius);
  const std::string sea = CellOfMap1(mover, false, 0.5f);
  ASSERT_FALSE(land.empty()) << "map 1/1 has no land cell beside water";
  ASSERT_FALSE(sea.empty());
  TableErrors errors;
  auto quests = QuestDatabase::Parse(R"({"quests":[
    {"questId":"t_ship","requiredLevel":1,"goals":[{"goalType":"KillNPC","targetName":"Korsan Filikası","requiredCount":2}],
     "rewards":[{"rewardType":"Gold","amount":100},{"rewardType":"Item","amount":1,"rewardId":"chest_key"}]},
    {"questId":"t_monster","requiredLevel":1,"goals":[{"goalType":"KillMonster","targetName":"Deniz Yılanı","requiredCount":1}],
     "rewards":[{"rewardType":"Ammo","amount":5,"rewardId":"ball"},{"rewardType":"Cannon","amount":1,"rewardId":"cannon_bronze"},
                {"rewardType":"Harpoon","amount":1,"rewardId":"harpoon_iron"}]},
    {"questId":"t_nospawn","requiredLevel":1,"goals":[{"goalType":"KillNPC","targetName":"Özgürlük Gemisi","requiredCount":3}],
     "rewards":[{"rewardType":"Gold","amount":50},{"rewardType":"Pearl","amount":2},{"rewardType":"QuestXp","amount":10}]},
    {"questId":"t_nospawn_again","requiredLevel":1,"goals":[{"goalType":"KillNPC","targetName":"özgürlük gemisi","requiredCount":1}]},
    {"questId":"t_glitter","requiredLevel":1,"goals":[{"goalType":"CollectGlitter","targetName":"glitter:gold_coin","requiredCount":2},
                                                     {"goalType":"CollectGlitter","targetName":"","requiredCount":1}]},
    {"questId":"t_coords","requiredLevel":1,"goals":[{"goalType":"ReachCoord","targetName":")" + sea + R"(","requiredCount":1},
                                                    {"goalType":"ReachCoord","targetName":")" + land + R"(","requiredCount":1}]},
    {"questId":"t_stuck","requiredLevel":1,"goals":[{"goalType":"KillNPC","targetName":"Özgürlük Gemisi","requiredCount":1500},
                                                   {"goalType":"DamageNPC","targetName":"","requiredCount":1}]},
    {"questId":"t_unplayed","requiredLevel":1,"goals":[{"goalType":"KillNPC","targetName":"Özgürlük Gemisi","requiredCount":1},
                                                      {"goalType":"OpenChest","targetName":"","requiredCount":1}]}
  ]})", errors);
  ASSERT_TRUE(quests) << errors.size();
  auto* db = QuestDatabase::Instance();
  for (auto& q : *quests) db->allQuests.push_back(std::make_shared<const QuestDefinition>(std::move(q)));

  ReportWriter tw = ServerLogger::OpenReport("drives.csv");
  QuestRunContext c;
  c.tw = &tw;
  ASSERT_TRUE(c.Bind(*ship, 990000001));
  c.spawnMaps = BuildSpawnMaps(w.world());
  ASSERT_TRUE(c.spawnMaps.count("korsan filikası")) << "names are looked up whatever their case";
  ASSERT_FALSE(c.spawnMaps.count("Özgürlük Gemisi"));
  bool done = false;
  logger->StartRoutine(PlayAll(c, {"t_ship", "t_monster", "t_nospawn", "t_nospawn_again", "t_glitter", "t_coords", "t_stuck", "t_unplayed"}, done));
  for (int i = 0; i < 20000 && !done; ++i) w.Step(1, 0.05);
  ASSERT_TRUE(done);
  const auto rows = Rows(reports.path() / "drives.csv");

  // Real kills: a ship by cannon, a monster by harpoon, each advancing its goal.
  ASSERT_NE(Value(rows, "PASS realkill_Korsan Filikası"), nullptr);
  EXPECT_EQ(Value(rows, "PASS realkill_Korsan Filikası")->rfind("cannon map 1/1", 0), 0u);
  ASSERT_NE(Value(rows, "PASS realkill_Deniz Yılanı"), nullptr);
  EXPECT_EQ(Value(rows, "PASS realkill_Deniz Yılanı")->rfind("harpoon map 2/1", 0), 0u);
  EXPECT_EQ(c.realKillOk.size(), 2u);
  // "At least" after a real kill: the sinking paid its own gold beside the quest's.
  EXPECT_NE(Value(rows, "PASS L1_reward_t_ship"), nullptr);
  // No spawner: one warning for the name, whatever its case; finished by notifications,
  // paid exactly.
  EXPECT_EQ(CountKeys(rows, "WARN realkill_"), 1);
  EXPECT_EQ(CountKeys(rows, "PASS realkill_") + CountKeys(rows, "FAIL realkill_"), 2);
  ASSERT_NE(Value(rows, "PASS L1_reward_t_nospawn"), nullptr);
  EXPECT_EQ(*Value(rows, "PASS L1_reward_t_nospawn"), "gold +50/50 pearl +2/2 xp +10/10");
  EXPECT_NE(Value(rows, "PASS L1_complete_t_nospawn_again"), nullptr);
  // One real pick-up for the whole run.
  EXPECT_EQ(CountKeys(rows, "PASS realglitter_L1") + CountKeys(rows, "FAIL realglitter_L1"), 1);
  EXPECT_NE(Value(rows, "PASS L1_complete_t_glitter"), nullptr);
  // Coordinates: the water one and the land one beside a free node pass; the bot was put on
  // the node, inside the marker's radius of the coordinate.
  EXPECT_NE(Value(rows, "PASS coord_reachable t_coords " + sea), nullptr);
  EXPECT_NE(Value(rows, "PASS coord_cmd t_coords " + sea), nullptr);
  ASSERT_NE(Value(rows, "PASS coord_reachable t_coords " + land), nullptr);
  EXPECT_NE(Value(rows, "PASS coord_reachable t_coords " + land)->find("onLand=True"), std::string::npos);
  EXPECT_NE(Value(rows, "PASS coord_cmd t_coords " + land), nullptr);
  EXPECT_NE(Value(rows, "PASS L1_complete_t_coords"), nullptr);
  // A goal beyond the notifications: its FAIL rows, and the quest is given up.
  EXPECT_NE(Value(rows, "FAIL kill_goal_progress t_stuck Özgürlük Gemisi"), nullptr);
  EXPECT_NE(Value(rows, "WARN goal_type t_stuck"), nullptr);
  EXPECT_NE(Value(rows, "FAIL L1_complete_t_stuck"), nullptr);
  EXPECT_FALSE(test::Part<PlayerQuestOnline>(ship)->IsQuestActive("t_stuck"));
  // Every goal it plays met, one it does not play left: skipped, not failed, and given up.
  EXPECT_EQ(Value(rows, "FAIL L1_complete_t_unplayed"), nullptr);
  ASSERT_NE(Value(rows, "SKIP L1_complete_t_unplayed"), nullptr);
  EXPECT_EQ(*Value(rows, "SKIP L1_complete_t_unplayed"), "goals not played (OpenChest) active=True progress=1/0");
  EXPECT_FALSE(test::Part<PlayerQuestOnline>(ship)->IsQuestActive("t_unplayed"));
  EXPECT_EQ(c.skips, CountKeys(rows, "SKIP "));
  EXPECT_EQ(c.skips, 1);
  // One warning per reward the check does not count.
  EXPECT_EQ(CountKeys(rows, "WARN reward_type t_ship"), 1);
  EXPECT_EQ(CountKeys(rows, "WARN reward_type t_monster"), 3);
  EXPECT_EQ(c.fails, CountKeys(rows, "FAIL "));
  EXPECT_EQ(c.warns, CountKeys(rows, "WARN "));
}

TEST(LevelRunDrives, CoordinateReachRule) {
  struct Case {
    bool inside, onLand;
    float node;
    bool ok;
  } cases[] = {
      {true, false, -1, true},  {true, false, 1.5f, true},  {true, false, 2.5f, false},
      {true, true, 0.5f, true}, {true, true, 2.5f, false},  {true, true, -1, false},
      {false, false, -1, false}, {false, true, 0.5f, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(CoordReachable(k.inside, k.onLand, k.node, 2), k.ok) << k.inside << k.onLand << k.node;
}

}  // namespace
}  // namespace tdw
