// The ammunition and cannon tables: the shipped ones load and hold what cannon fire names;
// the lookup rules (blank and missing ids, repeated ids, letter case) and the defaults of a
// new record; a broken record is refused with its file and key, a repeated id only warned about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/combat/CombatRules.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LoadoutTables.h"

namespace tdw {
namespace {

// Reads from the source data directory, so the two tests of shipped tables check the real files.
// The optional goes to Parse as it is, and the tests assert on the parsed table.
std::optional<std::string> Shipped(const char* rel) { return engine::ReadFileText(engine::SourceDataDir() / rel); }

TEST(CombatTables, TheShippedAmmunitionHoldsEveryKindCannonFireNames) {
  TableErrors errors;
  auto table = AmmoDatabase::Parse(Shipped(AmmoDatabase::kFile), errors);
  ASSERT_TRUE(table) << (errors.empty() ? "" : errors.front());
  // A repeated id is a warning and not an error, so a duplicate in the shipped table would pass
  // the load and is caught here.
  EXPECT_TRUE(table->warnings.empty());
  for (const char* id : {"Ammo_Ice", "ice", "burning_ice", "heartbreaker", "bloodyammo"})
    EXPECT_NE(table->GetAmmo(id), nullptr) << id;
  // Each flag is added as 0 or 1, which turns the loop into a tally per property.
  int hollow = 0, stream = 0, rewarding = 0, npcOnly = 0, heal = 0, cappedHeal = 0;
  for (const auto& a : table->allAmmos) {
    EXPECT_FALSE(a.displayName.empty()) << a.ammoId;
    EXPECT_FALSE(a.nameKey.empty()) << a.ammoId;
    hollow += a.isHollowAmmo;
    stream += a.singleStreamBroadside;
    // Both multipliers have to be above 0; a record that rewards only one of the two does not
    // count.
    rewarding += a.elitePointMultiplier > 0 && a.experienceMultiplier > 0;
    npcOnly += a.npcDamageMultiplier != 1.0f;
    heal += a.isHealAmmo;
    cappedHeal += a.isHealAmmo && a.maxHealPerSalvo > 0;
  }
  EXPECT_GE(hollow, 1);
  EXPECT_GE(stream, 1);
  EXPECT_GE(rewarding, 1);
  EXPECT_GE(npcOnly, 1);
  // The heal counts are exact, while the tallies above are lower bounds. Ordinary ammunition can
  // be added freely, but another heal kind means changing these numbers.
  EXPECT_EQ(heal, 2);
  EXPECT_EQ(cappedHeal, 1);
  // The starter ammunition of the player template is plain.
  const AmmoDefinition* ball = table->GetAmmo("ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_FALSE(ball->isHealAmmo || ball->isHollowAmmo);
}

TEST(CombatTables, TheShippedCannonsSpreadRangeAndReload) {
  TableErrors errors;
  auto table = CannonDatabase::Parse(Shipped(CannonDatabase::kFile), errors);
  ASSERT_TRUE(table) << (errors.empty() ? "" : errors.front());
  // Counts cannons per reload group, under the same key that decides which cannons fire together.
  std::map<int, int> keys;
  std::vector<float> reloads, healReloads;
  float shortest = 1e9f, longest = 0;
  std::set<int> hitChances;
  bool hollowBetter = false, solidBetter = false;
  for (const auto& c : table->cannons) {
    // Heal cannons are set aside before any tally, so they neither widen the range and reload
    // spread nor count towards a shared group.
    if (c.isHealCannon) {
      healReloads.push_back(c.reloadSeconds);
      continue;
    }
    ++keys[CombatRules::ReloadGroupKey(c.reloadSeconds)];
    reloads.push_back(c.reloadSeconds);
    shortest = std::min(shortest, c.range);
    longest = std::max(longest, c.range);
    hitChances.insert(c.hitChancePercent);
    hollowBetter |= c.hollowAmmoDamageBonus > c.nonHollowAmmoDamageBonus;
    solidBetter |= c.nonHollowAmmoDamageBonus > c.hollowAmmoDamageBonus;
    EXPECT_GT(c.experiencePerCannonPerSalvo, 0) << c.cannonId;
  }
  EXPECT_LE(shortest, 9);
  EXPECT_GE(longest, 19);
  // Both iterators are dereferenced, so the table must hold at least one cannon that does not
  // heal.
  EXPECT_GE(*std::min_element(reloads.begin(), reloads.end()), 2.0f);
  EXPECT_LE(*std::max_element(reloads.begin(), reloads.end()), 10.0f);
  EXPECT_GE(hitChances.size(), 4u);
  EXPECT_TRUE(solidBetter);
  (void)hollowBetter;
  int shared = 0, nearlyShared = 0;
  // Adds one per group with two or more cannons, not one per cannon: group sizes 3, 1 and 2 give
  // 2.
  for (auto [key, n] : keys) shared += n >= 2;
  // Compares each pair once and counts reloads that differ by less than half a millisecond, such
  // as 2.0 and 2.0004. Equal reloads are left out, since they would not test the rounding of the
  // key.
  for (size_t i = 0; i < reloads.size(); ++i)
    for (size_t j = i + 1; j < reloads.size(); ++j)
      nearlyShared += reloads[i] != reloads[j] && std::fabs(reloads[i] - reloads[j]) < 0.0005f;
  EXPECT_GE(shared, 2) << "one group of two equal reloads and one of two that differ by under half a millisecond";
  EXPECT_GE(nearlyShared, 1);
  // Sorted first so that the order of the records in the table does not matter. Both expected
  // values are exact as floats, so comparing them directly is sound.
  std::sort(healReloads.begin(), healReloads.end());
  EXPECT_EQ(healReloads, (std::vector<float>{3.0f, 4.5f}));
}

TEST(CombatTables, LookupRulesOfBothTables) {
  // Ammunition: the first record of an id; blank and missing ids find nothing; case counts.
  AmmoDefinition first, second, upper, blank;
  first.ammoId = second.ammoId = "ball";
  first.displayName = "First";
  second.displayName = "Second";
  upper.ammoId = "Ball";
  // The list order matters: the two "ball" records sit at 1 and 2, and "Ball" at 3.
  AmmoDatabase ammo = AmmoDatabase::FromDefinitions({blank, first, second, upper});
  ASSERT_NE(ammo.GetAmmo("ball"), nullptr);
  EXPECT_EQ(ammo.GetAmmo("ball")->displayName, "First");
  // Compares addresses, so the lookup must return the record inside the table and not a copy.
  // Index 3 also shows that the blank and the repeated records stay in the list although no lookup
  // reaches them.
  EXPECT_EQ(ammo.GetAmmo("Ball"), &ammo.allAmmos[3]);
  EXPECT_EQ(ammo.GetAmmo(""), nullptr);
  EXPECT_EQ(ammo.GetAmmo("BALL"), nullptr);
  EXPECT_EQ(ammo.GetAmmo(" ball"), nullptr) << "no trimming";
  // Cannons: the last record of an id; blank, white-space and missing ids find nothing.
  CannonDefinition a{"c", "First", 1, 2}, b{"c", "Second", 3, 4}, c{"C", "Upper", 0, 0}, space{" ", "Space", 0, 0};
  // Repeats resolve the other way round than for ammunition: the later "c" replaces the earlier
  // one. The record whose id is a single space is given so that looking up " " fails because of
  // the rule and not for lack of a record.
  CannonDatabase cannons = CannonDatabase::FromDefinitions({a, b, c, space});
  EXPECT_EQ(cannons.GetCannon("c")->displayName, "Second");
  EXPECT_EQ(cannons.GetCannon("C")->displayName, "Upper");
  for (const char* id : {"", " ", "  ", "d"}) EXPECT_EQ(cannons.GetCannon(id), nullptr) << "'" << id << "'";
  // New records.
  const AmmoDefinition fresh;
  // Under these defaults a new record is neutral: damage factors of 1 change nothing, and reward
  // factors of 0 grant nothing.
  EXPECT_EQ(fresh.damagePerCannon, 20);
  EXPECT_EQ(fresh.healPerCannon, 20);
  EXPECT_EQ(fresh.npcDamageMultiplier, 1.0f);
  EXPECT_EQ(fresh.playerDamageMultiplier, 1.0f);
  EXPECT_EQ(fresh.elitePointMultiplier, 0.0f);
  EXPECT_EQ(fresh.experienceMultiplier, 0.0f);
  EXPECT_EQ(fresh.maxHealPerSalvo, 0);
  const CannonDefinition cannon;
  // Exact comparisons work here because 18 and 10 have exact float values.
  EXPECT_EQ(cannon.hitChancePercent, 45);
  EXPECT_EQ(cannon.range, 18.0f);
  EXPECT_EQ(cannon.reloadSeconds, 10.0f);
  EXPECT_FALSE(cannon.isHealCannon);
}

TEST(CombatTables, FaultsAreNamedByFileAndKeyAndRepeatsAreWarnings) {
  struct Case {
    const char* what;
    // Chooses the parser: true for ammunition, false for cannons.
    bool ammo;
    std::string text;
    // Compared as the beginning of the message, so the parser may add detail after it.
    const char* fault;  // empty: loads
    // Compared in full, and used only by the cases that load.
    const char* warning;
  };
  // A message names the file, the list with an index counted from 0, the id in brackets and then
  // the member. The second of two records is therefore ammos[1]. Each case expects either a fault
  // or a warning, not both.
  const Case cases[] = {
      {"an ammunition without a name", true, R"({"ammos":[{"ammoId":"a"}]})",
       "tables/ammos.json: ammos[0] (a).displayName: eksik", ""},
      {"a mistyped flag", true, R"({"ammos":[{"ammoId":"a","displayName":"A","isHealAmmo":1}]})",
       "tables/ammos.json: ammos[0] (a).isHealAmmo: true/false olmalı", ""},
      {"a negative damage", true, R"({"ammos":[{"ammoId":"a","displayName":"A","damagePerCannon":-5}]})",
       "tables/ammos.json: ammos[0] (a).damagePerCannon: en az 0 olmalı", ""},
      {"frames that are no list", true, R"({"ammos":[{"ammoId":"a","displayName":"A","projectileFrames":"x.png"}]})",
       "tables/ammos.json: ammos[0] (a).projectileFrames: metin dizisi olmalı", ""},
      {"a misspelt member", true, R"({"ammos":[{"ammoId":"a","displayName":"A","damagePerCanon":5}]})",
       "tables/ammos.json: ammos[0] (a).damagePerCanon: bilinmeyen alan", ""},
      {"a repeated ammunition", true, R"({"ammos":[{"ammoId":"a","displayName":"A"},{"ammoId":"a","displayName":"B"}]})",
       "", "tables/ammos.json: ammos[1] (a): aynı ammoId ikinci kez; ilk kayıt kullanılır"},
      {"a reload that is no number", false, R"({"cannons":[{"cannonId":"c","displayName":"C","reloadSeconds":"fast"}]})",
       "tables/cannons.json: cannons[0] (c).reloadSeconds: sayı olmalı", ""},
      {"a repeated cannon", false,
       R"({"cannons":[{"cannonId":"c","displayName":"C"},{"cannonId":"c","displayName":"D","range":9}]})", "",
       "tables/cannons.json: cannons[1] (c): aynı cannonId ikinci kez; son kayıt kullanılır"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TableErrors errors;
    std::vector<std::string> warnings;
    bool loaded = false;
    if (c.ammo) {
      auto t = AmmoDatabase::Parse(c.text, errors);
      loaded = t.has_value();
      // Copied out because the table ends with this block, while the check on warnings comes after
      // it.
      if (t) warnings = t->warnings;
    } else {
      auto t = CannonDatabase::Parse(c.text, errors);
      loaded = t.has_value();
      if (t) {
        warnings = t->warnings;
        // Runs for every cannon case that loads, which is the repeated one with range 9 in its
        // second record. A new loading cannon case would need a "c" with that range too, or this
        // check has to move.
        EXPECT_EQ(t->GetCannon("c")->range, 9.0f) << "the last record answers";
      }
    }
    if (*c.fault) {
      EXPECT_FALSE(loaded);
      // One mistake must give one message; a second error for the same record would fail here.
      ASSERT_EQ(errors.size(), 1u);
      // A search limited to position 0 is a prefix test: it gives 0 if the message starts with the
      // expected text.
      EXPECT_EQ(errors[0].rfind(c.fault, 0), 0u) << errors[0];
    } else {
      EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors[0]);
      // Fixes the size before the first element is read.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0], c.warning);
    }
  }
}

TEST(CombatTables, TheStartLoadsTheAmmunitionWithTheLoadout) {
  engine::WorldOptions o;
  // Runs without graphics, so the test needs no display.
  o.batchMode = o.noGraphics = true;
  o.dataPath = engine::SourceDataDir();
  engine::World world(o);
  // The tables have to be loaded before the lookup below. The Instance calls come after the scope
  // is opened, which makes this world the current one.
  ASSERT_TRUE(EnsureLoadoutTables(world));
  engine::World::Scope scope(world);
  // Asserted rather than expected, because the next line dereferences the pointer.
  ASSERT_NE(AmmoDatabase::Instance(), nullptr);
  EXPECT_NE(AmmoDatabase::Instance()->GetAmmo("ice"), nullptr);
}

}  // namespace
}  // namespace tdw
