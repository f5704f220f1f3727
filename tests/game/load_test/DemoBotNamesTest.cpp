// Player-like names of the demo ships: stable per account, taken names avoided with the
// following seeds, the fallback, and the length rule.
#include <gtest/gtest.h>

#include <limits>

#include "game/load_test/DemoBotNames.h"
#include "util/SubtractiveRandom.h"

namespace tdw {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(DemoBotNames, TheSameAccountAndTakenSetGiveTheSameName) {
  const std::unordered_set<std::string> taken{"abc", "kaptan1"};
  for (int32_t account : {990000001, 980070042, 18000, -5}) {
    EXPECT_EQ(DemoBotNames::For(account), DemoBotNames::For(account));
    EXPECT_EQ(DemoBotNames::For(account, &taken), DemoBotNames::For(account, &taken));
  }
}

TEST(DemoBotNames, ATakenCandidateGivesTheNextSeedsNameWithItsCapitals) {
  const int32_t account = 990000037;
  util::SubtractiveRandom first(DemoBotNames::Seed(account, 0)), second(DemoBotNames::Seed(account, 1));
  const std::string a = DemoBotNames::Make(first), b = DemoBotNames::Make(second);
  ASSERT_NE(Lower(a), Lower(b));
  EXPECT_EQ(DemoBotNames::For(account), a);
  const std::unordered_set<std::string> taken{Lower(a)};
  EXPECT_EQ(DemoBotNames::For(account, &taken), b) << "the case of the made name is kept";

  std::unordered_set<std::string> all;
  for (int i = 0; i < DemoBotNames::Tries; ++i) {
    util::SubtractiveRandom r(DemoBotNames::Seed(account, i));
    all.insert(Lower(DemoBotNames::Make(r)));
  }
  EXPECT_EQ(DemoBotNames::For(account, &all), "Kaptan37");
  EXPECT_EQ(DemoBotNames::For(-123456, &all), DemoBotNames::For(-123456, &all));
}

TEST(DemoBotNames, SeedsWrapInThirtyTwoBits) {
  EXPECT_EQ(DemoBotNames::Seed(990000037, 0), static_cast<int32_t>(990000037u * 7919u));
  EXPECT_EQ(DemoBotNames::Seed(1, 19), 7919 + 19 * 104729);
  // Wraps, with no signed overflow (this runs under the undefined-behaviour sanitizer).
  for (int32_t account : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -1, 990009999}) {
    const std::string name = DemoBotNames::For(account);
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), DemoBotNames::MaxLength);
  }
  std::unordered_set<std::string> none;
  EXPECT_EQ(DemoBotNames::For(std::numeric_limits<int32_t>::min(), &none),
            DemoBotNames::For(std::numeric_limits<int32_t>::min()));
}

TEST(DemoBotNames, PatternsKeepTheLengthRule) {
  // Over many seeds every pattern occurs: names are at most 16 characters; pattern 2 with a
  // 7-letter first name and a 10-letter handle is cut; pattern 8 ends in exactly two digits.
  bool sawCut = false, sawNumber = false;
  for (int32_t seed = 0; seed < 20000; ++seed) {
    util::SubtractiveRandom probe(seed);
    const auto first = DemoBotNames::FirstNames[static_cast<size_t>(probe.Next(47))];
    const auto handle = DemoBotNames::Handles[static_cast<size_t>(probe.Next(39))];
    const int pattern = probe.Next(10);
    util::SubtractiveRandom r(seed);
    const std::string name = DemoBotNames::Make(r);
    ASSERT_LE(name.size(), DemoBotNames::MaxLength) << seed;
    if (pattern == 2 && first.size() == 7 && handle.size() == 10) {
      sawCut = true;
      EXPECT_EQ(name, (Lower(std::string(first)) + "_" + Lower(std::string(handle))).substr(0, 16));
      EXPECT_EQ(name.size(), 16u);
    }
    if (pattern == 8) {
      sawNumber = true;
      ASSERT_EQ(name.size(), first.size() + 2) << name;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[name.size() - 1])) &&
                  std::isdigit(static_cast<unsigned char>(name[name.size() - 2])) && name[name.size() - 2] != '0')
          << name;
    }
  }
  EXPECT_TRUE(sawCut);
  EXPECT_TRUE(sawNumber);
}

TEST(DemoBotNames, GoldenNamesStayTheSame) {
  // Renaming a table row or changing a draw changes every film's cast: these guard it.
  const std::pair<int32_t, const char*> golden[] = {
      {990000037, "Hemra38"},  {990000074, "Rusel98"}, {990000111, "cuvel_driftmaw"}, {990000148, "lemis32"},
      {990000185, "OykReis"},  {980070001, "haral24"}, {980070002, "Muran41"},        {980070050, "tervo67"},
      {980070099, "dovren19"}, {1, "Remza01"},
  };
  for (auto [account, name] : golden) EXPECT_EQ(DemoBotNames::For(account), name) << account;
}

}  // namespace
}  // namespace tdw
