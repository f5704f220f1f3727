#include "game/login_bonus/PlayerLoginBonusOnline.h"

#include "game/login_bonus/GameDayRestartTime.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {
struct LoginBonusClock {
  std::function<PlayerLoginBonusOnline::TimePoint()> now;
};
}  // namespace

PlayerLoginBonusOnline::TimePoint PlayerLoginBonusOnline::GameDate(TimePoint utc, int restartHour, int restartMinute) {
  using namespace std::chrono;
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
std::string PlayerLoginBonusOnline::MonthKey(TimePoint gameDate) { return util::FormatUtc(gameDate, "yyyy-MM"); }

PlayerLoginBonusOnline::TimePoint PlayerLoginBonusOnline::UtcNow() {
  engine::World* w = engine::World::Current();
  if (!w) return std::chrono::system_clock::now();
  if (auto* clock = w->FindService<LoginBonusClock>(); clock && clock->now) return clock->now();
  return w->utc().Now();
}

void PlayerLoginBonusOnline::SetUtcNow(engine::World& world, std::function<TimePoint()> clock) {
  world.Service<LoginBonusClock>().now = std::move(clock);
}

}  // namespace tdw
