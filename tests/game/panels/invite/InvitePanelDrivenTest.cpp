// The invite window in the real game scene, played through the headless client driver against
// a server world: its automatic opening for a new account (after the login calendar, or 20 s
// after it was built, once per code on a device), a friend's code entered through the field, the
// tier rows and claims of an old account with friends, copying and sharing, and the top-bar
// button; the window of a new, an invited and an old account saved as pictures.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientDriver.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/InviteDatabase.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/SystemBrowser.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using P = InvitePanelUI;
using PSU = PlayerSaveUtility;
constexpr int64_t kStartUnix = 1'800'000'000;

void ExpectColor(render::Color got, render::Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

InviteDatabase WithTiers(std::vector<int> friends) {
  InviteDatabase db;
  db.shareUrl = "https://tidewatch.example/";
  db.welcomeReward = {5000, 20, {}, 0};
  for (size_t i = 0; i < friends.size(); ++i)
    db.tiers.push_back({friends[i], {static_cast<int64_t>(1000 * (i + 1)), static_cast<int64_t>(10 * (i + 1)), {}, 0}});
  return db;
}

struct Session {
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;

  // `server` prepares the server's store before the client starts; `client` sees the client
  // world before its local player exists.
  void Start(const std::function<void()>& server = {}, const std::function<void(engine::World&)>& client = {},
             const std::string& pictures = "tidewatch-invite") {
    {
      engine::World::Scope s(*rig.server);
      rig.server->utc().SetFixedUnixSeconds(kStartUnix);
      if (server) server();
    }
    rig.StartClient(1280, 720);
    rig.client->utc().SetFixedUnixSeconds(kStartUnix);
    if (client) {
      engine::World::Scope s(*rig.client);
      client(*rig.client);
    }
    ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720,
                                                          .pictureDir = std::filesystem::temp_directory_path() / pictures});
    driver->beside = [this](double dt) { rig.server->Step(dt); };
    engine::World::Scope s(*rig.client);
    ASSERT_TRUE(driver->WaitUntil([] { return P::Instance() && P::Local() && P::Local()->loaded.Value(); }, 30))
        << "the window is made when the local invite component starts";
    driver->Frames(2);
  }
  double Now() { return rig.client->time().unscaledTime; }
};

TEST(InvitePanelWorld, AfterTheDaysRewardTheWindowWaitsForTheCalendarThenOpensOnce) {
  Session s;
  s.Start();
  auto& driver = *s.driver;
  engine::World::Scope scope(*s.rig.client);
  P* panel = P::Instance();
  // The day's login opens the calendar first; the invite window waits while it is shown.
  ASSERT_TRUE(driver.WaitUntil([&] { return LoginBonusPanelUI::ShownIn(*s.rig.client); }, 30));
  driver.Seconds(8);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FALSE(panel->prompted);
  const double reward = PlayerLoginBonusOnline::DayRewardArrivedAt(*s.rig.client);
  ASSERT_GT(reward, panel->spawnTime);
  LoginBonusPanelUI::Instance()->Hide();
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->IsOpen(); }, 10));
  EXPECT_GT(s.Now() - reward, P::PromptAfterRewardSeconds);
  EXPECT_GE(s.Now() - panel->spawnTime, P::PromptEarliestSeconds);
  PlayerInviteOnline* local = P::Local();
  EXPECT_EQ(s.rig.client->prefs().GetInt(std::string(P::PromptedKeyPrefix) + local->myCode.Value(), 0), 1);

  // A new account: its code, the entry strip with the hours left, no friends yet.
  EXPECT_EQ(panel->CurrentCode(), InviteCodes::Encode(7));
  EXPECT_TRUE(panel->entryStrip->activeSelf());
  EXPECT_FALSE(panel->invitedStrip->activeSelf());
  EXPECT_EQ(panel->timeLeft->text, "Kalan süre: 72 saat (seviye 5'e ulaşmadan önce)");
  EXPECT_TRUE(panel->empty->Owner()->activeSelf());
  EXPECT_EQ(panel->progress->text, "Sayılan arkadaş: 0 / 20");
  std::printf("picture: %s\n", driver.Shot("invite-new-account.png").string().c_str());

  // On a 1280x720 screen the window opened over the hit-point and experience bars and was
  // moved up within the frame that opened it: clicked right away, its field takes the typing.
  EXPECT_GT(ui::RectTransform::Of(panel->root.Get())->anchoredPosition.y, 0);
  // Letters are raised as typed, anything else refused.
  ASSERT_TRUE(driver.Click("CodeInput")) << driver.lastError();
  driver.Type("ab-c");
  driver.Frames(1);
  EXPECT_EQ(panel->CodeInput()->text(), "ABC");
  // Enter sends it like the confirm button; the server refuses it.
  driver.Key(render::Key::Return);
  EXPECT_FALSE(panel->confirmButton->interactable);
  ASSERT_TRUE(driver.WaitUntil([&] { return !panel->status->text.empty(); }, 10));
  EXPECT_EQ(panel->status->text, "Geçersiz davet kodu.");
  ExpectColor(panel->status->color, P::Bad);
  panel->CodeInput()->DeactivateInputField();

  // Closed with its button, it stays closed: the opening was decided once.
  ASSERT_TRUE(driver.Click("Close")) << driver.lastError();
  driver.Seconds(1);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(panel->prompted);
}

TEST(InvitePanelWorld, WithoutADayRewardTheWindowOpensAtTwentySecondsOncePerCodeOnADevice) {
  Session s;
  s.Start([] { test::CountedToday(*engine::World::Current(), 7); },
          [](engine::World& w) { InviteDatabase::Set(w, WithTiers({})); });
  auto& driver = *s.driver;
  {
    engine::World::Scope scope(*s.rig.client);
    P* panel = P::Instance();
    // No tiers: the goal is 1.
    EXPECT_EQ(panel->progress->text, "Sayılan arkadaş: 0 / 1");
    EXPECT_TRUE(panel->tierRows.empty());
    driver.Seconds(P::PromptWithoutRewardSeconds - 1 - (s.Now() - panel->spawnTime));
    EXPECT_FALSE(panel->IsOpen());
    ASSERT_TRUE(driver.WaitUntil([&] { return panel->IsOpen(); }, 10));
    EXPECT_GE(s.Now() - panel->spawnTime, P::PromptWithoutRewardSeconds);
    panel->Close();
  }
  // The next start on this device remembers it for this code.
  s.rig.StopClient();
  s.Start({}, [](engine::World& w) { InviteDatabase::Set(w, WithTiers({})); });
  engine::World::Scope scope(*s.rig.client);
  P* again = P::Instance();
  s.driver->Seconds(P::PromptWithoutRewardSeconds + 5);
  EXPECT_FALSE(again->IsOpen());
  EXPECT_TRUE(again->prompted);
}

TEST(InvitePanelWorld, AFriendsCodeEnteredInTheFieldShowsWhoInvitedTheAccount) {
  Session s;
  // Twelve tiers: eight rows of 27.25 at a pitch of 31.25.
  std::vector<int> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(i);
  s.Start(
      [&] {
        test::CountedToday(*engine::World::Current(), 7);
        PSU::SaveInt(99, "HasSave", 1);
        PSU::SaveString(99, "PlayerName", "Marlin<color=red>");
        InviteDatabase::Set(*engine::World::Current(), WithTiers(twelve));
      },
      [&](engine::World& w) { InviteDatabase::Set(w, WithTiers(twelve)); });
  auto& driver = *s.driver;
  engine::World::Scope scope(*s.rig.client);
  P* panel = P::Instance();
  ASSERT_EQ(panel->tierRows.size(), 8u);
  EXPECT_EQ(driver.Find("Tier8"), nullptr);
  auto* row1 = ui::RectTransform::Of(panel->tierRows[1].bg->Owner());
  EXPECT_FLOAT_EQ(row1->sizeDelta.y, 27.25f);
  EXPECT_FLOAT_EQ(row1->anchoredPosition.y, 50 - 31.25f);
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(panel->tierRows[1].button->Owner())->sizeDelta.y, 17.25f);

  panel->openButton->GetComponent<ui::Button>()->onClick.Invoke();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsOpen());
  ASSERT_TRUE(driver.Click("CodeInput")) << driver.lastError();
  driver.Type(InviteCodes::Encode(99));
  driver.Frames(1);
  const double sent = s.Now();
  ASSERT_TRUE(driver.Click("Confirm")) << driver.lastError();
  EXPECT_FALSE(panel->confirmButton->interactable);
  ASSERT_TRUE(driver.WaitUntil([&] { return !panel->status->text.empty(); }, 10));
  EXPECT_TRUE(panel->status->text.starts_with("Davet kodu kabul edildi! Hoş geldin hediyen: 20 İnci + 5.000 Altın"))
      << panel->status->text;
  ExpectColor(panel->status->color, P::Green);
  const double shownAt = s.Now();
  driver.Seconds(sent + 1.4 - s.Now());
  EXPECT_FALSE(panel->confirmButton->interactable);
  driver.Seconds(0.2);
  EXPECT_TRUE(panel->invitedStrip->activeSelf() || panel->confirmButton->interactable);
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->invitedStrip->activeSelf(); }, 10));
  EXPECT_FALSE(panel->entryStrip->activeSelf());
  const std::string name = "Marlin<color=red>";
  EXPECT_EQ(panel->invitedText->text,
            "Seni davet eden: " + ui::RichText::Escape(name) + "  —  Seviye 5'e ulaşınca davet sayılacak");
  EXPECT_NE(panel->invitedText->renderedText().find(name), std::string::npos) << "the tag shows as typed";
  std::printf("picture: %s\n", driver.Shot("invite-invited-account.png").string().c_str());
  // The status line clears 8 s after it was written.
  driver.Seconds(shownAt + 7.5 - s.Now());
  EXPECT_FALSE(panel->status->text.empty());
  driver.Seconds(1);
  EXPECT_TRUE(panel->status->text.empty());
  // Closed, it stays closed past the 20 s: an invited account is never prompted.
  panel->Close();
  driver.Seconds(panel->spawnTime + P::PromptWithoutRewardSeconds + 1 - s.Now());
  EXPECT_TRUE(panel->prompted);
  EXPECT_FALSE(panel->IsOpen());
}

TEST(InvitePanelWorld, AnOldAccountClaimsItsTiersAndSharesItsCode) {
  Session s;
  s.Start(
      [] {
        engine::World& w = *engine::World::Current();
        test::CountedToday(w, 7);
        PSU::SaveInt(7, "HasSave", 1);
        PSU::SaveString(7, "Invite_Friends",
                        "11:1:Ada;12:1:Bo;13:1:Cem;14:0:Rex<b>;15:1:Dia;16:1:Eda;17:1:Fay;18:1:Gus");
        InviteDatabase::Set(w, WithTiers({1, 3, 5}));
      },
      [](engine::World& w) {
        InviteDatabase::Set(w, WithTiers({1, 3, 5}));
        TopBarLayout::SetDisabledForTest(true);
      });
  auto& driver = *s.driver;
  engine::World::Scope scope(*s.rig.client);
  P* panel = P::Instance();

  // The top-bar button: a copy of the trophy button, four steps to its left.
  TopPanelUI* top = TopPanelUI::Find(*s.rig.client);
  ASSERT_TRUE(top && top->trophyButton.Get());
  engine::GameObject* button = panel->openButton.Get();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->name(), "InviteButton");
  EXPECT_EQ(button->parent(), top->ButtonBar());
  const auto* trophy = ui::RectTransform::Of(top->trophyButton->Owner());
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(button)->anchoredPosition.x,
                  trophy->anchoredPosition.x - 4 * (trophy->sizeDelta.x + 14.8f));
  button->GetComponent<ui::Button>()->onClick.Invoke();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsOpen());

  // Seven counted against a last tier of five: a full bar; one waiting; neither strip.
  EXPECT_EQ(panel->progress->text,
            "Sayılan arkadaş: 7 / 5   <size=80%><color=#d8cbb0>(1 kişi seviye 5 bekleniyor)</color></size>");
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(panel->fill->Owner())->sizeDelta.x, P::BarW);
  EXPECT_FALSE(panel->entryStrip->activeSelf());
  EXPECT_FALSE(panel->invitedStrip->activeSelf());
  EXPECT_FALSE(panel->empty->Owner()->activeSelf());
  ASSERT_EQ(panel->friendRows.size(), 8u);
  EXPECT_EQ(panel->friendRows[0]->text, "Ada  —  <color=#8ef07a>Sayıldı</color>");
  EXPECT_EQ(panel->friendRows[7]->text, ui::RichText::Escape("Rex<b>") + "  —  <color=#d8cbb0>Seviye 5 bekleniyor</color>");
  EXPECT_EQ(panel->tierRows[0].title->text, "1 arkadaş");
  EXPECT_EQ(panel->tierRows[1].reward->text, "20 İnci + 2.000 Altın");
  for (const P::TierRow& row : panel->tierRows) {
    EXPECT_EQ(row.buttonText->text, "Al");
    EXPECT_TRUE(row.button->interactable);
    ExpectColor(row.bg->color, P::ClaimableRow);
  }

  // The second tier claimed through its button.
  auto* wallet = s.rig.ClientShip()->GetComponent<PlayerWalletOnline>();
  const int64_t gold = wallet->gold.Value();
  panel->tierRows[1].button->onClick.Invoke();
  ASSERT_TRUE(driver.WaitUntil([&] { return panel->tierRows[1].buttonText->text == "Alındı"; }, 10));
  EXPECT_FALSE(panel->tierRows[1].button->interactable);
  ExpectColor(panel->tierRows[1].bg->color, P::ClaimedRow);
  ASSERT_TRUE(driver.WaitUntil([&] { return wallet->gold.Value() == gold + 2000; }, 10));
  EXPECT_EQ(panel->status->text, "Ödül alındı: 20 İnci + 2.000 Altın");
  std::printf("picture: %s\n", driver.Shot("invite-old-account.png").string().c_str());

  // Copying and sharing only record their texts while the bot's switch is on.
  P::State(*s.rig.client).testNoOpenUrl = true;
  const std::string code = InviteCodes::Encode(7);
  const std::string message = P::ShareMessage();
  EXPECT_NE(message.find(code), std::string::npos);
  EXPECT_NE(message.find("https://tidewatch.example/"), std::string::npos);
  ASSERT_TRUE(driver.Click("Copy")) << driver.lastError();
  EXPECT_EQ(P::State(*s.rig.client).lastCopied, message);
  EXPECT_EQ(panel->status->text, "Davet mesajın kopyalandı — istediğin yere yapıştır.");
  ASSERT_TRUE(driver.Click("WhatsApp")) << driver.lastError();
  EXPECT_EQ(P::State(*s.rig.client).lastShareUrl, P::MessagingLink(*s.rig.client, message));
  ASSERT_TRUE(driver.Click("Facebook")) << driver.lastError();
  EXPECT_EQ(P::State(*s.rig.client).lastShareUrl,
            P::SocialLink(*s.rig.client, "https://tidewatch.example/?ref=" + code));
  EXPECT_EQ(panel->status->text, "Mesajın kopyalandı — Facebook gönderine yapıştır.");
  EXPECT_TRUE(SystemBrowser::Recorded(*s.rig.client).empty());
  EXPECT_EQ(ui::Clipboard::Get(*s.rig.client), "");
}

}  // namespace
}  // namespace tdw
