// The login-bonus run: one test bot through a whole month of the login calendar and into the
// next, by moving the login bonus's test clock: repeated logins on one game day, the day
// change at the restart hour, the day rewards, the stage chests with their claims by the
// bot's panel and by the server, and what is saved. The expected gains are read from the
// calendar as shipped, so each row pairs what the bot received with what the day promises.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/QuestRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using namespace std::chrono_literals;
using Bundle = LoginBonusDefinition::RewardBundle;

// Upper bound for the join phase: when it runs out with the component still there, the run goes on
// and the rows show whatever state there is.
constexpr double kLoadWaitSeconds = 120;
constexpr double kPanelWaitSeconds = 90;
constexpr double kStep = 0.5;

// The time is an offset from midnight of the given day, with no time-zone conversion here:
// At(2026, 10, 3, 8h + 59min) is 3 October 2026, 08:59:00.
ServerLogger::TimePoint At(int year, unsigned month, unsigned day, std::chrono::seconds time) {
  return std::chrono::sys_days{std::chrono::year{year} / month / day} + time;
}

// How much of each reward of a bundle the bot holds: gold, pearls and quest experience by
// their names, inventory rewards by their ids.
struct Holdings {
  // Held as a handle because the run keeps this object across waits, during which the bot may
  // leave; each read resolves it again.
  engine::Handle<engine::GameObject> p;

  // The label is the key that joins Mark to Gains, so rewards of one currency, or with the same
  // id, fall together under one entry.
  static std::string Label(const QuestReward& r) {
    switch (r.rewardType) {
      case QuestRewardType::Gold: return "gold";
      case QuestRewardType::Pearl: return "pearl";
      case QuestRewardType::QuestXp: return "questxp";
      default: return r.rewardId;
    }
  }
  // Reads the live amount from the component that owns this kind of reward. A bot that is gone or
  // lacks the component counts as 0, so a gain can come out negative: 500 gold before and no bot
  // after reads as gold+-500.
  int64_t Of(const QuestReward& r) const {
    engine::GameObject* g = p.Get();
    if (!g) return 0;
    switch (r.rewardType) {
      case QuestRewardType::Gold:
        if (auto* w = g->GetComponent<PlayerWalletOnline>()) return w->gold.Value();
        return 0;
      case QuestRewardType::Pearl:
        if (auto* w = g->GetComponent<PlayerWalletOnline>()) return w->pearl.Value();
        return 0;
      case QuestRewardType::QuestXp:
        if (auto* lv = g->GetComponent<PlayerLevelOnline>()) return lv->questXp.Value();
        return 0;
      case QuestRewardType::Item:
        if (auto* items = g->GetComponent<PlayerItemInventoryOnline>()) return items->GetItemAmount(r.rewardId);
        return 0;
      case QuestRewardType::Ammo:
        if (auto* ammo = g->GetComponent<PlayerAmmoInventoryOnline>()) return ammo->GetAmmoAmount(r.rewardId);
        return 0;
      case QuestRewardType::Cannon:
        // Depot and ship are added up, so a cannon that moves from one to the other between two
        // reads is not taken for a gain or a loss.
        if (auto* cannons = g->GetComponent<PlayerCannonInventoryOnline>())
          return int64_t{cannons->depotCannons.CountOf(r.rewardId)} + cannons->equippedCannons.CountOf(r.rewardId);
        return 0;
      case QuestRewardType::Harpoon:
        if (auto* harpoons = g->GetComponent<PlayerHarpoonOnline>()) return harpoons->GetCount(r.rewardId);
        return 0;
    }
    return 0;
  }
  // The holdings of the bundle's rewards now, by label.
  std::map<std::string, int64_t> Mark(const Bundle* b) const {
    // Amounts are totals held, not the bundle's amounts. Two rewards with one label write the same
    // entry, and a null bundle gives an empty map.
    std::map<std::string, int64_t> out;
    if (b)
      for (const auto& r : b->rewards) out[Label(r)] = Of(r);
    return out;
  }
  // "<label>+<gain> (expected <amount>)" for each reward of the bundle, in its order.
  std::string Gains(const Bundle* b, const std::map<std::string, int64_t>& before) const {
    // Expected amounts are summed by label because the holdings can only show the total: a bundle
    // with 100 and 50 gold gives one entry, "gold+150 (expected 150)", when both arrived.
    if (!b) return "no bundle";
    std::map<std::string, int64_t> expected;
    // The map sorts by name, so the order of first appearance is kept apart for the printed text.
    std::vector<std::string> order;
    // One reward stands for its label when the holdings are read again. The pointers lead into the
    // bundle's own list and are used only within this call.
    std::map<std::string, const QuestReward*> any;
    for (const auto& r : b->rewards) {
      const std::string label = Label(r);
      if (!expected.count(label)) order.push_back(label);
      expected[label] += r.amount;
      any[label] = &r;
    }
    std::string out;
    for (const auto& label : order) {
      const auto it = before.find(label);
      const int64_t gain = Of(*any[label]) - (it == before.end() ? 0 : it->second);
      out += (out.empty() ? "" : " ") + label + "+" + std::to_string(gain) + " (expected " +
             std::to_string(expected[label]) + ")";
    }
    return out;
  }
};

}  // namespace

// A fixed script in which each row builds on the logins before it, so steps cannot be swapped or
// left out without changing the expected numbers. A mismatch does not stop it: the row is written
// with both values and the run goes on.
engine::Routine LoginBonusServerTest(ServerLogger& logger, int bot) {
  ReportWriter tw = ServerLogger::OpenReport("loginbonus_server.csv");
  auto& world = logger.world();
  auto now = [&] { return world.time().unscaledTime; };
  const int acc = 990000000 + bot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{acc};
  co_await logger.WaitForBots(tw, accounts, found);
  if (found.empty()) co_return;
  Holdings h{found.front()};
  engine::Handle<PlayerLoginBonusOnline> lb = h.p->GetComponent<PlayerLoginBonusOnline>();
  if (!lb) {
    ServerLogger::T(tw, "error", "PlayerLoginBonusOnline missing on PlayerShip");
    co_return;
  }
  // An empty lastDayKey is taken to mean that the bot's first login has not been processed yet.
  // Starting earlier would make the login below the first of the day and break its expected 0.
  double until = now() + kLoadWaitSeconds;
  while (lb && lb->lastDayKey.Value().empty() && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  if (!lb) co_return;

  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  // Days are counted from 1 here and from 0 in the definition, so day(2) reads def->Day(1);
  // stage(k) already counts from 0. Both give null without a definition, which Mark and Gains
  // accept.
  auto day = [&](int n) { return def ? def->Day(n - 1) : nullptr; };
  auto stage = [&](int k) { return def ? def->Stage(k) : nullptr; };
  auto S = [&] {
    if (!lb) return std::string("gone");
    return "month=" + lb->monthKey.Value() + " monthLogins=" + std::to_string(lb->monthLogins.Value()) +
           " total=" + std::to_string(lb->totalLogins.Value()) + " claimed=" + std::to_string(lb->stagesClaimed.Value()) +
           " claimable=" + std::to_string(lb->ClaimableStages()) + " last=" + lb->lastDayKey.Value();
  };
  // Holds the answer of the latest login for the row that follows. The rows expect 0 when the game
  // day was already counted, else the number of the login within the month.
  int r = 0;
  auto login = [&] { r = lb ? lb->ServerProcessLogin() : 0; };
  auto first = [](const Bundle* b) { return b && !b->rewards.empty() ? "_" + Holdings::Label(b->rewards.front()) : ""; };
  // A reference to the logger's own clock, not a copy, so a change here is seen by whoever reads
  // it there. The two helpers below only move a clock that is already set.
  auto& clock = logger.lbClock;
  auto set = [&](ServerLogger::TimePoint t) {
    if (clock) *clock = t;
  };
  // Adding 24 hours keeps the time of day: after the clock is set to 09:00:30 on 3 October, each
  // later step lands at 09:00:30 too, past the restart hour.
  auto next = [&] {
    if (clock) *clock += 24h;
  };

  ServerLogger::T(tw, "0_def",
                  "loaded=" + util::ToText(def != nullptr) + " enabled=" + util::ToText(def && def->data.enabled) +
                      " days=" + std::to_string(def ? def->data.days.size() : 0) +
                      " stageEvery=" + std::to_string(def ? def->data.loginsPerStage : 0) +
                      " stageBundles=" + std::to_string(def ? def->data.stageRewards.size() : 0) +
                      " bg=" + util::ToText(def && !def->data.panelBackground.empty()));
  ServerLogger::T(tw, "1_first_login_day1", S());
  login();
  ServerLogger::T(tw, "2_same_day_again", "returned=" + std::to_string(r) + " (expected 0) " + S());

  next();  // 2026-10-02 10:00
  // The mark has to come before the login, since Gains subtracts it from what is held later; taken
  // afterwards it would show a gain of 0.
  auto mark = h.Mark(day(2));
  login();
  co_await engine::WaitSecondsRealtime(1.5);
  ServerLogger::T(tw, "3_day2" + first(day(2)),
                  "returned=" + std::to_string(r) + " (expected 2) " + h.Gains(day(2), mark) + " " + S());

  set(At(2026, 10, 3, 8h + 59min));
  // At 08:59 the game day begun on 2 October is still running and has its login, hence the
  // expected 0. Ninety seconds later, at 09:00:30, the same call should count as day 3.
  login();
  ServerLogger::T(tw, "4_before_restart_hour", "returned=" + std::to_string(r) + " (expected 0) " + S());
  set(At(2026, 10, 3, 9h + 30s));
  mark = h.Mark(day(3));
  login();
  co_await engine::WaitSecondsRealtime(1.5);
  ServerLogger::T(tw, "5_after_restart_hour_day3" + first(day(3)),
                  "returned=" + std::to_string(r) + " (expected 3) " + h.Gains(day(3), mark) + " " + S());

  // Seven logins, one for each of days 4 to 10, which bring the month from 3 logins to 10. Their
  // return values are not reported.
  for (int d = 4; d <= 10; ++d) {
    next();
    login();
    co_await engine::WaitSecondsRealtime(1.2);
  }
  ServerLogger::T(tw, "6_day10_chest_ready", S());
  // The first chest is the bot's own claim, through its panel.
  mark = h.Mark(stage(0));
  // The server only watches here: the claim must come from the client and shows as stagesClaimed
  // leaving 0. On a time-out row 7 is still written, with the gains as they are.
  until = now() + kPanelWaitSeconds;
  while (lb && lb->stagesClaimed.Value() == 0 && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  co_await engine::WaitSecondsRealtime(1);
  ServerLogger::T(tw, "7_ui_claim_stage1", h.Gains(stage(0), mark) + " " + S());
  ServerLogger::T(tw, "8_claim_again", (lb ? lb->ServerClaimStage() : std::string()) + " (expected nothing_to_claim)");

  for (int d = 11; d <= 31; ++d) {
    next();
    // Marked only before the last login, so that row 9 shows the reward of day 31 and not the sum
    // of the whole loop.
    if (d == 31) mark = h.Mark(day(31));
    login();
    co_await engine::WaitSecondsRealtime(d < 29 ? 0.4 : 1.5);
  }
  ServerLogger::T(tw, "9_day31", S() + " " + h.Gains(day(31), mark) + " (day 31 reward)");

  // Two more chests: the bundles in the calendar's order after the ones claimed.
  std::string claims;
  // The index is read again in each round because a successful claim moves it on: with one chest
  // claimed, the rounds use stage(1) and stage(2), printed as stage2 and stage3.
  for (int i = 0; i < 2 && lb; ++i) {
    const int k = lb->stagesClaimed.Value();
    mark = h.Mark(stage(k));
    const std::string answer = lb->ServerClaimStage();
    claims += answer + " stage" + std::to_string(k + 1) + " " + h.Gains(stage(k), mark) + " | ";
  }
  ServerLogger::T(tw, "10_claim_stages_2_and_3", claims + S());

  set(At(2026, 11, 1, 12h));
  // The first login of November is measured against the day 1 bundle again: the count within the
  // month starts over, so 1 is expected.
  mark = h.Mark(day(1));
  login();
  co_await engine::WaitSecondsRealtime(2.5);
  ServerLogger::T(tw, "11_new_month_nov1" + first(day(1)),
                  "returned=" + std::to_string(r) + " (expected 1) " + h.Gains(day(1), mark) + " " + S());

  // Flushed first so that the row reports the saved state. The defaults "?" and -1 stand for a
  // missing key, which a stored 0 could not be told from otherwise.
  PlayerSaveUtility::FlushNow(acc);
  ServerLogger::T(tw, "12_saved",
                  "month=" + PlayerSaveUtility::LoadString(acc, "LoginBonus_Month", "?") +
                      " monthLogins=" + std::to_string(PlayerSaveUtility::LoadInt(acc, "LoginBonus_MonthLogins", -1)) +
                      " total=" + std::to_string(PlayerSaveUtility::LoadInt(acc, "LoginBonus_Total", -1)) +
                      " claimed=" + std::to_string(PlayerSaveUtility::LoadInt(acc, "LoginBonus_StagesClaimed", -1)) +
                      " last=" + PlayerSaveUtility::LoadString(acc, "LoginBonus_LastDay", "?"));
  ServerLogger::T(tw, "13_grant_failures", std::to_string(logger.lbWarnings) + " (expected 0 — every reward id exists)");
  co_await engine::WaitSecondsRealtime(8);
  ServerLogger::T(tw, "done", true);
}

}  // namespace tdw
