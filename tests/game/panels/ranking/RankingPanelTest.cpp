// The rankings window on a client of the real server, driven through the headless client
// driver: the top bar's button opens it and asks for the shown table, a type button sends one
// request, the server's answer fills the table with the own row highlighted and the own place
// below it; the filled window is saved as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "ClientDriver.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "render/Texture.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

TEST(RankingPanel, TheTopBarButtonOpensItAndATypeButtonFillsTheTable) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  // Standings on the server: twenty captains and the client's own account 7 in the middle.
  {
    engine::World::Scope s(*rig.server);
    auto* store = RankingManagerOnline::Instance();
    ASSERT_NE(store, nullptr);
    const char* names[] = {"Anne Bonny", "Mary Read", "Calico Jack", "Grace O'Malley", "Ching Shih"};
    for (int id = 100; id < 120; ++id) {
      store->ServerRegisterPlayer(id, std::string(names[id % 5]) + " " + std::to_string(id));
      store->WritePlayerKey(id, RankingManagerOnline::BattleKey, std::to_string((120 - id) * 1250));
    }
  }
  // The own captain's battle points come from its ship's counters, as a fight would add them.
  ASSERT_TRUE(rig.StepUntilReal([&] {
    auto* ship = rig.ServerShip();
    auto* counters = ship ? ship->GetComponent<PlayerRankingStatsOnline>() : nullptr;
    return counters && counters->IsRankingLoaded();
  }));
  {
    engine::World::Scope s(*rig.server);
    auto* counters = rig.ServerShip()->GetComponent<PlayerRankingStatsOnline>();
    ASSERT_EQ(counters->ServerAdminAdjustBattlePoint(13800, "Test", "RankingPanelTest.cpp"), 13800);
  }
  engine::World& client = *rig.client;
  RankingPanelUI* panel = client.FindObjectOfType<RankingPanelUI>(true);
  ASSERT_NE(panel, nullptr) << "the game scene carries the rankings window";
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-rankings";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  driver.Frames(2);
  EXPECT_FALSE(panel->IsShown());

  ASSERT_TRUE(driver.Click("RankingButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->requestsSent, 1) << "opening asks for the shown table";
  ASSERT_TRUE(driver.WaitUntil([&] { return !panel->rows.empty(); }));

  // After the server's 2 s pause a click on the battle-point button is answered.
  driver.Seconds(2.1);
  ASSERT_TRUE(driver.Click("RankingType2")) << driver.lastError();
  driver.Frame();
  EXPECT_EQ(panel->requestsSent, 2) << "one click, one request";
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->shownType == RankingType::BattlePoints && panel->myScore == 13800; }));
  driver.Frames(2);
  ASSERT_EQ(panel->rows.size(), 21u);
  EXPECT_EQ(panel->rows[0].playerName, "Anne Bonny 100");
  EXPECT_EQ(panel->rows[0].score, 25000);
  EXPECT_EQ(panel->myRank, 10) << "nine captains ahead of 13.800";
  // The own row carries the ship's name, as its counters pushed it.
  const std::string own = rig.ServerShip()->GetComponent<PlayerShipProfileOnline>()->playerName.Value();
  EXPECT_EQ(panel->myName, own);
  engine::World::Scope inClient(client);
  EXPECT_EQ(panel->rowTexts[0].Get()->text.find("1."), 0u);
  EXPECT_NE(panel->rowTexts[0].Get()->text.find("25.000"), std::string::npos) << panel->rowTexts[0].Get()->text;
  EXPECT_NE(panel->rowTexts[9].Get()->text.find(own), std::string::npos);
  EXPECT_NE(panel->rowBacks[9].Get()->color, panel->rowBacks[8].Get()->color) << "the own row stands out";
  EXPECT_NE(panel->myRowText.Get()->text.find("10."), std::string::npos) << panel->myRowText.Get()->text;
  const auto shot = driver.Shot("rankings_battle.png");
  ASSERT_FALSE(shot.empty());
  std::cout << "rankings window: " << shot.string() << "\n";

  ASSERT_TRUE(driver.Click("RankingClose")) << driver.lastError();
  driver.Frames(2);
  EXPECT_FALSE(panel->IsShown());
}

}  // namespace
}  // namespace tdw
