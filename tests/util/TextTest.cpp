/*
 * Pins the UTF-8 text helpers and the Unicode tables behind them. The text tests cover counting
 * and cutting by code point or UTF-16 unit, repair of broken bytes, ordinal comparison with and
 * without case, and trimming, splitting and replacing. The Unicode tests then check single code
 * points: category, predicates, case mapping and canonical decomposition. Strings are written as
 * byte escapes, split where a following letter would be read as another hex digit.
 */
#include <gtest/gtest.h>

#include "util/Text.h"
#include "util/Unicode.h"

using namespace tdw::util;

namespace {
const char* kGrin = "\xF0\x9F\x98\x80";          // U+1F600, a surrogate pair in UTF-16
const char* kAcute = "e\xCC\x81";                // e + U+0301 combining acute
}  // namespace

TEST(Text, CodePointsAndUtf16UnitsOfPairsAndMarks) {
  struct C {
    std::string text;
    // The two counts part only above U+FFFF, where one code point takes two UTF-16 units: "a", the
    // emoji and "b" make 3 code points but 4 units.
    size_t codePoints, utf16;
  };
  const C cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"\xC3\xA9", 1, 1},                      // precomposed é
      {kAcute, 2, 2},                           // the mark counts on its own
      {std::string("a") + kGrin + "b", 3, 4},
      {std::string(kGrin) + kGrin, 2, 4},
      {"\xE2\x82\xAC", 1, 1},                   // €
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointCount(c.text), c.codePoints) << c.text;
    EXPECT_EQ(Utf16Length(c.text), c.utf16) << c.text;
    EXPECT_EQ(ToUtf16(c.text).size(), c.utf16) << c.text;
    // Going to UTF-16 and back must lose nothing for valid text.
    EXPECT_EQ(FromUtf16(ToUtf16(c.text)), c.text);
  }
}

TEST(Text, TruncationNeverSplitsASurrogatePair) {
  const std::string grins = std::string(kGrin) + kGrin + kGrin;
  EXPECT_EQ(TruncateCodePoints(grins, 2), std::string(kGrin) + kGrin);
  // A limit beyond the end returns the whole text.
  EXPECT_EQ(TruncateCodePoints(grins, 10), grins);
  EXPECT_EQ(TruncateCodePoints("", 3), "");
  // The cut counts code points and not visible characters, so the accent is parted from its
  // letter.
  EXPECT_EQ(TruncateCodePoints(std::string(kAcute) + "x", 1), "e");
  const std::string aGrin = std::string("a") + kGrin;
  EXPECT_EQ(TruncateUtf16(aGrin, 2), "a");  // the cut would fall inside the pair
  // One unit more than above makes room for both halves of the pair.
  EXPECT_EQ(TruncateUtf16(aGrin, 3), aGrin);
  EXPECT_EQ(TruncateUtf16("abc", 5), "abc");
  EXPECT_EQ(TruncateUtf16("abc", 0), "");
}

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
  // A sequence that starts well but is cut short gives one U+FFFD for all its bytes. Bytes that
  // can never form a character give one each, which is why the encoded surrogate gives three and
  // the overlong form two.
  const std::pair<std::string, std::u32string> cases[] = {
      {"\xC3", U"\uFFFD"},                        // cut short
      {"\xF0\x9F\x98" "A", U"\uFFFDA"},           // cut short, next character kept
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate
      {"\xC0\x80", U"\uFFFD\uFFFD"},              // overlong
      {"\xFF" "a", U"\uFFFDa"},
      {"ok\xE2\x82\xAC", U"ok\u20AC"},
  };
  for (const auto& [bytes, cps] : cases) {
    EXPECT_EQ(DecodeUtf8(bytes), cps);
    // This reads validity off the expected text, which works only while no row holds a genuine
    // U+FFFD as input.
    EXPECT_EQ(IsValidUtf8(bytes), cps.find(U'\uFFFD') == std::u32string::npos);
    EXPECT_TRUE(IsValidUtf8(SanitizeUtf8(bytes)));
  }
  EXPECT_EQ(FromUtf16(u"a\xD83D" "b"), "a\xEF\xBF\xBD" "b");  // a lone surrogate
  EXPECT_EQ(EncodeUtf8(U"\U0001F600"), kGrin);
}

TEST(Text, OrdinalComparisonFollowsUtf16Order) {
  // U+FF61 sorts after U+1F600 in UTF-16 (0xFF61 > 0xD83D) though its UTF-8 bytes sort first.
  EXPECT_GT(CompareOrdinal("\xEF\xBD\xA1", kGrin), 0);
  EXPECT_LT(CompareOrdinal("a", "b"), 0);
  EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
  EXPECT_EQ(CompareOrdinal("", ""), 0);
  EXPECT_GT(CompareOrdinal("B", "A"), 0);
  // Ordinal order compares code values: a is 0x61 and B is 0x42, so lower case sorts after upper
  // case.
  EXPECT_GT(CompareOrdinal("a", "B"), 0);  // case matters
}

TEST(Text, IgnoreCaseWithoutCultureRules) {
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("\xC3\x87" "A\xC4\x9E", "\xC3\xA7" "a\xC4\x9F"));  // ÇAĞ / çağ
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("I", "\xC4\xB1"));                                 // I / ı
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("Kraken", "kRAKEN"));
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("abc", "abcd"));
  // The exact value -1 is expected here, not just a negative number.
  EXPECT_EQ(CompareOrdinalIgnoreCase("apple", "BANANA"), -1);
  EXPECT_TRUE(StartsWithOrdinalIgnoreCase("Player_12", "player"));
  EXPECT_TRUE(EndsWithOrdinalIgnoreCase("shot.PNG", ".png"));
  // The suffix is longer than the text, so the comparison must not reach before its start.
  EXPECT_FALSE(EndsWithOrdinalIgnoreCase("a", "ba"));
  EXPECT_TRUE(ContainsOrdinalIgnoreCase("Black Pearl", "PEARL"));
  const struct {
    const char* hay;
    const char* needle;
    bool found;
  } contains[] = {
      {"", "", true},
      {"", "a", false},
      {"abc", "", true},
      {"abc", "abcd", false},
      {"aab", "ab", true},  // a false start, then the match
      {"guild.create", "GUILD.", true},
      {"money.gold", "guild.", false},
      {"\xC3\xA7" "apa", "\xC3\x87" "AP", true},  // ç and Ç
      {"\xC3\xA7", "\xC3", false},              // half a character never matches a whole one
      {"x\xFFy", "\xEF\xBF\xBDY", true},       // a broken byte reads as U+FFFD
      {"kapta\xC4\xB1", "KAPTAI", false},       // dotless i is not I
  };
  // Both strings go into the failure message, since several rows differ only in their bytes.
  for (const auto& c : contains)
    EXPECT_EQ(ContainsOrdinalIgnoreCase(c.hay, c.needle), c.found) << c.hay << " / " << c.needle;
  EXPECT_EQ(ToUpperInvariant("istanbul \xC3\xA7"), "ISTANBUL \xC3\x87");
  EXPECT_EQ(ToUpperInvariant("\xC4\xB1"), "\xC4\xB1");  // dotless i stays
  EXPECT_EQ(ToLowerInvariant("\xC4\xB0"), "\xC4\xB0");  // dotted capital I stays
  EXPECT_EQ(ToLowerInvariant("\xC3\x87\xC4\x9E\xC3\x96\xC5\x9E\xC3\x9C"), "\xC3\xA7\xC4\x9F\xC3\xB6\xC5\x9F\xC3\xBC");
  // Only a to z change; the two bytes of ç pass through untouched.
  EXPECT_EQ(ToUpperAscii("\xC3\xA7" "ab"), "\xC3\xA7" "AB");
}

TEST(Text, TrimSplitJoinReplace) {
  EXPECT_EQ(Trim("\xC2\xA0 x y \xE3\x80\x80\t"), "x y");  // no-break and ideographic spaces
  EXPECT_EQ(TrimStart("  a "), "a ");
  EXPECT_EQ(TrimEnd("  a "), "  a");
  // The first character is U+2003, an em space, so the check must decode UTF-8 and not look at
  // single bytes.
  EXPECT_TRUE(IsNullOrWhiteSpace("\xE2\x80\x83\t\n"));
  EXPECT_FALSE(IsNullOrWhiteSpace("\xE2\x80\x8B"));  // zero-width space is a format character
  EXPECT_TRUE(IsNullOrWhiteSpace(""));
  // Empty fields are kept, the one after a trailing separator included.
  EXPECT_EQ(Split("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
  // Empty input gives one empty field, not an empty list.
  EXPECT_EQ(Split("", ';'), (std::vector<std::string>{""}));
  EXPECT_EQ(Split("k=1||k=2", "||"), (std::vector<std::string>{"k=1", "k=2"}));
  EXPECT_EQ(Join({"a", "b", "c"}, ";"), "a;b;c");
  EXPECT_EQ(ReplaceAll("1,5,,2", ",", ";"), "1;5;;2");
  // Matches are taken from the left and do not overlap: the first two letters become b and the
  // third is left over.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
}

TEST(Unicode, GeneralCategories) {
  // The surrogate and the value past U+10FFFF are written as plain numbers because a character
  // literal cannot hold them. The latter must read as unassigned and not run past the end of a
  // table.
  const std::pair<char32_t, UnicodeCategory> cases[] = {
      {U'A', UnicodeCategory::UppercaseLetter},     {U'\u00DF', UnicodeCategory::LowercaseLetter},
      {U'\u01C5', UnicodeCategory::TitlecaseLetter}, {U'\u02B0', UnicodeCategory::ModifierLetter},
      {U'\u05D0', UnicodeCategory::OtherLetter},     {U'\u0301', UnicodeCategory::NonSpacingMark},
      {U'\u0903', UnicodeCategory::SpacingCombiningMark}, {U'\u20DD', UnicodeCategory::EnclosingMark},
      {U'\u0663', UnicodeCategory::DecimalDigitNumber}, {U'\u2167', UnicodeCategory::LetterNumber},
      {U'\u00BD', UnicodeCategory::OtherNumber},     {U'\u00A0', UnicodeCategory::SpaceSeparator},
      {U'\u2028', UnicodeCategory::LineSeparator},   {U'\u2029', UnicodeCategory::ParagraphSeparator},
      {U'\x07', UnicodeCategory::Control},           {U'\u200B', UnicodeCategory::Format},
      {0xD800, UnicodeCategory::Surrogate},          {U'\uE000', UnicodeCategory::PrivateUse},
      {U'_', UnicodeCategory::ConnectorPunctuation}, {U'-', UnicodeCategory::DashPunctuation},
      {U'(', UnicodeCategory::OpenPunctuation},      {U')', UnicodeCategory::ClosePunctuation},
      {U'\u00AB', UnicodeCategory::InitialQuotePunctuation}, {U'\u00BB', UnicodeCategory::FinalQuotePunctuation},
      {U'!', UnicodeCategory::OtherPunctuation},     {U'+', UnicodeCategory::MathSymbol},
      {U'\u20AC', UnicodeCategory::CurrencySymbol},  {U'^', UnicodeCategory::ModifierSymbol},
      {U'\U0001F600', UnicodeCategory::OtherSymbol}, {U'\u0378', UnicodeCategory::OtherNotAssigned},
      {0x110000, UnicodeCategory::OtherNotAssigned},
  };
  for (auto [cp, cat] : cases) EXPECT_EQ(GetUnicodeCategory(cp), cat) << std::hex << static_cast<uint32_t>(cp);
}

TEST(Unicode, Predicates) {
  EXPECT_TRUE(IsLetter(U'\u011F'));   // ğ
  EXPECT_TRUE(IsDigit(U'\u0663'));    // Arabic-Indic three
  // One half has a numeric value but is no decimal digit, so IsDigit and IsNumber differ on it.
  EXPECT_FALSE(IsDigit(U'\u00BD'));
  EXPECT_TRUE(IsNumber(U'\u00BD'));
  EXPECT_TRUE(IsMark(U'\u0301'));
  // U+0085 is a control character by category, so white space cannot be decided from the separator
  // categories alone.
  EXPECT_TRUE(IsWhiteSpace(U'\u0085'));
  EXPECT_TRUE(IsWhiteSpace(U'\u3000'));
  EXPECT_FALSE(IsWhiteSpace(U'\u200B'));
  EXPECT_TRUE(IsControl(U'\x7F'));
  EXPECT_TRUE(IsSymbol(U'\U0001F600'));
  EXPECT_TRUE(IsPunctuation(U'\u00BF'));
  // These are the halves of U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D are
  // added to 0xD800 and lower ten bits 0x200 to 0xDC00.
  EXPECT_TRUE(IsHighSurrogate(0xD83D));
  EXPECT_TRUE(IsLowSurrogate(0xDE00));
  // U+E000 is the first value after the surrogate range.
  EXPECT_FALSE(IsSurrogate(0xE000));
  EXPECT_EQ(ToUpperInvariant(U'\u00E7'), U'\u00C7');
  EXPECT_EQ(ToUpperInvariant(U'\u0131'), U'\u0131');
}

TEST(Unicode, CanonicalDecompositionSplitsBaseAndMarksFully) {
  // One step is not enough for every row: U+01D6 first gives ü and a macron, and ü must then be
  // split again. Code points without a decomposition, and values outside Unicode, come back as
  // themselves.
  const std::pair<char32_t, std::u32string> cases[] = {
      {U'\u015F', U"s\u0327"},         // ş
      {U'\u011F', U"g\u0306"},         // ğ
      {U'\u0419', U"\u0418\u0306"},    // Й
      {U'\u021B', U"t\u0326"},         // ț
      {U'\u01D6', U"u\u0308\u0304"},   // ǖ: decomposed all the way down
      {U'\u1EC7', U"e\u0323\u0302"},   // ệ: marks in canonical order
      {U'\uAC00', U"\u1100\u1161"},    // a Hangul syllable
      {U'a', U"a"},
      {U'\u0131', U"\u0131"},          // the dotless i has none
      {U'\u00DF', U"\u00DF"},
      {0x110000, std::u32string(1, 0x110000)},
  };
  for (const auto& [cp, expected] : cases)
    EXPECT_EQ(CanonicalDecomposition(cp), expected) << std::hex << static_cast<uint32_t>(cp);
}
