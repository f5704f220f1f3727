// The login calendar in the real game scene, played through the headless client driver
// against a server world: the day's login opens it with the day highlighted, the month's
// cells, the stage card with a ready chest, the claim that pays the chest into the wallet,
// and the top-bar button beside the trophy button; the calendar saved as a picture.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientDriver.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using P = LoginBonusPanelUI;

void ExpectColor(render::Color got, render::Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST(LoginBonusPanelWorld, TheDaysLoginOpensTheCalendarOnItsDayAndTheReadyChestIsClaimed) {
  test::CameraRig rig;
  std::string month;
  {
    // 22 days of this month and 29 logins counted, two chests opened: today's login makes
    // the 23rd day and the 30th login, which fills the third chest.
    engine::World::Scope s(*rig.server);
    month = PlayerLoginBonusOnline::MonthKey(PlayerLoginBonusOnline::GameDate(PlayerLoginBonusOnline::UtcNow()));
    PlayerSaveUtility::SaveString(7, "LoginBonus_Month", month);
    PlayerSaveUtility::SaveInt(7, "LoginBonus_MonthLogins", 22);
    PlayerSaveUtility::SaveInt(7, "LoginBonus_Total", 29);
    PlayerSaveUtility::SaveInt(7, "LoginBonus_StagesClaimed", 2);
    PlayerSaveUtility::SaveString(7, "LoginBonus_LastDay", "2000-01-01");
  }
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  clientdriver::ClientDriver driver(*rig.client, {.width = 1280, .height = 720,
                                                  .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-calendar"});
  driver.beside = [&rig](double dt) { rig.server->Step(dt); };
  engine::World::Scope scope(*rig.client);
  ASSERT_TRUE(driver.WaitUntil([&] { return P::ShownIn(*rig.client); }, 20)) << "the day's notice opens the calendar";
  P* panel = P::Instance();
  ASSERT_TRUE(panel);
  auto* calendar = rig.ClientShip()->GetComponent<PlayerLoginBonusOnline>();
  ASSERT_TRUE(driver.WaitUntil([&] { return calendar->totalLogins.Value() == 30; }, 10));
  driver.Seconds(0.3);
  EXPECT_EQ(panel->highlightDay, 23);

  // The month: its own number of cells, 23 collected, the 24th next.
  const int days = P::DaysIn(P::MonthOf(month, {}));
  for (int i = 0; i < 35; ++i) {
    SCOPED_TRACE(i);
    const P::CellView& c = panel->cells[static_cast<size_t>(i)];
    EXPECT_EQ(c.go->activeSelf(), i < days);
    if (i >= days) continue;
    EXPECT_EQ(c.checkBg->Owner()->activeSelf(), i < 23);
    if (i < 22) ExpectColor(c.slot->color, P::SlotBgCollected);
    if (i == 23) ExpectColor(c.border->color, P::BorderNext);
    if (i > 23) ExpectColor(c.border->color, P::BorderFuture);
  }
  ExpectColor(panel->cells[22].slot->color, P::SlotBgToday);
  EXPECT_EQ(panel->cells[0].amount->text, "100");
  EXPECT_EQ(panel->monthCountText->text, "23 / " + std::to_string(days));
  // The stage card: one chest ready, a full green bar, the third chest's three tiles.
  EXPECT_EQ(panel->nextText->text, "Sandık hazır!\n1 adet");
  EXPECT_EQ(panel->barText->text, "30 / 30");
  EXPECT_EQ(panel->totalText->text, "Toplam giriş: 30");
  ExpectColor(panel->barFill->color, P::Green);
  EXPECT_TRUE(panel->claimButton->interactable);
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  ASSERT_TRUE(def && def->Stage(2));
  EXPECT_EQ(panel->chestGrid->Owner()->children().size(), std::min<size_t>(def->Stage(2)->rewards.size(), 6));
  // The highlighted day's border and the ready chest's claim button pulse.
  const render::Color border = panel->cells[22].border->color;
  const float scale = panel->claimRt->transform().localScale.x;
  driver.Seconds(0.2);
  EXPECT_NE(panel->cells[22].border->color.g, border.g);
  EXPECT_NE(panel->claimRt->transform().localScale.x, scale);
  EXPECT_GE(panel->claimRt->transform().localScale.x, 1.0f);
  std::printf("picture: %s\n", driver.Shot("login-calendar.png").string().c_str());

  // The top-bar button is a copy of the trophy button in the top bar's button row (the
  // in-play menu keeps it out of its tabs).
  TopPanelUI* top = TopPanelUI::Find(*rig.client);
  ASSERT_TRUE(top && top->trophyButton.Get());
  engine::GameObject* button = panel->openButton.Get();
  ASSERT_TRUE(button && button->activeSelf());
  EXPECT_EQ(button->name(), "LoginBonusButton");
  EXPECT_EQ(button->parent(), top->ButtonBar());
  auto* open = button->GetComponent<ui::Button>();
  ASSERT_TRUE(open);

  // The claim pays the chest's gold into the wallet; the card counts toward the fourth.
  auto* wallet = rig.ClientShip()->GetComponent<PlayerWalletOnline>();
  const int64_t before = wallet->gold.Value();
  int64_t chestGold = 0;
  for (const QuestReward& r : def->Stage(2)->rewards)
    if (r.rewardType == QuestRewardType::Gold) chestGold += r.amount;
  ASSERT_GT(chestGold, 0);
  ASSERT_TRUE(driver.Click("ClaimButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return calendar->stagesClaimed.Value() == 3; }, 10));
  ASSERT_TRUE(driver.WaitUntil([&] { return wallet->gold.Value() == before + chestGold; }, 10));
  driver.Frames(2);
  EXPECT_EQ(panel->nextText->text, "Bir sonraki hediye:\n10 giriş");
  EXPECT_EQ(panel->barText->text, "30 / 40");
  EXPECT_FALSE(panel->claimButton->interactable);
  EXPECT_FLOAT_EQ(panel->claimRt->transform().localScale.x, 1);
  // A claim with nothing ready sends nothing.
  panel->OnClaim();
  driver.Seconds(0.5);
  EXPECT_EQ(calendar->stagesClaimed.Value(), 3);

  // The button (its click, as the menu keeps it out of reach) closes the window, and opens
  // it again without a highlight.
  open->onClick.Invoke();
  EXPECT_FALSE(P::ShownIn(*rig.client));
  open->onClick.Invoke();
  EXPECT_TRUE(P::ShownIn(*rig.client));
  EXPECT_EQ(panel->highlightDay, 0);
  ExpectColor(panel->cells[22].slot->color, P::SlotBgCollected);
}

}  // namespace
}  // namespace tdw
