#pragma once
// Fixed repeating time slots that timed world events share: one slot every N hours counted
// from hour H of 2000-01-01 UTC, and the window around the daily restart in which no timed
// round starts.
#include <cstdint>

#include "util/DateFormat.h"

namespace tdw {

class EventSchedule {
 public:
  // floor((hours since 2000-01-01 00:00 UTC - firstHourUtc) / max(1, intervalHours)).
  static int64_t SlotIndexAt(util::SysTime utc, int firstHourUtc, int intervalHours);
  // The moment slot `slot` begins.
  static util::SysTime SlotStart(int64_t slot, int firstHourUtc, int intervalHours);
};

// The daily restart and the rules around it of one timed event.
struct RestartWindowRule {
  int restartHourUtc = 9;
  int restartMinuteUtc = 0;
  // The last this-many minutes before the restart (0 or less: none).
  int skipMinutesBeforeDailyRestart = 10;
  // The first this-many seconds after the restart time.
  int restartRoundDelaySeconds = 0;
};

// Whether a round may not start at `utc`: from today's restart time until the delay after it,
// or within the skip minutes before the next restart (today's when not yet past, else
// tomorrow's).
bool InDailyRestartWindow(util::SysTime utc, const RestartWindowRule& rule);

}  // namespace tdw
