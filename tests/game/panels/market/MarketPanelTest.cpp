// The market window on a client of the real server, driven through the headless client
// driver: the top bar's "MarketButton" opens it on the items page with the shipped offers;
// an amount, the buy button and Yes send one purchase, No sends nothing; the answer arrives
// as a notice and the cannons appear in the synchronised depot; the black market's tab
// follows the market switch. The items page is saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ClientDriver.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "../../player/PlayerWorld.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

using test::Part;

TEST(MarketPanel, TheTopBarOpensItAndAConfirmedRowBuysOnce) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  MarketPanelUI* panel = client.FindObjectOfType<MarketPanelUI>(true);
  ASSERT_NE(panel, nullptr) << "the game scene carries the market window";
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-market";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  std::vector<std::string> notices;
  std::vector<std::string> answers;
  ViewSubscription heard = ViewEvent<ShortNotice>::Subscribe(client, [&](const ShortNotice& e) { notices.push_back(e.text); });
  ViewSubscription answered =
      ViewEvent<MarketResultShown>::Subscribe(client, [&](const MarketResultShown& e) { answers.push_back(e.message); });
  driver.Frames(2);
  auto* lp = net::NetworkClient::For(client).localPlayer();
  ASSERT_NE(lp, nullptr);
  engine::GameObject* mine = lp->Owner();
  engine::GameObject* serverShip = net::NetworkServer::For(*rig.server).FindSpawned(lp->netId())->Owner();
  auto* wallet = Part<PlayerWalletOnline>(serverShip);
  {
    engine::World::Scope s(*rig.server);
    wallet->ServerAddGold(100'000, TDW_CALLER);
  }
  const int64_t gold = wallet->gold;

  EXPECT_FALSE(panel->IsVisible());
  ASSERT_TRUE(driver.Click("MarketButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Items);
  EXPECT_FALSE(panel->blackTab.Get()->interactable) << "the black market is closed";
  ASSERT_NE(panel->RowOf("cannon_bronze"), nullptr);
  EXPECT_NE(panel->RowOf("cannon_bronze")->amount.Get(), nullptr);
  ASSERT_NE(panel->RowOf("gold_deck_1"), nullptr);
  EXPECT_EQ(panel->RowOf("gold_deck_1")->amount.Get(), nullptr) << "a one-time offer has no amount";
  driver.Frames(2);
  const auto picture = driver.Shot("market_items.png");
  ASSERT_FALSE(picture.empty());
  std::cout << "market window, items page: " << picture.string() << "\n";

  // No sends nothing.
  {
    engine::World::Scope s(client);
    panel->RowOf("cannon_bronze")->amount.Get()->SetText("2");
  }
  ASSERT_TRUE(driver.Click("Buy_cannon_bronze")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->ConfirmOpen());
  EXPECT_EQ(panel->PendingAmount(), 2);
  EXPECT_NE(panel->confirmText.Get()->text.find("5.000"), std::string::npos) << panel->confirmText.Get()->text;
  ASSERT_TRUE(driver.Click("ConfirmNo")) << driver.lastError();
  driver.Seconds(0.5);
  EXPECT_FALSE(panel->ConfirmOpen());
  EXPECT_EQ(wallet->gold.Value(), gold);
  EXPECT_TRUE(answers.empty());

  // Yes sends one purchase; its answer comes as a notice and the depot fills.
  ASSERT_TRUE(driver.Click("Buy_cannon_bronze")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(driver.Click("ConfirmYes")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return !answers.empty(); }));
  driver.Seconds(0.5);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers.front().starts_with("Bronz Top x2 depoya eklendi.")) << answers.front();
  EXPECT_NE(std::find(notices.begin(), notices.end(), answers.front()), notices.end()) << "shown as a notice";
  EXPECT_EQ(wallet->gold.Value(), gold - 5000);
  EXPECT_EQ(Part<PlayerCannonInventoryOnline>(mine)->depotCannons.CountOf("cannon_bronze"), 2);

  // The switch opens the black market: its tab follows.
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(BlackMarketSwitch::Instance()->ServerSetOpen(true));
  }
  driver.Seconds(0.5);
  EXPECT_TRUE(panel->blackTab.Get()->interactable);
  ASSERT_TRUE(driver.Click("BlackMarketTab")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Black);
  EXPECT_NE(panel->RowOf("fog_wall_pearl"), nullptr);
}

}  // namespace
}  // namespace tdw
