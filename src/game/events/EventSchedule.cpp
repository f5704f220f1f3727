/*
 * Turns UTC times into slot numbers and back, and tests a time against the quiet window around the
 * daily restart. The functions keep no state.
 */
#include "game/events/EventSchedule.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tdw {

namespace {
// 2000-01-01 00:00 UTC in Unix seconds.
constexpr int64_t kOriginUnix = 946684800;
constexpr int64_t kTicksPerSecond = 10'000'000;

int64_t TicksSinceOrigin(util::SysTime utc) {
  return util::ToTicks(utc) - (util::kUnixEpochTicks + kOriginUnix * kTicksPerSecond);
}
}  // namespace

// Floor, not truncation, keeps times before the first hour in negative slots: with first hour 2
// and interval 4, 10:00 on the origin day is slot 2 and 01:00 is slot -1.
int64_t EventSchedule::SlotIndexAt(util::SysTime utc, int firstHourUtc, int intervalHours) {
  const double hours = static_cast<double>(TicksSinceOrigin(utc)) / (3600.0 * kTicksPerSecond);
  const double interval = std::max(1, intervalHours);
  return static_cast<int64_t>(std::floor((hours - firstHourUtc) / interval));
}

util::SysTime EventSchedule::SlotStart(int64_t slot, int firstHourUtc, int intervalHours) {
  const int64_t hours = static_cast<int64_t>(firstHourUtc) + slot * std::max(1, intervalHours);
  return util::SysTime{std::chrono::seconds(kOriginUnix + hours * 3600)};
}

bool InDailyRestartWindow(util::SysTime utc, const RestartWindowRule& rule) {
  using namespace std::chrono;
  const auto day = floor<days>(utc);
  const auto restart = day + hours(rule.restartHourUtc) + minutes(rule.restartMinuteUtc);
  if (utc >= restart && utc < restart + seconds(std::max(0, rule.restartRoundDelaySeconds))) return true;
  if (rule.skipMinutesBeforeDailyRestart <= 0) return false;
  // With restart 09:00, skip 10 and no delay, 08:50 is already inside, while 09:00 measures
  // against tomorrow and is outside.
  const auto next = utc < restart ? restart : restart + days(1);
  const double minutesLeft = duration<double, std::ratio<60>>(next - utc).count();
  return minutesLeft <= rule.skipMinutesBeforeDailyRestart;
}

}  // namespace tdw
