/*
 * Checks how prize-list text is parsed, added to and formatted again, and which use counts are
 * accepted.
 */
#include <gtest/gtest.h>

#include "game/items/BokorRewards.h"

using namespace tdw;

TEST(BokorRewards, PrizeListParseAndFormat) {
  // Malformed and non-positive entries are dropped, and the later ice replaces 5000 with 6000.
  auto list = BokorRewards::Parse("ice=5000;ruby=2;=3;bad;neg=-1;zero=0;frac=1.5;x=7y;;ice=6000");
  EXPECT_EQ(BokorRewards::Format(list), "ice=6000;ruby=2");
  EXPECT_TRUE(BokorRewards::Parse("").empty());
  BokorPrizeList sum = BokorRewards::Parse("ice=5000");
  sum["ice"] += 5000;
  sum["pearl_box"] += 1;
  EXPECT_EQ(BokorRewards::Format(sum), "ice=10000;pearl_box=1");
  EXPECT_TRUE(BokorRewards::IsUseOption(5));
  EXPECT_FALSE(BokorRewards::IsUseOption(3));
}
