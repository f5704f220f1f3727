#pragma once
// Dates as text, both ways. Formatting follows the .NET custom date patterns
// ("yyyyMMdd_HHmmss", "dd.MM.yyyy HH:mm", "HH:mm:ss.fff") and the standard ones ("o", "s",
// "u", "G", ...), invariant month names; reading takes invariant text only and never throws.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tdw::util {

using SysTime = std::chrono::system_clock::time_point;

// A calendar moment broken into fields, with the zone it was taken in.
struct DateTimeParts {
  enum class Kind { Unspecified, Utc, Local };
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int ticks = 0;          // fraction of the second in 100 ns units, 0..9'999'999
  int dayOfWeek = 1;      // 0 Sunday .. 6 Saturday (0001-01-01 was a Monday)
  Kind kind = Kind::Unspecified;
  int offsetMinutes = 0;  // local offset from UTC, for "z" and "K"
};

DateTimeParts ToUtcParts(SysTime t);
DateTimeParts ToLocalParts(SysTime t);  // the process's time zone; for local log rows only
SysTime FromUtcParts(const DateTimeParts& p);  // fields read as UTC whatever the kind

// Formats with a custom ("yyyy-MM-dd HH:mm") or standard ("o", "s", "u", "G") date pattern.
std::string FormatDate(const DateTimeParts& parts, std::string_view format);
inline std::string FormatUtc(SysTime t, std::string_view format) { return FormatDate(ToUtcParts(t), format); }
inline std::string FormatLocal(SysTime t, std::string_view format) { return FormatDate(ToLocalParts(t), format); }

// Reads text written with the same pattern (numeric fields, literals, "fff", "K"/"Z"); the
// result is UTC (an offset in the text is applied). nullopt when the text does not fit.
std::optional<SysTime> ParseExactUtc(std::string_view text, std::string_view format);
// Reads the ISO forms "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.f...]]" and the same with "T",
// with an optional "Z" or "+hh:mm" offset; text without a zone is taken as UTC.
std::optional<SysTime> ParseUtc(std::string_view text);

// .NET-style ticks: 100 ns units since 0001-01-01 00:00 UTC.
inline constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
int64_t ToTicks(SysTime t);
SysTime FromTicks(int64_t ticks);

}  // namespace tdw::util
