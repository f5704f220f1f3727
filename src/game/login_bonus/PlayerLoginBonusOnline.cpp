/*
 * Counts a player's game days, pays the bundle of each and opens the chests earned by the total.
 * Once the account is known, a delayed start loads the saved counters, counts today and then
 * repeats the day check on a timer, so a restart passed while online is noticed. Counting a day
 * and claiming a chest both store the counters before they grant, through one shared routine that
 * reports which rewards were kept for later; neither does anything until the load has run. The
 * owning client is then told, and its handlers turn the numbers into notices and window events.
 */
#include "game/login_bonus/PlayerLoginBonusOnline.h"

#include <algorithm>
#include <optional>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ViewEvent.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerLoginBonusOnline";

struct LoginBonusClock {
  std::function<PlayerLoginBonusOnline::TimePoint()> now;
};
// The client's arrival time of the last day reward, one per world.
struct DayRewardArrival {
  double at = -1;
};

// Null both without a calendar and with one switched off, so server callers need a single test.
// The client handlers call Load instead and can still name rewards while the calendar is off.
const LoginBonusDefinition* Calendar() {
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  return def && def->data.enabled ? def : nullptr;
}

std::string WithPending(std::string message, const std::string& pending) {
  return pending.empty() ? message : message + " (bekleyen: " + pending + ")";
}
}  // namespace

bool PlayerLoginBonusOnline::ServerOp(std::string_view op) const { return RequireServer(*this, kClass, op); }

// ---- the game day ----

PlayerLoginBonusOnline::TimePoint PlayerLoginBonusOnline::GameDate(TimePoint utc, int restartHour, int restartMinute) {
  using namespace std::chrono;
  // With a 09:00 restart, 08:59 UTC on the 5th shifts to 23:59 on the 4th and still counts as the
  // 4th; 09:00 shifts to 00:00 on the 5th and opens the new day.
  const TimePoint shifted = utc - hours(restartHour) - minutes(restartMinute);
  return TimePoint(floor<days>(shifted.time_since_epoch()));
}

PlayerLoginBonusOnline::TimePoint PlayerLoginBonusOnline::GameDate(TimePoint utc) {
  engine::World* world = engine::World::Current();
  if (auto* restart = world ? world->GetSingleton<GameDayRestartTime>() : nullptr)
    return GameDate(utc, restart->RestartHourUtc(), restart->RestartMinuteUtc());
  return GameDate(utc, DefaultRestartHour, DefaultRestartMinute);
}

std::string PlayerLoginBonusOnline::DayKey(TimePoint gameDate) { return util::FormatUtc(gameDate, "yyyy-MM-dd"); }
// Takes the shifted game date, not the clock's: with a 09:00 restart, 08:00 UTC on the 1st still
// yields the month before.
std::string PlayerLoginBonusOnline::MonthKey(TimePoint gameDate) { return util::FormatUtc(gameDate, "yyyy-MM"); }

int PlayerLoginBonusOnline::DaysInMonth(TimePoint gameDate) {
  using namespace std::chrono;
  const year_month_day ymd{floor<days>(gameDate)};
  return static_cast<int>(static_cast<unsigned>(year_month_day_last{ymd.year(), month_day_last{ymd.month()}}.day()));
}

PlayerLoginBonusOnline::TimePoint PlayerLoginBonusOnline::UtcNow() {
  engine::World* w = engine::World::Current();
  if (!w) return std::chrono::system_clock::now();
  if (auto* clock = w->FindService<LoginBonusClock>(); clock && clock->now) return clock->now();
  return w->utc().Now();
}

void PlayerLoginBonusOnline::SetUtcNow(engine::World& world, std::function<TimePoint()> clock) {
  world.Service<LoginBonusClock>().now = std::move(clock);
}

double PlayerLoginBonusOnline::DayRewardArrivedAt(const engine::World& world) {
  const auto* arrival = world.FindService<DayRewardArrival>();
  return arrival ? arrival->at : -1;
}

// ---- start ----

void PlayerLoginBonusOnline::OnStartServer() {
  startedAt_ = world().time().realtimeSinceStartup();
  startRoutine_ = InvokeRepeating(
      [this] {
        const double waited = world().time().realtimeSinceStartup() - startedAt_;
        auto* wallet = GetComponent<PlayerWalletOnline>();
        auto* session = GetComponent<PlayerSessionSaveOnline>();
        const int account = wallet ? wallet->accountId.Value() : 0;
        const bool ready = account >= 1 && (!session || session->IsSessionLoaded());
        // Once 90 seconds have passed the wait ends either way: a known account goes on even if
        // its session never reported loaded, an unknown one stops at the account test and the
        // calendar stays unloaded.
        if (!ready && waited < AccountWaitSeconds) return;
        // The poll ends itself before going on; left running, it would queue another load every
        // half second.
        CancelInvoke(startRoutine_);
        startRoutine_ = 0;
        if (account < 1) return;
        Invoke(
            [this] {
              auto* w = GetComponent<PlayerWalletOnline>();
              ServerLoad(w ? w->accountId.Value() : 0);
              ServerProcessLogin();
              // Starts only after the load and the first count. A tick on a day already counted
              // returns 0 at the day key test.
              InvokeRepeating([this] { ServerDayTick(); }, DayTickSeconds, DayTickSeconds);
            },
            LoadDelaySeconds);
      },
      StartCheckSeconds, StartCheckSeconds);
}

// ---- load and save ----

void PlayerLoginBonusOnline::ServerLoad(int account) {
  if (!ServerOp("ServerLoad")) return;
  accountId = account;
  monthKey = PlayerSaveUtility::LoadString(account, "LoginBonus_Month", "");
  monthLogins = PlayerSaveUtility::LoadInt(account, "LoginBonus_MonthLogins", 0);
  totalLogins = PlayerSaveUtility::LoadInt(account, "LoginBonus_Total", 0);
  stagesClaimed = PlayerSaveUtility::LoadInt(account, "LoginBonus_StagesClaimed", 0);
  lastDayKey = PlayerSaveUtility::LoadString(account, "LoginBonus_LastDay", "");
  // Set last: counting and claiming refuse to run before it, since they would otherwise save
  // defaults over the account's real counters.
  loaded = true;
}

void PlayerLoginBonusOnline::ServerSave() {
  if (!ServerOp("ServerSave") || accountId < 1) return;
  PlayerSaveUtility::SaveString(accountId, "LoginBonus_Month", monthKey.Value());
  PlayerSaveUtility::SaveInt(accountId, "LoginBonus_MonthLogins", monthLogins.Value());
  PlayerSaveUtility::SaveInt(accountId, "LoginBonus_Total", totalLogins.Value());
  PlayerSaveUtility::SaveInt(accountId, "LoginBonus_StagesClaimed", stagesClaimed.Value());
  PlayerSaveUtility::SaveString(accountId, "LoginBonus_LastDay", lastDayKey.Value());
  PlayerSaveUtility::Flush(accountId);
}

// ---- the day ----

int PlayerLoginBonusOnline::ServerProcessLogin() {
  if (!ServerOp("ServerProcessLogin")) return 0;
  const LoginBonusDefinition* def = Calendar();
  if (!loaded || !def) return 0;
  const TimePoint date = GameDate(UtcNow());
  const std::string day = DayKey(date);
  if (day == lastDayKey.Value()) return 0;
  const std::string month = MonthKey(date);
  // Only the monthly count starts over; the total and the claimed chests run on across months.
  if (month != monthKey.Value()) {
    monthKey = month;
    monthLogins = 0;
  }
  // A full month pays no more: at 30 counted days in a 30-day month the day is marked as seen and
  // saved, without touching either count, so later ticks stop at the key test.
  if (monthLogins.Value() >= DaysInMonth(date)) {
    lastDayKey = day;
    ServerSave();
    return 0;
  }
  monthLogins = monthLogins.Value() + 1;
  totalLogins = totalLogins.Value() + 1;
  lastDayKey = day;
  // Saved before the grant, so a stop in between leaves the day counted rather than open to a
  // second payment.
  ServerSave();
  const int number = monthLogins.Value();
  // Counted days are numbered from 1 and the list from 0: the 5th login of a month takes entry 4.
  // Past the end of the list Day gives null and nothing is granted, though the login still counts.
  const std::string pending = ServerGrant(def->Day(number - 1), "[LoginBonus] Gün {0} ödülü verilemedi: {1} '{2}' x{3}", number);
  ActivityLog::Event(this, "login_bonus.day",
                     WithPending("Giriş bonusu: " + monthKey.Value() + " " + std::to_string(number) + ". gün (toplam " +
                                     std::to_string(totalLogins.Value()) + ")",
                                 pending),
                     AuditSeverity::Info, std::nullopt, accountId);
  if (auto* conn = connectionToClient()) TargetDayReward(conn, number, def->data.autoOpenOnNewDay);
  return number;
}

// ---- stage chests ----

int PlayerLoginBonusOnline::ClaimableStages() const {
  // With 34 logins, 10 per chest and 1 claimed, 34 / 10 - 1 leaves 2. Raising the chest size to 20
  // after 3 claims gives 1 - 3 = -2, which the clamp turns into 0.
  return std::max(0, totalLogins.Value() / StageSize() - stagesClaimed.Value());
}

std::string PlayerLoginBonusOnline::ServerClaimStage() {
  if (!ServerOp("ServerClaimStage")) return "";
  if (!loaded) return "not_loaded";
  const LoginBonusDefinition* def = Calendar();
  if (!def) return "disabled";
  if (ClaimableStages() < 1) return "nothing_to_claim";
  // The chest's count and its rewards reach the disk together; the owner hears of it once they have.
  ValueTransaction tx;
  // Chests are numbered from 0 inside and from 1 in messages. The number picks the bundle by
  // wrapping: with 3 bundles the fourth chest, k = 3, gives entry 0 again.
  const int k = stagesClaimed.Value();
  stagesClaimed = k + 1;
  ServerSave();
  const std::string pending = ServerGrant(def->Stage(k), "[LoginBonus] Sandık {0} ödülü verilemedi: {1} '{2}' x{3}", k + 1);
  ActivityLog::Event(this, "login_bonus.stage",
                     WithPending("Giriş sandığı alındı: " + std::to_string(k + 1) + ". (" +
                                     std::to_string(totalLogins.Value()) + " giriş)",
                                 pending),
                     AuditSeverity::Info, std::nullopt, accountId);
  // The callback can run after this method has returned, so it holds a handle and does nothing
  // once the player object is gone.
  tx.OnDurable([self = engine::Handle<PlayerLoginBonusOnline>(this), k] {
    if (!self) return;
    if (auto* conn = self->connectionToClient()) self->TargetStageClaimed(conn, k);
  });
  return "ok";
}

// Handles each reward on its own: one that fails does not hold back those after it. A paid reward
// passes silently, a kept one is logged and joins the returned labels, a refused one is only
// logged.
std::string PlayerLoginBonusOnline::ServerGrant(const LoginBonusDefinition::RewardBundle* bundle,
                                                std::string_view pattern, int number) {
  std::string pending;
  if (!bundle) return pending;
  for (const QuestReward& r : bundle->rewards) {
    const RewardUtil::Outcome o = RewardUtil::GrantOrKeep(this, r, "login_bonus:" + std::to_string(number));
    if (o == RewardUtil::Outcome::Paid) continue;
    if (o == RewardUtil::Outcome::Pending) pending += (pending.empty() ? "" : ", ") + RewardUtil::Label(&r);
    engine::Log::Warning("{}", util::Format(pattern, std::to_string(number), std::string(QuestRewardTypeName(r.rewardType)),
                                            r.rewardId, r.amount) +
                                   (o == RewardUtil::Outcome::Pending ? " (bekleyen ödüllere alındı)" : ""));
  }
  return pending;
}

void PlayerLoginBonusOnline::CmdClaimStageBody() { ServerClaimStage(); }

// ---- client ----

std::string PlayerLoginBonusOnline::Labels(const LoginBonusDefinition::RewardBundle* bundle) {
  std::string text;
  if (bundle)
    for (const QuestReward& r : bundle->rewards) text += (text.empty() ? "" : ", ") + RewardUtil::Label(&r);
  return text;
}

void PlayerLoginBonusOnline::TargetDayRewardBody(net::NetworkConnection*, int32_t day, bool openPanel) {
  // Stamped before the events below, so a view that reads the arrival time in its handler sees
  // this notice.
  world().Service<DayRewardArrival>().at = world().time().unscaledTime;
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  const std::string list = Labels(def ? def->Day(day - 1) : nullptr);
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(RewardUtil::L("LOGIN_BONUS_DAY_REWARD", "Giriş bonusu — {0}. gün: {1}"), std::to_string(day), list)});
  ViewEvent<LoginBonusDayArrived>::Raise(world(), {day, openPanel});
}

void PlayerLoginBonusOnline::TargetStageClaimedBody(net::NetworkConnection*, int32_t stageIndex) {
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  // The index counts from 0 here, unlike the day number of the other notice.
  const std::string list = Labels(def ? def->Stage(stageIndex) : nullptr);
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(RewardUtil::L("LOGIN_BONUS_STAGE_CLAIMED", "Giriş sandığı açıldı: {0}"), list)});
  ViewEvent<LoginBonusRefreshAsked>::Raise(world(), {});
}

void PlayerLoginBonusOnline::OnStartLocalPlayer() { ViewEvent<LoginBonusLocalPlayerStarted>::Raise(world(), {}); }

void PlayerLoginBonusOnline::ChangedOnClient() const {
  // Changes on another player's object must not redraw the local window.
  if (isLocalPlayer()) ViewEvent<LoginBonusRefreshAsked>::Raise(world(), {});
}
void PlayerLoginBonusOnline::OnTextChanged(const std::string&, const std::string&) { ChangedOnClient(); }
void PlayerLoginBonusOnline::OnCountChanged(const int32_t&, const int32_t&) { ChangedOnClient(); }

}  // namespace tdw
