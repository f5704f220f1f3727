// The regression run's second half, with bot A alone: when a bonus-map pass is used up, how
// the scout item's effect is kept, the daily limit of bonus-map runs and its change by staff,
// and battle points and damage counters on disk at once and after an immediate logout.
#include <fmt/format.h>

#include <cmath>

#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/V35ServerRun.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
using util::ToText;
constexpr const char* kCaller = "V35ServerTest";
constexpr const char* kScout = "scouts_knowledge";

// Does not check A after the wait, so callers must ask AOnline before they use its components
// again.
engine::Routine Home(V35RunState& s) {
  CombatRunHelpers::Teleport(s.a.Get(), ServerLogger::c0(), 1, 1);
  co_await WaitSecondsRealtime(2);
}

// Waits (checking every 0.25 s) until `done` holds or `seconds` of real time have passed.
engine::Routine WaitFor(double seconds, std::function<bool()> done) {
  // The condition is tested before the first wait, so a condition that already holds costs no
  // time. Nothing tells the caller whether it held or time ran out. The conditions passed in ask
  // AOnline first, which keeps them from reading A's components after A has gone.
  const double end = CombatRunHelpers::Now() + seconds;
  while (!done() && CombatRunHelpers::Now() < end) co_await WaitSecondsRealtime(0.25);
}

// Looks at A alone, unlike V35RunState::Alive, so the second half goes on when B leaves.
bool AOnline(V35RunState& s) { return s.a && !s.a->Destroyed(); }

// Makes one attempt at bonus map 0 from grant to return. The pass is added before the question, so
// a refusal is not due to a missing pass.
engine::Routine OneRun(V35RunState& s, std::string label) {
  auto* maps = s.a->GetComponent<PlayerBonusMapOnline>();
  auto* items = s.a->GetComponent<PlayerItemInventoryOnline>();
  const auto* def = BonusMapDatabase::Load() ? BonusMapDatabase::Load()->Get(0) : nullptr;
  if (!maps || !items || !def) co_return;
  items->ServerAddItem(def->mapItemId, 1, kCaller);
  const std::optional<std::string> refused = maps->ServerCanEnter(0);
  if (!refused) maps->ServerEnter(0);
  co_await WaitSecondsRealtime(1.5);
  if (!AOnline(s)) co_return;
  // Asks the run state instead of relying on the call: an entry that was permitted but did not
  // take shows entered=False with refused "-".
  const bool entered = maps->IsInRun();
  if (entered) maps->ServerCompleteRun(0, *def);
  co_await WaitSecondsRealtime(1);
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, label,
                  fmt::format("entered={} refused={} runs_today={} limit={}", ToText(entered), refused.value_or("-"),
                              maps->GetRunsToday(0), maps->dailyLimit.Value()));
  co_await Home(s);
}

// Follows the pass count through entering, leaving midway, entering again and completing. An
// account that holds 2 after the grant should show 2 -> 2, 2, 2 -> 2, 2 -> 1, and a total of 2 to
// 1.
engine::Routine BonusPasses(V35RunState& s) {
  auto* maps = s.a->GetComponent<PlayerBonusMapOnline>();
  auto* items = s.a->GetComponent<PlayerItemInventoryOnline>();
  const auto* def = BonusMapDatabase::Load() ? BonusMapDatabase::Load()->Get(0) : nullptr;
  if (!maps || !items || !def) {
    ServerLogger::T(s.report, "5_bonus", "no bonus map db");
    co_return;
  }
  const std::string pass = def->mapItemId;
  auto count = [&] { return items->GetItemAmount(pass); };
  co_await Home(s);
  if (!AOnline(s)) co_return;
  // With two passes, one is left for the second entry even if the first entry takes one. The
  // baseline is read after the grant, so passes held earlier do not disturb the differences.
  items->ServerAddItem(pass, 2, kCaller);
  const int start = count();
  maps->ServerEnter(0);
  co_await WaitSecondsRealtime(2);
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, "5a_enter",
                  fmt::format("maps {} -> {} inRun={} wave={} (fixed: unchanged; old: -1)", start, count(),
                              ToText(maps->IsInRun()), maps->GetPausedWave(0)));
  // Teleporting out is how the run is left midway; the paused wave is read once the server has had
  // time to notice.
  CombatRunHelpers::Teleport(s.a.Get(), ServerLogger::c0(), 1, 1);
  co_await WaitSecondsRealtime(2.5);
  if (!AOnline(s)) co_return;
  const int p = count();
  ServerLogger::T(s.report, "5b_left_midway",
                  fmt::format("maps={} inRun={} pausedWave={}", p, ToText(maps->IsInRun()), maps->GetPausedWave(0)));
  maps->ServerEnter(0);
  co_await WaitSecondsRealtime(2);
  if (!AOnline(s)) co_return;
  const int q = count();
  ServerLogger::T(s.report, "5c_reenter",
                  fmt::format("maps {} -> {} inRun={} (expect unchanged)", p, q, ToText(maps->IsInRun())));
  maps->ServerCompleteRun(0, *def);
  co_await WaitSecondsRealtime(1);
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, "5d_completed",
                  fmt::format("maps {} -> {} pausedWave={} (fixed: -1 now; old: no change)", q, count(),
                              maps->GetPausedWave(0)));
  // Waits past the configured return delay, so the final count also covers whatever happens to the
  // pass on the way back.
  co_await WaitSecondsRealtime(BonusMapDatabase::Load()->returnAfterCompleteSeconds + 2);
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, "5e_total",
                  fmt::format("maps start={} end={} (one finished map = -1 in both builds)", start, count()));
}

// Grants the item but does not use it here: the wait is for scoutEndTime to move past the present.
// After 20 seconds without that, the row is still written and seconds_left is not positive.
engine::Routine Scout(V35RunState& s) {
  auto* items = s.a->GetComponent<PlayerItemInventoryOnline>();
  if (!items) co_return;
  const bool given = items->ServerAddItem(kScout, 2, kCaller);
  ServerLogger::T(s.report, "6_scout_given", fmt::format("{} amount={}", ToText(given), items->GetItemAmount(kScout)));
  if (!given) co_return;
  co_await WaitFor(20, [&] { return !AOnline(s) || items->scoutEndTime.Value() > NetworkTimeNow(); });
  if (!AOnline(s)) co_return;
  // Both values are taken before the wait for the save, which would otherwise shorten the time
  // reported.
  const std::string left = ToText(items->scoutEndTime.Value() - NetworkTimeNow(), "0");
  const int amount = items->GetItemAmount(kScout);
  // The use's save is queued at once but serialised at most every half second per account,
  // and the grant just before was one: the file is read once that interval has passed.
  co_await WaitSecondsRealtime(PlayerSaveUtility::MinSerializeInterval + 0.1);
  co_await engine::NextFrame();
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, "6_scout_used",
                  fmt::format("seconds_left={} amount={} disk_end_set={} (expect ~180, 1 left)", left, amount,
                              ToText(ServerLogger::DiskLong(s.accountA, "ScoutKnowledgeEnd") > 0)));
  co_await WaitSecondsRealtime(10);
  if (!AOnline(s)) co_return;
  // Cuts the remaining effect to 3 seconds and waits 8, so that it has run out before the next
  // step.
  items->scoutEndTime = NetworkTimeNow() + 3;
  co_await WaitSecondsRealtime(8);
}

// Checks the limit of 3, then its change to 0 (no limit) and back. The server side only grants the
// role and waits; the new values come from the client's panel.
engine::Routine DailyLimit(V35RunState& s) {
  auto* maps = s.a->GetComponent<PlayerBonusMapOnline>();
  auto* items = s.a->GetComponent<PlayerItemInventoryOnline>();
  const auto* def = BonusMapDatabase::Load() ? BonusMapDatabase::Load()->Get(0) : nullptr;
  if (!maps || !items || !def) {
    ServerLogger::T(s.report, "8_daily_limit", "missing (old build)");
    co_return;
  }
  auto& prefs = s.logger->world().prefs();
  prefs.DeleteKey(PlayerBonusMapOnline::DailyLimitPrefKey);
  ServerLogger::T(s.report, "8_start",
                  fmt::format("runs_today_before_reset={} (step 5 finished one) -> reset to 0 for this test",
                              maps->GetRunsToday(0)));
  // Starts the count at 0 because step 5 completed a run. With 1 already counted, the third run
  // would be refused instead of the fourth.
  maps->runsToday0 = 0;
  auto* staff = s.a->GetComponent<AdminSystem>();
  const StaffRole roleBefore = staff ? staff->role.Value() : StaffRole::Player;
  // The bot is an admin only while its client needs the panel; every way out sets it back.
  auto restore = [&] {
    if (AOnline(s))
      if (auto* st = s.a->GetComponent<AdminSystem>()) st->role = roleBefore;
    prefs.DeleteKey(PlayerBonusMapOnline::DailyLimitPrefKey);
  };
  for (int k = 1; k <= 4; ++k) {
    co_await OneRun(s, fmt::format("8_run_{}{}", k, k < 4 ? " (expect entered)" : " (expect refused BONUSMAP_DAILY_LIMIT)"));
    if (!AOnline(s)) co_return;
  }
  if (staff) staff->role = StaffRole::Admin;
  ServerLogger::T(s.report, "8_admin", "bot A is admin (client will set 0 via the panel row)");
  // If the client does not change the limit within 90 seconds, the step goes on and the next row
  // shows the limit still in force.
  co_await WaitFor(90, [&] { return !AOnline(s) || maps->dailyLimit.Value() == 0; });
  if (!AOnline(s)) {
    restore();
    co_return;
  }
  // B is there to show that the new limit reaches another player; without B the row prints "-". A
  // saved_pref of -1 means that no value is stored.
  auto* mapsB = s.b ? s.b->GetComponent<PlayerBonusMapOnline>() : nullptr;
  ServerLogger::T(s.report, "8_set_unlimited",
                  fmt::format("limit={} saved_pref={} B_sees={}", maps->dailyLimit.Value(),
                              prefs.HasKey(PlayerBonusMapOnline::DailyLimitPrefKey)
                                  ? prefs.GetInt(PlayerBonusMapOnline::DailyLimitPrefKey, -1)
                                  : -1,
                              mapsB ? std::to_string(mapsB->dailyLimit.Value()) : std::string("-")));
  co_await OneRun(s, "8_run_5_unlimited (expect entered)");
  if (!AOnline(s)) {
    restore();
    co_return;
  }
  co_await WaitFor(60, [&] { return !AOnline(s) || maps->dailyLimit.Value() == 3; });
  if (!AOnline(s)) {
    restore();
    co_return;
  }
  ServerLogger::T(s.report, "8_set_back_3", fmt::format("limit={}", maps->dailyLimit.Value()));
  co_await OneRun(s, "8_run_6 (expect refused again: 5 done today)");
  restore();
}

// Compares the values in memory with the account's file twice: half a second after the gains, and
// again after the logout.
engine::Routine SaveOnLogout(V35RunState& s) {
  auto* ranking = s.a->GetComponent<PlayerRankingStatsOnline>();
  if (!ranking) co_return;
  // Writes out pending changes first, so that the starting values from disk are settled ones.
  PlayerSaveUtility::Flush(s.accountA);
  const int64_t d0 = ServerLogger::DiskLong(s.accountA, "RankBattle");
  const int64_t g0 = ServerLogger::DiskLong(s.accountA, "RankNpcDamage");
  // Moves the timed snapshot ten minutes ahead, beyond the end of this step, so that a change on
  // disk comes from the gains or the logout.
  ranking->nextRankingSnapshotTime = NetworkTimeNow() + 600;
  const int64_t gained = ranking->ServerAddBattlePoint(100, kCaller, __FILE__);
  ranking->ServerAddNpcDamage(12345);
  co_await WaitSecondsRealtime(0.5);
  if (!AOnline(s)) co_return;
  ServerLogger::T(s.report, "7a_bp_gain",
                  fmt::format("gained={} memory={} disk {} -> {} (fixed: saved at once; old: unchanged)", gained,
                              ranking->battlePoint.Value(), d0, ServerLogger::DiskLong(s.accountA, "RankBattle")));
  // Copies the totals before the logout, since A's components may be gone afterwards. The last row
  // then needs just these copies and the account number, and says SAVED only if both totals match
  // the file.
  const int64_t mb = ranking->battlePoint.Value();
  const int64_t mg = ranking->npcDamageTotal.Value();
  if (auto* keeper = s.a->GetComponent<PlayerOfflineKeeper>()) keeper->ServerLogoutNow();
  co_await WaitSecondsRealtime(1.5);
  const int64_t d2 = ServerLogger::DiskLong(s.accountA, "RankBattle");
  const int64_t g2 = ServerLogger::DiskLong(s.accountA, "RankNpcDamage");
  ServerLogger::T(s.report, "7b_after_logout",
                  fmt::format("memory bp={} disk bp={} | memory npcDmg={} disk npcDmg {} -> {} => {}", mb, d2, mg, g0, g2,
                              d2 == mb && g2 == mg ? "SAVED" : "LOST"));
}

}  // namespace

// SaveOnLogout must stay last because it logs A out, and the other steps need A online. For the
// same reason no AOnline test follows it, and the end row is written regardless.
engine::Routine V35ServerSecondHalf(V35RunState& s) {
  co_await BonusPasses(s);
  if (!AOnline(s)) co_return;
  co_await Scout(s);
  if (!AOnline(s)) co_return;
  co_await DailyLimit(s);
  if (!AOnline(s)) co_return;
  co_await SaveOnLogout(s);
  ServerLogger::T(s.report, "done", true);
}

}  // namespace tdw
