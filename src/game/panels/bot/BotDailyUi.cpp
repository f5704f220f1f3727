// The daily missions view test and the login-bonus window test. The first opens the window that
// holds the missions tab (the quest window),
// shows the missions, claims the first mission and the all-missions bonus with the rows' own
// buttons, waits for the next game day and photographs the view in English and German; the
// second watches the monthly calendar through a claim, the 31st login and the next month.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/quests/DailyMissionsUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "util/CompositeFormat.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

namespace {

// Pointers passed here convert to bool, so a null button is logged as "False".
std::string B(bool v) { return v ? "True" : "False"; }

}  // namespace

// Each stage waits for a state with a time limit, then logs what it finds. A timeout does not stop
// the test: the logged values show that the state was not reached. Losing the view or the missions
// component at one of the checks ends the routine without "done".
engine::Routine Bot::DailyMissionsUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("dm_ui_");
  const engine::Handle<PlayerDailyMissionsOnline> missions(me.GetComponent<PlayerDailyMissionsOnline>());
  // The same variable is set again for each later wait, so every stage has its own limit instead
  // of sharing one.
  double deadline = steps::Now() + 120;
  while (steps::Now() < deadline && !(DailyMissionsUI::Instance() && missions.Get() && !missions->missionIds.Value().empty()))
    co_await engine::WaitSeconds(0.5);
  engine::Handle<DailyMissionsUI> view(DailyMissionsUI::Instance());
  if (!view.Get()) {
    E("error", "ui not created");
    co_return;
  }
  engine::Handle<TopPanelUI> top(world().FindObjectOfType<TopPanelUI>(true));
  co_await engine::WaitSeconds(6);

  // The missions are a tab of the quest window: its top-bar button opens them.
  steps::HideLoginBonus();
  co_await engine::WaitSeconds(0.5);
  // Without the top panel or its button nothing is clicked, and the test goes on; the next line
  // logged then tells whether the window is open.
  if (auto* questButton = top.Get() ? top->questButton.Get() : nullptr) ClickUi(questButton->Owner());
  co_await engine::WaitSeconds(1.2);
  co_await Shot("dm_1_trophy_view.png");
  if (!view.Get()) co_return;
  // A plain pointer is enough here, as it is used before the next wait.
  auto* window = view->questPanel.Get();
  E("1_trophy_open", "open=" + B(window && steps::ActiveInHierarchy(window->panelRoot.Get())) +
                         " tab=" + B(steps::ActiveInHierarchy(view->tabButton.Get())));
  ClickUi(view->tabButton.Get());
  co_await engine::WaitSeconds(1.2);
  co_await Shot("dm_2_missions.png");
  if (!view.Get() || !missions.Get()) co_return;
  E("2_missions_tab", "showing=" + B(view->ShowingMissions()) + " ids=" + missions->missionIds.Value());

  // The first mission is the first of the resolved list, read again each time.
  auto firstMission = [&]() -> const PlayerDailyMissionsOnline::Mission* {
    // The returned pointer leads into the component's list, so callers use it at once and do not
    // keep it across a wait.
    if (!missions.Get()) return nullptr;
    const auto& list = missions->Missions();
    return list.empty() ? nullptr : list.front();
  };
  deadline = steps::Now() + 120;
  while (steps::Now() < deadline) {
    // Only the first mission has to be complete; others may still be unfinished when the next
    // picture is taken.
    if (auto* m = firstMission(); m && missions->IsComplete(m)) break;
    co_await engine::WaitSeconds(0.5);
  }
  co_await engine::WaitSeconds(1.5);
  co_await Shot("dm_3_all_complete.png");
  if (!view.Get() || !missions.Get()) co_return;

  // The id is copied so that the claim, the wait and the later check all speak of the same
  // mission, even if the list changes meanwhile. It is empty when there is no mission.
  const std::string firstId = firstMission() ? firstMission()->id : std::string();
  {
    // State and claimable count are logged before the click, which would change them. The click is
    // sent even to a button that is not interactable, so that the line above it explains a claim
    // that never arrives.
    auto* claim = view->ClaimButtonFor(firstId);
    E("3_claim_button", "found=" + B(claim) + " interactable=" + B(steps::Interactable(claim)) +
                            " claimable=" + std::to_string(missions->ClaimableCount()));
    if (claim) ClickUi(claim->Owner());
  }
  // Polls four times a second for up to 15 s, about 60 looks, and leaves as soon as the claim
  // shows in the player's state.
  deadline = steps::Now() + 15;
  while (steps::Now() < deadline && missions.Get() && !missions->IsClaimed(firstId)) co_await engine::WaitSeconds(0.25);
  co_await engine::WaitSeconds(1.2);
  co_await Shot("dm_4_first_claimed.png");
  if (!view.Get() || !missions.Get()) co_return;
  {
    // The button is looked up again rather than kept from before the waits. A button that is gone
    // and one that is hidden both give buttonVisible=False.
    auto* claim = view->ClaimButtonFor(firstId);
    E("4_first_claimed", "claimed=" + B(missions->IsClaimed(firstId)) +
                             " buttonVisible=" + B(claim && claim->Owner()->activeInHierarchy()));
  }

  // Only the bonus left to claim: a count of two or more keeps the wait going.
  deadline = steps::Now() + 60;
  while (steps::Now() < deadline && missions.Get() && missions->ClaimableCount() != 1) co_await engine::WaitSeconds(0.5);
  co_await engine::WaitSeconds(1);
  if (!view.Get() || !missions.Get()) co_return;
  {
    // Same pattern as the first claim: log the state, click, then wait for the flag to change.
    auto* bonus = view->BonusButton();
    E("5_bonus_button", "interactable=" + B(steps::Interactable(bonus)));
    if (bonus) ClickUi(bonus->Owner());
  }
  deadline = steps::Now() + 15;
  while (steps::Now() < deadline && missions.Get() && !missions->bonusClaimed.Value()) co_await engine::WaitSeconds(0.25);
  co_await engine::WaitSeconds(1.5);
  co_await Shot("dm_5_bonus_claimed.png");
  if (!view.Get() || !missions.Get()) co_return;
  E("5_bonus_claimed", missions->bonusClaimed.Value());

  // The new game day shows as a new id list; a day that keeps the same ids is not seen.
  const std::string before = missions->missionIds.Value();
  // If the ids have not changed after 90 s the test continues, and "6_new_day" repeats the list
  // logged at "2_missions_tab".
  deadline = steps::Now() + 90;
  while (steps::Now() < deadline && missions.Get() && missions->missionIds.Value() == before)
    co_await engine::WaitSeconds(0.5);
  co_await engine::WaitSeconds(4);
  co_await Shot("dm_6_new_day.png");
  if (!view.Get() || !missions.Get()) co_return;
  E("6_new_day", "ids=" + missions->missionIds.Value());

  if (auto* loc = LocalizationManager::Instance()) {
    // Taken once, before the first switch; by the time it is restored the current language is
    // German.
    const GameLanguage players = BotLanguage::Players(*loc);
    // Hidden a second time, since a bonus window opened during the long waits would cover the
    // language pictures.
    steps::HideLoginBonus();
    BotLanguage::Switch(*loc, GameLanguage::English);
    // Each switch is followed by a dirty mark and a pause, so the view can be rebuilt in the new
    // language before it is photographed.
    DailyMissionsUI::MarkDirty();
    co_await engine::WaitSeconds(1);
    co_await Shot("dm_7_english.png");
    if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, GameLanguage::German);
    DailyMissionsUI::MarkDirty();
    co_await engine::WaitSeconds(1);
    co_await Shot("dm_8_german.png");
    if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, players);
    DailyMissionsUI::MarkDirty();
    co_await engine::WaitSeconds(0.5);
  }
  if (!view.Get()) co_return;
  // The same tab button works both ways: the first click showed the missions, this one returns to
  // the trophies.
  ClickUi(view->tabButton.Get());
  co_await engine::WaitSeconds(1);
  co_await Shot("dm_9_back_to_trophies.png");
  if (!view.Get()) co_return;
  // A successful return reads showing=False shelvesVisible=True; a missing window or list also
  // gives shelvesVisible=False.
  E("9_back", "showing=" + B(view->ShowingMissions()) +
                  " shelvesVisible=" + B(view->questPanel.Get() && view->questPanel->questListContent.Get() &&
                                         view->questPanel->questListContent->Owner()->activeInHierarchy()));
  // Closed before the last picture so that the top bar is seen without the window.
  if (auto* window = view.Get() ? view->questPanel.Get() : nullptr) window->Close();
  co_await engine::WaitSeconds(1);
  co_await Shot("dm_10_topbar_dot.png");
  E("done", true);
}

// After the opening checks, one polling loop drives the stages in a fixed order: chest ready,
// claim, day 31, next month. Flags make each stage run once and release the one after it.
engine::Routine Bot::LoginBonusUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("lb_ui_");
  // The window's pictures are written once the frame is drawn; the test does not wait for them.
  auto ScreenshotToFile = [this](std::string name) {
    // The shot runs as a routine of its own, and only while graphics are open, so log lines and
    // stage timing do not depend on it.
    if (auto* graphics = render::Graphics::Of(world()); graphics && graphics->isOpen()) StartRoutine(Shot(std::move(name)));
  };
  const engine::Handle<PlayerLoginBonusOnline> bonus(me.GetComponent<PlayerLoginBonusOnline>());
  // After a timeout only the panel is checked at once; a missing bonus component ends the test
  // later, without an error line.
  double deadline = steps::Now() + 120;
  while (steps::Now() < deadline && !(LoginBonusPanelUI::Instance() && bonus.Get() && bonus->monthLogins.Value() >= 1))
    co_await engine::WaitSeconds(0.5);
  engine::Handle<LoginBonusPanelUI> panel(LoginBonusPanelUI::Instance());
  if (!panel.Get()) {
    E("error", "panel not created");
    co_return;
  }
  // A vanished panel counts as not shown, so callers need no check of their own.
  auto shown = [&] { return panel.Get() && steps::ActiveInHierarchy(panel->root.Get()); };
  // The window may have opened by itself after the login: it is not clicked again.
  auto openIfNeeded = [&] {
    if (panel.Get() && !shown()) ClickUi(panel->openButton.Get());
  };
  {
    auto* open = panel->openButton.Get();
    auto* rect = open ? open->GetComponent<ui::RectTransform>() : nullptr;
    // Logged before the window is opened by click, otherwise autoOpened would no longer tell
    // whether it opened by itself. The position (0.00, 0.00) can also mean that there is no
    // button.
    E("button", "active=" + B(steps::ActiveInHierarchy(open)) + " pos=" +
                    (rect ? util::Format("({0:F2}, {1:F2})", rect->anchoredPosition.x, rect->anchoredPosition.y)
                          : std::string("(0.00, 0.00)")) +
                    " autoOpened=" + B(shown()));
  }
  co_await engine::WaitSeconds(2);
  openIfNeeded();
  co_await engine::WaitSeconds(1);
  ScreenshotToFile("lb_1_day1.png");
  if (!bonus.Get()) co_return;
  E("day1", "monthLogins=" + std::to_string(bonus->monthLogins.Value()) + " open=" + B(shown()));

  bool readyShot = false, claimedShot = false, d31 = false, nov = false;
  deadline = steps::Now() + 400;
  // Reaching 400 s ends the loop quietly; a stage that was not reached simply leaves no line in
  // the log.
  while (steps::Now() < deadline && !nov) {
    if (!bonus.Get() || !panel.Get()) co_return;
    // Needs a player with no stage claimed yet. With stagesClaimed at 1 from the start this branch
    // never runs, claimedShot stays false, and the day 31 and month stages stay locked until the
    // time limit.
    if (!readyShot && bonus->ClaimableStages() > 0 && bonus->stagesClaimed.Value() == 0) {
      // Set before the waits, so that a claim that fails is not tried again on the next pass.
      readyShot = true;
      openIfNeeded();
      // Brings an already open window up to date, so the picture does not rely on it having
      // refreshed by itself.
      panel->Refresh();
      co_await engine::WaitSeconds(1.2);
      ScreenshotToFile("lb_2_chest_ready.png");
      if (!bonus.Get() || !panel.Get()) co_return;
      E("ready", "claimable=" + std::to_string(bonus->ClaimableStages()) +
                     " buttonInteractable=" + B(steps::Interactable(panel->claimButton.Get())));
      co_await engine::WaitSeconds(0.5);
      if (auto* claim = panel.Get() ? panel->claimButton.Get() : nullptr) ClickUi(claim->Owner());
      const double claimDeadline = steps::Now() + 10;
      while (steps::Now() < claimDeadline && bonus.Get() && bonus->stagesClaimed.Value() == 0)
        co_await engine::WaitSeconds(0.25);
      co_await engine::WaitSeconds(1.5);
      ScreenshotToFile("lb_3_claimed.png");
      if (!bonus.Get() || !panel.Get()) co_return;
      E("claimed", "stagesClaimed=" + std::to_string(bonus->stagesClaimed.Value()) +
                       " buttonInteractable=" + B(steps::Interactable(panel->claimButton.Get())));
      // Set even when the claim timed out, so the later stages still run; stagesClaimed=0 in the
      // line above reveals the failure.
      claimedShot = true;
    }
    // Day 31 only after the claim, November only after day 31.
    if (claimedShot && !d31 && bonus.Get() && bonus->monthLogins.Value() > 30) {
      // The first count that passes is 31, as 30 is not above 30. This check follows the claim in
      // the same pass, so a count already there is handled without another poll.
      d31 = true;
      co_await engine::WaitSeconds(1);
      openIfNeeded();
      co_await engine::WaitSeconds(0.8);
      ScreenshotToFile("lb_4_day31.png");
      if (!bonus.Get()) co_return;
      E("day31", "monthLogins=" + std::to_string(bonus->monthLogins.Value()) +
                     " total=" + std::to_string(bonus->totalLogins.Value()));
    }
    // The key must match exactly: a month that passes between two polls, or a later one, does not
    // count.
    if (d31 && bonus.Get() && bonus->monthKey.Value() == "2026-11") {
      nov = true;
      co_await engine::WaitSeconds(1.5);
      openIfNeeded();
      co_await engine::WaitSeconds(0.8);
      ScreenshotToFile("lb_5_november.png");
      if (!bonus.Get()) co_return;
      // Both counts are logged together to show whether the monthly one started over while the
      // total went on.
      E("november", "monthLogins=" + std::to_string(bonus->monthLogins.Value()) +
                        " total=" + std::to_string(bonus->totalLogins.Value()));
    }
    co_await engine::WaitSeconds(0.25);
  }
  // Says only that the loop ended, by the last stage or by the time limit; the stage lines tell
  // how far it got.
  E("done", true);
}

}  // namespace tdw
