/*
 * Checks composite formatting through two entry points: TryFormat reports a malformed pattern as a
 * failure, while Format hands such a pattern back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/CompositeFormat.h"

using namespace tdw::util;

TEST(FormatComposite, HolesAlignmentAndErrors) {
  // 1.25 is an exact tie at one decimal, so F1 goes to the even digit.
  EXPECT_EQ(Format("{0:F1},{1:0.000},{2}", 1.25, 2.0, "a"), "1.2,2.000,a");
  EXPECT_EQ(Format("{0} {1:N0} {2}", "verildi", 12500, std::string("gold")), "verildi 12,500 gold");
  EXPECT_EQ(Format("{{x}} {0,5}|{0,-5}|", 42), "{x}    42|42   |");
  EXPECT_EQ(Format("{0}/{1}/{2}", true, 1.5f, 'c'), "True/1.5/c");
  EXPECT_EQ(Format("{0,3}", "\xF0\x9F\x98\x80"), " \xF0\x9F\x98\x80");  // width counts UTF-16 units
  const FormatArg one[] = {FormatArg(1)};
  for (const char* bad : {"{1}", "{0", "}", "{x}", "{0:F1", "{-1}", "{0,}"})
    EXPECT_FALSE(TryFormat(bad, one)) << bad;
  EXPECT_EQ(Format("{1} left as is", 5), "{1} left as is");
}
