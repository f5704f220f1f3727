// Twenty bots play their loop against a "-loadtest" server on the shipped sea for two minutes
// of fake time: they equip, sail, buy and fight through their clients' own components, and
// the server logs no error. Bot 1's staff grant needs the admin role, which it has not.
#include <gtest/gtest.h>

#include "game/bot/BotRig.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {
namespace {

using test::BotRig;

TEST(BotPlayLoop, TwentyBotsSailBuyAndFightWithoutAServerError) {
  BotRig rig(false);
  rig.dt = 0.1;
  rig.StartServer({}, true);
  std::vector<engine::World*> bots;
  for (int n = 1; n <= 20; ++n) bots.push_back(&rig.AddBot(std::to_string(n)));
  ASSERT_TRUE(rig.StepUntil([&] {
    for (int n = 1; n <= 20; ++n)
      if (!rig.ServerPlayer(990000000 + n)) return false;
    return true;
  }, 60)) << "every bot logs in";
  const auto start = [&] {
    std::vector<engine::Vec3> at;
    for (int n = 1; n <= 20; ++n) at.push_back(rig.ServerPlayer(990000000 + n)->transform().position());
    return at;
  }();
  const int64_t coinsBefore = rig.ServerPlayer(990000001)->GetComponent<PlayerWalletOnline>()->coin.Value();
  // What the server said while starting (a test server has no top-list key) is not the bots'.
  rig.server()->ClearCapturedLogs();
  rig.StepSeconds(120);

  int moved = 0, armed = 0;
  for (int n = 1; n <= 20; ++n) {
    auto* ship = rig.ServerPlayer(990000000 + n);
    ASSERT_NE(ship, nullptr) << "bot " << n << " stays";
    moved += engine::Vec3::Distance(ship->transform().position(), start[static_cast<size_t>(n - 1)]) > 2;
    int equipped = 0;
    for (const auto& e : ship->GetComponent<PlayerCannonInventoryOnline>()->equippedCannons) equipped += e.count;
    armed += equipped > 0;
  }
  EXPECT_GE(moved, 15) << "the bots sail";
  EXPECT_EQ(armed, 20) << "each bot mounts its first depot cannon";
  auto* first = BotRig::BotOf(*bots.front());
  EXPECT_TRUE(first->triedStaffCommand) << "bot 1 asks for its coins once after 30 s";
  const int64_t coinsAfter = rig.ServerPlayer(990000001)->GetComponent<PlayerWalletOnline>()->coin.Value();
  EXPECT_LT(coinsAfter, coinsBefore + LoadTestMode::Bot::StaffGrantAmount) << "a bot without the admin role gets nothing";
  int errors = 0;
  for (const auto& e : rig.server()->CapturedLogs())
    if (e.level == engine::LogLevel::Error) {
      ++errors;
      ADD_FAILURE() << "server error: " << e.message;
    }
  EXPECT_EQ(errors, 0);
  // Every bot's run log has a row a second.
  for (int n = 1; n <= 20; ++n)
    EXPECT_GE(BotRig::Lines(rig.out() / LoadTestMode::Bot::RunLogName(n)).size(), 120u) << "bot " << n;
}

}  // namespace
}  // namespace tdw
