// The quest window, the tracker, a coordinate marker and the daily-missions tab in the real
// game scene with a real server, played through the headless client driver: opened from the
// top bar's quest button, rows selected, quests accepted and abandoned, the tracker followed
// and toggled by its hotkey, raid mode, and the day's missions claimed. The window, the
// tracker, the marker at sea and the tab are saved as pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "ClientDriver.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/view/QuestCoordMarker.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/quests/DailyMissionsUI.h"
#include "game/panels/quests/QuestPanelModel.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/quests/QuestTrackerUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

struct Drive {
  explicit Drive(test::CameraRig& rig)
      : driver(*rig.client, {.width = 1280, .height = 720,
                             .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-quests"}) {
    driver.beside = [&rig](double dt) { rig.server->Step(dt); };
  }
  clientdriver::ClientDriver driver;
};

std::vector<std::string> Names(const std::vector<engine::Handle<engine::GameObject>>& rows) {
  std::vector<std::string> out;
  for (const auto& h : rows)
    if (auto* g = h.Get()) out.push_back(g->name());
  return out;
}

std::string TextOf(engine::GameObject* g) {
  auto* t = g ? g->GetComponentInChildren<ui::Text>(true) : nullptr;
  return t ? t->text : std::string();
}

// A click on the middle of that object, wherever its name repeats.
bool ClickOn(clientdriver::ClientDriver& driver, const engine::GameObject* object) {
  auto r = driver.RectOf(object);
  return r && driver.ClickAt({r->x + r->width / 2, r->y + r->height / 2});
}

float TopEdge(QuestTrackerUI* t) {
  auto* rt = ui::RectTransform::Of(t->panelRoot.Get());
  return rt->anchoredPosition.y + rt->sizeDelta.y * (1 - rt->pivot.y);
}

TEST(QuestPanels, TheWindowTakesAndDropsQuestsAndTheTrackerFollowsThem) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  Drive d(rig);
  auto& driver = d.driver;
  driver.Seconds(0.5);
  engine::World::Scope scope(*rig.client);
  QuestPanelUI* panel = QuestPanelUI::Find(*rig.client);
  QuestTrackerUI* tracker = rig.client->FindObjectOfType<QuestTrackerUI>(true);
  ASSERT_TRUE(panel && tracker) << "made with the game scene";
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(tracker->IsShown());
  auto* serverQuests = rig.ServerShip()->GetComponent<PlayerQuestOnline>();
  auto* quests = rig.ClientShip()->GetComponent<PlayerQuestOnline>();

  // The top bar's button opens the window on the level-1 quests; the level test waits for
  // the level's experience.
  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsShown());
  // The day's event quests follow the level's.
  EXPECT_EQ(Names(panel->listRows), (std::vector<std::string>{"Quest_l01_hunt", "Quest_l01_voyage",
                                                              "Quest_event_glitter_rush", "Quest_event_chest_hunter"}));
  EXPECT_FALSE(panel->acceptButton->interactable) << "nothing selected";

  ASSERT_TRUE(driver.Click("Quest_l01_hunt")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(panel->selectedQuestId, "l01_hunt");
  EXPECT_EQ(panel->questNameText->text, "Av Vakti I");
  ASSERT_EQ(panel->goalRows.size(), 1u);
  const std::string goal = TextOf(panel->goalRows[0].Get());
  EXPECT_NE(goal.find("Dev Yengeç öldür (0/2)"), std::string::npos) << goal;
  EXPECT_EQ(goal.find("- "), std::string::npos) << "the skin's bullet replaces the dash";
  std::vector<std::string> amounts;
  for (const auto& r : panel->rewardRows) amounts.push_back(TextOf(r.Get()->FindChild("Amount")));
  EXPECT_EQ(amounts, (std::vector<std::string>{"1.500", "1", "50"}));
  EXPECT_TRUE(panel->acceptButton->interactable);
  EXPECT_FALSE(panel->abandonButton->interactable);
  EXPECT_EQ(panel->acceptButtonText->text, "Görevi Başlat");
  std::printf("picture: %s\n", driver.Shot("quest-window.png").string().c_str());

  // Accept: the command, the tracker with the quest, the running look.
  ASSERT_TRUE(driver.Click("QuestAcceptButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return quests->IsQuestActive("l01_hunt"); }, 10));
  driver.Frames(3);
  EXPECT_TRUE(serverQuests->IsQuestActive("l01_hunt"));
  EXPECT_TRUE(tracker->IsShown());
  EXPECT_FALSE(panel->acceptButton->interactable);
  EXPECT_TRUE(panel->abandonButton->interactable);
  EXPECT_EQ(TextOf(panel->abandonButton->Owner()), "Görevi Bırak") << "the abandon button carries its text";
  EXPECT_LT(panel->acceptButtonText->tint.a, 1.0f) << "the taken quest's accept label is dimmed with its button";
  std::printf("picture: %s\n", driver.Shot("quest-window-running.png").string().c_str());
  const float top = TopEdge(tracker);
  const float oneBlock = ui::RectTransform::Of(tracker->panelRoot.Get())->sizeDelta.y;

  ASSERT_TRUE(driver.Click("Quest_l01_voyage")) << driver.lastError();
  driver.Frames(1);
  ASSERT_TRUE(driver.Click("QuestAcceptButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return tracker->questBlocks.size() == 2; }, 10));
  driver.Frames(3);
  ASSERT_EQ(tracker->questBlocks.size(), 2u);
  auto* voyage = tracker->questBlocks["l01_voyage"].Get();
  ASSERT_TRUE(voyage);
  EXPECT_EQ(TextOf(voyage->FindChild("QuestTitleText")), "Keşif Seferi I");
  const auto voyageRows = voyage->FindChild("GoalRowsContent")->children();
  ASSERT_EQ(voyageRows.size(), 3u);
  EXPECT_EQ(TextOf(voyageRows[0]), "- Harita 1/1 - BF 04 noktasına git (0/1)");
  const float twoBlocks = ui::RectTransform::Of(tracker->panelRoot.Get())->sizeDelta.y;
  EXPECT_EQ(oneBlock, QuestTrackerLayout::Panel(26 + 20));
  EXPECT_EQ(twoBlocks, QuestTrackerLayout::Panel(26 + 20 + 14 + 26 + 3 * 20));
  EXPECT_FLOAT_EQ(TopEdge(tracker), top) << "it grows downwards";
  std::printf("picture: %s\n", driver.Shot("quest-tracker.png").string().c_str());

  // A goal line too long for one line makes its row and the panel taller, the top kept.
  voyageRows[1]->GetComponentInChildren<ui::Text>(true)->text =
      "- Uzun bir hedef satırı, izleyicinin genişliğine sığmayacak kadar uzun yazılmış (0/4)";
  tracker->Relayout();
  EXPECT_GT(ui::RectTransform::Of(voyageRows[1])->sizeDelta.y, 20);
  EXPECT_GT(ui::RectTransform::Of(tracker->panelRoot.Get())->sizeDelta.y, twoBlocks);
  EXPECT_FLOAT_EQ(TopEdge(tracker), top);

  // The marker of the voyage's coordinate goal, at sea.
  ASSERT_EQ(QuestCoordMarker::Count(*rig.client), 1);
  auto* marker = rig.client->FindObjectOfType<QuestCoordMarker>();
  ASSERT_TRUE(marker);
  const auto at = marker->transform().position();
  ASSERT_TRUE(driver.Click("QuestCloseButton")) << driver.lastError();
  EXPECT_TRUE(rig.RenderView({at.x + 3, at.y + 1}, 8, "tidewatch-quests", "quest-marker.png"));
  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(panel->selectedQuestId, "l01_voyage") << "the selection outlives closing in normal mode";

  // Completing one quest drops its block; the hotkey toggles the tracker.
  serverQuests->ServerCompleteQuest("l01_hunt");
  ASSERT_TRUE(driver.WaitUntil([&] { return tracker->questBlocks.size() == 1; }, 10));
  driver.Frames(2);
  EXPECT_TRUE(tracker->IsShown());
  EXPECT_FALSE(tracker->questBlocks.count("l01_hunt"));
  EXPECT_FLOAT_EQ(TopEdge(tracker), top);
  driver.Key(render::Key::T);
  driver.Frames(2);
  EXPECT_FALSE(tracker->IsShown());
  driver.Key(render::Key::T);
  driver.Frames(2);
  EXPECT_TRUE(tracker->IsShown());
  EXPECT_EQ(Names(panel->listRows),
            (std::vector<std::string>{"Quest_l01_voyage", "Quest_event_glitter_rush", "Quest_event_chest_hunter"}))
      << "a done quest is not listed";

  // Abandon: the command, the tracker hidden; Show without a running quest keeps it hidden.
  ASSERT_TRUE(driver.Click("Quest_l01_voyage")) << driver.lastError();
  driver.Frames(1);
  ASSERT_TRUE(driver.Click("QuestAbandonButton")) << driver.lastError();
  EXPECT_FALSE(tracker->IsShown());
  EXPECT_TRUE(panel->selectedQuestId.empty());
  ASSERT_TRUE(driver.WaitUntil([&] { return !serverQuests->IsQuestActive("l01_voyage"); }, 10));
  driver.Frames(3);
  EXPECT_EQ(QuestCoordMarker::Count(*rig.client), 0);
  ASSERT_TRUE(driver.Click("QuestOpenTrackerButton")) << driver.lastError();
  EXPECT_FALSE(tracker->IsShown()) << "no running quest";

  // Taken again and completed: the last block goes and the tracker hides.
  ASSERT_TRUE(driver.Click("Quest_l01_voyage")) << driver.lastError();
  driver.Frames(1);
  ASSERT_TRUE(driver.Click("QuestAcceptButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return tracker->questBlocks.size() == 1; }, 10));
  serverQuests->ServerCompleteQuest("l01_voyage");
  ASSERT_TRUE(driver.WaitUntil([&] { return quests->IsQuestCompleted("l01_voyage"); }, 10));
  driver.Frames(3);
  EXPECT_TRUE(tracker->questBlocks.empty());
  EXPECT_FALSE(tracker->IsShown());
  EXPECT_EQ(panel->selectedQuestId, "l01_voyage") << "the completed quest stays in the detail area";
  EXPECT_FALSE(panel->acceptButton->interactable);
  EXPECT_FALSE(panel->abandonButton->interactable);
  EXPECT_EQ(Names(panel->listRows), (std::vector<std::string>{"Quest_event_glitter_rush", "Quest_event_chest_hunter"}))
      << "both level-1 quests done: the day's event quests are left";

  // Raid mode outside the raid: an empty list saying why, until the raid's quest icon closes
  // the window at the end of the frame (outside the raid a window on its quests does not stay);
  // the quest button then opens the normal list.
  panel->OpenRaid("invaders");
  EXPECT_TRUE(panel->IsRaidMode());
  EXPECT_TRUE(panel->listRows.empty());
  EXPECT_EQ(panel->questNameText->text, "İstilacılar Baskını şu an aktif değil.");
  std::printf("picture: %s\n", driver.Shot("quest-window-raid.png").string().c_str());
  driver.Frames(1);
  EXPECT_FALSE(panel->IsShown()) << "closed by the raid's quest icon";
  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  EXPECT_FALSE(panel->IsRaidMode());
  EXPECT_TRUE(panel->selectedQuestId.empty());
  EXPECT_EQ(Names(panel->listRows), (std::vector<std::string>{"Quest_event_glitter_rush", "Quest_event_chest_hunter"}));
}

TEST(QuestPanels, TheDailyTabShowsTheDayAndClaimsItsRewards) {
  test::CameraRig rig;
  // Both clocks stand still at midday and move only when told: a run that met the game day's
  // turn at 09:00 UTC would have the server draw the day's missions anew under the window.
  constexpr int64_t kClock = 1781092800;  // 2026-06-10 12:00 UTC
  rig.server->utc().SetFixedUnixSeconds(kClock);
  rig.StartClient(1280, 720);
  rig.client->utc().SetFixedUnixSeconds(kClock);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  auto* serverMissions = rig.ServerShip()->GetComponent<PlayerDailyMissionsOnline>();
  auto* missions = rig.ClientShip()->GetComponent<PlayerDailyMissionsOnline>();
  ASSERT_TRUE(rig.StepUntilReal([&] { return serverMissions->Loaded() && !missions->missionIds.Value().empty(); }));
  Drive d(rig);
  auto& driver = d.driver;
  driver.Seconds(0.5);
  engine::World::Scope scope(*rig.client);
  using namespace std::chrono;
  const sys_days today = floor<days>(rig.client->utc().Now());
  PlayerDailyMissionsOnline::SetUtcNow(*rig.client, [today] { return system_clock::time_point(today + 8h + 59min); });
  DailyMissionsUI* view = DailyMissionsUI::Instance();
  ASSERT_TRUE(view) << "made when the local player's missions started";
  QuestPanelUI* panel = QuestPanelUI::Find(*rig.client);

  // Two missions complete: both dots.
  const auto& list = serverMissions->Missions();
  ASSERT_GE(list.size(), 3u);
  for (size_t i = 0; i < 2; ++i) serverMissions->ServerAddProgress(list[i]->requirementKey, list[i]->count);
  ASSERT_TRUE(driver.WaitUntil([&] { return missions->ClaimableCount() == 2; }, 10));
  driver.Seconds(0.5);
  EXPECT_TRUE(view->questButtonDot->activeSelf());
  EXPECT_TRUE(view->tabDot->activeSelf());

  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(driver.Click("DailyMissionsTab")) << driver.lastError();
  driver.Seconds(0.5);
  ASSERT_TRUE(view->ShowingMissions());
  EXPECT_TRUE(view->questButtonDot->activeSelf());
  EXPECT_FALSE(view->tabDot->activeSelf()) << "the tab is open";
  EXPECT_EQ(view->tabLabel->text, "« Görevler");
  EXPECT_EQ(view->timerLine->text, "Yenilenmesine: 0s 1dk");
  ASSERT_EQ(view->rows.size(), missions->Missions().size());
  const float h = DailyMissionsModel::RowHeight(static_cast<int>(view->rows.size()));
  for (const auto& r : view->rows) EXPECT_EQ(ui::RectTransform::Of(r.row.Get())->sizeDelta.y, h) << r.missionId;
  EXPECT_TRUE(view->ClaimButtonFor(list[0]->id)->interactable);
  EXPECT_FALSE(view->ClaimButtonFor(list[2]->id)->interactable) << "incomplete: dimmed";
  EXPECT_FLOAT_EQ(view->rows[2].claimLabel->color.a, 0.45f);
  EXPECT_TRUE(view->bonusRow.row->activeSelf());
  EXPECT_FALSE(view->BonusButton()->interactable);
  std::printf("picture: %s\n", driver.Shot("daily-missions.png").string().c_str());

  // A claim pays into the wallet and shows the done label.
  // The login calendar's day reward is paid first, on its own delay.
  auto* loginBonus = rig.ServerShip()->GetComponent<PlayerLoginBonusOnline>();
  ASSERT_TRUE(driver.WaitUntil([&] { return !loginBonus->lastDayKey.Value().empty(); }, 10));
  driver.Seconds(0.5);
  // The day's first login opens the calendar over the window: the player closes it first.
  if (LoginBonusPanelUI::ShownIn(*rig.client)) {
    engine::GameObject* close = LoginBonusPanelUI::Instance()->root->FindInChildren("CloseButton");
    ASSERT_TRUE(close && ClickOn(driver, close)) << driver.lastError();
    driver.Frames(2);
    ASSERT_FALSE(LoginBonusPanelUI::ShownIn(*rig.client));
  }
  // A new account's invite window follows the calendar once: the player closes it too.
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true);
    return invite && invite->prompted;
  }, 60));
  if (auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true); invite->IsOpen()) {
    engine::World::Scope s(*rig.client);
    invite->Close();
  }
  driver.Frames(2);
  auto* wallet = rig.ClientShip()->GetComponent<PlayerWalletOnline>();
  const int64_t goldBefore = wallet->gold;
  int64_t paid = 0;
  for (const QuestReward& r : list[0]->rewards)
    if (r.rewardType == QuestRewardType::Gold) paid += r.amount;
  ASSERT_TRUE(ClickOn(driver, view->ClaimButtonFor(list[0]->id)->Owner())) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return missions->IsClaimed(list[0]->id); }, 10));
  driver.Seconds(0.5);
  EXPECT_EQ(wallet->gold - goldBefore, paid);
  EXPECT_FALSE(view->rows[0].claimButton->Owner()->activeSelf());
  EXPECT_TRUE(view->rows[0].doneLabel->Owner()->activeSelf());
  EXPECT_EQ(view->rows[0].doneLabel->text, "Alındı");

  // Every mission complete: the bonus row's claim.
  for (size_t i = 2; i < list.size(); ++i) serverMissions->ServerAddProgress(list[i]->requirementKey, list[i]->count);
  ASSERT_TRUE(driver.WaitUntil([&] { return missions->AllComplete(); }, 10));
  driver.Seconds(0.5);
  ASSERT_TRUE(view->BonusButton()->interactable);
  ASSERT_TRUE(ClickOn(driver, view->BonusButton()->Owner())) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return missions->bonusClaimed.Value(); }, 10));
  driver.Seconds(0.5);
  EXPECT_TRUE(view->bonusRow.doneLabel->Owner()->activeSelf());

  // Raid mode hides the tab and goes back to the quests (outside the winter event the winter
  // quest icon closes such a window at the end of the frame).
  panel->OpenRaid("winter");
  EXPECT_EQ(panel->questNameText->text, "Kış Etkinliği şu an aktif değil.");
  driver.Frames(1);
  EXPECT_FALSE(view->tabButton->activeSelf());
  EXPECT_FALSE(view->ShowingMissions());
  EXPECT_FALSE(panel->IsShown()) << "closed by the winter quest icon";

  // A closed catalogue: no tab, no dots.
  panel->Close();
  DailyMissionDefinition::Instance()->data.enabled = false;
  driver.Seconds(0.5);
  EXPECT_FALSE(view->tabButton->activeSelf());
  EXPECT_FALSE(view->questButtonDot->activeSelf());
  EXPECT_FALSE(view->tabDot->activeSelf());
}

}  // namespace
}  // namespace tdw
