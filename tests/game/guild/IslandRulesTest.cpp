// The island rules as tables: ids from parent names, the channel push, the two files' line
// readers, the rescale and the hit-point percent.
#include <gtest/gtest.h>

#include <cmath>

#include "game/guild/IslandRules.h"

namespace tdw {
namespace {

using engine::Vec2;

// Runs IslandRules functions over tables of inputs and compares the results, with no game world or
// file behind them. An unreadable name or line comes back as an empty optional, so the tables list
// wanted values and refusals side by side. The writers are compared with whole literal lines, and
// a failing row prints its input or label.
TEST(IslandRules, PlaceFromParentName) {
  // The accepted rows fit island = (map - 4) * 2 + layer, so Map_15_2 gives 11 * 2 + 2 = 24. Map 3
  // and layer 3 are refused although well formed.
  const std::pair<const char*, std::optional<IslandRules::Place>> cases[] = {
      {"Map_5_1", IslandRules::Place{3, 5, 1}}, {"Map_4_1", IslandRules::Place{1, 4, 1}},
      {"Map_15_2", IslandRules::Place{24, 15, 2}}, {"Map_3_1", std::nullopt}, {"Map_5_3", std::nullopt},
      {"Map_5", std::nullopt}, {"Map_5_1_x", std::nullopt}, {"SeaMap 5/1", std::nullopt}, {"Map_a_1", std::nullopt}};
  for (const auto& [name, place] : cases) EXPECT_EQ(IslandRules::PlaceFromParentName(name), place) << name;
}

TEST(IslandRules, ChannelPushesPointsInsideTheCorridorToItsEdge) {
  struct Case {
    const char* what;
    Vec2 point, offset;
    bool moved;
    Vec2 expected;  // collider space minus offset
  };
  // The second segment runs from (-3.35,-2.25) to (-2.75,-1.55); its midpoint and normal.
  const Vec2 mid{-3.05f, -1.9f};
  const float len = std::sqrt(0.6f * 0.6f + 0.7f * 0.7f);
  const Vec2 normal{-0.7f / len, 0.6f / len};
  // The corridor reaches 0.85 from the line: 0.3 off is moved out to 0.85, while 0.86 stays put.
  // Point plus offset is what gets tested, and the offset comes off again in the result.
  const Case cases[] = {
      {"far outside", {5, 5}, {}, false, {5, 5}},
      {"0.3 off the line", mid + normal * 0.3f, {}, true, mid + normal * 0.85f},
      {"on the line: pushed along the left normal", mid, {}, true, mid + normal * 0.85f},
      {"the offset counts", mid + normal * 0.3f - Vec2{1, 1}, {1, 1}, true, mid + normal * 0.85f - Vec2{1, 1}},
      {"just outside", mid + normal * 0.86f, {}, false, mid + normal * 0.86f},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> path{c.point};
    EXPECT_EQ(IslandRules::PushOutOfChannel(path, c.offset), c.moved) << c.what;
    EXPECT_NEAR(path[0].x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(path[0].y, c.expected.y, 1e-4f) << c.what;
  }
}

TEST(IslandRules, OwnerLines) {
  using O = IslandRules::OwnerLine;
  // A short line leaves out the third number, and the argument 3 passed below fills it in. A bad
  // or negative number there becomes 0, but an unreadable first field refuses the line.
  const std::pair<const char*, std::optional<O>> cases[] = {
      {"7\t12\t1\tABC\t1700000000", O{7, 12, 1, "ABC", 1700000000}},
      {"7\t12\t2\t ABC \r", O{7, 12, 2, "ABC", 0}},
      {"7\t12\tABC", O{7, 12, 3, "ABC", 0}},
      {"7\t12", O{7, 12, 3, "", 0}},
      {" 7 \t 0 \tx\t\ty", O{7, 0, 0, "", 0}},
      {"7\t12\t-2\tT\t0", O{7, 12, 0, "T", 0}},
      {"x\t12\t1\tABC", std::nullopt},
      {"7", std::nullopt},
  };
  for (const auto& [line, owner] : cases) EXPECT_EQ(IslandRules::ReadOwnerLine(line, 3), owner) << line;
  EXPECT_EQ(IslandRules::WriteOwnerLine({7, 12, 1, "ABC", 5}), "7\t12\t1\tABC\t5\n");
}

TEST(IslandRules, SlotLines) {
  struct Case {
    const char* line;
    bool read;
    IslandSlotData slot;
    int64_t savedMax;
  };
  // A line needs four fields; later ones that are missing read as false or 0. A negative saved
  // maximum becomes 0.
  const Case cases[] = {
      {"3\t4\t1\t2500000", true, {4, 1, 2500000, false, 0, false}, 0},
      {"3\t4\t1\t900\ttrue\t1800000300\tFALSE\t5000000\r\n", true, {4, 1, 900, true, 1800000300, false}, 5000000},
      {"3\t4\t0\t5\tFalse\t0\tTrue\t-3", true, {4, 0, 5, false, 0, true}, 0},
      {"3\t4\tx\ty\tmaybe", true, {4, 0, 0, false, 0, false}, 0},
      {"3\t4\t1", false, {}, 0},
      {"a\t4\t1\t5", false, {}, 0},
  };
  for (const Case& c : cases) {
    const auto s = IslandRules::ReadSlotLine(c.line);
    ASSERT_EQ(s.has_value(), c.read) << c.line;
    if (!s) continue;
    EXPECT_EQ(s->islandId, 3);
    EXPECT_EQ(s->slot, c.slot) << c.line;
    EXPECT_EQ(s->savedMaxHp, c.savedMax) << c.line;
  }
  EXPECT_EQ(IslandRules::WriteSlotLine(3, {4, 1, 900, true, 1800000300, false}, 5000000),
            "3\t4\t1\t900\tTrue\t1800000300\tFalse\t5000000\n");
}

TEST(IslandRules, RescaleAndPercent) {
  struct R {
    int32_t hp;
    int64_t saved;
    int32_t max, expected;
  };
  // Hit points keep their share of the maximum: 5 of 10 on a maximum of 3 is 1.5, rounded to 2.
  // The result is capped at the new maximum, and a saved maximum of 0 leaves the value unscaled.
  const R rescales[] = {{2'500'000, 10'000'000, 5'000'000, 1'250'000}, {5, 10, 3, 2},  {7, 10, 3, 2},
                        {1, 10'000'000, 5'000'000, 1},                 {9, 3, 5, 5},   {3, 0, 5, 3}};
  for (const R& r : rescales) EXPECT_EQ(IslandRules::RescaledHp(r.hp, r.saved, r.max), r.expected) << r.hp << "/" << r.saved;
  // Halves go to the even number: 3 of 200 is 1.5 and gives 2, 5 of 200 is 2.5 and also gives 2.
  const std::tuple<int32_t, int32_t, int32_t> percents[] = {{0, 100, 0},   {1, 200, 0},   {3, 200, 2},   {5, 200, 2},
                                                            {200, 200, 100}, {300, 200, 100}, {5, 0, 0}, {-5, 100, 0}};
  for (auto [hp, max, pct] : percents) EXPECT_EQ(IslandRules::HpPercent(hp, max), pct) << hp << "/" << max;
  EXPECT_EQ(IslandRules::LegacyTowerMaxHp(1), 10'000'000);
  EXPECT_EQ(IslandRules::LegacyTowerMaxHp(3), 0);
}

}  // namespace
}  // namespace tdw
