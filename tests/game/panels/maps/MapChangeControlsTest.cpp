// The map-change button, the hunt-map leave/cancel button and the channel countdown panel
// on a client HUD, driven through the pointer against a server over the in-memory transport.
#include <gtest/gtest.h>

#include "game/maps/MapGridLayout.h"
#include "game/panels/login/LoginScene.h"
#include "game/data/GameLanguage.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/maps/MapControlsRig.h"
#include "support/TempDir.h"
#include "game/network/ClientBoot.h"

namespace tdw {
namespace {

using engine::Vec2;

TEST(MapChangeButton, TriggerIfVisibleSendsOnlyWhileTheButtonShowsForAMapChange) {
  test::MapControlsRig r;
  EXPECT_FALSE(r.ChangeRoot()->activeSelf()) << "hidden from the start";
  // Mid-map there is no edge: hidden, and the hotkey path sends nothing.
  r.SailTo(r.rig.OnMap(1, 1, {66, 66}), {0, 4}, 1);
  {
    engine::World::Scope s(r.client());
    EXPECT_FALSE(r.ChangeRoot()->activeSelf());
    EXPECT_FALSE(r.hud.changeButton->TriggerIfVisible());
  }
  // At the top edge of 1/1 (3/1 lies beyond) the button shows for the ship's map change.
  r.SailTo(r.rig.OnMap(1, 1, {66, 131.5f}), {0, 6}, 2);
  ASSERT_TRUE(r.ChangeRoot()->activeSelf());
  EXPECT_EQ(r.hud.changeButton->currentTransition(), &r.ClientTransition());

  struct Case {
    const char* what;
    bool hideFirst;      // the button is hidden in the same frame, before the press
    bool keepTransition; // a transition is stored
    bool expected;
  };
  const Case cases[] = {
      {"hidden, transition stored", true, true, false},
      {"shown without a transition", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      engine::World::Scope s(r.client());
      auto* t = c.keepTransition ? &r.ClientTransition() : nullptr;
      r.hud.changeButton->SetVisible(!c.hideFirst, t);
      EXPECT_EQ(r.hud.changeButton->TriggerIfVisible(), c.expected);
    }
    r.Step(10);
    EXPECT_EQ(r.ServerMap(), "1/1") << "nothing was sent";
    ASSERT_TRUE(r.ChangeRoot()->activeSelf()) << "the edge shows it again the next frame";
  }

  // Shown for the map change: the same request as a click.
  {
    engine::World::Scope s(r.client());
    EXPECT_TRUE(r.hud.changeButton->TriggerIfVisible());
  }
  r.Step(10);
  EXPECT_EQ(r.ServerMap(), "3/1");
  EXPECT_FALSE(r.ChangeRoot()->activeSelf()) << "hidden after the jump and during the cooldown";

  // A click on the button at the bottom edge of 3/1 takes the ship back.
  r.StepSeconds(1.2);
  r.SailTo(r.rig.OnMap(3, 1, {66, 0.5f}), {0, -6}, 3);
  ASSERT_TRUE(r.ChangeRoot()->activeSelf());
  r.Click(r.ChangeRoot());
  r.Step(10);
  EXPECT_EQ(r.ServerMap(), "1/1");
}

TEST(MapChangeButton, EdgeNoticesShowOnceAndTheButtonStaysHiddenWhereNoMapLies) {
  test::MapControlsRig r;
  // The left edge of 1/1 leads nowhere.
  r.SailTo(r.rig.OnMap(1, 1, {0.6f, 66}), {4, 0}, 1);
  r.Step(30);
  EXPECT_FALSE(r.ChangeRoot()->activeSelf());
  auto& notices = r.ClientTransition().clientNotices;
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Haritanın son sınırına ulaştın!");
  // Away and back: shown once more.
  r.SailTo(r.rig.OnMap(1, 1, {10, 66}), {0, 4}, 2);
  r.SailTo(r.rig.OnMap(1, 1, {0.6f, 60}), {4, 0}, 3);
  EXPECT_EQ(notices.size(), 2u);
}

TEST(HuntMapLeaveButton, ShowsForTheMapOrTheChannelAndPressesLeaveOrCancel) {
  test::MapControlsRig r;
  auto& leave = *r.hud.leaveButton;
  auto& panel = *r.hud.countdown;
  {
    engine::World::Scope s(r.client());
    EXPECT_EQ(HuntMapLeaveButtonUI::Instance(), &leave);
  }
  EXPECT_FALSE(r.LeaveRoot()->activeSelf());

  // The caption table, state by state.
  struct Case {
    const char* what;
    bool map, channel;
    bool shown;
    const char* caption;
  };
  const Case cases[] = {
      {"nothing", false, false, false, "HARİTADAN AYRIL"},
      {"map only", true, false, true, "HARİTADAN AYRIL"},
      {"channel only", false, true, true, "İPTAL"},
      {"both", true, true, true, "İPTAL"},
      {"channel ended on the map", true, false, true, "HARİTADAN AYRIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World::Scope s(r.client());
    leave.SetVisible(c.map);
    leave.SetChannelActive(c.channel);
    EXPECT_EQ(r.LeaveRoot()->activeSelf(), c.shown);
    EXPECT_EQ(r.LeaveCaption(), c.caption);
  }

  // The hunt map shows the button through the map location; a press asks to leave.
  r.ServerSetMap(0, 0);
  r.Step(5);
  ASSERT_TRUE(r.LeaveRoot()->activeSelf());
  EXPECT_TRUE(leave.mapVisible);
  r.Click(r.LeaveRoot());
  r.Step(3);
  EXPECT_EQ(r.ServerItems().DebugLeaveRequests, 1);
  EXPECT_EQ(r.ServerItems().DebugCancelRequests, 0);

  // A cancellable countdown: the cancel caption, and a press cancels.
  {
    engine::World::Scope s(r.client());
    panel.Show(12, "IŞINLANMA {0} SANİYE", true);
  }
  EXPECT_EQ(r.LeaveCaption(), "İPTAL");
  r.Click(r.LeaveRoot());
  r.Step(3);
  EXPECT_EQ(r.ServerItems().DebugCancelRequests, 1);
  EXPECT_EQ(r.ServerItems().DebugLeaveRequests, 1);
  {
    engine::World::Scope s(r.client());
    panel.Hide();
  }
  EXPECT_TRUE(r.LeaveRoot()->activeSelf()) << "still on the hunt map";
  EXPECT_EQ(r.LeaveCaption(), "HARİTADAN AYRIL");

  // The kraken queue is not cancellable: the leave caption stays, yet a press while the
  // panel shows sends the cancel.
  {
    engine::World::Scope s(r.client());
    panel.Show(30, "KRAKEN SIRASI: {0}", false);
    EXPECT_TRUE(TalismanChannelCountdownUI::IsShowing());
  }
  EXPECT_EQ(r.LeaveCaption(), "HARİTADAN AYRIL");
  r.Click(r.LeaveRoot());
  r.Step(3);
  EXPECT_EQ(r.ServerItems().DebugCancelRequests, 2);
  EXPECT_EQ(r.ServerItems().DebugLeaveRequests, 1);

  // Leaving the special maps hides it again; the server refuses a leave off them.
  {
    engine::World::Scope s(r.client());
    panel.Hide();
  }
  r.ServerSetMap(1, 1);
  r.Step(5);
  EXPECT_FALSE(r.LeaveRoot()->activeSelf());
  {
    engine::World::Scope s(r.client());
    leave.OnLeaveButtonClicked();
  }
  r.Step(3);
  EXPECT_EQ(r.ServerItems().DebugLeaveRequests, 1);
}

TEST(TalismanChannelCountdown, FormatsSecondsWithTheCallersOrTheLocalisedFormat) {
  test::TempDir dir;
  engine::World w({.name = "client", .persistentDataPath = dir.path()});
  LocalizationManager::Boot(w);
  auto hud = BuildMapChangeHud(w, test::MakeHud(w));
  engine::World::Scope s(w);
  auto& panel = *hud.countdown;
  EXPECT_FALSE(panel.root->activeSelf());
  EXPECT_FALSE(TalismanChannelCountdownUI::IsShowing());

  panel.Show(-4);
  EXPECT_TRUE(panel.root->activeSelf());
  EXPECT_EQ(panel.countdownText->text, "AV HARİTASINA IŞINLANIYOR: 0 SANİYE") << "negative seconds show 0";
  EXPECT_TRUE(hud.leaveButton->channelActive) << "cancellable by default";

  panel.Show(7, "HARİTADAN ÇIKILIYOR: {0} SANİYE", true);
  panel.UpdateSeconds(6);
  EXPECT_EQ(panel.countdownText->text, "HARİTADAN ÇIKILIYOR: 6 SANİYE") << "the caller's format is kept";

  // An empty override goes back to the table's text, which wins over the built-in one.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  panel.format = "BEKLE {0}";
  panel.Show(5, "", true);
  EXPECT_FALSE(panel.activeFormat.has_value());
  EXPECT_EQ(panel.countdownText->text, "TELEPORTING TO THE HUNT MAP: 5 SECONDS");

  panel.Hide();
  EXPECT_FALSE(panel.root->activeSelf());
  EXPECT_FALSE(TalismanChannelCountdownUI::IsShowing());
  EXPECT_FALSE(hud.leaveButton->channelActive);

  // Without a manager the built-in format is the fallback; without a text nothing happens.
  engine::World bare({.name = "client"});
  auto bareHud = BuildMapChangeHud(bare, test::MakeHud(bare));
  engine::World::Scope s2(bare);
  bareHud.countdown->format = "BEKLE {0}";
  bareHud.countdown->Show(3);
  EXPECT_EQ(bareHud.countdown->countdownText->text, "BEKLE 3");
  bareHud.countdown->countdownText = nullptr;
  bareHud.countdown->UpdateSeconds(2);
  EXPECT_TRUE(TalismanChannelCountdownUI::IsShowing());
}

TEST(MapChangeControls, TheirKeysAreInTheTableWithTheirTurkishTexts) {
  engine::World w;
  std::vector<std::string> problems;
  auto db = LocalizationDatabase::Load(w, problems);
  ASSERT_TRUE(db);
  std::map<std::string, std::string> turkish;
  for (const auto& e : db->entries) turkish[e.key] = e.turkish;
  EXPECT_EQ(turkish["CHANNEL_CANCEL_BUTTON"], "İPTAL");
  EXPECT_EQ(turkish["TALISMAN_CHANNEL_COUNTDOWN_FORMAT"], "AV HARİTASINA IŞINLANIYOR: {0} SANİYE");
  EXPECT_EQ(turkish["SAFEHAVEN_ENTER_COUNTDOWN"], "GÜVENLİ LİMANA GİRİLİYOR: {0} SANİYE");
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(MapChangeControls, TheGameSceneCarriesThemOnItsHud) {
  engine::World w({.name = "client"});
  engine::World::Scope s(w);
  StartClient(w);
  w.LoadSceneImmediate(kGameSceneName);
  auto* hud = GameSceneHud(w);
  ASSERT_NE(hud, nullptr);
  for (const char* name : {"MapChangeButtonUI", "HuntMapLeaveButtonUI", "TalismanChannelCountdownUI"})
    EXPECT_NE(hud->FindChild(name), nullptr) << name;
  auto* change = w.FindObjectOfType<MapChangeButtonUI>(true);
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->root->activeSelf());
  EXPECT_EQ(HuntMapLeaveButtonUI::Instance(), w.FindObjectOfType<HuntMapLeaveButtonUI>(true));
  EXPECT_FALSE(TalismanChannelCountdownUI::IsShowing());
  EXPECT_FALSE(w.FindObjectOfType<TalismanChannelCountdownUI>(true)->root->activeSelf());
}

}  // namespace
}  // namespace tdw
