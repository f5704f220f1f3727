// The trophy film's server half on the real module list and "Player" template: the bot it
// prepares, where it puts the ship, what the room holds afterwards, and a second run on the
// same account.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "game/admin_console/AdminConsoleActions.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/PlayRunsRig.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/load_test/TrophyDemoPrep.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcSpawner.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"

namespace tdw {
namespace {

using test::Part;

constexpr const char* kReport = "trophydemo_server.csv";

// "key=value" out of the "prep" row's blank-separated fields.
std::string Field(const std::string& row, const std::string& key) {
  const std::string tag = key + "=";
  size_t at = row.find(tag);
  if (at == std::string::npos) return "<missing>";
  at += tag.size();
  return row.substr(at, row.find(' ', at) - at);
}

void RunUntilDone(test::PlayRunsRig& r, size_t doneRows = 1) {
  ASSERT_TRUE(r.w.StepUntil([&] {
    r.w.StepSeconds(0.5, 0.1);
    size_t n = 0;
    for (auto& [k, v] : r.Rows(kReport)) n += k == "done";
    return n >= doneRows;
  }));
}

TEST(TrophyDemoPrepTest, PreparesBotOneBesideTheShipNearestTheCentreAndASecondRunAddsAgain) {
  // No "-trophybot": bot 1.
  test::PlayRunsRig r({"-trophydemoserver"});
  engine::World::Scope scope(r.w.world());
  auto& bot = r.Bot(1);
  engine::GameObject* ship = r.w.ServerShipOf(bot);
  auto* loc = Part<MapLocationOnline>(ship);
  const int map = loc->mapNumber.Value();
  const std::string frigate = "NpcBlackFrigate";  // the kind "Red Korsar" stands for
  engine::GameObject* near = r.Spawn(frigate, {12, 5}, map);
  r.Spawn(frigate, {30, -20}, map);
  auto* wallet = Part<PlayerWalletOnline>(ship);
  auto* trophies = Part<PlayerTrophyOnline>(ship);
  // The bot's starting goods have arrived before the run's grant (it waits for the room).
  ASSERT_TRUE(r.w.StepUntil([&] { return trophies->trophyDataLoaded && wallet->pearl.Value() > 0; }));
  const int64_t startPearls = wallet->pearl.Value();
  // Both ships sail on afterwards: they are measured in the frame of the teleport.
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has(kReport, "teleport_near_korsar"); }));
  const std::string teleport = r.Value(kReport, "teleport_near_korsar");
  EXPECT_EQ(teleport.substr(0, 4), "True") << teleport;
  const auto box = MapGridLayout::Instance()->GetMapBounds(map, 1);
  const auto p = near->transform().position();
  const float was = std::hypot(p.x - box.center.x, p.y - box.center.y);
  EXPECT_NEAR(std::stof(teleport.substr(teleport.find("dist_was=") + 9)), was, 0.05);
  const auto at = ship->transform().position();
  EXPECT_NEAR(std::hypot(at.x - p.x, at.y - p.y), 6.5, 0.25) << "within a frame's sailing";
  EXPECT_LT(std::hypot(at.x - box.center.x, at.y - box.center.y), was) << "towards the map's centre";
  RunUntilDone(r);

  const std::string shelf = ServerLogger::Fixture("shelf_1");
  const auto* shelfDef = TrophyDatabase::Instance()->GetShelf(shelf);
  ASSERT_NE(shelfDef, nullptr);
  const int64_t price = shelfDef->GetNextLevelCost(0, 0)->pearlCost;
  const std::string prep = r.Value(kReport, "prep");
  EXPECT_EQ(Field(prep, "unlockedRenegade"), "False");
  EXPECT_NE(prep.find(" hunterSlot=1"), std::string::npos) << prep;
  EXPECT_EQ(Field(prep, "pearl"), std::to_string(startPearls + TrophyDemoPrepRules::Pearls - price));
  EXPECT_EQ(r.Value(kReport, "done"), "True");

  // One hit short on the fought ship's requirement, every other requirement full.
  const auto* renegade = TrophyDatabase::Instance()->GetTrophy("t_renegade_colours");
  ASSERT_NE(renegade, nullptr);
  const auto progress = trophies->GetRequirementProgress(renegade);
  ASSERT_EQ(progress.size(), renegade->unlockRequirements.size());
  EXPECT_EQ(progress[0], renegade->unlockRequirements[0].Need() - 1);
  for (size_t k = 1; k < progress.size(); ++k) EXPECT_EQ(progress[k], renegade->unlockRequirements[k].Need()) << k;
  // Every hit row names a kind the world ships.
  for (const auto& g : TrophyDemoPrepRules::Progress())
    if (g.hit) {
      EXPECT_NE(ServerLogger::Fixture(g.name), g.name) << g.name;
    }

  // Again on the same account: the progress is added once more (the renegade now unlocks),
  // and the slot, no longer at level 0, neither rises nor costs anything.
  const int64_t before = wallet->pearl.Value();
  r.logger()->StartRoutine(r.logger()->TrophyDemoPrep(1));
  RunUntilDone(r, 2);
  EXPECT_TRUE(trophies->IsTrophyUnlocked("t_renegade_colours"));
  EXPECT_EQ(trophies->GetSlotLevel(shelf, 0), 1);
  EXPECT_EQ(wallet->pearl.Value(), before + TrophyDemoPrepRules::Pearls);
  EXPECT_EQ(Field(r.Value(kReport, "prep"), "unlockedRenegade"), "True");

  // Beside the computer ship's guns the filmed ship is kept afloat for as long as it stays:
  // filled up again, less at most the one shot that may have landed since.
  auto* stats = Part<PlayerStatsOnline>(ship);
  stats->currentHp = stats->maxHp.Value() / 3;
  r.w.StepSeconds(0.5, 0.1);
  EXPECT_GE(stats->currentHp.Value(), stats->maxHp.Value() - Part<NpcCombatController>(near)->maxDamage);
}

// The shipped spawner's lowest map (then layer) with a frigate, the kind "Red Korsar" stands for.
std::optional<std::pair<int, int>> LowestFrigateMap(test::PlayRunsRig& r) {
  auto* spawner = r.w.world().FindObjectOfType<NpcSpawner>(true);
  if (!spawner) return std::nullopt;
  std::optional<std::pair<int, int>> lowest;
  for (const auto& e : spawner->npcList)
    if (e.npcPrefab == "NpcBlackFrigate" && e.count > 0)
      lowest = std::min(lowest.value_or(std::pair(e.mapNumber, e.mapLayer)), std::pair(e.mapNumber, e.mapLayer));
  return lowest;
}

TEST(TrophyDemoPrepTest, OnTheShippedSeaOnlyTheBotsOwnMapIsSearched) {
  // A fresh account starts on 1/1, which holds no frigate: the bot stays where it is and the
  // rest of the preparation runs.
  {
    test::PlayRunsRig r({"-trophydemoserver"}, {}, test::PlayerWorld::Sea::Shipped);
    engine::World::Scope scope(r.w.world());
    engine::GameObject* ship = r.w.ServerShipOf(r.Bot(1));
    auto* loc = Part<MapLocationOnline>(ship);
    ASSERT_EQ(std::pair(loc->mapNumber.Value(), loc->mapLayer.Value()), std::pair(1, 1)) << "a fresh account starts on 1/1";
    const auto lowest = LowestFrigateMap(r);
    ASSERT_TRUE(lowest);
    ASSERT_NE(*lowest, std::pair(1, 1)) << "no frigate among the beginners";
    const auto start = ship->transform().position();
    RunUntilDone(r);
    EXPECT_FALSE(r.Has(kReport, "teleport_near_korsar")) << "no frigate on the bot's map: no teleport";
    EXPECT_EQ(std::pair(loc->mapNumber.Value(), loc->mapLayer.Value()), std::pair(1, 1));
    const auto end = ship->transform().position();
    EXPECT_LT(std::hypot(end.x - start.x, end.y - start.y), 2) << "left where it was";
    EXPECT_EQ(Field(r.Value(kReport, "prep"), "hunterSlot"), "1");
  }
  // A bot that lies on the lowest frigate map when the preparation looks is put beside the
  // frigate nearest that map's centre, which comes to life there.
  test::PlayRunsRig r({"-trophydemoserver"}, {}, test::PlayerWorld::Sea::Shipped);
  engine::World::Scope scope(r.w.world());
  engine::GameObject* ship = r.w.ServerShipOf(r.Bot(1));
  auto* loc = Part<MapLocationOnline>(ship);
  const auto lowest = LowestFrigateMap(r);
  ASSERT_TRUE(lowest);
  const auto [map, layer] = *lowest;
  const auto box = MapGridLayout::Instance()->GetMapBounds(map, layer);
  const auto fromCentre = [&](float x, float y) { return std::hypot(x - box.center.x, y - box.center.y); };
  auto* spawner = r.w.world().FindObjectOfType<NpcSpawner>(true);
  auto& records = spawner->roster.records;
  std::optional<size_t> index;
  for (size_t k = 0; k < records.size(); ++k) {
    const RosterRecord& rec = records[k];
    if (rec.prefab != "NpcBlackFrigate" || rec.mapNumber != map || rec.mapLayer != layer) continue;
    EXPECT_FALSE(rec.HasLive()) << "no player has been near it yet";
    if (!index || fromCentre(rec.pos.x, rec.pos.y) < fromCentre(records[*index].pos.x, records[*index].pos.y))
      index = k;
  }
  ASSERT_TRUE(index);
  // Onto that map, far from its frigates: a corner of its bounds, inside.
  const engine::Vec2 want = records[*index].pos;
  ASSERT_TRUE(AdminConsoleOps::Teleport(LoadTestMode::BotAccountBase + 1, box.min().x + 3, box.min().y + 3, map, layer,
                                        "test")
                  .ok);
  ASSERT_EQ(std::pair(loc->mapNumber.Value(), loc->mapLayer.Value()), *lowest);
  const auto chosen = [&] { return &spawner->roster.records[*index]; };
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has(kReport, "teleport_near_korsar"); }));
  EXPECT_EQ(r.Value(kReport, "teleport_near_korsar").substr(0, 4), "True");
  EXPECT_EQ(std::pair(loc->mapNumber.Value(), loc->mapLayer.Value()), *lowest) << "on the bot's own map";
  const std::string teleport = r.Value(kReport, "teleport_near_korsar");
  EXPECT_NEAR(std::stof(teleport.substr(teleport.find("dist_was=") + 9)), fromCentre(want.x, want.y), 0.05);
  const auto b = ship->transform().position();
  EXPECT_NEAR(std::hypot(b.x - want.x, b.y - want.y), TrophyDemoPrepRules::StandOff, 0.25);
  EXPECT_LT(fromCentre(b.x, b.y), fromCentre(want.x, want.y)) << "towards the map's centre";
  ASSERT_TRUE(r.w.StepUntil([&] { return chosen()->HasLive(); }));
  const auto a = chosen()->live->transform().position();
  EXPECT_EQ(Part<NpcIdentityOnline>(chosen()->live.Get())->npcName.Value(), ServerLogger::Fixture("Red Korsar"));
  EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), TrophyDemoPrepRules::StandOff + 2) << "it comes to life beside the bot";
  RunUntilDone(r);
  EXPECT_EQ(r.Value(kReport, "done"), "True");
}

TEST(TrophyDemoPrepTest, TheNamedBotPreparedAndABotThatNeverJoinsGivesTheErrorRow) {
  test::PlayRunsRig r({"-trophydemoserver", "-trophybot", "3"});
  engine::World::Scope scope(r.w.world());
  // Bot 1 joins but is not the run's bot; nothing is given to it.
  auto* other = r.w.ServerShipOf(r.Bot(1));
  r.w.StepSeconds(299, 1);
  EXPECT_FALSE(r.Has(kReport, "error"));
  r.w.StepSeconds(3, 0.5);
  EXPECT_EQ(r.Value(kReport, "error"), "bot never joined");
  EXPECT_FALSE(r.Has(kReport, "prep"));
  EXPECT_EQ(Part<PlayerTrophyOnline>(other)->GetSlotLevel(ServerLogger::Fixture("shelf_1"), 0), 0);
}

}  // namespace
}  // namespace tdw
