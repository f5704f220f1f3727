// The daily-mission run: one test bot's missions of the day on the daily test clock, the
// progress keys fed by real hits and sinkings, claims before and after completion, the
// all-missions bonus, saving and reloading, and the day change at the restart hour. Each row
// pairs what it saw with the expected value as text; the run gives no verdicts.
#include <chrono>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/load_test/QuestRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using namespace std::chrono_literals;
using Mission = DailyMissionDefinition::Mission;

// One deadline covers both waits below, first for the daily missions and then for the session
// save, so together they take at most about 120 seconds.
constexpr double kLoadWaitSeconds = 120;
constexpr double kScanSeconds = 60;
constexpr double kPanelWaitSeconds = 90;
constexpr double kStep = 0.5;

// Joins ids with ";" so that a pick can be compared directly with the component's `missionIds`
// text.
std::string Ids(const std::vector<const Mission*>& missions) {
  std::string out;
  for (size_t i = 0; i < missions.size(); ++i) out += (i ? ";" : "") + missions[i]->id;
  return out;
}

}  // namespace

// Runs as one long sequence in which each numbered row builds on the state the previous one left,
// so steps can't be reordered or dropped alone. The bot may disappear during any wait; its
// components are therefore held by handle, and `dm` is tested after most waits before it is used
// again. Steps that find no target write a SKIP row and let the run go on.
engine::Routine DailyMissionServerTest(ServerLogger& logger, int bot) {
  ReportWriter tw = ServerLogger::OpenReport("daily_server.csv");
  auto& world = logger.world();
  auto now = [&] { return world.time().unscaledTime; };
  const int acc = 990000000 + bot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{acc};
  co_await logger.WaitForBots(tw, accounts, found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> p = found.front();
  engine::Handle<PlayerDailyMissionsOnline> dm = p->GetComponent<PlayerDailyMissionsOnline>();
  if (!dm) {
    ServerLogger::T(tw, "error", "PlayerDailyMissionsOnline missing on PlayerShip");
    co_return;
  }
  engine::Handle<PlayerWalletOnline> wallet = p->GetComponent<PlayerWalletOnline>();
  engine::Handle<PlayerSessionSaveOnline> session = p->GetComponent<PlayerSessionSaveOnline>();
  double until = now() + kLoadWaitSeconds;
  while (dm && !dm->Loaded() && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  while (session && !session->IsSessionLoaded() && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  // Gives the freshly loaded state a few seconds to settle before the first values are read.
  co_await engine::WaitSecondsRealtime(3);
  if (!dm) co_return;

  auto pearls = [&] { return wallet ? wallet->pearl.Value() : int64_t{0}; };
  auto gold = [&] { return wallet ? wallet->gold.Value() : int64_t{0}; };
  // Builds the mission summary that ends many rows: "a=3/5 b=2/2C " means 3 of 5 for the first and
  // a finished, already claimed second mission.
  auto P = [&] {
    std::string out;
    if (!dm) return out;
    for (const Mission* m : dm->Missions())
      out += m->id + "=" + std::to_string(dm->GetProgress(m->id)) + "/" + std::to_string(m->count) +
             (dm->IsClaimed(m->id) ? "C" : "") + " ";
    return out;
  };
  // Finds today's mission by its exact requirement key. A result of -1 means that no mission of
  // today uses it, so a row showing "-1->-1" tells nothing about the hook.
  auto Prog = [&](std::string_view key) {
    if (!dm) return -1;
    for (const Mission* m : dm->Missions())
      if (m->requirementKey == key) return static_cast<int>(dm->GetProgress(m->id));
    return -1;
  };
  // Feeds an amount by requirement key, not by mission id, through the trophy component.
  auto add = [&](const std::string& key, int64_t amount) {
    if (p) PlayerTrophyOnline::ServerAdd(p->GetComponent<PlayerTrophyOnline>(), key, amount);
  };
  const auto S = [](auto v) { return std::to_string(v); };

  const DailyMissionDefinition* def = DailyMissionDefinition::Load();
  ServerLogger::T(tw, "0_def",
                  "loaded=" + util::ToText(def != nullptr) + " enabled=" + util::ToText(def && def->data.enabled) +
                      " pool=" + S(def ? def->data.pool.size() : 0) + " perDay=" + S(def ? def->data.missionsPerDay : 0) +
                      " bonus=" + S(def ? def->data.allCompleteBonus.size() : 0) + " syncMode=" +
                      (dm->syncMode == net::SyncMode::Owner ? "Owner" : "Observers"));
  {
    // Picks of the component's own tier: the tier decides which missions a player gets.
    const std::string same = def ? Ids(def->PickForDay(dm->dayKey.Value(), dm->tier.Value())) : std::string();
    const auto clock = PlayerDailyMissionsOnline::UtcNow();
    // The next day's key comes from the game date, not from the plain clock time, so it follows
    // the same day boundary as the component's own key.
    const std::string nextKey = PlayerLoginBonusOnline::DayKey(PlayerLoginBonusOnline::GameDate(clock) + 24h);
    const std::string next = def ? Ids(def->PickForDay(nextKey, dm->tier.Value())) : std::string();
    ServerLogger::T(tw, "1_today",
                    "day=" + dm->dayKey.Value() + " ids=" + dm->missionIds.Value() +
                        " | same pick again=" + util::ToText(same == dm->missionIds.Value()) +
                        " | next day differs=" + util::ToText(next != dm->missionIds.Value()) + " (" + next + ")");
  }

  // Real progress hooks: two computer ships and a sea monster of the live world.
  engine::Handle<NpcIdentityOnline> npc, npc2;
  engine::Handle<MonsterIdentityOnline> mon;
  // Each pass starts from empty handles, so all targets used come from the latest scan. The loop
  // ends once two ships and a monster are found, or after 60 seconds with whatever the last scan
  // gave.
  until = now() + kScanSeconds;
  while (now() < until) {
    npc = nullptr;
    npc2 = nullptr;
    mon = nullptr;
    for (auto* n : world.FindObjectsOfType<NpcIdentityOnline>()) {
      // More than 10 hit points are required so that the three single-point hits below can't sink
      // the ship: one with 11 still has 8 left for the separate finishing blow.
      if (n->currentHp.Value() <= 10 || n->isEventNpc) continue;
      if (!npc) npc = n;
      else if (!npc2) npc2 = n;
    }
    for (auto* m : world.FindObjectsOfType<MonsterIdentityOnline>())
      if (!mon && m->currentHp.Value() > 10) mon = m;
    if (npc && npc2 && mon) break;
    co_await engine::WaitSecondsRealtime(1);
  }
  // The raw pointer is good for the three steps below because they run without a wait up to its
  // last use.
  engine::GameObject* me = p.Get();
  if (npc && me) {
    const int h0 = Prog("hit_npc"), s0 = Prog("sink_npc");
    // The flag and the name are read while the ship is still there, as the row is written after it
    // has sunk.
    const bool shared = npc->useDamageShareReward;
    for (int i = 0; i < 3; ++i) npc->ServerTakeDamage(1, me);
    const int h1 = Prog("hit_npc");
    const std::string name = npc->npcName.Value();
    // The blow is sized from what is left, so 8 hit points take 13 damage. It counts as a fourth
    // hit, hence the expected further +1 on the hit key.
    npc->ServerTakeDamage(npc->currentHp.Value() + 5, me);
    ServerLogger::T(tw, "2_real_npc_hook",
                    name + " shared=" + util::ToText(shared) + " | hit_npc " + S(h0) + "->" + S(h1) + "->" +
                        S(Prog("hit_npc")) + " (expected +3 then +1) | sink_npc " + S(s0) + "->" + S(Prog("sink_npc")) +
                        " (expected +1)");
  } else {
    ServerLogger::T(tw, "2_real_npc_hook", "SKIP no npc spawned");
  }
  if (npc2 && me) {
    // Forces shared rewards on this ship, so that a sinking should credit those who did damage and
    // not just whoever struck last.
    npc2->useDamageShareReward = true;
    const int s1 = Prog("sink_npc");
    const std::string name = npc2->npcName.Value();
    // The bot takes a third and a blow without an attacker does the rest: with 30 hit points, 10
    // come from the bot and the remaining 20 are met with 25.
    npc2->ServerTakeDamage(std::max(1, npc2->currentHp.Value() / 3), me);
    if (npc2) npc2->ServerTakeDamage(npc2->currentHp.Value() + 5, nullptr);
    ServerLogger::T(tw, "3_shared_sink_contributor",
                    name + " | sink_npc " + S(s1) + "->" + S(Prog("sink_npc")) +
                        " (expected +1: bot did damage; someone else finished)");
  } else {
    ServerLogger::T(tw, "3_shared_sink_contributor", "SKIP no 2nd npc");
  }
  if (mon && me) {
    // Both keys are read first because the two blows below can move both: each is a hit, and the
    // second is also the kill.
    const int k0 = Prog("kill_monster"), m0 = Prog("hit_monster");
    const std::string name = mon->monsterName.Value();
    mon->ServerTakeDamage(1, me);
    if (mon) mon->ServerTakeDamage(mon->currentHp.Value() + 5, me);
    ServerLogger::T(tw, "4_real_monster_hook",
                    name + " | kill_monster " + S(k0) + "->" + S(Prog("kill_monster")) + " (expected +1) | hit_monster " +
                        S(m0) + "->" + S(Prog("hit_monster")) + " (+2 if today; -1 = not today)");
  } else {
    ServerLogger::T(tw, "4_real_monster_hook", "SKIP no monster spawned");
  }

  // Claims and completion.
  if (!dm) co_return;
  // Copied by value, so that the order, counts and rewards used for the expected figures stay
  // fixed through the claims and waits that follow.
  std::vector<Mission> ms;
  for (const Mission* m : dm->Missions()) ms.push_back(*m);
  ServerLogger::T(tw, "5_claim_incomplete",
                  (ms.empty() ? std::string() : dm->ServerClaim(ms.back().id)) + " (expected not_complete) | bonus " +
                      dm->ServerClaimBonus() + " (expected not_complete) | not today: " +
                      dm->ServerClaim("dm_nonexistent") + " | " + P());
  // Starts at the second mission so that the first stays unfinished and the day is not yet
  // complete. The extra 50 goes past the goal on purpose: a count of 5 is fed 55, which the clamp
  // test below relies on.
  for (size_t i = 1; i < ms.size(); ++i) add(ms[i].requirementKey, int64_t{ms[i].count} + 50);
  co_await engine::WaitSecondsRealtime(1);
  if (!dm) co_return;
  ServerLogger::T(tw, "6_rest_complete",
                  "claimable=" + S(dm->ClaimableCount()) + " allComplete=" + util::ToText(dm->AllComplete()) +
                      " (expected false — first not done) | " + P());
  // Completes the mission held back above, which is what should turn the whole day complete.
  if (!ms.empty()) add(ms.front().requirementKey, ms.front().count);
  co_await engine::WaitSecondsRealtime(1.5);
  if (!dm) co_return;
  // Tested on the second mission because it was overfed. With fewer than two missions this is
  // false without having tested anything.
  const bool clamped = ms.size() > 1 && dm->GetProgress(ms[1].id) == ms[1].count;
  // The bonus counts as one more claimable item, so three missions give an expected 4.
  ServerLogger::T(tw, "7_all_complete",
                  "claimable=" + S(dm->ClaimableCount()) + " (expected " + S(ms.size() + 1) + ") allComplete=" +
                      util::ToText(dm->AllComplete()) + " | progress clamped=" + util::ToText(clamped) + " | " + P());

  // The first claim is the bot's own, through its panel.
  const int64_t p0 = pearls(), g0 = gold();
  // Expected amounts are added up from the mission's own reward list, so the row follows changes
  // in the reward data.
  const int64_t expect0 = ms.empty() ? 0 : RewardTotal(ms.front().rewards, QuestRewardType::Pearl);
  const int64_t expectGold0 = ms.empty() ? 0 : RewardTotal(ms.front().rewards, QuestRewardType::Gold);
  // The run makes no claim here; it waits up to 90 seconds for the mission to become claimed. If
  // that does not happen the row is still written, and its "again" claim is then the first one.
  until = now() + kPanelWaitSeconds;
  while (dm && !ms.empty() && !dm->IsClaimed(ms.front().id) && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  co_await engine::WaitSecondsRealtime(1);
  if (!dm) co_return;
  const std::string first = ms.empty() ? std::string() : ms.front().id;
  ServerLogger::T(tw, "8_ui_claim_first",
                  "claimed=" + util::ToText(dm->IsClaimed(first)) + " pearl+" + S(pearls() - p0) + " (expected " +
                      S(expect0) + ") gold+" + S(gold() - g0) + " (expected " + S(expectGold0) + ") | again: " + dm->ServerClaim(first) + " (expected already_claimed)");

  // Fresh balances, taken after the first mission's claims, keep its reward out of this sum.
  const int64_t p1 = pearls(), g1 = gold();
  int64_t expectRest = 0, expectRestGold = 0;
  std::string res;
  // The first mission is already dealt with. For the others the expected sum grows in the same
  // pass as the claims, and each answer is kept for the row.
  for (size_t i = 1; i < ms.size(); ++i) {
    expectRest += RewardTotal(ms[i].rewards, QuestRewardType::Pearl);
    expectRestGold += RewardTotal(ms[i].rewards, QuestRewardType::Gold);
    res += dm->ServerClaim(ms[i].id) + " ";
  }
  co_await engine::WaitSecondsRealtime(1.5);
  if (!dm) co_return;
  ServerLogger::T(tw, "9_claim_rest",
                  res + "| pearl+" + S(pearls() - p1) + " (expected " + S(expectRest) + ") gold+" + S(gold() - g1) +
                      " (expected " + S(expectRestGold) + ") claimable=" +
                      S(dm->ClaimableCount()) + " (expected 1 = bonus)");

  // The bonus is the bot's own claim too; what it pays comes from the definition.
  const auto* bonus = dm->BonusRewards();
  const int64_t p2 = pearls(), g2 = gold();
  // Waits for the bonus mark in the same way, without claiming. The claim inside the row below is
  // meant to find the bonus already taken.
  until = now() + kPanelWaitSeconds;
  while (dm && !dm->bonusClaimed.Value() && now() < until) co_await engine::WaitSecondsRealtime(kStep);
  co_await engine::WaitSecondsRealtime(1.5);
  if (!dm) co_return;
  const int64_t bonusPearls = bonus ? RewardTotal(*bonus, QuestRewardType::Pearl) : 0;
  const int64_t bonusGold = bonus ? RewardTotal(*bonus, QuestRewardType::Gold) : 0;
  ServerLogger::T(tw, "10_ui_bonus",
                  "bonusClaimed=" + util::ToText(dm->bonusClaimed.Value()) + " pearl+" + S(pearls() - p2) +
                      " (expected " + S(bonusPearls) + ") gold+" + S(gold() - g2) + " (expected " + S(bonusGold) +
                      ") again: " + dm->ServerClaimBonus() + " claimable=" + S(dm->ClaimableCount()) +
                      " (expected 0)");

  // Saving, reloading and the new day.
  PlayerSaveUtility::FlushNow(acc);
  // Read straight from storage after the flush. The defaults "?" and -1 stand out in the row if an
  // entry was not saved.
  const std::string savedProgress = PlayerSaveUtility::LoadString(acc, "DailyMission_Progress", "?");
  const std::string savedClaimed = PlayerSaveUtility::LoadString(acc, "DailyMission_Claimed", "?");
  // Taken before the reload replaces the component's state. The same text afterwards shows that
  // progress and claim marks came back as they were.
  const std::string noted = P();
  dm->ServerLoad(acc);
  ServerLogger::T(tw, "11_save_reload",
                  "day=" + PlayerSaveUtility::LoadString(acc, "DailyMission_Day", "?") +
                      " bonus=" + S(PlayerSaveUtility::LoadInt(acc, "DailyMission_Bonus", -1)) +
                      " | same after reload=" + util::ToText(noted == P()) +
                      " bonusClaimed=" + util::ToText(dm->bonusClaimed.Value()) + " | progress=" + savedProgress +
                      " | claimed=" + savedClaimed);

  const std::string oldIds = dm->missionIds.Value();
  // Without a test clock there is no way to move the day, so this step is left out and the check
  // after it uses whatever time the component sees.
  if (logger.dmClock) {
    // Rounds down to midnight and adds a day. From there the clock is set to 08:59, where no new
    // day is expected, and then to 09:00:30, just past the restart hour, so the two checks stand
    // on either side of the change.
    const auto day = std::chrono::floor<std::chrono::days>(PlayerLoginBonusOnline::GameDate(*logger.dmClock)) + 24h;
    *logger.dmClock = day + 8h + 59min;
    ServerLogger::T(tw, "12_before_restart_hour",
                    "newDay=" + util::ToText(dm->ServerCheckNewDay()) + " (expected false) day=" + dm->dayKey.Value());
    *logger.dmClock = day + 9h + 30s;
  }
  // The day change is asked for directly, so the row does not depend on when the component would
  // next check by itself.
  const bool nd = dm->ServerCheckNewDay();
  co_await engine::WaitSecondsRealtime(2);
  if (!dm) co_return;
  ServerLogger::T(tw, "13_new_day",
                  "newDay=" + util::ToText(nd) + " day=" + dm->dayKey.Value() +
                      " ids changed=" + util::ToText(dm->missionIds.Value() != oldIds) + " claimed='" +
                      dm->claimedIds.Value() + "' bonus=" + util::ToText(dm->bonusClaimed.Value()) + " | " + P());
  // Flushes again so that the next row reads the new day's state from storage.
  PlayerSaveUtility::FlushNow(acc);
  ServerLogger::T(tw, "14_new_day_saved",
                  "day=" + PlayerSaveUtility::LoadString(acc, "DailyMission_Day", "?") + " progress='" +
                      PlayerSaveUtility::LoadString(acc, "DailyMission_Progress", "?") + "'");

  // The list is read again because the new day may have brought other missions than those in `ms`.
  std::vector<Mission> today;
  for (const Mission* m : dm->Missions()) today.push_back(*m);
  const int n = static_cast<int>(today.size());
  // Gives each mission a growing share of its goal by whole-number division. With three missions
  // of count 8 the amounts are 2, 4 and 6; a count of 1 would give 0 and is raised to 1.
  for (int i = 1; i <= n; ++i)
    add(today[i - 1].requirementKey, std::max(1, today[i - 1].count * i / (n + 1)));
  // The first mission gets its full count on top of its share, so the day ends with one complete
  // mission among partial ones.
  if (n > 0) add(today.front().requirementKey, today.front().count);
  co_await engine::WaitSecondsRealtime(1);
  ServerLogger::T(tw, "15_partial", P());
  ServerLogger::T(tw, "16_grant_failures", S(logger.dmWarnings) + " (expected 0 — every reward id exists)");
  // Leaves the partly finished day standing for 25 seconds before the closing row.
  co_await engine::WaitSecondsRealtime(25);
  ServerLogger::T(tw, "done", true);
}

}  // namespace tdw
