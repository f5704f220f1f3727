// The design-feature texts, built-in lists and display texts, called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/loadout/ShipDesignFeatures.h"

namespace tdw {
namespace {

namespace D = ShipDesignFeatures;
using D::Feature;
using D::Type;

TEST(ShipDesignFeatures, ParseThenSerializeCleansTheText) {
  struct Case {
    const char* what;
    const char* text;
    const char* written;
  };
  // A bad id costs the whole entry, but a bad feature costs just itself: "4:1=1,5,2=abc,3=1.5"
  // keeps 1=1 and 3=1.5. Dropped features take up none of the five places, which is why "4:6=2"
  // survives behind five unusable values, the last of them too big for a float. An entry with a
  // good id stays even when nothing in it is usable, so "7:1=0" becomes "7:", which is not the
  // same as having no entry.
  const Case cases[] = {
      {"empty", "", ""},
      {"two skins", "3:0=2500,1=4;12:9=2.5", "3:0=2500,1=4;12:9=2.5"},
      {"skins come out ascending", "12:9=2.5;3:0=2500", "3:0=2500;12:9=2.5"},
      {"skin id 0 skipped, rest read", "0:1=4;5:1=4", "5:1=4"},
      {"negative skin id skipped", "-2:1=4;5:2=1", "5:2=1"},
      {"id not a number skipped", "x:1=4;5:2=1", "5:2=1"},
      {"no colon skipped", "51=4;5:2=1", "5:2=1"},
      {"colon first skipped", ":1=4;5:2=1", "5:2=1"},
      {"blanks and sign around the id", " +7 :1=3", "7:1=3"},
      {"repeated kind keeps the first", "4:1=2,1=9,2=3", "4:1=2,2=3"},
      {"sixth feature dropped", "4:0=1,1=2,2=3,3=4,4=5,5=6", "4:0=1,1=2,2=3,3=4,4=5"},
      {"zero, negative, inf and nan values dropped",
       "4:1=0,2=-3,3=Infinity,4=NaN,5=1e40,6=2", "4:6=2"},
      {"kind 10 or more or below 0 dropped", "4:10=2,-1=3,9=1", "4:9=1"},
      {"item without = or with = first dropped", "4:12,=3,1=2", "4:1=2"},
      {"bad value text dropped", "4:1=1,5,2=abc,3=1.5", "4:1=1,3=1.5"},
      {"id with colon only gives an empty list", "7:", "7:"},
      {"no valid feature gives an empty list", "7:1=0", "7:"},
      {"second entry of a skin wins", "7:1=2;7:2=3", "7:2=3"},
      {"three decimals", "7:1=2.34567", "7:1=2.346"},
      {"trailing zeros dropped", "7:1=2.500", "7:1=2.5"},
      {"exponent read", "7:0=2.5e3", "7:0=2500"},
      {"tiny value written as 0", "7:1=0.0004", "7:1=0"},
  };
  for (const auto& c : cases) {
    const std::string once = D::Serialize(D::Parse(c.text));
    EXPECT_EQ(once, c.written) << c.what;
    // Stable: what was written reads back the same, except a value written as 0 is dropped.
    if (std::string(c.what) != "tiny value written as 0") {
      // Feeding the written text back shows that cleaning is finished after one pass, so repeated
      // load and save cycles don't keep changing a stored text.
      EXPECT_EQ(D::Serialize(D::Parse(once)), once) << c.what;
    }
  }
  EXPECT_EQ(D::Serialize(D::Parse("7:1=0.0004")), "7:1=0");
  // The value 0.0004 is above 0, so the first parse keeps it, but three decimals write it as 0.
  // The second parse drops that 0 and leaves the empty list "7:".
  EXPECT_EQ(D::Serialize(D::Parse(D::Serialize(D::Parse("7:1=0.0004")))), "7:");
}

TEST(ShipDesignFeatures, ParseKeepsKindsValuesAndEmptyLists) {
  const auto map = D::Parse("3:0=2500,1=4;12:9=2.5;20:");
  ASSERT_EQ(map.size(), 3u);
  // The stored digits are the numbers of the kinds: 0 reads as Hp and 1 as NpcDamage, and below 9
  // reads as CannonDamage. Renumbering Type would change the meaning of texts already saved.
  EXPECT_EQ(map.at(3), (D::FeatureList{{Type::Hp, 2500.0f}, {Type::NpcDamage, 4.0f}}));
  EXPECT_EQ(map.at(12), (D::FeatureList{{Type::CannonDamage, 2.5f}}));
  // An id with nothing after the colon has to stay in the map with an empty list, so that a skin
  // edited down to no features can be told from one without an entry.
  EXPECT_TRUE(map.at(20).empty());
}

TEST(ShipDesignFeatures, StashKeepsRepeatsAndAtMostThirty) {
  std::string text;
  // Kinds cycle 0 to 9 while values count up from 1, so each item can be recognised. The thirtieth
  // has i = 29, which is "9=30", the item expected at the back when the last five are cut.
  for (int i = 0; i < 35; ++i) text += (i ? "," : "") + std::to_string(i % 10) + "=" + std::to_string(i + 1);
  const auto stash = D::ParseStash(text);
  ASSERT_EQ(stash.size(), 30u);
  EXPECT_EQ(stash.front(), Feature(Type::Hp, 1.0f));
  EXPECT_EQ(stash.back(), Feature(Type::CannonDamage, 30.0f));

  struct Case {
    const char* text;
    const char* written;
  };
  // Unlike a skin's list, the stash may hold the same kind twice, even with the same value. In the
  // third row everything but the last item is invalid, and 1.23456 is rounded to three decimals on
  // writing.
  const Case cases[] = {
      {"", ""},
      {"1=2,1=2,1=3", "1=2,1=2,1=3"},
      {"1=0,x=2,10=1,=3,4,2=Infinity,2=1.23456", "2=1.235"},
      {",,1=2,", "1=2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(D::SerializeStash(D::ParseStash(c.text)), c.written) << c.text;
    EXPECT_EQ(D::SerializeStash(D::ParseStash(c.written)), c.written) << c.text;
  }
  // Invalid items do not count toward the thirty.
  std::string padded = "0=0";
  // That makes 31 items, the first with the invalid value 0. If it were counted, just 29 of the
  // valid ones would fit.
  for (int i = 0; i < 30; ++i) padded += ",1=1";
  EXPECT_EQ(D::ParseStash(padded).size(), 30u);
}

TEST(ShipDesignFeatures, SameValueOfAndHas) {
  // Kinds must match exactly and values nearly: a gap of 0.0004 is ignored, a gap of 0.001 is not.
  // This fits the three decimals of the written form, so a value doesn't become a different one by
  // being saved.
  EXPECT_TRUE(D::Same({Type::NpcDamage, 2.0f}, {Type::NpcDamage, 2.0004f}));
  EXPECT_FALSE(D::Same({Type::NpcDamage, 2.0f}, {Type::NpcDamage, 2.001f}));
  EXPECT_FALSE(D::Same({Type::NpcDamage, 2.0f}, {Type::PlayerDamage, 2.0f}));

  const D::FeatureList list{{Type::Speed, 25.0f}, {Type::Hp, 10.0f}, {Type::Speed, 40.0f}};
  // Speed is in the list twice; the first entry counts, so the result is 25 and neither 40 nor the
  // sum 65.
  EXPECT_FLOAT_EQ(D::ValueOf(list, Type::Speed), 25.0f);
  EXPECT_FLOAT_EQ(D::ValueOf(list, Type::Bp), 0.0f);
  // A null list reads as a list without features, here and in Has, so callers need no check of
  // their own.
  EXPECT_FLOAT_EQ(D::ValueOf(nullptr, Type::Hp), 0.0f);
  EXPECT_TRUE(D::Has(list, Type::Hp));
  EXPECT_FALSE(D::Has(list, Type::Boarding));
  EXPECT_FALSE(D::Has(nullptr, Type::Hp));
}

TEST(ShipDesignFeatures, NativeTakesTheDefinitionsBonusesInKindOrder) {
  EXPECT_TRUE(D::Native(nullptr).empty());

  // All ten bonuses are set, yet five come out: the limit of five features holds here too and is
  // filled in kind order. Bp, Speed, Boarding, HarpoonDamage and CannonDamage find no place left.
  ShipSkinDefinition all;
  all.bonusHp = 500;
  all.bonusNpcDamagePercent = 1;
  all.bonusPlayerDamagePercent = 2;
  all.bonusDamageReductionPercent = 3;
  all.bonusChestRewardPercent = 4;
  all.bonusBpPercent = 5;
  all.bonusSpeedPercent = 6;
  all.bonusBoardingPercent = 7;
  all.bonusHarpoonDamagePercent = 8;
  all.bonusCannonDamagePercent = 9;
  EXPECT_EQ(D::Native(&all), (D::FeatureList{{Type::Hp, 500.0f},
                                              {Type::NpcDamage, 1.0f},
                                              {Type::PlayerDamage, 2.0f},
                                              {Type::DamageReduction, 3.0f},
                                              {Type::ChestReward, 4.0f}}));

  ShipSkinDefinition some;
  some.bonusHp = -5;  // not above 0: no feature
  some.bonusSpeedPercent = 25;
  some.bonusCannonDamagePercent = 2.5f;
  some.bonusBpPercent = -1;
  // Bonuses that are not above 0 use up no place, so later kinds such as CannonDamage get into the
  // list when earlier ones are missing.
  EXPECT_EQ(D::Native(&some), (D::FeatureList{{Type::Speed, 25.0f}, {Type::CannonDamage, 2.5f}}));
}

TEST(ShipDesignFeatures, NamesAndDisplayTextsWithoutLocalisation) {
  struct Case {
    Feature feature;
    const char* text;
  };
  // Hit points are cut to a whole number, not rounded (12345.9 gives 12.345), and the dot groups
  // thousands. Percentages show at most one decimal, so 12.34 gives 12.3 and 4 has no decimal
  // part.
  const Case cases[] = {
      {{Type::Hp, 12345.9f}, "+12.345 Can"},
      {{Type::Hp, 2500.0f}, "+2.500 Can"},
      {{Type::Hp, 1234567.0f}, "+1.234.567 Can"},
      {{Type::Hp, 999.0f}, "+999 Can"},
      {{Type::CannonDamage, 2.5f}, "%2.5 Top hasarı"},
      {{Type::NpcDamage, 4.0f}, "%4 NPC hasar bonusu"},
      {{Type::Speed, 12.34f}, "%12.3 Hız bonusu"},
      {{Type::DamageReduction, 10.0f}, "%10 Hasar azaltma"},
  };
  for (const auto& c : cases) EXPECT_EQ(D::Describe(c.feature), c.text);

  EXPECT_EQ(D::Name(Type::Boarding), "Ele geçirme bonusu");
  EXPECT_EQ(D::Name(Type::HarpoonDamage), "Zıpkın hasarı");
  EXPECT_EQ(D::Name(static_cast<Type>(42)), "BP bonusu");  // an unknown kind reads as Bp
  // A key without a translation gives back the fallback text passed with it, which is also where
  // the Turkish texts above come from when no localisation is loaded.
  EXPECT_EQ(D::L("NO_SUCH_KEY", "yedek"), "yedek");
}

}  // namespace
}  // namespace tdw
