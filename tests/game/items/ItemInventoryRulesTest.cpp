// The item inventory's rules called directly: the edges the ship tests cannot reach (the int
// limits, ids the rules must leave alone, every channel kind).
#include <gtest/gtest.h>

#include <climits>

#include "game/combat/CombatRange.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemInventoryRules.h"

namespace tdw {
namespace {

namespace R = ItemInventoryRules;

// Each row feeds one id and type cap to both CapOf and ClampItemAmount, so the limit and the
// amount held under it can't drift apart. Amounts are 64-bit going in and 32-bit coming out:
// 5,000,000,000 must be compared with the cap before it is narrowed, or it would wrap instead of
// stopping at INT_MAX. Negative amounts come out as 0.
TEST(ItemInventoryRules, CapsAndClampsByIdAndTheTypeCap) {
  struct Case {
    const char* id;
    int64_t value;
    int32_t perType;
    int32_t cap, clamped;
  };
  const Case cases[] = {
      {"powder", 5'000'000'000LL, 100, INT_MAX, INT_MAX},  // a supply is capped only by the int range
      {"eagle_eye", 250, 100, INT_MAX, 250},
      {"Powder", 250, 100, 100, 100},                      // exact ids: another spelling is a capped item
      {"healing_potion", 250, 100, 100, 100},
      {"healing_potion", 7, 0, 1, 1},                      // a type cap below 1 acts as 1
      {"healing_potion", 7, -5, 1, 1},
      {"healing_potion", 0, 100, 100, 0},
      {"healing_potion", -3, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.value << " cap " << c.perType);
    EXPECT_EQ(R::CapOf(c.id, c.perType), c.cap);
    EXPECT_EQ(R::ClampItemAmount(c.id, c.value, c.perType), c.clamped);
  }
}

TEST(ItemInventoryRules, TogglesAndSpeedStonesByIdOrFlag) {
  // At most one flag is set per definition, so a check that read the wrong flag would fail here.
  UsableItemDefinition powderBuff, shieldBuff, otherToggle, plain;
  powderBuff.isPowderBuff = true;
  shieldBuff.isShieldBuff = true;
  otherToggle.isToggleBuffItem = true;
  EXPECT_TRUE(R::IsPowderItem(" powder ", nullptr)) << "the id is cleaned like a save key";
  // This id is not the built-in one, so the definition's flag alone decides; with a null
  // definition, as above, only the id can.
  EXPECT_TRUE(R::IsPowderItem("black_powder", &powderBuff));
  EXPECT_FALSE(R::IsPowderItem("shield", &shieldBuff));
  EXPECT_TRUE(R::IsShieldItem("shield", nullptr));
  EXPECT_TRUE(R::IsShieldItem("iron_wall", &shieldBuff));
  EXPECT_TRUE(R::IsToggleBuffItem("horn", &otherToggle));
  EXPECT_FALSE(R::IsToggleBuffItem("horn", &plain));
  EXPECT_FALSE(R::IsToggleBuffItem("horn", nullptr));
  EXPECT_TRUE(R::IsSpeedItem("speed_stone"));
  EXPECT_TRUE(R::IsSpeedItem("strong_speed_stone"));
  // Unlike the powder check, the speed check doesn't trim the id, so a padded one doesn't match.
  EXPECT_FALSE(R::IsSpeedItem(" speed_stone"));
}

// Flags are written {shrapnel, eagleEye}. Using an item flips its own flag and, when that turns
// on, clears the other: {false, true} with "shrapnel_rain" gives {true, false}, and using it again
// gives {false, false}.
TEST(ItemInventoryRules, TheSalvoItemsExcludeEachOtherAndOtherIdsChangeNothing) {
  struct Case {
    R::SalvoToggles before;
    const char* id;
    R::SalvoToggles after;
  };
  const Case cases[] = {
      {{false, false}, "shrapnel_rain", {true, false}},
      {{false, true}, "shrapnel_rain", {true, false}},
      {{true, false}, "shrapnel_rain", {false, false}},
      {{true, false}, "eagle_eye", {false, true}},
      {{false, true}, "eagle_eye", {false, false}},
      {{true, false}, "powder", {true, false}},
      {{false, true}, "horn", {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " from " << c.before.shrapnel << c.before.eagleEye);
    EXPECT_EQ(R::ToggleSalvoItem(c.before, c.id), c.after);
  }
}

TEST(ItemInventoryRules, RangeAndDamageFactorsOfTheSalvoItems) {
  struct Case {
    const char* what;
    R::SalvoToggles flags;
    bool eagleActive, shrapnelActive, healAmmo;
    float range;
  };
  // An item changes the range only when its flag is on and its active argument is true. The toggle
  // rule never turns both flags on together, yet the last row still fixes which one wins.
  const Case cases[] = {
      {"both off", {false, false}, false, false, false, 1.0f},
      {"eagle eye with a stack", {false, true}, true, false, false, CombatRange::EagleEyeRangeMultiplier},
      {"shrapnel with a stack", {true, false}, false, true, false, CombatRange::ShrapnelRangeMultiplier},
      {"a flag on over an empty stack", {true, false}, false, false, false, 1.0f},
      {"healing ammunition keeps its range", {false, true}, true, false, true, 1.0f},
      {"eagle eye before shrapnel", {true, true}, true, true, false, CombatRange::EagleEyeRangeMultiplier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(R::SalvoRangeMultiplier(c.flags, c.eagleActive, c.shrapnelActive, c.healAmmo), c.range);
  }
  // The argument only chooses between the two items: false means eagle eye's factor, not "neither
  // item on".
  EXPECT_FLOAT_EQ(R::SalvoDamageMultiplier(true), CombatRange::ShrapnelDamageMultiplier);
  EXPECT_FLOAT_EQ(R::SalvoDamageMultiplier(false), CombatRange::EagleEyeDamageMultiplier);
}

// The result is the hit points to add, not the new total: 450 of 500 healed by 150 gives 50. In
// the last row hp + heal would overflow an int, so the gain has to be bounded by the room left,
// here 10.
TEST(ItemInventoryRules, HealGainStopsAtTheMaximumWithoutOverflow) {
  struct Case {
    int32_t hp, max, heal, gain;
  };
  const Case cases[] = {
      {100, 500, 150, 150}, {450, 500, 150, 50},         {500, 500, 150, 0},
      {100, 500, -20, 0},   {INT_MAX - 10, INT_MAX, INT_MAX, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << "/" << c.max << " +" << c.heal);
    EXPECT_EQ(R::HealGain(c.hp, c.max, c.heal), c.gain);
  }
}

TEST(ItemInventoryRules, SnowmanAndWinterLightBonusesAtTheirEdges) {
  // Rounding half up would give 3 and a total of 28.
  EXPECT_EQ(R::SnowmanXp(25, 10), 27);           // 2.5 rounds half to even
  // 10% of 4 is 0.4, which rounds to 0 and is raised to 1, hence 4 + 1.
  EXPECT_EQ(R::SnowmanXp(4, 10), 5);             // at least 1
  EXPECT_EQ(R::SnowmanXp(25, 0), 25);            // no percent, no bonus
  EXPECT_EQ(R::SnowmanXp(25, -10), 25);
  EXPECT_EQ(R::SnowmanXp(0, 10), 0);
  EXPECT_EQ(R::SnowmanXp(INT_MAX - 1, 10), INT_MAX) << "capped at the int maximum";
  // This returns the bonus alone, where SnowmanXp returns base plus bonus: 100% of 3 is 3, not 6.
  EXPECT_EQ(R::WinterLightElite(3, 100), 3);
  EXPECT_EQ(R::WinterLightElite(1, 50), 1);       // 0.5 rounds to 0, at least 1
  EXPECT_EQ(R::WinterLightElite(3, 0), 0);
  EXPECT_EQ(R::WinterLightElite(0, 100), 0);
  // Zero or negative seconds fall back to the default passed in; a positive value, such as 12
  // below, replaces it.
  EXPECT_DOUBLE_EQ(R::EffectSeconds(0, R::ScoutDefaultSeconds), 180);
  EXPECT_DOUBLE_EQ(R::EffectSeconds(-1, R::BloodlustDefaultSeconds), 45);
  EXPECT_DOUBLE_EQ(R::EffectSeconds(12, R::SnowmanDefaultSeconds), 12);
}

TEST(ItemInventoryRules, EveryChannelKindsBonusModeAndWhetherMovingCancelsIt) {
  using A = R::ChannelAction;
  struct Case {
    A action;
    bool onBonusMap;
    int32_t mode;
    bool movingCancels;
  };
  // Mode 0 alone doesn't settle the movement rule: entering a hunt map and leaving one both have
  // it, but only entering is cancelled by moving. Only leaving depends on the current map, giving
  // 0 or 2.
  const Case cases[] = {
      {A::EnterHuntMap, false, 0, true},  {A::EnterHuntMap, true, 0, true},
      {A::LeaveHuntMap, false, 0, false},  // the hunt or kraken map may be left under sail
      {A::LeaveHuntMap, true, 2, true},    // a bonus map may not
      {A::EnterBonusMap, false, 1, true}, {A::EnterBonusMap, true, 1, true},
      {A::TeleportBook, false, 0, true},  {A::TeleportBook, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.action) << " on a bonus map " << c.onBonusMap);
    // The mode computed here is passed on to the movement check, so the two functions are tested
    // as a chain.
    const int32_t mode = R::ChannelBonusMode(c.action, c.onBonusMap);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(R::ChannelCancelledByMovement(c.action, mode), c.movingCancels);
  }
}

}  // namespace
}  // namespace tdw
