// The server halves of the bot-side market and vision tests: the coin grants with their
// journal source, and the vision castle bought for the bot with its result line.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/ServerAuditLog.h"
#include "game/load_test/PreparationRuns.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/load_test/PlayRunsRig.h"

namespace tdw {
namespace {

using test::Part;

// Bot 1's wallet is measured against a plain account in the same world, so income that both
// receive cancels out and only the run's grant is left.
TEST(CoinGrantForTest, GivesTheCoinsOrEverythingAndJournalsThemAsTheLoadTests) {
  struct Case {
    std::vector<std::string> args;
    int64_t coins, gold, pearls;
  };
  // With both switches the larger grant replaces the smaller one: 100000 coins are expected, not
  // 101000.
  const Case cases[] = {{{"-coinbuytest"}, 1000, 0, 0},
                        {{"-buyalltest"}, 100000, 5000000000LL, 500000000},
                        {{"-coinbuytest", "-buyalltest"}, 100000, 5000000000LL, 500000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() == 1 ? c.args[0] : "both");
    test::PlayRunsRig r(c.args);
    engine::World::Scope scope(r.w.world());
    auto* plain = Part<PlayerWalletOnline>(r.w.ServerShipOf(r.w.AddClient(4242)));
    auto* bot = Part<PlayerWalletOnline>(r.w.ServerShipOf(r.Bot(1)));
    // The starting goods must land before the first totals are taken, or they would count as part
    // of the grant.
    r.w.StepSeconds(1.5);  // the logger's starting goods
    // What else a fresh account receives meanwhile reaches the website account too.
    auto totals = [](PlayerWalletOnline* w) { return std::array<int64_t, 3>{w->coin.Value(), w->gold.Value(), w->pearl.Value()}; };
    const auto botBefore = totals(bot), plainBefore = totals(plain);
    r.w.StepSeconds(3);
    const auto botAfter = totals(bot), plainAfter = totals(plain);
    const int64_t want[] = {c.coins, c.gold, c.pearls};
    // Growth of the bot minus growth of the plain account: if both also earned 50 coins, 1050 - 50
    // still gives the 1000 wanted.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((botAfter[i] - botBefore[i]) - (plainAfter[i] - plainBefore[i]), want[i]) << i;
    ServerAuditLog::Filter f;
    // Narrowed to coin entries of bot 1's account, so another account's journal rows cannot
    // satisfy the checks below.
    f.kind = "money.coin";
    f.accountId = 990000001;
    const auto entries = ServerAuditLog::Latest(10, &f);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().delta, c.coins);
    EXPECT_NE(entries.front().dataJson.value_or("").find(R"("src":"loadtest")"), std::string::npos)
        << entries.front().dataJson.value_or("");
  }
}

TEST(TopBarServer, WithVisionBuysTheVisionCastleFiveTimesAndActivatesIt) {
  {
    // The block ends this rig and its world before the second rig starts.
    test::PlayRunsRig r({"-visionserver"});  // no top-bar run: nothing happens
    engine::World::Scope scope(r.w.world());
    r.Bot(1);
    r.w.StepSeconds(40, 0.5);
    EXPECT_FALSE(r.w.world().LogContains("[visiontest]"));
  }
  test::PlayRunsRig r({"-topbarserver", "-visionserver"});
  engine::World::Scope scope(r.w.world());
  {
    auto* castles = InstalledTable<CastleDatabase>::MutableIn(r.w.world());
    ASSERT_NE(castles, nullptr);
    // Starting from false lets the later check on active prove that the run set it.
    castles->active = false;  // the run switches the feature on for the process
  }
  auto* ship = r.w.ServerShipOf(r.Bot(1));
  // Together with the next wait this brackets the purchase: no result line after 25 s of stepping,
  // one by 35 s.
  r.w.StepSeconds(25, 0.5);
  EXPECT_FALSE(r.w.world().LogContains("[visiontest]")) << "28 s after the bot was found";
  r.w.StepSeconds(10, 0.5);
  EXPECT_TRUE(CastleDatabase::Load()->active);
  const auto* table = CastleDatabase::Load();
  // Holds the position in the table, not the skill's id, because GetSkill and GetSkillLevel are
  // asked by position; -1 means the telescope fixture matched no skill.
  int skill = -1;
  for (int i = 0; i < table->SkillCount(); ++i)
    if (table->GetSkill(i)->id == ServerLogger::Fixture("telescope")) skill = i;
  ASSERT_GE(skill, 0);
  // Each castle spans three slots and the chosen one is the middle: castle 2 would give slot 7, as
  // 7 / 3 = 2 and 7 % 3 = 1.
  const int slot = VisionSlotFor(table->GetSkill(skill)->castle);
  EXPECT_EQ(slot / 3, table->GetSkill(skill)->castle);
  EXPECT_EQ(slot % 3, 7 % 3);
  std::string pairs;
  // Five slot and skill purchases must all succeed in alternation before the activation, which is
  // why both levels end at 5.
  for (int i = 0; i < 5; ++i) pairs += "CASTLE_OK_SLOT/CASTLE_OK_SKILL ";
  EXPECT_TRUE(r.w.world().LogContains("[visiontest] " + pairs + "CASTLE_OK_ACTIVATE"));
  auto* castle = Part<PlayerCastleOnline>(ship);
  EXPECT_EQ(castle->GetSlotLevel(slot), 5);
  EXPECT_EQ(castle->GetSkillLevel(skill), 5);
}

}  // namespace
}  // namespace tdw
