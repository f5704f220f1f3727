// A template-built ship's login calendar on the server, with the shipped calendar and the
// test's UTC clock: which logins count as a new day of the month, what each pays, the stage
// chests and their claims, the activity texts, and the owner's client seeing it all.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using test::PlayerWorld;
using Clock = PlayerLoginBonusOnline::TimePoint;
using Calendar = PlayerLoginBonusOnline;

// Drives the calendar component of a server ship through whole logins. A test fixes the clock,
// stores an earlier session's values, and lets LoadedCalendar step the world until the start
// routine has loaded and counted; later logins are made by moving the clock and calling
// ServerProcessLogin directly. Results are read from the synced values, the wallet, the save file
// and the audit log. The order matters: clock and stored values must be in place before the ship
// loads, and code that reaches the saves or the definition relies on the current World::Scope.
Clock At(const char* utc) {
  auto t = util::ParseUtc(utc);
  if (!t) throw std::runtime_error(std::string("bad time ") + utc);
  return *t;
}

// What an account's earlier sessions stored.
struct Stored {
  // An empty month stands for an account that never stored a calendar; the case loop then skips
  // Store altogether.
  std::string month;
  int monthLogins = 0;
  int total = 0;
  int stages = 0;
  // The key of the last processed game day, which can be one calendar date behind the UTC time of
  // that login.
  std::string lastDay;
};

// Must run inside the world's scope and before the account's ship loads, because the component
// picks these values up only when it loads.
void Store(int account, const Stored& s) {
  PlayerSaveUtility::SaveString(account, "LoginBonus_Month", s.month);
  PlayerSaveUtility::SaveInt(account, "LoginBonus_MonthLogins", s.monthLogins);
  PlayerSaveUtility::SaveInt(account, "LoginBonus_Total", s.total);
  PlayerSaveUtility::SaveInt(account, "LoginBonus_StagesClaimed", s.stages);
  PlayerSaveUtility::SaveString(account, "LoginBonus_LastDay", s.lastDay);
}

// A ship of the account whose calendar loaded and counted its login through the start routine.
Calendar* LoadedCalendar(PlayerWorld& w, int account) {
  engine::GameObject* g = test::LoadedShip(w, account);
  // Steps past the session's fallback wait and the calendar's own delay, with a second to spare,
  // so on return the login under test has already been counted and paid.
  w.StepSeconds(PlayerSessionSaveOnline::LoadFallbackSeconds + Calendar::LoadDelaySeconds + 1);
  auto* c = test::Part<Calendar>(g);
  if (!c->Loaded()) throw std::logic_error("the login calendar did not load");
  return c;
}

// The newest entry comes first, which is why callers read front() for the action they have just
// made. An entry without a message becomes an empty string.
std::vector<std::string> Audit(std::string_view kind, int account) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  f.accountId = account;
  std::vector<std::string> out;
  for (const auto& e : ServerAuditLog::Latest(100, &f)) out.push_back(e.message.value_or(""));
  return out;
}

// Takes the day number as players see it, from 1, while the definition counts from 0. The day must
// have a bundle, since the result of Day is used without a null check.
int64_t DayGold(int day) {
  const auto* bundle = LoginBonusDefinition::Load()->Day(day - 1);
  int64_t gold = 0;
  for (const QuestReward& r : bundle->rewards)
    if (r.rewardType == QuestRewardType::Gold) gold += r.amount;
  return gold;
}

TEST(PlayerLoginBonus, WhichLoginsCountAndWhatTheyPay) {
  struct Case {
    const char* name;
    Stored stored;
    const char* login;      // the start routine's count
    int counted;            // its day number, 0 for none
    int monthLogins, total;
    const char* later;      // a second login afterwards, or none
    int laterCounted;
  };
  // The game day turns at 09:00 UTC here. In the first case 08:59 on the 4th is still the 3rd, so
  // nothing counts; in the second, 08:59 on the 3rd belongs to the stored 2nd, and 09:00:30 opens
  // day 2. A new month restarts monthLogins but not total: 12 and 40 become 1 and 41. The length
  // of the month caps the count, so 30 stored logins in November leave no room until 1 December.
  const Case cases[] = {
      {"a first login and a second one on the same game day", {}, "2026-10-03T10:00:00Z", 1, 1, 1, "2026-10-04T08:59:00Z", 0},
      {"08:59 and 09:00:30 are two game days", {"2026-10", 1, 1, 0, "2026-10-02"}, "2026-10-03T08:59:00Z", 0, 1, 1,
       "2026-10-03T09:00:30Z", 2},
      {"the first counted day of a month is day 1 on the 20th", {"2026-09", 12, 40, 0, "2026-09-30"},
       "2026-10-20T12:00:00Z", 1, 1, 41, nullptr, 0},
      {"a 30-day month never pays the 31st bundle", {"2026-11", 30, 30, 0, "2026-11-29"}, "2026-11-30T12:00:00Z", 0, 30,
       30, "2026-12-01T12:00:00Z", 1},
      {"February of a leap year holds 29", {"2028-02", 28, 28, 0, "2028-02-28"}, "2028-02-29T12:00:00Z", 29, 29, 29,
       nullptr, 0},
      {"a date that goes backwards counts as a new day", {"2026-10", 5, 5, 0, "2026-10-09"}, "2026-10-07T12:00:00Z", 6,
       6, 6, nullptr, 0},
      {"the month is full: a backwards day is only marked", {"2026-11", 30, 30, 0, "2026-11-30"},
       "2026-11-10T12:00:00Z", 0, 30, 30, nullptr, 0},
  };
  int account = 1100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    Clock now = At(c.login);
    // The lambda holds now by reference, so assigning to now later moves the world's clock without
    // setting it again.
    Calendar::SetUtcNow(w.world(), [&] { return now; });
    // A fresh account for each case keeps one case's saves and audit entries out of the next.
    ++account;
    {
      engine::World::Scope s(w.world());
      if (!c.stored.month.empty()) Store(account, c.stored);
    }
    Calendar* cal = LoadedCalendar(w, account);
    engine::World::Scope s(w.world());
    auto* wallet = test::Part<PlayerWalletOnline>(cal->Owner());
    EXPECT_EQ(cal->monthLogins.Value(), c.monthLogins);
    EXPECT_EQ(cal->totalLogins.Value(), c.total);
    // Holds for the logins that count nothing as well: a full month still moves the stored day
    // forward, or back.
    EXPECT_EQ(cal->lastDayKey.Value(), Calendar::DayKey(Calendar::GameDate(now))) << "the day is processed";
    // The default of -1 tells a total that was never saved from a saved 0.
    EXPECT_EQ(PlayerSaveUtility::LoadInt(account, "LoginBonus_Total", -1), c.total);
    EXPECT_EQ(Audit("login_bonus.day", account).size(), c.counted ? 1u : 0u);
    EXPECT_EQ(cal->ServerProcessLogin(), 0) << "the same game day again";
    EXPECT_EQ(cal->totalLogins.Value(), c.total);
    if (!c.later) continue;
    now = At(c.later);
    // Taken after the start routine has paid, so the difference below holds the second login's pay
    // alone.
    const int64_t gold = wallet->gold.Value();
    EXPECT_EQ(cal->ServerProcessLogin(), c.laterCounted);
    EXPECT_EQ(wallet->gold.Value() - gold, c.laterCounted ? DayGold(c.laterCounted) : 0);
  }
}

TEST(PlayerLoginBonus, DayBundlesTheActivityTextsKeptRewardsAndADayWithoutABundle) {
  PlayerWorld w;
  Clock now = At("2026-10-03T10:00:00Z");
  Calendar::SetUtcNow(w.world(), [&] { return now; });
  const int account = 1150;
  {
    engine::World::Scope s(w.world());
    // Two logins this month and twelve in all: the start routine makes them 3 and 13, the numbers
    // in the activity text.
    Store(account, {"2026-10", 2, 12, 0, "2026-10-02"});
  }
  Calendar* cal = LoadedCalendar(w, account);
  engine::World::Scope s(w.world());
  EXPECT_EQ(cal->monthLogins.Value(), 3);
  EXPECT_EQ(Audit("login_bonus.day", account), (std::vector<std::string>{"Giriş bonusu: 2026-10 3. gün (toplam 13)"}));
  // Fewer bundles than days: the day counts and pays nothing.
  auto* def = const_cast<LoginBonusDefinition*>(LoginBonusDefinition::Load());
  // Leaves bundles for days 1 to 3, so the next login, day 4, finds none.
  def->data.days.resize(3);
  auto* wallet = test::Part<PlayerWalletOnline>(cal->Owner());
  const int64_t gold = wallet->gold.Value();
  now = At("2026-10-04T10:00:00Z");
  EXPECT_EQ(cal->ServerProcessLogin(), 4);
  EXPECT_EQ(wallet->gold.Value(), gold);
  // A day and a chest whose item the inventory refuses (a full stack): kept for the next
  // login, and the activity entries name what was kept.
  ASSERT_TRUE(EnsureItemTable(w.world()));
  auto* items = test::Part<PlayerItemInventoryOnline>(cal->Owner());
  // Five keys fill the lowered limit exactly, and any further key is refused.
  items->maxItemPerType = 5;
  ASSERT_TRUE(items->ServerAddItem("chest_key", 5));
  const QuestReward key{QuestRewardType::Item, 2, "", "chest_key"};
  // Growing to four gives day 4 an empty bundle, which puts the key pushed next on day 5, the day
  // of the coming login.
  def->data.days.resize(4);
  def->data.days.push_back({{key}});
  // With a single bundle every chest index wraps to it, so whichever chest is opened holds the
  // key.
  def->data.stageRewards = {{{key}}};
  now = At("2026-10-05T10:00:00Z");
  EXPECT_EQ(cal->ServerProcessLogin(), 5);
  // Raises the total from 15 to 20, enough for two chests. One is claimed here and one stays
  // claimable.
  cal->totalLogins = 20;
  EXPECT_EQ(cal->ServerClaimStage(), "ok");
  EXPECT_EQ(items->GetItemAmount("chest_key"), 5);
  EXPECT_EQ(RewardUtil::LoadPending(account).size(), 2u);
  const std::string kept = " (bekleyen: " + RewardUtil::Label(&key) + ")";
  EXPECT_EQ(Audit("login_bonus.day", account).front(), "Giriş bonusu: 2026-10 5. gün (toplam 15)" + kept);
  EXPECT_EQ(Audit("login_bonus.stage", account).front(), "Giriş sandığı alındı: 1. (20 giriş)" + kept);
  // Switched off: nothing counts, claims are refused.
  def->data.enabled = false;
  now = At("2026-10-06T10:00:00Z");
  EXPECT_EQ(cal->ServerProcessLogin(), 0);
  // One chest is still waiting (20 / 10 less 1 opened), so the answer comes from the switch and
  // not from a lack of chests.
  EXPECT_EQ(cal->ServerClaimStage(), "disabled");
  EXPECT_EQ(cal->totalLogins.Value(), 20);
}

TEST(PlayerLoginBonus, StageChestsCycleAndFollowTheStageSize) {
  PlayerWorld w;
  Clock now = At("2026-10-26T10:00:00Z");
  Calendar::SetUtcNow(w.world(), [&] { return now; });
  const int account = 1160;
  {
    engine::World::Scope s(w.world());
    Store(account, {"2026-10", 24, 24, 0, "2026-10-25"});
  }
  Calendar* cal = LoadedCalendar(w, account);
  engine::World::Scope s(w.world());
  auto* def = const_cast<LoginBonusDefinition*>(LoginBonusDefinition::Load());
  ASSERT_EQ(def->data.stageRewards.size(), 3u);
  EXPECT_EQ(def->Stage(3), def->Stage(0)) << "the fourth chest holds the first bundle";
  EXPECT_EQ(def->Stage(-1), def->Stage(2));
  EXPECT_EQ(cal->totalLogins.Value(), 25);
  // The login just counted makes 25; 25 / 10 rounds down to 2 full stages, with none opened yet.
  EXPECT_EQ(cal->ClaimableStages(), 2);
  auto* wallet = test::Part<PlayerWalletOnline>(cal->Owner());
  const int64_t pearls = wallet->pearl.Value();
  EXPECT_EQ(cal->ServerClaimStage(), "ok");
  EXPECT_EQ(cal->ServerClaimStage(), "ok");
  // Each claim opens one chest, the lowest unopened one, so the third call has none left.
  EXPECT_EQ(cal->ServerClaimStage(), "nothing_to_claim");
  int64_t expected = 0;
  for (int k : {0, 1})
    for (const QuestReward& r : def->Stage(k)->rewards)
      if (r.rewardType == QuestRewardType::Pearl) expected += r.amount;
  EXPECT_EQ(wallet->pearl.Value() - pearls, expected);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(account, "LoginBonus_StagesClaimed", -1), 2);
  EXPECT_EQ(Audit("login_bonus.stage", account).front(), "Giriş sandığı alındı: 2. (25 giriş)");

  // Claimable chests are the full stages less those opened, never below zero: a size of 20 gives 1
  // - 2 and so 0, a size of 5 gives 5 - 2 = 3. Sizes 0 and -3 count as 1 and give 25 - 2 = 23.
  struct Size {
    int loginsPerStage;
    int claimable;
  };
  // 25 logins, 2 chests opened.
  for (const Size& z : {Size{20, 0}, Size{5, 3}, Size{0, 23}, Size{-3, 23}, Size{10, 0}}) {
    def->data.loginsPerStage = z.loginsPerStage;
    EXPECT_EQ(cal->ClaimableStages(), z.claimable) << z.loginsPerStage;
  }
  def->data.loginsPerStage = 10;
  // The exact boundary: 20 logins complete the second stage, so one chest is left after the first.
  // The text names the chest's number, 2, not the count before the claim.
  cal->stagesClaimed = 1;
  cal->totalLogins = 20;
  EXPECT_EQ(cal->ServerClaimStage(), "ok");
  EXPECT_EQ(Audit("login_bonus.stage", account).front(), "Giriş sandığı alındı: 2. (20 giriş)");
}

TEST(PlayerLoginBonus, NothingWithoutAnAccount) {
  PlayerWorld w;
  engine::GameObject* g = w.NewShip();
  w.Spawn(g);
  // Waits as long as LoadedCalendar does, but cannot use it, because that helper throws when the
  // calendar stays unloaded.
  w.StepSeconds(PlayerSessionSaveOnline::LoadFallbackSeconds + Calendar::LoadDelaySeconds + 1);
  auto* cal = test::Part<Calendar>(g);
  engine::World::Scope s(w.world());
  EXPECT_FALSE(cal->Loaded());
  EXPECT_EQ(cal->ServerProcessLogin(), 0);
  EXPECT_EQ(cal->ServerClaimStage(), "not_loaded");
}

TEST(PlayerLoginBonus, TheOwnersClientIsPaidAndToldAndTheStateOutlivesARestart) {
  PlayerWorld w;
  const Clock now = At("2026-10-03T10:00:00Z");
  Calendar::SetUtcNow(w.world(), [&] { return now; });
  const int account = 1170;
  RewardMessageUI* notice = nullptr;
  // The panel lives in the client's own world; the pointer is kept so that the lines it has shown
  // can be counted later.
  auto& c = w.AddClient(account, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  engine::GameObject* ship = w.ServerShipOf(c);
  auto* cal = test::Part<Calendar>(ship);
  EXPECT_LT(Calendar::DayRewardArrivedAt(*c.world), 0) << "nothing arrived yet";
  // The gold below is only a valid starting point while the day's reward is still unpaid.
  ASSERT_EQ(cal->totalLogins.Value(), 0) << "the start routine waits before it counts";
  auto* wallet = test::Part<PlayerWalletOnline>(ship);
  const int64_t gold = wallet->gold.Value();
  // The count happens on the server; the Sync after it brings the new values and the notice to the
  // client.
  ASSERT_TRUE(w.StepUntil([&] { return cal->totalLogins.Value() == 1; }));
  w.Sync();
  std::string day1;
  {
    engine::World::Scope s(*c.world);
    auto* mine = test::On<Calendar>(c, ship);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->monthLogins.Value(), 1);
    EXPECT_EQ(mine->monthKey.Value(), "2026-10");
    EXPECT_EQ(test::On<PlayerWalletOnline>(c, ship)->gold.Value(), wallet->gold.Value());
    day1 = Calendar::Labels(LoginBonusDefinition::Load()->Day(0));
    EXPECT_EQ(std::count(notice->shown.begin(), notice->shown.end(), "Giriş bonusu — 1. gün: " + day1), 1);
    EXPECT_GE(Calendar::DayRewardArrivedAt(*c.world), 0);
  }
  EXPECT_EQ(wallet->gold.Value() - gold, DayGold(1));

  // Ten logins make a chest: another player's client cannot open it, the owner's can, once.
  {
    engine::World::Scope s(w.world());
    // Sets the total directly instead of playing ten days: 10 / 10 makes one chest ready.
    cal->totalLogins = 10;
  }
  auto& other = w.AddClient(account + 1);
  w.Sync();
  // Sends the claim from the sender's own copy of the owner's ship, as a real client would, and
  // then lets the server handle it. A client without a copy sends nothing.
  auto send = [&](const PlayerWorld::Client& from) {
    {
      engine::World::Scope s(*from.world);
      if (auto* copy = test::On<Calendar>(from, ship)) copy->CmdClaimStage();
    }
    w.Sync();
  };
  send(other);
  EXPECT_EQ(cal->stagesClaimed.Value(), 0) << "another player's client cannot claim";
  const int64_t pearls = wallet->pearl.Value();
  std::string chest;
  {
    engine::World::Scope s(*c.world);
    chest = "Giriş sandığı açıldı: " + Calendar::Labels(LoginBonusDefinition::Load()->Stage(0));
  }
  auto told = [&] { return std::count(notice->shown.begin(), notice->shown.end(), chest); };
  {
    // The owner is told once the chest's count and its pay are on disk.
    test::WriterStall stall(AtomicFileUtility::For(w.world()));
    // Two claims for one chest: the second must find nothing left. The count and the pearls change
    // in memory at once, while the notice waits for the held writer.
    send(c);
    send(c);
    EXPECT_EQ(cal->stagesClaimed.Value(), 1);
    EXPECT_GT(wallet->pearl.Value(), pearls);
    EXPECT_EQ(told(), 0) << "told before the chest was on disk";
  }
  // The stall ended with its block, so the write can finish and the notice can follow.
  ASSERT_TRUE(w.StepUntil([&] { return told() > 0; }));
  EXPECT_EQ(told(), 1);
  {
    engine::World::Scope s(w.world());
    // Read once the writer is idle: a later session save may be replacing the record.
    ASSERT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    const std::string record = test::ReadText(PlayerSaveUtility::FilePath(account));
    // The closing newline makes the match exact: without it, a count of 10 would pass as well.
    EXPECT_NE(record.find("LoginBonus_StagesClaimed\t1\n"), std::string::npos);
    // The chest's count and its pay stand in the same record, so a restart finds both or neither.
    EXPECT_NE(record.find("Wallet_Pearl\t" + std::to_string(wallet->pearl.Value()) + "\n"), std::string::npos);
  }

  w.Restart();
  // The clock belongs to a world, and the restart made a new one, so it is set again before the
  // client logs in.
  Calendar::SetUtcNow(w.world(), [&] { return now; });
  auto& again = w.AddClient(account);
  auto* reloaded = test::Part<Calendar>(w.ServerShipOf(again));
  ASSERT_TRUE(w.StepUntil([&] { return reloaded->Loaded(); }));
  // Steps on after the load so that a wrongly repeated count would have time to show.
  w.StepSeconds(1);
  EXPECT_EQ(reloaded->totalLogins.Value(), 10) << "the same day counts nothing again";
  EXPECT_EQ(reloaded->monthLogins.Value(), 1);
  EXPECT_EQ(reloaded->stagesClaimed.Value(), 1);
  EXPECT_EQ(reloaded->lastDayKey.Value(), "2026-10-03");
}

}  // namespace
}  // namespace tdw
