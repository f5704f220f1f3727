/*
 * Checks the elite level table, the arithmetic of premium time and the wallet's JSON export
 * against fixed inputs. The current time is handed in as a number, so the results do not depend on
 * the clock, and the cases sit mostly on the edges of each rule.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "game/player/EliteLevels.h"
#include "game/player/PremiumTime.h"
#include "game/player/WalletExport.h"

using namespace tdw;

TEST(EliteLevels, TableEdges) {
  struct Case { int point; int level; };
  // The cases come mostly in pairs, one point below a threshold and exactly on it: 99999 is still
  // level 1, 100000 is level 2. Negative points stay at level 1 and the largest int stays at the
  // top level.
  const Case cases[] = {{0, 1}, {-5, 1}, {99999, 1}, {100000, 2}, {299999, 2}, {300000, 3},
                        {9999999, 9}, {10000000, 10}, {42999999, 14}, {43000000, 15},
                        {std::numeric_limits<int>::max(), 15}};
  for (auto c : cases) EXPECT_EQ(EliteLevels::Calculate(c.point), c.level) << c.point;
  EXPECT_EQ(EliteLevels::RequiredPointForLevel(0), 0);
  EXPECT_EQ(EliteLevels::RequiredPointForLevel(1), 0);
  EXPECT_EQ(EliteLevels::RequiredPointForLevel(2), 100000);
  // A level beyond the table gives the top level's requirement, and level 0 gives 0 like level 1.
  EXPECT_EQ(EliteLevels::RequiredPointForLevel(99), 43000000);
  EXPECT_EQ(EliteLevels::MaxLevel, 15);
}

TEST(PremiumTime, ExtendKeepsTimeLeftAndRestartsExpiredMembership) {
  const int64_t now = 1'800'000'000;
  const int64_t day = PremiumTime::SecondsPerDay;
  EXPECT_EQ(PremiumTime::ExtendBy(now - 7 * day, now, 30), now + 30 * day);  // ended last week
  EXPECT_EQ(PremiumTime::ExtendBy(now + 10 * day, now, 30), now + 40 * day);
  EXPECT_EQ(PremiumTime::ExtendBy(0, now, 1), now + day);
  // Only 5 seconds of range are left, so adding three days has to stop at the largest value and
  // not wrap round to a negative time.
  EXPECT_EQ(PremiumTime::ExtendBy(std::numeric_limits<int64_t>::max() - 5, now, 3),
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ(PremiumTime::RemainingDays(now + 1, now), 1);
  EXPECT_EQ(PremiumTime::RemainingDays(now, now), 0);
  EXPECT_EQ(PremiumTime::RemainingDays(now - 100, now), 0);
  EXPECT_EQ(PremiumTime::RemainingDays(now + 2 * day, now), 2);
  // Days are rounded up: a single second beyond two full days already counts as a third.
  EXPECT_EQ(PremiumTime::RemainingDays(now + 2 * day + 1, now), 3);
  EXPECT_DOUBLE_EQ(PremiumTime::RemainingSeconds(now + 90, now), 90.0);
  EXPECT_DOUBLE_EQ(PremiumTime::RemainingSeconds(now - 90, now), 0.0);
  EXPECT_TRUE(PremiumTime::IsPremium(now + 1, now));
  // The end moment itself no longer counts as premium, which agrees with 0 remaining days at that
  // moment.
  EXPECT_FALSE(PremiumTime::IsPremium(now, now));
}

TEST(WalletExport, FormatAndAwkwardNamesStayValidJson) {
  EXPECT_EQ(WalletExport::FileName(42), "wallet_42.json");
  // Double quotes are dropped from the name, while a backslash is kept and escaped, as the last
  // check shows.
  EXPECT_EQ(WalletExport::Json(42, "Cap \"Jack\"", 9223372036854775807, 5, 0),
            R"({"accountId":42,"playerName":"Cap Jack","gold":9223372036854775807,"pearl":5,"coin":0})");
  const char* names[] = {"back\\slash", "new\nline", "tab\tctl\x01", "bad\xFF" "utf8", "</script>", "Şahin"};
  for (const char* n : names) {
    auto text = WalletExport::Json(7, n, 1, 2, 3);
    EXPECT_EQ(text.find('\n'), std::string::npos) << n;
    // The parser also rejects broken UTF-8, so the name with the 0xFF byte passes only if the
    // export has dealt with that byte.
    auto j = nlohmann::json::parse(text);  // throws on invalid JSON
    EXPECT_EQ(j["accountId"], 7);
    EXPECT_EQ(j["coin"], 3);
  }
  EXPECT_EQ(nlohmann::json::parse(WalletExport::Json(7, "back\\slash", 1, 2, 3))["playerName"], "back\\slash");
}
