/*
 * Pins the fixed rules that turn a map number and layer into a kind, a display name, an access
 * number and a haven link. The rules are called as static functions with no world built, so each
 * table row stands alone. The rows sit on both sides of the range ends: 1 to 15 are grid maps, 21
 * to 24 bonus maps, 31 to 34 havens and 41 the Kraken map, while 0/0 is a special case that
 * depends on the layer too.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/World.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SafeHavens.h"

using namespace tdw;

namespace {

// There is no PvP column, because PvP is expected to be the exact opposite of pve, even for ids
// that are no map.
struct KindCase {
  int n, l;
  bool grid, bonus, kraken, haven, special, pve;
};

TEST(MapRules, KindsOfEveryNumberRange) {
  const KindCase cases[] = {
      {0, 0, false, false, false, false, true, false},   // hunt map: special, PvP
      {0, 1, false, false, false, false, false, false},  // not a map, but PvP by the rule
      {1, 1, true, false, false, false, false, true},
      {2, 2, true, false, false, false, false, true},
      {3, 1, true, false, false, false, false, false},
      {15, 2, true, false, false, false, false, false},
      {16, 1, false, false, false, false, false, false},
      {20, 1, false, false, false, false, false, false},
      {21, 1, false, true, false, false, true, true},
      {24, 999, false, true, false, false, true, true},
      {25, 1, false, false, false, false, false, false},
      {30, 1, false, false, false, false, false, false},
      {31, 1, false, false, false, true, false, true},
      {34, 1, false, false, false, true, false, true},
      {35, 1, false, false, false, false, false, false},
      {41, 7, false, false, true, false, true, true},  // the layer never matters
      {-1, -1, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MapRulesOnline::MapIdText(c.n, c.l));
    EXPECT_EQ(MapRulesOnline::IsGridMap(c.n), c.grid);
    EXPECT_EQ(MapRulesOnline::IsBonusMap(c.n), c.bonus);
    EXPECT_EQ(MapRulesOnline::IsKrakenMap(c.n), c.kraken);
    EXPECT_EQ(MapRulesOnline::IsSafeHaven(c.n), c.haven);
    EXPECT_EQ(MapRulesOnline::IsSpecialMap(c.n, c.l), c.special);
    EXPECT_EQ(MapRulesOnline::IsPveMap(c.n, c.l), c.pve);
    EXPECT_EQ(MapRulesOnline::IsPvpMap(c.n, c.l), !c.pve);
    EXPECT_EQ(MapRulesOnline::GetMapTypeText(c.n, c.l), c.pve ? "PVE" : "PVP");
  }
}

// A haven is shown with the grid map it hangs off, not its own number, so 33/1 reads 11/1. Bonus
// and Kraken names drop the id, which makes all bonus instances read alike.
TEST(MapRules, DisplayNamesWithoutTranslation) {
  EXPECT_EQ(MapRulesOnline::DisplayCode(33, 1), "Güvenli Liman (11/1)");
  EXPECT_EQ(MapRulesOnline::DisplayCode(31, 1), "Güvenli Liman (3/1)");
  EXPECT_EQ(MapRulesOnline::DisplayCode(0, 0), "0/0");
  EXPECT_EQ(MapRulesOnline::DisplayCode(7, 2), "7/2");
  EXPECT_EQ(MapRulesOnline::DisplayCode(41, 1), "Kraken Haritası");
  EXPECT_EQ(MapRulesOnline::DisplayCode(22, 4), "Bonus Harita");
  EXPECT_EQ(SafeHavens::DisplayName(12), "Güvenli Liman");  // no haven record: the bare name
}

TEST(MapRules, HavenTableAndAccessNumbers) {
  SafeHavens::Def d;
  ASSERT_TRUE(SafeHavens::TryGet(32, d));
  // Haven 32 hangs off map 8/2, one column step to the right, which matches the 8/2 row in the
  // link table below.
  EXPECT_EQ(d, (SafeHavens::Def{32, 8, 2, +1}));
  EXPECT_FALSE(SafeHavens::TryGet(30, d));
  // A failed lookup also clears the output, so the record of haven 32 doesn't linger in d.
  EXPECT_EQ(d, SafeHavens::Def{});
  // For access a haven counts as the grid map it hangs off, and other numbers stand for
  // themselves.
  EXPECT_EQ(MapRulesOnline::AccessMapNumber(31), 3);
  EXPECT_EQ(MapRulesOnline::AccessMapNumber(34), 14);
  EXPECT_EQ(MapRulesOnline::AccessMapNumber(5), 5);
  EXPECT_EQ(MapRulesOnline::AccessMapNumber(22), 22);
}

// governed says the haven rule decides this step, found that it leads somewhere. Leaving 31/1 to
// the left is governed but not found, while 3/1 to the right is not governed at all.
TEST(MapRules, HavenLinks) {
  struct Case {
    int n, l, dc, dr;
    bool governed, found;
    int nn, nl;
  };
  const Case cases[] = {
      {3, 1, -1, 0, true, true, 31, 1},   {31, 1, +1, 0, true, true, 3, 1},
      {8, 2, +1, 0, true, true, 32, 1},   {32, 1, -1, 0, true, true, 8, 2},
      {11, 1, -1, 0, true, true, 33, 1},  {14, 2, +1, 0, true, true, 34, 1},
      {31, 1, -1, 0, true, false, 0, 0},  {31, 1, 0, 1, true, false, 0, 0},
      {3, 1, -1, 1, false, false, 0, 0},  // a diagonal step is never a haven link
      {3, 2, -1, 0, false, false, 0, 0},  {3, 1, +1, 0, false, false, 0, 0},
      {8, 1, +1, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << "/" << c.l << " step " << c.dc << "," << c.dr);
    auto r = SafeHavens::TryLink(c.n, c.l, c.dc, c.dr);
    EXPECT_EQ(r.governed, c.governed);
    EXPECT_EQ(r.found, c.found);
    // The target is compared only when a link was found; the zeros in the other rows are not
    // checked.
    if (c.found) {
      EXPECT_EQ(r.nn, c.nn);
      EXPECT_EQ(r.nl, c.nl);
    }
  }
}

}  // namespace
