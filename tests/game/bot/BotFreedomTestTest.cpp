// The bot's look test of the Freedom event ship: no shot while the ship is out of range, then a
// shot for each change of its drawn sprite once the bot sails beside it.
#include <gtest/gtest.h>

#include <regex>

#include "game/admin_console/AdminConsoleActions.h"
#include "game/bot/DrawingBots.h"
#include "game/panels/bot/BotTestRules.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "render/ImageCodec.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

TEST(BotFreedomTest, OneShotPerSpriteChangeOfTheNearbyFreedomShip) {
  BotRig rig(false);
  rig.StartServer({"-freedom"});
  {
    // The quiet sea keeps the roaming ships in port; this test wants a Freedom round, as the
    // event switchboard starts one.
    engine::World::Scope s(*rig.server());
    for (auto* m : RoamingShipEventManager::WithKey(*rig.server(), "freedom")) {
      m->ServerSetActive(true);
      m->ServerStartRound("test");
    }
  }
  DrawingBot bot(rig, "1", {"-freedomui"}, true);
  ASSERT_TRUE(bot.driver->ready());
  const int account = LoadTestMode::BotAccountBase + 1;
  NpcIdentityOnline* freedom = nullptr;
  auto findFreedom = [&] {
    engine::World::Scope s(*rig.server());
    freedom = nullptr;
    for (auto* m : RoamingShipEventManager::WithKey(*rig.server(), "freedom"))
      for (const auto& ship : m->LiveShips())
        if (ship.Get() && ship->currentHp.Value() > 0) freedom = ship.Get();
    return freedom != nullptr && rig.ServerPlayer(account) != nullptr;
  };
  ASSERT_TRUE(test::StepBots(rig, {&bot}, findFreedom, 120)) << "the event's ship sails";
  // Far away (another map or beyond 25 units): nothing to shoot.
  test::StepBots(rig, {&bot}, [] { return false; }, 10);
  EXPECT_EQ(test::RowsWithPrefix(test::EventLines(rig, 1), "freedom_ui_shot").size(), 0u);

  {
    engine::World::Scope s(*rig.server());
    const auto* loc = freedom->GetComponent<MapLocationOnline>();
    ASSERT_NE(loc, nullptr);
    const auto p = freedom->transform().position();
    const auto r = AdminConsoleOps::Teleport(account, p.x + 6, p.y, loc->mapNumber.Value(), loc->mapLayer.Value(), "test");
    (void)r;
  }
  auto doneRow = [&] { return !test::RowsWithPrefix(test::EventLines(rig, 1), "freedom_ui_done").empty(); };
  ASSERT_TRUE(test::StepBots(rig, {&bot}, doneRow, 420)) << "ends at the eighth shot or after 400 s";

  const auto lines = test::EventLines(rig, 1);
  const auto shots = test::RowsWithPrefix(lines, "freedom_ui_shot,");
  ASSERT_FALSE(shots.empty()) << "the ship beside the bot is shot";
  EXPECT_LE(shots.size(), 8u);
  EXPECT_EQ(test::RowsWithPrefix(lines, "freedom_ui_done,").front(), "freedom_ui_done," + std::to_string(shots.size()));
  const std::regex form(R"(freedom_ui_shot,(\d+) sprite=(\S+) hp=(\d+)/(\d+) name=.*)");
  std::string previous;
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot";
  std::filesystem::create_directories(kept);
  for (size_t i = 0; i < shots.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(shots[i], m, form)) << shots[i];
    EXPECT_EQ(m[1], std::to_string(i + 1));
    EXPECT_NE(m[2], previous) << "each shot is a change of sprite";
    EXPECT_GE(std::stoi(m[3]), 1);
    previous = m[2];
    const auto file = rig.out() / BotTestRules::FreedomShotFileName(static_cast<int>(i + 1), m[2].str());
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_NE(render::ImageCodec::Decode(BotRig::Read(file)), nullptr);
    std::filesystem::copy_file(file, kept / file.filename(), std::filesystem::copy_options::overwrite_existing);
  }
  std::printf("pictures: %s\n", kept.string().c_str());
}

}  // namespace
}  // namespace tdw
