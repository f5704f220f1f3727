// The island war film's server half on a "-loadtest" server with the filming hero only: the
// 99 demo ships, the two fleets, the island's staging, the layout on open water and the
// battle's clock (healing, the staged sinkings, the orders, the fall of the towers and the
// capture that a client's island label shows); and the formation geometry as a table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/combat/PlayerCombatOnline.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/DemoBotNames.h"
#include "game/load_test/IslandWarRules.h"
#include "game/load_test/RunRig.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using namespace islandwar;
using test::RunRig;
using engine::Vec2;

constexpr const char* kFile = "islandwar_server.csv";

// The hero's client runs the game scene, whose island table the labels show.
void GameScene(engine::World& w) { GameModules::InstallClientScene(w); }


std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

engine::GameObject* Ship(int i) {
  return ServerLogger::FindPlayer(i == 0 ? RunRig::Account(HeroBot) : ServerLogger::IslandWarAccountBase + i);
}
template <class C>
C* Part(int i) {
  engine::GameObject* g = Ship(i);
  return g ? g->GetComponent<C>() : nullptr;
}

// "(x; y)" after `key` in the layout row.
Vec2 VecAfter(const std::string& row, const std::string& key) {
  const size_t at = row.find(key + "(");
  if (at == std::string::npos) return {NAN, NAN};
  const size_t open = at + key.size() + 1, semi = row.find(';', open), close = row.find(')', semi);
  return {std::stof(row.substr(open, semi - open)), std::stof(row.substr(semi + 1, close - semi - 1))};
}

// Every ship of the layout the report names stands on the arena's water, at its formation
// point or, where that point is land, at the water nearest it.
void ExpectSlotsOnWater(RunRig& rig, WarMode mode) {
  const std::string layout = rig.Row(kFile, "layout");
  Frame f{VecAfter(layout, "island="), VecAfter(layout, "dir=")};
  ASSERT_FALSE(std::isnan(f.isl.x)) << layout;
  engine::World::Scope s(rig.w.world());
  for (int i = 1; i < ShipCount; ++i) {
    engine::GameObject* g = Ship(i);
    ASSERT_NE(g, nullptr) << i;
    const auto p = g->transform().position();
    const Vec2 at{p.x, p.y}, want = WorldBlocker::GetNearestWater(Slot(mode, i, f));
    EXPECT_TRUE(WorldBlocker::IsWater(at)) << "ship " << i << " of " << layout;
    EXPECT_LT((at - want).Magnitude(), 0.5f) << "ship " << i << " of " << layout;
    auto* loc = g->GetComponent<MapLocationOnline>();
    EXPECT_EQ(std::pair(loc->mapNumber.Value(), loc->mapLayer.Value()), std::pair(ArenaMap, ArenaLayer)) << i;
  }
}

std::vector<std::string> Keys(const RunRig& rig) {
  std::vector<std::string> keys;
  for (auto& [k, v] : rig.Rows(kFile)) keys.push_back(k);
  return keys;
}

TEST(IslandWarServer, TheIslandBattleFormsTheFleetsStormsTheIslandAndCapturesIt) {
  RunRig rig({"-islandwarserver"});
  auto& hero = rig.Bot(HeroBot, GameScene);
  ASSERT_TRUE(rig.Until([&] { return rig.Has(kFile, "t0") || rig.Has(kFile, "error"); }, 200, 0.1));
  ASSERT_EQ(rig.Row(kFile, "t0"), "ok") << rig.Row(kFile, "error");
  EXPECT_EQ(rig.Row(kFile, "logged_in"), "100");
  ExpectSlotsOnWater(rig, WarMode::Island);

  {
    engine::World::Scope s(rig.w.world());
    // Names: odd ships generated, even ships the harness's foreign handles in order, a handle
    // given out already (case aside) replaced by a generated name; no two alike.
    const auto& foreign = ServerLogger::IslandWarForeignNames();
    std::set<std::string> seen;
    for (int i = 1; i < ShipCount; ++i) {
      ASSERT_NE(Ship(i), nullptr) << i;
      const std::string name = Part<PlayerShipProfileOnline>(i)->playerName.Value();
      EXPECT_TRUE(seen.insert(Lower(name)).second) << "name given twice: " << name;
      const std::string handle(foreign[static_cast<size_t>(i / 2) % foreign.size()]);
      const bool repeat = i % 2 == 0 && i / 2 >= static_cast<int>(foreign.size()) && i / 2 % 45 != 0;
      if (i % 2 == 0 && !repeat) EXPECT_EQ(name, handle) << i;
      else EXPECT_EQ(std::count(foreign.begin(), foreign.end(), name), 0) << i << " " << name;
      EXPECT_EQ(Part<PlayerShipProfileOnline>(i)->displayAccountId.Value(), (i * 7919) % 61000 + 18000);
      const int level = Part<PlayerLevelOnline>(i)->currentLevel.Value();
      EXPECT_EQ(level, (i * 5) % 7 + 6);
    }
    // The fleets: the hero heads nothing but sails with "300"; its own account, the film's design.
    auto* store = GuildManagerOnline::Instance();
    const GuildData* g300 = store->ServerGetPlayerGuild(ServerLogger::IslandWarAccountBase + 1);
    const GuildData* gAta = store->ServerGetPlayerGuild(ServerLogger::IslandWarAccountBase + PerFleet);
    ASSERT_TRUE(g300 && gAta);
    EXPECT_EQ(g300->guildName, "Three Hundred");
    EXPECT_EQ(g300->guildTag, "300");
    EXPECT_EQ(gAta->guildName, "Atalar");
    EXPECT_EQ(gAta->guildTag, "ATA");
    for (int i : {0, 1, 49, 50, 99}) EXPECT_EQ(Part<PlayerGuildOnline>(i)->guildTag.Value(), i < PerFleet ? "300" : "ATA");
    EXPECT_EQ(Part<PlayerShipProfileOnline>(0)->accountId.Value(), RunRig::Account(HeroBot));
    EXPECT_EQ(Part<PlayerShipProfileOnline>(0)->playerName.Value(), "Kaptan_Reis");
    const int heroSkin = util::ParseInt(ServerLogger::Fixture("skin 137")).value_or(137);
    EXPECT_EQ(Part<PlayerShipSkinOnline>(0)->selectedSkinId.Value(), heroSkin);
    EXPECT_NE(Part<PlayerShipSkinOnline>(1)->selectedSkinId.Value(), heroSkin);
    // The island is ATA's, staged afresh, its towers reported.
    auto* islands = IslandManager::Instance();
    EXPECT_EQ(islands->GetOwnerTag(IslandId), "ATA");
    EXPECT_EQ(islands->GetOwnerGuildId(IslandId), gAta->guildId);
    const std::string towers = rig.Row(kFile, "towers");
    EXPECT_EQ(towers, std::to_string(islands->spawnedTowers[IslandId].size()) + " mode=island");
    EXPECT_NE(towers.front(), '0');
    // Healing: a ship below 35 % is back at 80 % within half a second (no shot is fired yet).
    auto* stats = Part<PlayerStatsOnline>(7);
    stats->currentHp = stats->maxHp.Value() * 30 / 100;
  }
  rig.w.Step(6, 0.1);
  {
    engine::World::Scope s(rig.w.world());
    auto* stats = Part<PlayerStatsOnline>(7);
    EXPECT_EQ(stats->currentHp.Value(), stats->maxHp.Value() * 80 / 100);
  }

  // The battle: the hero is never sunk; the staged sinkings end at 46 s, attack orders at
  // 53 s; the run ends at 62 s on its own clock.
  const double start = rig.w.world().time().unscaledTime - 0.6;
  auto clock = [&] { return rig.w.world().time().unscaledTime - start; };
  bool heroSunk = false, orderAfterEnd = false, movedLate = false;
  std::map<int, Vec2> at55;
  std::set<int> attackingAtEnd;
  ASSERT_TRUE(rig.Until([&] {
    engine::World::Scope s(rig.w.world());
    heroSunk = heroSunk || Part<PlayerStatsOnline>(0)->isDead.Value();
    const double c = clock();
    for (int i = 0; i < ShipCount; ++i) {
      auto* combat = Part<PlayerCombatOnline>(i);
      if (!combat) continue;
      if (c > EndCardAt + 0.2 && c < EndCardAt + 0.4 && combat->IsAutoAttacking()) attackingAtEnd.insert(i);
      if (c > EndCardAt + 0.5 && combat->IsAutoAttacking() && !attackingAtEnd.contains(i)) orderAfterEnd = true;
    }
    // Movement orders go on after the end card: living ships still get new courses.
    for (int i = 1; i < ShipCount; ++i) {
      auto* st = Part<PlayerStatsOnline>(i);
      if (!st || st->isDead.Value()) continue;
      const Vec2 p = Part<ShipMovement>(i)->ServerBasePos();
      if (c > 55 && c < 55.2) at55[i] = p;
      if (c > 61.5 && at55.contains(i) && (p - at55[i]).Magnitude() > 0.5f) movedLate = true;
    }
    return rig.Has(kFile, "done");
  }, 120, 0.1));
  EXPECT_FALSE(heroSunk);
  EXPECT_FALSE(orderAfterEnd) << "no attack order after the end card";
  EXPECT_TRUE(movedLate) << "movement orders go on to 62 s";

  const std::string done = rig.Row(kFile, "done");
  EXPECT_TRUE(done.ends_with(" owner=300")) << done;
  int ata = -1, a300 = -1;
  ASSERT_EQ(std::sscanf(done.c_str(), "sunkAta=%d sunk300=%d", &ata, &a300), 2) << done;
  EXPECT_GT(ata, 0);
  EXPECT_LE(ata, 41);
  EXPECT_GE(a300, 0);
  EXPECT_LE(a300, 12);

  // The rows in order, one tower row per tower counting down to 0.
  std::vector<std::string> keys = Keys(rig);
  const std::vector<std::string> head{"logged_in", "towers", "layout", "t0", "assault"};
  ASSERT_GE(keys.size(), head.size() + 2);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5), head);
  EXPECT_EQ(keys.back(), "done");
  const int towerCount = util::ParseInt(rig.Row(kFile, "towers").substr(0, rig.Row(kFile, "towers").find(' '))).value_or(0);
  EXPECT_EQ(static_cast<int>(std::count(keys.begin(), keys.end(), "tower_down")), towerCount);
  EXPECT_EQ(rig.Row(kFile, "tower_down"), "0");

  // The capture reaches the hero's client: its island table, which the island's label shows,
  // names the new owner, told by the capture's own notice.
  engine::World::Scope cs(*hero.world);
  auto* seen = IslandManager::Instance();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->GetOwnerTag(IslandId), "300");
  EXPECT_GT(seen->clientCaptureNotices, 0);
}

// Open sea and ambush touch no tower and leave the island's owner as it was; their layouts
// lie on open water too.
TEST(IslandWarServer, SeaAndAmbushLeaveTheIslandAlone) {
  for (const std::string mode : {"sea", "ambush"}) {
    SCOPED_TRACE(mode);
    RunRig rig({"-islandwarserver", "-warmode", mode});
    {
      engine::World::Scope s(rig.w.world());
      auto* islands = IslandManager::Instance();
      islands->islandOwners[IslandId] = 7;
      islands->islandOwnerTags[IslandId] = "AB";
    }
    rig.Bot(HeroBot);
    ASSERT_TRUE(rig.Until([&] { return rig.Has(kFile, "t0") || rig.Has(kFile, "error"); }, 200, 0.25));
    EXPECT_EQ(rig.Row(kFile, "towers"), "0 mode=" + mode);
    ExpectSlotsOnWater(rig, ModeOf(mode));
    ASSERT_TRUE(rig.Until([&] { return rig.Has(kFile, "done"); }, 120, 0.5));
    EXPECT_TRUE(rig.Row(kFile, "done").ends_with(" owner=AB")) << rig.Row(kFile, "done");
    const auto keys = Keys(rig);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "tower_down"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "assault"), 0);
  }
}

// Without the hero the run gives up after 600 s, below the rows of earlier runs.
TEST(IslandWarServer, WithoutTheHeroItGivesUpAfterTenMinutesBelowEarlierRuns) {
  RunRig rig({"-islandwarserver"}, [](engine::World& w) {
    std::ofstream(std::filesystem::path(w.args().ValueOr("-loadtestlog", ".")) / kFile) << "done,earlier run\n";
  });
  ASSERT_TRUE(rig.Until([&] { return rig.Has(kFile, "error"); }, 700, 1.0));
  EXPECT_GE(rig.w.world().time().unscaledTime, HeroWaitSeconds);
  const auto rows = rig.Rows(kFile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"done", "earlier run"}));
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"error", "hero never joined"}));
}

// The island's owner is set by hand only on a "-loadtest" server, and then saved for a restart.
TEST(IslandWarServer, AnOwnerIsSetByHandOnlyOnALoadTestServer) {
  {
    test::PlayerWorld plain;
    engine::World::Scope s(plain.world());
    auto* islands = IslandManager::Instance();
    const std::string before = islands->GetOwnerTag(IslandId);
    EXPECT_FALSE(islands->ServerSetOwnerForLoadTest(IslandId, 7, "AB"));
    EXPECT_EQ(islands->GetOwnerTag(IslandId), before);
  }
  RunRig rig({});
  engine::World::Scope s(rig.w.world());
  auto* islands = IslandManager::Instance();
  ASSERT_TRUE(islands->ServerSetOwnerForLoadTest(IslandId, 7, "AB"));
  EXPECT_EQ(islands->GetOwnerTag(IslandId), "AB");
  EXPECT_EQ(islands->GetOwnerGuildId(IslandId), 7);
  std::ifstream saved(std::filesystem::path(islands->FolderPath()) / IslandManager::OwnersFile);
  std::stringstream text;
  text << saved.rdbuf();
  EXPECT_NE(text.str().find(std::to_string(IslandId) + "\t7\t"), std::string::npos) << text.str();
  EXPECT_FALSE(islands->ServerSetOwnerForLoadTest(99, 7, "AB")) << "no such island";
}

// The formations: ship indexes below 50 are fleet "300"; rows of ten, odd rows shifted.
TEST(IslandWarRules, SlotsOfTheThreeFormations) {
  const Frame f{{10, 20}, {0, -1}};  // perp = (1, 0)
  struct Case {
    WarMode mode;
    int ship;
    Vec2 expected;
  } cases[] = {
      {WarMode::Sea, 0, {10 - 4.5f * 2.6f, 20 + 17}},
      {WarMode::Sea, 13, {10 + (3 - 4.5f) * 2.6f + 1, 20 + 19.2f}},
      {WarMode::Sea, 50, {10 - 4.5f * 2.6f, 20 - 17}},
      {WarMode::Island, 0, {10 - 4.5f * 2.5f, 20 - 19}},
      {WarMode::Island, 27, {10 + (7 - 4.5f) * 2.5f, 20 - 23}},
      {WarMode::Island, 61, {10 + (1 - 4.5f) * 2.5f + 0.9f, 20 - 10}},
      {WarMode::Ambush, 0, {10 - 4, 20 + 4.5f * 2}},
      {WarMode::Ambush, 49, {10 + 2 * 2, 20 - 4.5f * 2}},
      {WarMode::Ambush, 50, {10 + 21, 20}},
      {WarMode::Ambush, 51, {10 + std::cos(0.12566371f) * 23.5f, 20 + std::sin(0.12566371f) * 23.5f}},
      {WarMode::Ambush, 75, {10 - 23.5f, 20}},
  };
  for (const auto& c : cases) {
    const Vec2 p = Slot(c.mode, c.ship, f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << static_cast<int>(c.mode) << " ship " << c.ship;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << static_cast<int>(c.mode) << " ship " << c.ship;
  }
  EXPECT_EQ(ModeOf("sea"), WarMode::Sea);
  EXPECT_EQ(ModeOf("ambush"), WarMode::Ambush);
  for (auto other : {"island", "Sea", "", "storm"}) EXPECT_EQ(ModeOf(other), WarMode::Island) << other;
  EXPECT_DOUBLE_EQ(TowerStep(0), 20);
  EXPECT_DOUBLE_EQ(TowerStep(1), 20);
  EXPECT_DOUBLE_EQ(TowerStep(6), 20.0 / 6);
}

}  // namespace
}  // namespace tdw
