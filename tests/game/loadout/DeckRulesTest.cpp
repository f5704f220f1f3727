// The deck rules without engine state (purchases, bonuses, hit points, the ebony deck's end)
// and the one rule of the bonus cannon slots.
#include <gtest/gtest.h>

#include <vector>

#include "game/loadout/BonusCannonSlots.h"
#include "game/loadout/DeckRules.h"

namespace tdw {
namespace {

TEST(DeckRules, PurchasesFollowTheNextNumberAndTheEightDeckCap) {
  struct Case {
    const char* what;
    // The three numbers are the gold decks, the elite decks and the purchased number. The last one
    // never falls below the sum of the first two in the expected results, but it may be higher, as
    // in {1, 0, 6}.
    DeckCounts before;
    bool elite;
    int index;
    bool ok;
    DeckCounts after;
    bool replacedGold;
  };
  // An index is first brought into 1 to 8 and must then be the next number of its kind. So 0
  // becomes 1, which fits a new ship but not one with three gold decks, and 12 becomes 8, which
  // fits after seven.
  const Case cases[] = {
      {"gold 4 after 3", {3, 0, 3}, false, 4, true, {4, 0, 4}, false},
      {"gold 5 after 3 skips one", {3, 0, 3}, false, 5, false, {3, 0, 3}, false},
      {"gold 0 counts as 1", {3, 0, 3}, false, 0, false, {3, 0, 3}, false},
      {"gold 0 on a new ship is number 1", {0, 0, 0}, false, 0, true, {1, 0, 1}, false},
      {"gold 12 counts as 8", {7, 0, 7}, false, 12, true, {8, 0, 8}, false},
      {"no gold with 8 active", {6, 2, 8}, false, 7, false, {6, 2, 8}, false},
      {"elite 3 with 8 active replaces a gold deck", {6, 2, 8}, true, 3, true, {5, 3, 8}, true},
      {"elite 1 beside 2 gold", {2, 0, 2}, true, 1, true, {2, 1, 3}, false},
      {"elite 2 before elite 1", {2, 0, 2}, true, 2, false, {2, 0, 2}, false},
      {"no elite after 8", {0, 8, 8}, true, 9, false, {0, 8, 8}, false},
      {"elite 8 counts 12 as 8", {0, 7, 7}, true, 12, true, {0, 8, 8}, false},
      {"the purchased number stays", {1, 0, 6}, false, 2, true, {2, 0, 6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeckCounts d = c.before;
    // Starts as the opposite of the expected answer, so TryBuyElite has to write the flag itself,
    // also when it refuses the purchase.
    bool replaced = !c.replacedGold;
    EXPECT_EQ(c.elite ? d.TryBuyElite(c.index, replaced) : d.TryBuyGold(c.index), c.ok);
    // For a refused purchase the expected counts equal those before it: a failed attempt must
    // change nothing.
    EXPECT_EQ(d, c.after);
    if (c.elite) {
      EXPECT_EQ(replaced, c.replacedGold);
    }
  }
}

TEST(DeckRules, QueriesOfTheMarketAndTheAuction) {
  const DeckCounts three{3, 0, 3};
  EXPECT_TRUE(three.CanBuyGold(4));
  EXPECT_FALSE(three.CanBuyGold(5));
  EXPECT_FALSE(three.CanBuyGold(0));
  EXPECT_EQ(three.NextGoldIndex(), 4);
  EXPECT_FALSE(three.EliteWouldReplaceGold());

  const DeckCounts full{6, 2, 8};
  // With eight decks active the answer is 9, beyond the cap, so no gold number can be bought, not
  // even the 7 that would follow six gold decks. Elite numbering goes on, because an elite deck
  // can take a gold deck's place.
  EXPECT_EQ(full.NextGoldIndex(), 9);
  EXPECT_EQ(full.NextEliteIndex(), 3);
  EXPECT_TRUE(full.EliteWouldReplaceGold());
  EXPECT_TRUE(full.CanBuyElite(3));
  EXPECT_FALSE(full.CanBuyGold(7));

  const DeckCounts elite8{0, 8, 8};
  EXPECT_EQ(elite8.NextEliteIndex(), 9);
  EXPECT_FALSE(elite8.CanBuyElite(9));
  EXPECT_FALSE(elite8.EliteWouldReplaceGold()) << "no gold deck left to replace";
  // A negative stored count is treated as 0, so the next number is 1 and not -1.
  EXPECT_EQ((DeckCounts{0, -2, 0}).NextEliteIndex(), 1);
}

TEST(DeckRules, NormalisingLetsEliteDecksCrowdOutGold) {
  struct Case {
    DeckCounts stored, normal;
  };
  // Elite decks are limited to 0 to 8 first, and gold gets what is left of the eight: {5, 5, 10}
  // keeps 5 elite and 8 - 5 = 3 gold. The third number is raised to the sum if it is lower, so {2,
  // 1, 1} ends with 3, and is cut at 8.
  const Case cases[] = {
      {{12, 0, 12}, {8, 0, 8}}, {{5, 5, 10}, {3, 5, 8}}, {{-3, 2, 0}, {0, 2, 2}},
      {{2, 11, 0}, {0, 8, 8}},  {{2, 1, 7}, {2, 1, 7}},  {{2, 1, 1}, {2, 1, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.stored.Normalized(), c.normal) << c.stored.owned << "/" << c.stored.elite;
}

TEST(DeckRules, BonusesTakeTheDefinitionsByPositionAndFallBackBeyondThem) {
  const std::vector<DeckDefinition> threeDefaults(3);
  struct Case {
    const char* what;
    DeckCounts counts;
    std::vector<DeckDefinition> gold, elite;
    bool ivory, ebony;
    int cannons, hp;
  };
  // Differs from the elite fallback of 10 cannons and 10000 hit points, so a row can tell which of
  // the two a deck received.
  DeckDefinition strong;
  strong.bonusCannons = 20;
  strong.bonusHp = 30000;
  // A default gold definition gives 6 cannons and 5000 hit points, and each special deck gives 10
  // and 10000. The first row is 3 * 6 + 10 = 28 and 3 * 5000 + 10000 = 25000; the second is 3 * 6
  // + 2 * 8 = 34 and 15000 + 2 * 2500 = 20000.
  const Case cases[] = {
      {"three default gold decks and the ivory deck", {3, 0, 3}, threeDefaults, {}, true, false, 28, 25000},
      {"gold beyond the array falls back to 8 and 2500", {5, 0, 5}, threeDefaults, {}, false, false, 34, 20000},
      {"elite without definitions: 10 and 10000 each", {0, 2, 2}, {}, {}, false, false, 20, 20000},
      {"elite by position", {1, 2, 3}, threeDefaults, {strong}, false, false, 6 + 20 + 10, 5000 + 30000 + 10000},
      {"both special decks", {0, 0, 0}, {}, {}, true, true, 20, 20000},
      {"counts above 8 count as 8", {12, 0, 12}, {}, {}, false, false, 64, 20000},
      {"nothing owned", {0, 0, 0}, threeDefaults, {strong}, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DeckBonus b = DeckBonus::Of(c.counts, c.gold, c.elite, c.ivory, c.ebony);
    EXPECT_EQ(b.cannons, c.cannons);
    EXPECT_EQ(b.hp, c.hp);
  }
}

TEST(DeckRules, TheHitPointBonusNeverHealsAndLeavesASunkShipSunk) {
  struct Case {
    const char* what;
    ShipHitPoints before;
    // The applied bonus is already part of the maximum and comes off before the new one is added:
    // 6000 - 5000 + 10000 = 11000. Passing a wrong applied value would shift the maximum for good.
    int applied, bonus;
    // Decides the lower bound of the hit points: 0 becomes 1 for a living ship and stays 0 for a
    // sunk one.
    bool dead;
    ShipHitPoints after;
  };
  const Case cases[] = {
      {"a higher bonus at full hit points does not heal", {6000, 6000}, 5000, 10000, false, {6000, 11000}},
      {"a lower maximum cuts the hit points", {11000, 11000}, 10000, 0, false, {1000, 1000}},
      {"a sunk ship stays at 0", {0, 11000}, 10000, 0, true, {0, 1000}},
      {"a living ship keeps at least 1", {0, 1000}, 0, 0, false, {1, 1000}},
      {"the maximum stays at least 1", {50, 100}, 5000, 0, false, {1, 1}},
      {"the same bonus changes nothing", {700, 6000}, 5000, 5000, false, {700, 6000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithDeckHpBonus(c.before, c.applied, c.bonus, c.dead), c.after);
  }
}

TEST(DeckRules, TheEbonyDeckEndsWithTheLaterOfItsOwnEndAndThePremium) {
  constexpr int64_t now = 1'800'000'000;
  struct Case {
    bool owned;
    int64_t ownEnd, premiumEnd, effective, remaining;
  };
  // The effective end is the later of the two times, or 0 for a deck that is not owned. What
  // remains is counted from now and stops at 0, so an end one second ago gives 0 and not -1.
  const Case cases[] = {
      {true, 0, now + 50, now + 50, 50},              // tied to premium
      {true, now + 604800, 0, now + 604800, 604800},  // seven days without premium
      {true, now + 10, now + 2592000, now + 2592000, 2592000},
      {true, now - 5, now - 1, now - 1, 0},
      {false, now + 100, now + 100, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EbonyEffectiveEnd(c.owned, c.ownEnd, c.premiumEnd), c.effective);
    EXPECT_EQ(EbonyRemaining(c.owned, c.ownEnd, c.premiumEnd, now), c.remaining);
  }
}

TEST(BonusCannonSlots, DecksRunningBuffsAndTheCastleRoundedHalfToEven) {
  constexpr int64_t now = 1'800'000'000;
  struct Case {
    const char* what;
    BonusCannonSlotInputs in;
    int total;
  };
  // Ties go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4. The deck counts beside a fraction
  // are even, so rounding the sum gives the same totals (12.5 to 12, 13.5 to 14). A timed buff
  // counts only while its end is later than now; an end equal to now is over. The last row is 20 +
  // 5 + 7, with 0.5 rounded to 0.
  const Case cases[] = {
      {"decks alone", {.deckCannons = 28, .nowUnix = now}, 28},
      {"castle 2.5 rounds to 2", {.deckCannons = 10, .castleWeaponSlotsFlat = 2.5f, .nowUnix = now}, 12},
      {"castle 3.5 rounds to 4", {.deckCannons = 10, .castleWeaponSlotsFlat = 3.5f, .nowUnix = now}, 14},
      {"castle -2.5 rounds to -2", {.deckCannons = 10, .castleWeaponSlotsFlat = -2.5f, .nowUnix = now}, 8},
      {"a running crystal blessing",
       {.deckCannons = 6, .crystalBonusCannonSlots = 5, .crystalEndUnix = now + 1, .nowUnix = now}, 11},
      {"a crystal blessing that ended",
       {.deckCannons = 6, .crystalBonusCannonSlots = 5, .crystalEndUnix = now, .nowUnix = now}, 6},
      {"a running mojo deck", {.mojoDeckBonusCannonSlots = 7, .mojoDeckEndUnix = now + 60, .nowUnix = now}, 7},
      {"everything",
       {.deckCannons = 20, .crystalBonusCannonSlots = 5, .crystalEndUnix = now + 9, .mojoDeckBonusCannonSlots = 7,
        .mojoDeckEndUnix = now + 9, .castleWeaponSlotsFlat = 0.5f, .nowUnix = now},
       32},
  };
  for (const Case& c : cases) EXPECT_EQ(BonusCannonSlotTotal(c.in), c.total) << c.what;
}

}  // namespace
}  // namespace tdw
