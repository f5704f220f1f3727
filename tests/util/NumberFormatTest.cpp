/*
 * Pins how numbers become text and are read back. ToText has three ways to pick digits: without a
 * format it gives the shortest text that reads back to the same value, a standard letter rounds
 * the exact stored value with ties to even, and a custom pattern first reduces a double to fifteen
 * digits and then rounds halves away from zero. The same number can therefore print differently by
 * format. The Parse functions return an empty optional for text they do not accept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "util/NumberFormat.h"

using namespace tdw::util;

namespace {
// The value is a double, so whole numbers in these tables still take the floating-point path;
// integer types have their own test.
struct Case {
  double value;
  const char* format;
  const char* expected;
};
}  // namespace

TEST(FormatRoundTrip, ShortestTextAndExponentThresholds) {
  EXPECT_EQ(ToText(0.1), "0.1");
  EXPECT_EQ(ToText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(ToText(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(ToText(-60.0), "-60");
  // Doubles stay in plain digits up to 1e16 and down to 0.0001; one power of ten further on either
  // side brings an exponent of at least two digits.
  EXPECT_EQ(ToText(1e16), "10000000000000000");
  EXPECT_EQ(ToText(1e17), "1E+17");
  EXPECT_EQ(ToText(123456789012345680.0), "1.2345678901234568E+17");
  EXPECT_EQ(ToText(0.0001), "0.0001");
  EXPECT_EQ(ToText(0.00001), "1E-05");
  EXPECT_EQ(ToText(-0.0), "-0");
  EXPECT_EQ(ToText(std::numeric_limits<double>::max()), "1.7976931348623157E+308");
  EXPECT_EQ(ToText(std::numeric_limits<double>::denorm_min()), "5E-324");
  // Floats use their own shortest digits and switch to exponents past 9 integer digits.
  EXPECT_EQ(ToText(0.1f), "0.1");
  EXPECT_EQ(ToText(1e15f), "1E+15");
  EXPECT_EQ(ToText(16777216.0f), "16777216");
  // The nearest float is 123456792. Its shortest digits that read back are 12345679, and the last
  // place is filled with a zero.
  EXPECT_EQ(ToText(123456789.0f), "123456790");
  EXPECT_EQ(ToText(1e-7f), "1E-07");
  EXPECT_EQ(ToText(std::numeric_limits<float>::max()), "3.4028235E+38");
  EXPECT_EQ(ToText(std::numeric_limits<float>::denorm_min()), "1E-45");
  EXPECT_EQ(ToText(2.5f, "R"), "2.5");
  // NaN and the infinities ignore the format.
  EXPECT_EQ(ToText(std::nan(""), "F2"), "NaN");
  EXPECT_EQ(ToText(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(ToText(std::numeric_limits<float>::infinity(), "0.##"), "Infinity");
}

TEST(FormatRoundTrip, TextReadsBackToTheSameBits) {
  // A fixed seed repeats the same sequence on each run, so a failure can be reproduced. It must
  // not be zero, because this shift-and-xor step would then return zero forever.
  uint64_t s = 0x9E3779B97F4A7C15ull;
  auto next = [&] { s ^= s << 13; s ^= s >> 7; s ^= s << 17; return s; };
  for (int i = 0; i < 20000; ++i) {
    // Random bits, not random values, reach all sizes of exponent, both signs and subnormals.
    uint64_t bits = next();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Many bit patterns are NaN and all print alike, so their bits could not come back.
    if (!std::isfinite(d)) continue;
    auto back = ParseDouble(ToText(d));
    ASSERT_TRUE(back) << ToText(d);
    // Compares bytes because == would accept 0.0 for -0.0.
    ASSERT_EQ(std::memcmp(&d, &*back, sizeof d), 0) << ToText(d);

    uint32_t fbits = static_cast<uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    auto fback = ParseFloat(ToText(f));
    ASSERT_TRUE(fback) << ToText(f);
    ASSERT_EQ(std::memcmp(&f, &*fback, sizeof f), 0) << ToText(f);
  }
}

TEST(FormatStandard, FixedAndNumberRoundTheExactValueTiesToEven) {
  // 2.5 and 3.5 are true ties and go to 2 and 4. 1.005 is stored slightly low, so F2 gives 1.00. A
  // negative value that rounds to zero keeps its sign, as -0.04 shows.
  const Case cases[] = {
      {2.5, "F0", "2"},          {3.5, "F0", "4"},           {-2.5, "F0", "-2"},
      {0.125, "F2", "0.12"},     {0.375, "F2", "0.38"},      {0.15, "F1", "0.1"},  // 0.15 is stored below
      {1.005, "F2", "1.00"},     {-0.04, "F1", "-0.0"},      {1.5, "F", "1.50"},
      {1234567.891, "N2", "1,234,567.89"}, {-1234.5, "N0", "-1,234"}, {999.999, "N2", "1,000.00"},
      {12500, "N0", "12,500"},   {0.5, "N0", "0"},           {12.5, "F3", "12.500"},
      {12345.6789, "E2", "1.23E+004"}, {12345.6789, "e0", "1e+004"}, {12345.6789, "G3", "1.23E+04"},
      {0.0001234, "G2", "0.00012"}, {0.5, "P1", "50.0 %"},  {-0.1234, "P0", "-12 %"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value, c.format), c.expected) << c.value << " " << c.format;
  EXPECT_EQ(ToText(0.1f, "F9"), "0.100000001");  // the float's own exact value
  EXPECT_EQ(ToText(2.5f, "F0"), "2");
}

TEST(FormatCustom, PatternsRoundHalfAwayAfterFifteenDigits) {
  // Reducing to fifteen digits turns the stored 1.005 back into an exact half, so it gives 1.01
  // where F2 gives 1.00. The section is settled after rounding: 0.01 becomes zero under "+0.0" and
  // moves to the third section. Each comma after the last digit place divides by a thousand, so
  // "0,," shows 1234567 as 1.
  const Case cases[] = {
      {1.5, "0.##", "1.5"},          {2.0, "0.##", "2"},           {0.125, "0.##", "0.13"},
      {1.005, "0.##", "1.01"},       {1.25, "0.#", "1.3"},         {-1.25, "0.#", "-1.3"},
      {0.0, "0.###", "0"},           {1.0005, "0.###", "1.001"},   {1.5, "0.0", "1.5"},
      {12500, "#,0.##", "12,500"},   {1234.5678, "#,0.##", "1,234.57"}, {0.5, "#,0.##", "0.5"},
      {1234567, "#,#", "1,234,567"}, {1234567, "0,,", "1"},       {7, "000", "007"},
      {1234, "000", "1234"},         {5, "00", "05"},              {0.256, "0.#%", "25.6%"},
      {2.5, "+0.0;-0.0;0", "+2.5"},  {-2.5, "+0.0;-0.0;0", "-2.5"}, {0.0, "+0.0;-0.0;0", "0"},
      {0.01, "+0.0;-0.0;0", "0"},    {-3, "0;(0)", "(3)"},         {5, "0' pts'", "5 pts"},
      {5, "\\#0", "#5"},             {12345, "0.00E+00", "1.23E+04"}, {0.00012, "0.0e0", "1.2e-4"},
      {-0.01, "0.0", "-0.0"},        {0.5, "0", "1"},              {1.5, "#", "2"},
      {0.4, "#", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToText(c.value, c.format), c.expected) << c.value << " " << c.format;
  EXPECT_EQ(ToText(12.3456f, "0.###"), "12.346");
  EXPECT_EQ(ToText(0.1f + 0.2f, "0.##########"), "0.3");  // floats keep 7 digits here
  EXPECT_EQ(ToText(1.5f, "x0.##"), "x1.5");
}

TEST(FormatIntegers, StandardAndCustomForms) {
  EXPECT_EQ(ToText(-1), "-1");
  // Hex shows the two's complement at the width of the type: 8 digits for int, 16 for int64_t.
  EXPECT_EQ(ToText(-1, "X"), "FFFFFFFF");
  EXPECT_EQ(ToText(int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(ToText(255, "x4"), "00ff");
  EXPECT_EQ(ToText(42, "D5"), "00042");
  // The precision counts digits only; the sign comes on top.
  EXPECT_EQ(ToText(-42, "D5"), "-00042");
  // This value has no positive counterpart in its type, so plain negation would overflow.
  EXPECT_EQ(ToText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(ToText(std::numeric_limits<uint64_t>::max(), "N0"), "18,446,744,073,709,551,615");
  EXPECT_EQ(ToText(1234567, "N0"), "1,234,567");
  EXPECT_EQ(ToText(5, "F1"), "5.0");
  EXPECT_EQ(ToText(12345, "G3"), "1.23E+04");
  EXPECT_EQ(ToText(-7, "000"), "-007");
  // '#' shows a digit only where one is significant, so zero leaves nothing.
  EXPECT_EQ(ToText(0, "#"), "");
  EXPECT_EQ(ToText(short{12}, "00"), "12");
  EXPECT_EQ(ToText(true), "True");
}

TEST(FormatCultures, SeparatorsFollowTheCulture) {
  const NumberCulture* tr = NumberCulture::Find("tr-TR");
  const NumberCulture* fr = NumberCulture::Find("fr-FR");
  ASSERT_TRUE(tr && fr);
  EXPECT_EQ(ToText(1234.5, "#,0.##", *tr), "1.234,5");
  EXPECT_EQ(ToText(1234.5, "N1", *tr), "1.234,5");
  // The group separator is U+202F, three bytes in UTF-8. The literal is split because \xAF would
  // otherwise swallow the digits 234 as part of the escape.
  EXPECT_EQ(ToText(1234.5, "#,0.##", *fr), "1\xE2\x80\xAF" "234,5");
  EXPECT_EQ(ToText(1234.5, "#,0.##", *NumberCulture::Find("en-US")), "1,234.5");
  EXPECT_EQ(NumberCulture::Find("xx-XX"), nullptr);
}

TEST(Parse, NumbersInEitherExponentCaseAndNothingElse) {
  struct P {
    const char* text;
    std::optional<double> expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Too large a number is read as infinity, not refused; {} marks text that must give no value.
  // Spaces around a number are accepted, inside it they are not.
  const P cases[] = {
      {"1e5", 1e5},     {"1E5", 1e5},        {"1E+15", 1e15},    {"2.5e-3", 0.0025},   {" -2.5 ", -2.5},
      {"+.5", 0.5},     {"5.", 5.0},         {"\t42\r\n", 42.0}, {"1e400", inf},       {"-1e400", -inf},
      {"Infinity", inf}, {"-infinity", -inf}, {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1,5", {}},      {"", {}},            {"  ", {}},         {"e5", {}},           {"1e", {}},
      {"1e+", {}},      {"0x10", {}},        {"1_000", {}},      {"1.2.3", {}},        {"--1", {}},
      {".", {}},        {"1 2", {}},         {"١", {}},
  };
  for (const auto& c : cases) {
    auto r = ParseDouble(c.text);
    ASSERT_EQ(r.has_value(), c.expected.has_value()) << c.text;
    if (r) {
      EXPECT_EQ(*r, *c.expected) << c.text;
    }
  }
  auto tiny = ParseDouble("-1e-400");
  ASSERT_TRUE(tiny);
  // 0.0 equals -0.0, so the sign needs its own check below.
  EXPECT_EQ(*tiny, 0.0);
  EXPECT_TRUE(std::signbit(*tiny));
  // NaN equals nothing, itself included, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(*ParseDouble("NaN")));
  // A float is rounded once from the text, not through a double (which would land on 1.0).
  EXPECT_EQ(*ParseFloat("1.00000005960464477539062500001"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(*ParseFloat("3.4028235E+38"), std::numeric_limits<float>::max());
  // 1e39 fits a double but is past the float range.
  EXPECT_EQ(*ParseFloat("1e39"), std::numeric_limits<float>::infinity());
}

TEST(Parse, Integers) {
  EXPECT_EQ(ParseInt(" 42 "), 42);
  EXPECT_EQ(ParseInt("+7"), 7);
  EXPECT_EQ(ParseInt("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ParseLong("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseLong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseULong("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  // Minus zero is in range for an unsigned type, while "-1" below is refused and does not wrap.
  EXPECT_EQ(ParseULong("-0"), 0u);
  // The first two are one past either end of the range. "4.0" and "1e3" are whole in value but not
  // written as integers.
  for (const char* bad : {"2147483648", "-2147483649", "4.0", "", "- 5", "1e3", "0x1F", "12a", "+-1"})
    EXPECT_FALSE(ParseInt(bad)) << bad;
  EXPECT_FALSE(ParseLong("9223372036854775808"));
  EXPECT_FALSE(ParseULong("-1"));
  EXPECT_EQ(ParseBool(" TRUE "), true);
  EXPECT_EQ(ParseBool("False"), false);
  EXPECT_FALSE(ParseBool("1"));
}

TEST(FormatStandard, LowerCaseSpecifiersUseLowerCaseExponents) {
  EXPECT_EQ(ToText(1e20, "r"), "1e+20");
  EXPECT_EQ(ToText(1e20, "g"), "1e+20");
  EXPECT_EQ(ToText(1e20, "G"), "1E+20");
  // An explicit nine digits shows the float's stored value, where the shortest form would be 0.1.
  EXPECT_EQ(ToText(0.1f, "G9"), "0.100000001");
}
