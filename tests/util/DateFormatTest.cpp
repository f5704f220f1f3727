/*
 * Formats and parses UTC moments with custom patterns and one-letter standard ones, and converts
 * them to and from ticks. Formatting then parsing with "o" must return the same moment, down to
 * the 100 ns tick.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "util/DateFormat.h"

using namespace tdw::util;

TEST(Dates, CustomAndStandardPatterns) {
  using namespace std::chrono;
  // The fraction is 1,234,567 ticks of 100 ns, so a clock that counts in 100 ns steps holds it
  // exactly. The cast is needed because such a clock is coarser than nanoseconds and would not
  // convert implicitly.
  SysTime t = sys_days{2026y / May / 6} + 7h + 8min + 9s + duration_cast<system_clock::duration>(nanoseconds(123456700));
  const std::pair<const char*, const char*> cases[] = {
      {"yyyyMMdd_HHmmss", "20260506_070809"},
      {"yyyy-MM-dd HH:mm", "2026-05-06 07:08"},
      {"dd.MM.yyyy HH:mm", "06.05.2026 07:08"},
      {"dd/MM/yyyy HH:mm:ss", "06/05/2026 07:08:09"},
      {"HH:mm:ss.fff", "07:08:09.123"},
      {"yyyy-MM", "2026-05"},
      {"dd HH:mm", "06 07:08"},
      {"HHmmss", "070809"},
      {"ddd, dd MMM yyyy", "Wed, 06 May 2026"},
      {"dddd MMMM", "Wednesday May"},
      {"h:mm tt", "7:08 AM"},
      {"'at' HH\\h", "at 07h"},
      {"o", "2026-05-06T07:08:09.1234567Z"},
      {"s", "2026-05-06T07:08:09"},
      {"u", "2026-05-06 07:08:09Z"},
      {"", "05/06/2026 07:08:09"},
  };
  for (const auto& [format, expected] : cases) EXPECT_EQ(FormatUtc(t, format), expected) << format;
  // F drops trailing zeros, and once no fraction digit is left the point goes too.
  EXPECT_EQ(FormatUtc(sys_days{2026y / May / 6} + 19h, "HH:mm:ss.FFF"), "19:00:00");
}

TEST(Dates, ParsingAndTicks) {
  using namespace std::chrono;
  SysTime whole = sys_days{2026y / May / 6} + 7h + 8min + 9s;
  SysTime t = whole + duration_cast<system_clock::duration>(nanoseconds(123456700));
  EXPECT_EQ(ParseExactUtc("20260506_070809", "yyyyMMdd_HHmmss"), whole);
  EXPECT_EQ(ParseExactUtc(FormatUtc(t, "o"), "o"), t);
  EXPECT_EQ(ParseUtc("2026-05-06T07:08:09.1234567Z"), t);
  // The offset is subtracted: 09:08:09 at +02:00 is 07:08:09 UTC.
  EXPECT_EQ(ParseUtc("2026-05-06T09:08:09+02:00"), whole);
  // Seconds left out of the text count as zero, hence nine less than the full moment.
  EXPECT_EQ(ParseUtc("2026-05-06 07:08"), whole - 9s);
  EXPECT_EQ(ParseUtc(" 2026-05-06 "), sys_days{2026y / May / 6});
  for (const char* bad : {"2026-02-30", "2026-13-01", "2026-05-06 24:00", "2026-05-06x", "", "06-05-2026"})
    EXPECT_FALSE(ParseUtc(bad)) << bad;
  EXPECT_FALSE(ParseExactUtc("2026056", "yyyyMMdd"));
  EXPECT_EQ(ToTicks(SysTime{}), kUnixEpochTicks);
  EXPECT_EQ(FromTicks(ToTicks(t)), t);
  EXPECT_EQ(ToTicks(SysTime{} + 1s), kUnixEpochTicks + 10'000'000);
  EXPECT_EQ(FromTicks(0), SysTime::min());  // a default moment of year 1 is outside the clock
  EXPECT_FALSE(ParseUtc("0001-01-01"));
}
