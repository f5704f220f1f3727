// The ship window's rules that need no world: the star pictures against their pixel rules,
// the elite bar's fill, the support page's times, the depot's amounts and categories.
#include <gtest/gtest.h>

#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "render/Sprite.h"

namespace tdw {
namespace {

// StarDistance is signed: negative inside the star, zero on the outline, positive outside. The
// star's centre is (32, 31) and its tip is 29 above that.
TEST(ShipPanelRules, StarPixelsFollowTheirOutline) {
  // The top tip (32, 60) lies on the outline; 1.5 above it the star has faded out.
  const float tipY = 31 + 29;
  EXPECT_NEAR(ShipPanelSkin::StarDistance(32, tipY), 0, 1e-4f);
  EXPECT_NEAR(ShipPanelSkin::StarDistance(32, tipY + 1.5f), 1.5f, 1e-4f);
  EXPECT_LT(ShipPanelSkin::StarDistance(32, 31), -10) << "the centre lies deep inside";
  const render::Color rim = render::Color::FromBytes(34, 20, 4, 255);
  const render::Color onEdge = ShipPanelSkin::FullStarPixel(32, tipY);
  EXPECT_NEAR(onEdge.r, rim.r, 1e-3f);
  EXPECT_NEAR(onEdge.g, rim.g, 1e-3f);
  // The outline itself is still fully opaque; the fade lies outside it and has ended 1.5 out.
  EXPECT_FLOAT_EQ(onEdge.a, 1);
  EXPECT_FLOAT_EQ(ShipPanelSkin::FullStarPixel(32, tipY + 1.5f).a, 0);
  EXPECT_FLOAT_EQ(ShipPanelSkin::HollowStarPixel(32, tipY + 1.5f).a, 0);
  EXPECT_FLOAT_EQ(ShipPanelSkin::HollowStarPixel(32, 31).a, 0) << "the hollow star is a ring";
  EXPECT_GT(ShipPanelSkin::FullStarPixel(32, 31).a, 0.99f);
  EXPECT_NEAR(ShipPanelSkin::GlowPixel(32, 32).a, 0.85f, 1e-5f);
  EXPECT_FLOAT_EQ(ShipPanelSkin::GlowPixel(0, 32).a, 0);
  // The drawn pictures hold the rules at their pixel centres.
  const auto full = ShipPanelSkin::StarFull();
  ASSERT_TRUE(full && full->texture());
  EXPECT_EQ(full->texture()->width(), 64);
  // Samples the centre, the top tip, an empty corner and two points off the axis.
  const struct {
    int c, r;
  } px[] = {{32, 31}, {32, 59}, {2, 2}, {10, 40}, {50, 45}};
  for (const auto& p : px) {
    // The rule takes continuous coordinates, so pixel (32, 59) is compared with the rule at (32.5,
    // 59.5), after rounding to bytes.
    const render::Color want = ShipPanelSkin::FullStarPixel(p.c + 0.5f, p.r + 0.5f);
    EXPECT_EQ(full->texture()->GetPixel32(p.c, p.r), want.To32()) << p.c << "," << p.r;
  }
}

// The fill is (level - 0.5 + progress) / 15: level 3 at 0.5 gives 3 / 15 = 0.2. Progress is capped
// at 1, so level 1 with progress 2 gives 1.5 / 15. The last level is full whatever the formula
// gives, which would be 14.5 / 15.
TEST(ShipPanelRules, EliteFillReachesTheMiddleOfTheCurrentStar) {
  const struct {
    int level;
    float progress, fill;
  } cases[] = {{3, 0.5f, 0.2f}, {1, 0, 0.5f / 15}, {1, 2, 1.5f / 15}, {14, 1, 14.5f / 15}, {15, 0, 1}};
  for (const auto& c : cases) EXPECT_NEAR(ShipPanelSkin::EliteFill(c.level, c.progress, 15), c.fill, 1e-6f) << c.level;
}

TEST(ShipPanelRules, TimesCountsAndCategories) {
  // The largest whole unit is shown, rounded down: 7199 s is "~1h" and 59 s is "~0m". Zero and
  // negative times mean no end.
  const struct {
    int64_t seconds;
    const char* text;
  } times[] = {{90000, "~1d"}, {86400, "~1d"}, {7199, "~1h"}, {3600, "~1h"}, {59, "~0m"}, {3599, "~59m"},
               {1, "~0m"},     {0, "∞"},       {-1, "∞"},     {-90000, "∞"}};
  for (const auto& t : times) EXPECT_EQ(SupportBuffSlotUI::FormatTime(t.seconds), t.text) << t.seconds;
  // Depot and window format numbers separately, and both must group thousands with dots and keep
  // the sign.
  const struct {
    int64_t v;
    const char* text;
  } amounts[] = {{1234567, "1.234.567"}, {12345, "12.345"}, {999, "999"}, {0, "0"}, {-2000, "-2.000"}};
  for (const auto& a : amounts) {
    EXPECT_EQ(ShipDepotUI::FormatAmount(a.v), a.text);
    EXPECT_EQ(ShipPanelUI::FormatNumber(a.v), a.text);
  }
  // An index outside the three categories falls back to cannons.
  const struct {
    int index;
    DepotCategory category;
  } kinds[] = {{0, DepotCategory::Cannons}, {1, DepotCategory::Sails}, {2, DepotCategory::Pirates},
               {3, DepotCategory::Cannons}, {-1, DepotCategory::Cannons}};
  for (const auto& k : kinds) EXPECT_EQ(ShipDepotUI::IndexToCategory(k.index), k.category) << k.index;
  const struct {
    const char* id;
    bool key;
  } keys[] = {{"chest_key", true}, {"gold_chest_key", true}, {"chest_keys", false}, {"", false}, {"key", false}};
  for (const auto& k : keys) EXPECT_EQ(ShipSupportPageUI::IsChestKey(k.id), k.key) << k.id;
  // The amount moved is the smaller of the stack and the free slots, never below zero: 40 with 25
  // free moves 25, and 40 with -3 free moves none.
  const struct {
    int stack, free, moved;
  } drops[] = {{40, 25, 25}, {40, 1, 1}, {40, 0, 0}, {40, -3, 0}, {1, 105, 1}, {30, 30, 30}};
  for (const auto& d : drops) EXPECT_EQ(ShipDepotUI::DropAmount(d.stack, d.free), d.moved) << d.stack << "/" << d.free;
  // An id the database doesn't have gives an empty text.
  EXPECT_EQ(ShipDepotUI::TooltipBody(DepotCategory::Cannons, "no_such_cannon"), "");
  EXPECT_EQ(ShipDepotUI::TooltipTitle(DepotCategory::Pirates, "no_such_pirate"), "");
}

}  // namespace
}  // namespace tdw
