// The skill tree's texts: numbers in the eight languages, units, requirement sentences of each
// rule, translations whose holes do not fit, and the shipped table's checks.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "game/data/GameLanguage.h"
#include "game/data/LocalizationManager.h"
#include "game/skill_tree/SkillTreeDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using Skill = SkillTreeDatabase::Skill;

// Sets the key and two languages only. TextWorld writes the other six as empty strings whatever
// the entry holds, so a test that needs another language's text must extend both places.
LocalizationEntry Entry(std::string key, std::string tr, std::string en) {
  LocalizationEntry e;
  e.key = std::move(key);
  e.turkish = std::move(tr);
  e.english = std::move(en);
  return e;
}

// A world whose localisation manager is made as the program makes it, over a language table of
// the test's own entries laid in the world's data folder.
struct TextWorld {
  // The initialiser list already reads dir to build the world's options, so dir has to be
  // constructed before world.
  explicit TextWorld(std::vector<LocalizationEntry> entries = {}) : world(Options(dir)) {
    nlohmann::json table{{"entries", nlohmann::json::array()}};
    for (const auto& e : entries)
      table["entries"].push_back({{"key", e.key}, {"turkish", e.turkish}, {"english", e.english}, {"portuguese", ""},
                                  {"german", ""}, {"italian", ""}, {"french", ""}, {"spanish", ""}, {"romanian", ""}});
    // The table has to be on disk before Boot, since the manager is made over the file found in
    // the world's data folder.
    test::WriteText(dir / "res" / LocalizationDatabase::kResourcePath, table.dump());
    EXPECT_TRUE(LocalizationManager::Boot(world));
    // This scope ends with the constructor, so a test opens its own on the world before it calls
    // the static functions of SkillTreeDatabase.
    engine::World::Scope scope(world);
    manager = LocalizationManager::Instance();
  }
  // Static because it runs while the world is still being built, and because tests that want a
  // world without a manager use it too. A test that writes nothing under "res" gets its data
  // through the fallback folder, as the shipped table's test does.
  static engine::WorldOptions Options(const test::TempDir& d) {
    engine::WorldOptions o;
    o.persistentDataPath = d.path();
    o.dataPath = d.path() / "res";
    o.dataFallbackPath = engine::SourceDataDir();
    return o;
  }
  // Keep dir above world: members are built in this order and destroyed in reverse, so the folder
  // exists before the world and outlives it.
  test::TempDir dir;
  engine::World world;
  LocalizationManager* manager = nullptr;
};

TEST(SkillTreeText, NumbersFollowTheLanguagesCulture) {
  struct Row {
    GameLanguage lang;
    const char* big;    // 1234.5
    const char* small;  // 0.25
  };
  // 1234.5 shows the group and decimal marks together; 0.25 shows the leading zero and two
  // decimals. The later size check on 1500 counts bytes: four digits and a one-byte mark make 5,
  // while a UTF-8 no-break space would make at least 6.
  const Row rows[] = {
      {GameLanguage::Turkish, "1.234,5", "0,25"},    {GameLanguage::English, "1,234.5", "0.25"},
      {GameLanguage::Portuguese, "1.234,5", "0,25"}, {GameLanguage::German, "1.234,5", "0,25"},
      {GameLanguage::Italian, "1.234,5", "0,25"},    {GameLanguage::French, "1 234,5", "0,25"},
      {GameLanguage::Spanish, "1.234,5", "0,25"},    {GameLanguage::Romanian, "1.234,5", "0,25"},
  };
  TextWorld w;
  engine::World::Scope scope(w.world);
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.lang));
    w.manager->SetLanguage(r.lang);
    EXPECT_EQ(SkillTreeDatabase::FormatNumber(1234.5), r.big);
    EXPECT_EQ(SkillTreeDatabase::FormatNumber(0.25), r.small);
    EXPECT_EQ(SkillTreeDatabase::FormatNumber(7), "7");
    // The third decimal is rounded, not cut: 2.999 becomes 3.00, and the trailing zeros and the
    // mark are dropped.
    EXPECT_EQ(SkillTreeDatabase::FormatNumber(2.999), "3") << "at most two decimals";
    // Groups from four digits, Spanish included; a plain blank in French.
    EXPECT_EQ(SkillTreeDatabase::FormatNumber(1500).size(), 5u);
  }
  // The loop ends on Romanian, which would give "1.234,5", so this result cannot come from the
  // manager's current language.
  EXPECT_EQ(SkillTreeDatabase::FormatNumberIn(1234.5, "xx-XX"), "1,234.5") << "unknown culture: invariant";
}

// Boot is not called here, so the world has no manager to give a language or a translated name.
TEST(SkillTreeText, WithoutALocalisationManagerTurkishNumbersAndTheFallbacks) {
  test::TempDir dir;
  engine::World w(TextWorld::Options(dir));
  engine::World::Scope scope(w);
  EXPECT_EQ(SkillTreeDatabase::FormatNumber(1234.5), "1.234,5");
  EXPECT_EQ(SkillTreeDatabase::FormatNumber(0.25), "0,25");
  EXPECT_EQ(SkillTreeDatabase::FormatStat(SkillStat::CritChancePercent, 2.5f), "2,5%");
  EXPECT_EQ(SkillTreeDatabase::TabName(SkillTreeTab::Agwe), "Agwe's Passageway");
}

TEST(SkillTreeText, UnitsAndStatKinds) {
  TextWorld w;
  engine::World::Scope scope(w.world);
  w.manager->SetLanguage(GameLanguage::English);
  EXPECT_EQ(SkillTreeDatabase::FormatStat(SkillStat::CritChancePercent, 2.5f), "2.5%");
  EXPECT_EQ(SkillTreeDatabase::FormatStat(SkillStat::HarpoonReloadSeconds, 1.25f), "1.25s");
  EXPECT_EQ(SkillTreeDatabase::FormatStat(SkillStat::MaxHpFlat, 1500), "1,500");
  // Without a stat the value is dropped altogether instead of being shown as a bare "3".
  EXPECT_EQ(SkillTreeDatabase::FormatStat(SkillStat::None, 3), "");
  for (int v = 0; v <= 26; ++v) {
    const auto s = static_cast<SkillStat>(v);
    const bool seconds = s == SkillStat::HarpoonReloadSeconds || s == SkillStat::RocketReloadSeconds ||
                         s == SkillStat::RidersFireReloadSeconds;
    const bool flat = s == SkillStat::HarpoonRangeFlat || s == SkillStat::MaxHpFlat ||
                      s == SkillStat::CannonRangeFlat || s == SkillStat::SpeedFlat;
    SCOPED_TRACE(v);
    EXPECT_EQ(SkillTreeDatabase::IsSeconds(s), seconds);
    // Percent is the remainder: neither None, nor seconds, nor flat. A new seconds or flat stat
    // must join its list above, and the loop's bound must cover its number.
    EXPECT_EQ(SkillTreeDatabase::IsPercent(s), v != 0 && !seconds && !flat);
  }
}

TEST(SkillTreeText, RequirementSentencesOfEachRule) {
  // The name key is built from the skill's id in capitals: "a" is looked up as SKILL_A_NAME.
  TextWorld w({Entry("SKILL_A_NAME", "Ateş", "Fire"), Entry("SKILL_B_NAME", "Buz", "Ice")});
  engine::World::Scope scope(w.world);
  w.manager->SetLanguage(GameLanguage::English);
  SkillTreeDatabase db;
  Skill a, b;
  a.id = "a";
  b.id = "b";
  // Required ids are resolved through this list, which is why "zz" leaves an empty name in its
  // sentence.
  db.skills = {a, b};
  struct Row {
    const char* what;
    int points;
    bool each;
    std::vector<std::string> required;
    const char* want;
  };
  // Order matters where rules meet: with "each" set, the required skill "a" is not mentioned. A
  // single skill with 0 points still asks for 1 point.
  const Row rows[] = {
      {"nothing", 0, false, {}, "None"},
      {"one skill", 0, false, {"a"}, "1 point in Fire."},
      {"each in the tab", 4, true, {"a"}, "4 points in Straits of Ogoun (at least one in each)."},
      {"two skills", 5, false, {"a", "b"}, "5 points in Straits of Ogoun, at least one in Fire and one in Ice."},
      {"points and a skill", 3, false, {"b"}, "3 points in Straits of Ogoun and at least one in Ice."},
      {"points alone: the own text", 10, false, {}, "Ten points anywhere."},
      {"three skills: the own text", 2, false, {"a", "b", "a"}, "Ten points anywhere."},
      {"an unknown skill names nobody", 3, false, {"zz"}, "3 points in Straits of Ogoun and at least one in ."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Skill s;
    s.requiredTabPoints = r.points;
    s.requiredTab = SkillTreeTab::Ogoun;
    s.requireEachInTab = r.each;
    s.requiredSkills = r.required;
    // Set on every row, so the rows that expect a built sentence, or "None", also prove that it
    // wins over the skill's own text.
    s.requirementText = "Ten points anywhere.";
    EXPECT_EQ(db.RequirementOf(&s), r.want);
  }
  EXPECT_EQ(db.RequirementOf(nullptr), "");
}

TEST(SkillTreeText, NamesDescriptionsAndAHoleThatDoesNotFit) {
  // A description is given two values, {0} from stat and {1} from stat2, so {2} has nothing to
  // fill it.
  TextWorld w({Entry("SKILL_GOOD_DESC", "İyi {0} / {1}", "Good {0} / {1}"),
               Entry("SKILL_BROKEN_DESC", "Kırık {2}", "Broken {2}"), Entry("SKILL_GOOD_NAME", "İyi", "Good")});
  engine::World::Scope scope(w.world);
  w.manager->SetLanguage(GameLanguage::English);
  Skill good;
  good.id = "good";
  good.displayName = "Yedek";
  good.stat = SkillStat::DamagePercent;
  good.statValues = {1, 2, 3, 4, 5};
  good.stat2 = SkillStat::HarpoonReloadSeconds;
  good.stat2Values = {0.5f, 1, 1.5f, 2, 2.5f};
  EXPECT_EQ(SkillTreeDatabase::NameOf(&good), "Good");
  // Level 3 reads index 2 of both lists: 3 as a percentage and 1.5 as seconds.
  EXPECT_EQ(SkillTreeDatabase::DescriptionOf(&good, 3), "Good 3% / 1.5s");
  EXPECT_EQ(SkillTreeDatabase::DescriptionOf(&good, 0), "Good 1% / 0.5s") << "below 1 reads level 1";
  // Unlike the description, the value at level 0 is zero and not that of level 1.
  EXPECT_EQ(SkillTreeDatabase::ValueOf(&good, 0), "0%");
  // The copy keeps the stats and display name; the new id moves the lookups to the SKILL_BROKEN_
  // keys, of which only the description exists.
  Skill broken = good;
  broken.id = "broken";
  broken.description = "Fallback {0}";
  EXPECT_EQ(SkillTreeDatabase::DescriptionOf(&broken, 2), "Fallback 2%");
  broken.description.clear();
  EXPECT_EQ(SkillTreeDatabase::DescriptionOf(&broken, 2), "2%") << "no description: {0}";
  EXPECT_EQ(SkillTreeDatabase::NameOf(&broken), "Yedek") << "no key: the display name";
  EXPECT_EQ(SkillTreeDatabase::NameOf(nullptr), "");
  // Values past the list repeat its last one; level texts clamp.
  EXPECT_FLOAT_EQ(Skill::ValueIn({1, 2}, 5), 2);
  EXPECT_FLOAT_EQ(Skill::ValueIn({}, 3), 0);
  good.levelValues = {"i", "ii"};
  EXPECT_EQ(good.ValueAt(0), "i");
  EXPECT_EQ(good.ValueAt(9), "ii");
}

TEST(SkillTreeTable, TheShippedTableLoadsAndBrokenOnesNameFileAndId) {
  test::TempDir dir;
  engine::World w(TextWorld::Options(dir));
  ASSERT_TRUE(SkillTreeDatabase::Ensure(w));
  engine::World::Scope scope(w);
  const SkillTreeDatabase* db = SkillTreeDatabase::Load();
  ASSERT_TRUE(db);
  EXPECT_EQ(db->resetCrystalCost, 1000);
  // Every stat is learnable somewhere; prices rise point by point.
  std::vector<bool> seen(kSkillStatCount, false);
  for (const Skill& s : db->skills) {
    seen[static_cast<size_t>(s.stat)] = true;
    // A skill without a second stat marks index 0 here, so the check below starts at 1.
    seen[static_cast<size_t>(s.stat2)] = true;
    // Stops the test before the loop below could index past a shorter list.
    ASSERT_EQ(s.statValues.size(), 5u) << s.id;
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(s.statValues[i], s.statValues[i - 1]) << s.id;
  }
  for (int i = 1; i < kSkillStatCount; ++i) EXPECT_TRUE(seen[static_cast<size_t>(i)]) << SkillStatName(static_cast<SkillStat>(i));
  for (size_t i = 1; i < db->pointCrystalCosts.size(); ++i) EXPECT_GT(db->pointCrystalCosts[i], db->pointCrystalCosts[i - 1]);

  struct Bad {
    const char* text;
    const char* mentions;
  };
  // Each text breaks one rule: a repeated id, two values instead of five, an unknown stat name, a
  // requirement on a skill that is not in the table.
  const Bad bad[] = {
      {R"({"pointCrystalCosts":[1],"skills":[{"id":"x","stat":"DamagePercent","statValues":[1,2,3,4,5]},
                                            {"id":"x","stat":"DamagePercent","statValues":[1,2,3,4,5]}]})",
       "(x).id"},
      {R"({"pointCrystalCosts":[1],"skills":[{"id":"short","stat":"DamagePercent","statValues":[1,2]}]})", "(short)"},
      {R"({"pointCrystalCosts":[1],"skills":[{"id":"odd","stat":"Nope","statValues":[1,2,3,4,5]}]})", "(odd)"},
      {R"({"pointCrystalCosts":[1],"skills":[{"id":"req","stat":"DamagePercent","statValues":[1,2,3,4,5],
                                             "requiredSkills":["ghost"]}]})",
       "ghost"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.mentions);
    // Fresh for each row, so errors[0] belongs to this table and not to the one before.
    TableErrors errors;
    EXPECT_FALSE(SkillTreeDatabase::Parse(std::string(b.text), errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(SkillTreeDatabase::kFile), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(b.mentions), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace tdw
