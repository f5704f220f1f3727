// The code window on a client of the real server, driven as a person drives it through the
// headless client driver: opening empties the field and hides the result, the field's focus
// holds the hotkeys, a send rests the button for 2 s, and the server's answer shows
// translated in its colour and picture; a success and a failure are saved as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "ClientDriver.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/ServerTextTranslator.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::Part;

TEST(RedeemPanel, SendsTheCodeRestsTheButtonAndShowsTheServersAnswer) {
  // The client program with its game scene, drawn in memory, logged in as account 7.
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  RedeemPanelUI* panel = client.FindObjectOfType<RedeemPanelUI>(true);
  ASSERT_NE(panel, nullptr) << "the game scene carries the code window";
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-redeem";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  driver.Frames(2);
  EXPECT_FALSE(panel->IsOpen()) << "hidden until the ship panel's button opens it";
  auto ownShip = [&] {
    auto* lp = net::NetworkClient::For(client).localPlayer();
    return lp ? lp->Owner() : nullptr;
  };
  auto* mine = Part<PlayerRedeemOnline>(ownShip());
  // The day's login calendar pays a moment after the login: the code's gold is counted from
  // the wallet once that has come.
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* calendar = Part<PlayerLoginBonusOnline>(ownShip());
    return calendar && !calendar->lastDayKey.Value().empty();
  }));
  driver.Frames(2);
  const int64_t goldBefore = Part<PlayerWalletOnline>(ownShip())->gold.Value();
  {
    engine::World::Scope s(client);
    panel->codeInput.Get()->SetText("left over");
    panel->Open(mine);
  }
  driver.Frames(2);
  EXPECT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->codeInput.Get()->text(), "");
  EXPECT_FALSE(panel->resultPanel.Get()->activeSelf());

  // A blank field sends nothing.
  ASSERT_TRUE(driver.Click("RedeemButton")) << driver.lastError();
  driver.Frames(2);
  EXPECT_TRUE(panel->redeemButton.Get()->interactable);

  ASSERT_TRUE(driver.Click("RedeemCodeInput")) << driver.lastError();
  driver.Frames(2);
  EXPECT_TRUE(InputBlocker::IsTypingIn(client)) << "the field holds the hotkeys";
  driver.Type("hosgeldin2026");
  driver.Frames(2);
  ASSERT_TRUE(driver.Click("RedeemButton")) << driver.lastError();
  driver.Frame();
  EXPECT_FALSE(panel->redeemButton.Get()->interactable);
  // The button comes back 2 s of the client's time after the send, whatever the answer and
  // however long the answer takes to come (the wait below steps frames for as long as the
  // server's thread needs); the field keeps its text.
  driver.Seconds(1.5);
  EXPECT_FALSE(panel->redeemButton.Get()->interactable);
  driver.Seconds(0.6);
  EXPECT_TRUE(panel->redeemButton.Get()->interactable);
  EXPECT_EQ(panel->codeInput.Get()->text(), "hosgeldin2026");
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->resultPanel.Get()->activeSelf(); }));
  // The server's words, translated into the client's language line by line.
  engine::World::Scope inClient(client);
  EXPECT_EQ(panel->resultText.Get()->text,
            ServerTextTranslator::Translate("Kod başarıyla kullanıldı!\n+25.000 Altın \n+100 İnci"));
  EXPECT_TRUE(panel->resultText.Get()->text.starts_with("Kod başarıyla kullanıldı!\n+25.000 Altın"));
  EXPECT_EQ(panel->resultText.Get()->color, panel->successColor);
  EXPECT_EQ(panel->resultIcon.Get()->sprite, panel->successSprite);
  EXPECT_FALSE(InputBlocker::IsTypingIn(client)) << "the button took the focus";
  driver.Frames(2);
  const auto success = driver.Shot("redeem_success.png");
  ASSERT_FALSE(success.empty());
  std::cout << "code window, success: " << success.string() << "\n";
  EXPECT_EQ(Part<PlayerWalletOnline>(ownShip())->gold.Value(), goldBefore + 25000);

  ASSERT_TRUE(driver.Click("RedeemButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->resultText.Get()->text == "Bu kodu zaten kullandınız!"; }));
  EXPECT_EQ(panel->resultText.Get()->color, panel->failColor);
  EXPECT_EQ(panel->resultIcon.Get()->sprite, panel->failSprite);
  driver.Frames(2);
  const auto failure = driver.Shot("redeem_failure.png");
  ASSERT_FALSE(failure.empty());
  std::cout << "code window, failure: " << failure.string() << "\n";
  // The failure's red is in the picture, left of the text where the cross sits.
  auto shot = render::Texture::Load(failure);
  ASSERT_TRUE(shot);
  int red = 0;
  for (int y = 0; y < shot->height(); y += 2)
    for (int x = 0; x < shot->width(); x += 2) {
      auto px = shot->GetPixel32(x, y);
      red += px.r > 150 && px.g < 80 && px.b < 80;
    }
  EXPECT_GT(red, 50);

  ASSERT_TRUE(driver.Click("RedeemClose")) << driver.lastError();
  driver.Frame();
  EXPECT_FALSE(panel->IsOpen());
}

}  // namespace
}  // namespace tdw
