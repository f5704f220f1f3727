/*
 * Converts between clock instants, calendar fields and text. On the way out, ToUtcParts or
 * ToLocalParts splits an instant into fields, and FormatDate expands a one-letter pattern into a
 * custom one and walks it, handing runs of date letters to AppendDateToken. On the way in,
 * ParseExactUtc walks the same pattern language with one index in the pattern and another in the
 * text, then rebuilds the instant through FromUtcParts and takes off the zone offset. ParseUtc
 * tries a fixed list of patterns over it. Text that does not fit gives nullopt, and nothing is
 * remembered between calls.
 */
#include "util/DateFormat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "util/Text.h"

namespace tdw::util {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Indexed from zero, so a month number 1..12 is looked up as month - 1, and ReadName results get 1
// added back.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// The order must match DateTimeParts::dayOfWeek, where Sunday is 0.
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Width is a minimum, so longer numbers are never cut: 7 at width 2 gives "07", 2024 at width 2
// stays "2024". The sign goes before the zeros and does not count towards the width.
void AppendPadded(std::string& out, long long v, int width) {
  std::string d = std::to_string(v < 0 ? -v : v);
  if (v < 0) out += '-';
  if (static_cast<int>(d.size()) < width) out.append(static_cast<size_t>(width) - d.size(), '0');
  out += d;
}

size_t RepeatCount(std::string_view f, size_t at) {
  size_t n = 1;
  while (at + n < f.size() && f[at + n] == f[at]) ++n;
  return n;
}

// May change p as well as return a pattern: the forms that print in UTC ('r', 'u', 'U') first move
// a local moment back by its offset. A pattern longer than one character, or a single letter with
// no standard meaning such as "H", comes back unchanged and is then read as a custom pattern.
std::string ExpandStandardDate(std::string_view f, DateTimeParts& p) {
  if (f.empty()) return "MM/dd/yyyy HH:mm:ss";
  if (f.size() != 1) return std::string(f);
  switch (f[0]) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M': return "MMMM dd";
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      // GMT has to be quoted, because a bare M would be taken as a month token.
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'y':
    case 'Y': return "yyyy MMMM";
    default: return std::string(f);
  }
}

// The sign is written from the whole offset, since -30 minutes has a zero hour part that could not
// carry it. For -330, one letter gives "-5", two give "-05" and three or more give "-05:30".
void AppendOffset(std::string& out, int minutes, size_t tokenLen) {
  out += minutes < 0 ? '-' : '+';
  int a = std::abs(minutes);
  if (tokenLen == 1) AppendPadded(out, a / 60, 1);
  else AppendPadded(out, a / 60, 2);
  if (tokenLen >= 3) {
    out += ':';
    AppendPadded(out, a % 60, 2);
  }
}

// One custom token (a run of the same letter) written into out.
void AppendDateToken(std::string& out, const DateTimeParts& p, char ch, size_t len) {
  switch (ch) {
    case 'h': AppendPadded(out, p.hour % 12 == 0 ? 12 : p.hour % 12, len >= 2 ? 2 : 1); break;
    case 'H': AppendPadded(out, p.hour, len >= 2 ? 2 : 1); break;
    case 'm': AppendPadded(out, p.minute, len >= 2 ? 2 : 1); break;
    case 's': AppendPadded(out, p.second, len >= 2 ? 2 : 1); break;
    case 'f':
    case 'F': {
      // Ticks hold seven decimal digits, so longer runs are capped at 7. Shorter ones truncate,
      // not round: 1239999 ticks under "fff" is divided by ten four times and prints "123".
      size_t n = std::min<size_t>(len, 7);
      long long frac = p.ticks;
      for (size_t k = n; k < 7; ++k) frac /= 10;
      if (ch == 'f') {
        AppendPadded(out, frac, static_cast<int>(n));
      } else {
        std::string d;
        AppendPadded(d, frac, static_cast<int>(n));
        while (!d.empty() && d.back() == '0') d.pop_back();
        if (d.empty()) {
          if (!out.empty() && out.back() == '.') out.pop_back();  // no fraction, no point
        } else {
          out += d;
        }
      }
      break;
    }
    case 't': {
      const char* ampm = p.hour < 12 ? "AM" : "PM";
      out += len == 1 ? std::string(1, ampm[0]) : std::string(ampm);
      break;
    }
    case 'd':
      // The longer forms index the name table with p.dayOfWeek as given; it is not recomputed from
      // the date, so fields filled in by hand must keep it right and within 0..6.
      if (len <= 2) AppendPadded(out, p.day, static_cast<int>(len));
      else if (len == 3) out += std::string(kDayNames[p.dayOfWeek]).substr(0, 3);
      else out += kDayNames[p.dayOfWeek];
      break;
    case 'M':
      if (len <= 2) AppendPadded(out, p.month, static_cast<int>(len));
      else if (len == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
      else out += kMonthNames[p.month - 1];
      break;
    case 'y':
      if (len <= 2) AppendPadded(out, p.year % 100, static_cast<int>(len));
      else AppendPadded(out, p.year, static_cast<int>(len));
      break;
    case 'z': AppendOffset(out, p.kind == DateTimeParts::Kind::Local ? p.offsetMinutes : 0, len); break;
    case 'K':
      // A moment of unspecified kind writes nothing here, whereas "z" prints a zero offset for it.
      if (p.kind == DateTimeParts::Kind::Utc) out += 'Z';
      else if (p.kind == DateTimeParts::Kind::Local) AppendOffset(out, p.offsetMinutes, 3);
      break;
    case 'g': out += "A.D."; break;
    default: out.append(len, ch); break;
  }
}

bool IsDateLetter(char c) {
  return c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 'f' || c == 'F' || c == 't' || c == 'd' ||
         c == 'M' || c == 'y' || c == 'z' || c == 'K' || c == 'g';
}

}  // namespace

// Flooring, not truncating, keeps the time of day non-negative before 1970: one tick before the
// epoch becomes 1969-12-31 23:59:59.9999999 rather than a negative time on 1970-01-01.
DateTimeParts ToUtcParts(SysTime t) {
  using namespace std::chrono;
  DateTimeParts p;
  auto dp = floor<days>(t);
  year_month_day ymd{dp};
  auto tod = floor<Ticks>(t - dp);
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  int64_t ticks = tod.count();
  p.ticks = static_cast<int>(ticks % 10'000'000);
  int64_t secs = ticks / 10'000'000;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.dayOfWeek = static_cast<int>(weekday{dp}.c_encoding());
  p.kind = DateTimeParts::Kind::Utc;
  return p;
}

DateTimeParts ToLocalParts(SysTime t) {
  using namespace std::chrono;
  auto secs = floor<seconds>(t);
  std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  // When the C library cannot convert the time, the result is UTC fields with the Utc kind, so
  // callers must not assume Local.
  if (!localtime_r(&tt, &tm)) return ToUtcParts(t);
  int offset = static_cast<int>(tm.tm_gmtoff / 60);
  // Shifting the instant by the offset and splitting it as UTC yields local wall-clock fields.
  // ToUtcParts marks them Utc, so the kind has to be overwritten afterwards.
  DateTimeParts p = ToUtcParts(t + minutes(offset));
  p.kind = DateTimeParts::Kind::Local;
  p.offsetMinutes = offset;
  return p;
}

// Ignores kind and offsetMinutes, so local fields need their offset subtracted by the caller. The
// fields are not validated here; ParseExactUtc checks them before it calls.
SysTime FromUtcParts(const DateTimeParts& p) {
  using namespace std::chrono;
  sys_days d{year{p.year} / month{static_cast<unsigned>(p.month)} / day{static_cast<unsigned>(p.day)}};
  auto t = d + hours{p.hour} + minutes{p.minute} + seconds{p.second} + Ticks{p.ticks};
  return time_point_cast<system_clock::duration>(t);
}

std::string FormatDate(const DateTimeParts& parts, std::string_view format) {
  // A copy is needed because ExpandStandardDate may rewrite the fields to UTC.
  DateTimeParts p = parts;
  const std::string f = ExpandStandardDate(format, p);
  std::string out;
  size_t i = 0;
  while (i < f.size()) {
    char ch = f[i];
    // A whole run of one letter is a single token, so "yyyyMMdd_HHmmss" splits into six tokens
    // around a literal underscore.
    if (IsDateLetter(ch)) {
      size_t len = RepeatCount(f, i);
      AppendDateToken(out, p, ch, len);
      i += len;
      continue;
    }
    switch (ch) {
      case '\'':
      case '"': {
        ++i;
        while (i < f.size() && f[i] != ch) {
          // Within quotes a backslash takes the next character literally, which lets a quoted part
          // contain its own quote mark.
          if (f[i] == '\\' && i + 1 < f.size()) ++i;
          out += f[i++];
        }
        if (i < f.size()) ++i;
        break;
      }
      case '%':  // "%d": a single-letter custom token
        if (i + 1 < f.size() && IsDateLetter(f[i + 1])) {
          AppendDateToken(out, p, f[i + 1], 1);
          i += 2;
        } else {
          ++i;
        }
        break;
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        break;
      default:
        out += ch;  // ':' and '/' are ':' and '/' in the invariant culture
        ++i;
        break;
    }
  }
  return out;
}

namespace {

// Leaves i and value untouched on failure. The upper limit is what separates adjoining fields: in
// "20240305" under "yyyyMMdd" the year stops after four digits. With minLen 0, finding no digit
// succeeds and stores 0.
bool ReadDigits(std::string_view t, size_t& i, size_t minLen, size_t maxLen, int& value) {
  size_t n = 0;
  long long v = 0;
  while (i + n < t.size() && n < maxLen && t[i + n] >= '0' && t[i + n] <= '9') v = v * 10 + (t[i + n++] - '0');
  if (n < minLen) return false;
  i += n;
  value = static_cast<int>(v);
  return true;
}

// Requires i <= t.size(), because the remaining length is an unsigned subtraction.
bool ReadName(std::string_view t, size_t& i, const char* const* names, int count, bool abbreviated, int& index) {
  for (int k = 0; k < count; ++k) {
    std::string name = abbreviated ? std::string(names[k]).substr(0, 3) : std::string(names[k]);
    if (t.size() - i >= name.size() && EqualsAsciiIgnoreCase(t.substr(i, name.size()), name)) {
      i += name.size();
      index = k;
      return true;
    }
  }
  return false;
}

// Reads an optional "Z" or "+hh:mm" / "+hhmm" / "+hh" zone.
bool ReadZone(std::string_view t, size_t& i, int& offsetMinutes, bool required) {
  if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) {
    ++i;
    offsetMinutes = 0;
    return true;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    int sign = t[i++] == '-' ? -1 : 1, h = 0, m = 0;
    if (!ReadDigits(t, i, 1, 2, h)) return false;
    // The colon is optional and hours take at most two digits, so "+05:30" and "+0530" both give
    // 330 minutes.
    if (i < t.size() && t[i] == ':') ++i;
    if (i < t.size() && t[i] >= '0' && t[i] <= '9' && !ReadDigits(t, i, 2, 2, m)) return false;
    if (h > 14 || m > 59) return false;
    offsetMinutes = sign * (h * 60 + m);
    return true;
  }
  offsetMinutes = 0;
  return !required;
}

}  // namespace

std::optional<SysTime> ParseExactUtc(std::string_view text, std::string_view format) {
  DateTimeParts dummy;
  // The dummy has an unspecified kind, so expanding a standard letter never shifts anything here.
  const std::string f = ExpandStandardDate(format, dummy);
  DateTimeParts p;
  int offset = 0, hour12 = -1;
  int pm = -1;
  size_t i = 0, k = 0;
  const std::string_view t = text;
  while (k < f.size()) {
    char ch = f[k];
    if (IsDateLetter(ch)) {
      size_t len = RepeatCount(f, k);
      k += len;
      bool ok = true;
      switch (ch) {
        case 'y':
          if (len <= 2) {
            ok = ReadDigits(t, i, len, 2, p.year);
            // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
            if (ok) p.year += p.year < 50 ? 2000 : 1900;
          } else {
            ok = ReadDigits(t, i, len, std::max<size_t>(len, 4), p.year);
          }
          break;
        case 'M':
          if (len <= 2) ok = ReadDigits(t, i, len, 2, p.month);
          else {
            int idx = 0;
            ok = ReadName(t, i, kMonthNames, 12, len == 3, idx);
            p.month = idx + 1;
          }
          break;
        case 'd':
          if (len <= 2) ok = ReadDigits(t, i, len, 2, p.day);
          else {
            int idx = 0;
            ok = ReadName(t, i, kDayNames, 7, len == 3, idx);
          }
          break;
        case 'H': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.hour); break;
        case 'h': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, hour12); break;
        case 'm': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.minute); break;
        case 's': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.second); break;
        case 'f':
        case 'F': {
          size_t n = std::min<size_t>(len, 7);
          size_t start = i;
          int v = 0;
          ok = ReadDigits(t, i, ch == 'f' ? n : 0, n, v);
          // Scales by the digits actually read, not by the token length: ".5" gives 5, multiplied
          // by ten six times, so 5000000 ticks or half a second.
          for (size_t d = i - start; d < 7; ++d) v *= 10;
          p.ticks = v;
          break;
        }
        case 't':
          if (i < t.size() && (t[i] == 'A' || t[i] == 'a' || t[i] == 'P' || t[i] == 'p')) {
            pm = (t[i] == 'P' || t[i] == 'p') ? 1 : 0;
            ++i;
            if (len >= 2) {
              ok = i < t.size() && (t[i] == 'M' || t[i] == 'm');
              ++i;
            }
          } else {
            ok = false;
          }
          break;
        case 'z': ok = ReadZone(t, i, offset, true); break;
        case 'K': ok = ReadZone(t, i, offset, false); break;
        default: ok = false; break;
      }
      if (!ok) return std::nullopt;
      continue;
    }
    if (ch == '\'' || ch == '"') {
      ++k;
      while (k < f.size() && f[k] != ch) {
        if (f[k] == '\\' && k + 1 < f.size()) ++k;
        if (i >= t.size() || t[i] != f[k]) return std::nullopt;
        ++i;
        ++k;
      }
      ++k;
      continue;
    }
    if (ch == '\\') {
      if (k + 1 >= f.size() || i >= t.size() || t[i] != f[k + 1]) return std::nullopt;
      ++i;
      k += 2;
      continue;
    }
    if (ch == '%') {
      ++k;
      continue;
    }
    if (i >= t.size() || t[i] != ch) return std::nullopt;
    ++i;
    ++k;
  }
  // Leftover text is a failure, which is what lets ParseUtc tell its shorter patterns from its
  // longer ones.
  if (i != t.size()) return std::nullopt;
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    // The remainder turns 12 into 0 before the afternoon shift, so 12 AM is hour 0 and 12 PM is
    // hour 12. With no AM/PM token the morning is assumed.
    p.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && p.hour < 12) {
    p.hour += 12;
  }
  using namespace std::chrono;
  year_month_day ymd{year{p.year}, month{static_cast<unsigned>(p.month)}, day{static_cast<unsigned>(p.day)}};
  // Years the nanosecond system clock can hold.
  if (p.year < 1678 || p.year > 2261 || !ymd.ok() || p.hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
  // The offset is how far local time is ahead of UTC, so it is subtracted: 12:00+02:00 is 10:00
  // UTC.
  return FromUtcParts(p) - minutes(offset);
}

std::optional<SysTime> ParseUtc(std::string_view text) {
  std::string_view s = TrimAsciiBlanks(text);
  static constexpr const char* kForms[] = {
      "yyyy-MM-dd'T'HH:mm:ss.FFFFFFFK", "yyyy-MM-dd'T'HH:mm:ssK", "yyyy-MM-dd'T'HH:mmK",
      "yyyy-MM-dd HH:mm:ss.FFFFFFFK",   "yyyy-MM-dd HH:mm:ssK",   "yyyy-MM-dd HH:mmK",
      "yyyy-MM-ddK",                    "dd.MM.yyyy HH:mm:ss",    "dd.MM.yyyy HH:mm",
      "dd.MM.yyyy",                     "MM/dd/yyyy HH:mm:ss",    "MM/dd/yyyy",
  };
  // The separators keep day-first and month-first dates apart: 03.04.2024 is 3 April, while
  // 03/04/2024 is March 4.
  for (const char* form : kForms)
    if (auto t = ParseExactUtc(s, form)) return t;
  return std::nullopt;
}

int64_t ToTicks(SysTime t) {
  return kUnixEpochTicks + std::chrono::floor<Ticks>(t.time_since_epoch()).count();
}

SysTime FromTicks(int64_t ticks) {
  // The system clock counts nanoseconds, so only about 292 years either side of 1970 fit.
  using Ratio = std::ratio_divide<Ticks::period, SysTime::duration::period>;
  static_assert(Ratio::den == 1);
  // Clamping comes before the conversion, because multiplying an out-of-range delta up to clock
  // units would overflow. Tick 0, the year 1, therefore returns SysTime::min().
  const int64_t delta = ticks - kUnixEpochTicks;
  constexpr int64_t limit = std::numeric_limits<int64_t>::max() / Ratio::num;
  if (delta > limit) return SysTime::max();
  if (delta < -limit) return SysTime::min();
  return SysTime{std::chrono::duration_cast<SysTime::duration>(Ticks{delta})};
}

}  // namespace tdw::util
