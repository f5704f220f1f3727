#pragma once
// The monthly login calendar; its days, stages and claims come with the login bonus. So far
// the game day it counts by: one day of play runs from one daily restart to the next
// (09:00 UTC unless the daily-restart service says otherwise), with the day key
// "yyyy-MM-dd" and the month key "yyyy-MM" in Gregorian digits whatever the machine's locale.
#include <chrono>
#include <functional>
#include <string>

#include "engine/World.h"

namespace tdw {

class PlayerLoginBonusOnline {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static constexpr int DefaultRestartHour = 9;
  static constexpr int DefaultRestartMinute = 0;

  // The game date (00:00:00 of that day) of a UTC time: the date part of the time minus the
  // restart hour and minute of the current world's daily-restart service (09:00 without one).
  static TimePoint GameDate(TimePoint utc);
  // The same with an explicit restart time.
  static TimePoint GameDate(TimePoint utc, int restartHour, int restartMinute);
  static std::string DayKey(TimePoint gameDate);
  static std::string MonthKey(TimePoint gameDate);

  // The current UTC time of the login bonus: the current world's UTC clock, unless a tool
  // replaced the clock of that world.
  static TimePoint UtcNow();
  static void SetUtcNow(engine::World& world, std::function<TimePoint()> clock);
};

}  // namespace tdw
