/*
 * Compiles small patterns and pins what matching hands back: group text, byte positions,
 * replacement text, and the outcome of a pattern that is malformed or backtracks without end.
 */
#include <gtest/gtest.h>

#include "util/Regex.h"

using namespace tdw::util;

TEST(Regex, NamedGroupsBackReferencesAndLookAround) {
  auto placeholder = Regex::Compile(R"(\{(\d+)(?::[^}]*)?\})");
  ASSERT_TRUE(placeholder);
  auto all = placeholder->FindAll("Gold {0:N0} and {12} of {0}");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(*all[0].Group(1), "0");
  EXPECT_EQ(*all[1].Group(0), "{12}");
  // The position is a byte offset: "Gold " takes 5, "{0:N0}" 6 and " and " 5, so "{12}" starts at
  // 16.
  EXPECT_EQ(all[1].position, 16u);

  // A template with a repeated placeholder, lazy groups and a multi-line value.
  auto tpl = Regex::Compile("^" + EscapeRegex("Kule (") + "(?<p0>.+?)" + EscapeRegex(") x") + "\\k<p0>$",
                            {.dotAll = true});
  ASSERT_TRUE(tpl);
  // dotAll lets the group run across the line feed, and the back-reference then needs the same
  // three bytes after ") x".
  auto m = tpl->Search("Kule (a\nb) xa\nb");
  ASSERT_TRUE(m);
  EXPECT_EQ(*m->Group(static_cast<size_t>(tpl->GroupNumber("p0"))), "a\nb");
  EXPECT_FALSE(tpl->IsMatch("Kule (a) xb"));
  EXPECT_EQ(tpl->GroupNumber("nope"), -1);

  auto look = Regex::Compile(R"((?<=\$)\d+(?!\d*%))");
  ASSERT_TRUE(look);
  // 30 fails the look-behind because no dollar sign precedes it. The \d* in the look-ahead keeps a
  // percentage from matching in part, as the 3 of "$30%" otherwise would.
  EXPECT_EQ(*look->Search("cost $250 or 30%")->Group(0), "250");

  // Byte offsets stay right after multi-byte characters.
  auto word = Regex::Compile(R"(\p{L}+)");
  auto w = word->FindAll("\xC3\xA7" "a\xC4\x9F 12 \xF0\x9F\x98\x80x");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(*w[0].Group(0), "\xC3\xA7" "a\xC4\x9F");
  // The first word takes 5 bytes, " 12 " takes 4 and the emoji 4, so x sits at byte 13.
  EXPECT_EQ(w[1].position, 13u);
}

TEST(Regex, ReplaceEscapeAndErrors) {
  auto r = Regex::Compile(R"((?<k>\w+)=(\d+))");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ReplaceAll("a=1;b=22", "$2:${k}$$"), "1:a$;22:b$");
  EXPECT_EQ(r->ReplaceAll("a=1", "$9"), "$9");  // no such group: left as written
  EXPECT_EQ(r->Replace("a=1;b=2", [](const Regex::Match& m) { return *m.Group(1) + *m.Group(1); }), "aa;bb");
  const std::string special = "a.b*c(d)[e]{f}|g^h$i\\j?k+l #m";
  auto lit = Regex::Compile("^" + EscapeRegex(special) + "$");
  ASSERT_TRUE(lit);
  EXPECT_TRUE(lit->IsMatch(special));
  // An unescaped dot would accept the X here.
  EXPECT_FALSE(lit->IsMatch("aXb*c(d)[e]{f}|g^h$i\\j?k+l #m"));
  std::string error;
  EXPECT_FALSE(Regex::Compile("(unclosed", {}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Regex::Compile("ABC", {.ignoreCase = true})->IsMatch("xabcx"));
}

TEST(Regex, RunawayBacktrackingStopsAsNoMatch) {
  // The nested quantifiers can divide 40 letters in exponentially many ways, and the closing b
  // makes each of them fail.
  auto evil = Regex::Compile("^(a+)+$", {.timeLimit = 10});
  ASSERT_TRUE(evil);
  EXPECT_FALSE(evil->IsMatch(std::string(40, 'a') + "b"));
}
