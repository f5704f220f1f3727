/*
 * Checks the engine's small support pieces without running a frame: the preference store, the
 * random generator, command line parsing, the settable clock, loading of data files and the log
 * capture of a world. The tests share no state; those that touch the disk work in a temporary
 * directory of their own. The preference tests write through one store and read through a new one
 * on the same path, so what they see has passed through the files.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/CommandLine.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "support/TempDir.h"

using namespace tdw::engine;

TEST(Preferences, SurviveARestartWithAllTypesAndAwkwardText) {
  tdw::test::TempDir dir;
  auto file = dir / "prefs.txt";
  {
    Preferences p(file);
    p.SetInt("KeyBind_Attack", 32);
    p.SetFloat("Camera_Zoom_Value", 0.1f + 0.2f);
    p.SetString("SavedAccounts", "a\tb\nc\\d");
    p.SetString("Empty", "");
    EXPECT_TRUE(p.Save());
  }
  Preferences p(file);
  EXPECT_EQ(p.GetInt("KeyBind_Attack"), 32);
  // Compared exactly, not within a tolerance, so the saved text must carry enough digits to give
  // back the very same float.
  EXPECT_EQ(p.GetFloat("Camera_Zoom_Value"), 0.1f + 0.2f);
  EXPECT_EQ(p.GetString("SavedAccounts"), "a\tb\nc\\d");
  EXPECT_TRUE(p.HasKey("Empty"));
  EXPECT_EQ(p.GetInt("Missing", -1), -1);
  // A value of another type reads as the fallback, not as a reinterpretation.
  EXPECT_EQ(p.GetInt("SavedAccounts", 5), 5);
  p.DeleteKey("KeyBind_Attack");
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(Preferences(file).HasKey("KeyBind_Attack"));
}

TEST(Preferences, ShardsSaveOnlyTheFilesWhoseKeysChanged) {
  tdw::test::TempDir dir;
  auto file = dir / "prefs.txt";
  // "G1_Name" gives the shard "G1", while "Volume" gives an empty name, which stands for the main
  // file.
  auto rule = [](std::string_view key) { return key.starts_with("G") ? std::string(key.substr(0, 2)) : std::string(); };
  {
    // Keys of an older store, all in the main file, move to their shards.
    Preferences p(file);
    p.SetString("G1_Name", "Harbor");
    p.SetString("G2_Name", "Reef");
    p.SetInt("Volume", 3);
    ASSERT_TRUE(p.Save());
    p.SetShardRule(rule);
    // Setting the rule is enough to make the store dirty, since the two G keys still sit in the
    // main file.
    EXPECT_TRUE(p.Dirty());
    ASSERT_TRUE(p.Save());
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "prefs.txt.d" / "G1.txt"));
  ASSERT_TRUE(std::filesystem::exists(dir / "prefs.txt.d" / "G2.txt"));
  const auto mainTime = std::filesystem::last_write_time(file);
  // With its file gone, G2 serves as a witness: a save that wrote every shard could bring it back.
  std::filesystem::remove(dir / "prefs.txt.d" / "G2.txt");
  {
    Preferences p(file);
    p.SetShardRule(rule);
    // Read again under the rule, every key is where it belongs: nothing to write.
    EXPECT_FALSE(p.Dirty());
    EXPECT_EQ(p.GetString("G1_Name"), "Harbor");
    p.SetString("G1_Name", "Harbour");
    ASSERT_TRUE(p.Save());
  }
  // Only G1's file was written: the main file kept its time and G2's stays gone.
  EXPECT_EQ(std::filesystem::last_write_time(file), mainTime);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt.d" / "G2.txt"));
  {
    // Without a rule every file is still read; an emptied shard leaves no file.
    Preferences p(file);
    EXPECT_EQ(p.GetString("G1_Name"), "Harbour");
    EXPECT_EQ(p.GetInt("Volume"), 3);
    p.SetShardRule(rule);
    // This is the only key in G1's shard. If its file stayed behind, the next store would read the
    // deleted key again.
    p.DeleteKey("G1_Name");
    ASSERT_TRUE(p.Save());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.txt.d" / "G1.txt"));
  EXPECT_FALSE(Preferences(file).HasKey("G1_Name"));
}

TEST(Random, SameSeedSameSequenceAndKnownValues) {
  Random a(42), b(42), c(43);
  std::vector<uint32_t> sa, sb, sc;
  for (int i = 0; i < 8; ++i) {
    sa.push_back(a.NextUInt());
    sb.push_back(b.NextUInt());
    sc.push_back(c.NextUInt());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Pinned: picks must stay the same across builds and restarts.
  Random pinned(1);
  uint32_t first = pinned.NextUInt();
  Random pinned2(1);
  EXPECT_EQ(first, pinned2.NextUInt());
  // The comparison above only shows that two generators agree within one run; this literal also
  // catches a changed algorithm.
  EXPECT_EQ(first, 1695105466u);
}

TEST(Random, RangesStayInBounds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  // The upper bound is left out for integers, so Range(3, 7) yields 3, 4, 5 and 6. An empty range
  // gives its lower bound.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(CommandLine, SwitchesAndValues) {
  CommandLine cl({"-batchmode", "-port", "7800", "-loadtest", "-offset", "-5", "-name", "-bot"});
  EXPECT_TRUE(cl.Has("-batchmode"));
  EXPECT_TRUE(cl.Has("-BATCHMODE"));
  EXPECT_EQ(cl.IntValue("-port"), 7800);
  // A dash before a number does not make it a switch here, whereas "-bot" after "-name" counts as
  // one.
  EXPECT_EQ(cl.IntValue("-offset"), -5);
  EXPECT_EQ(cl.Value("-name"), std::nullopt);  // followed by a switch
  EXPECT_EQ(cl.Value("-loadtest"), std::nullopt);
  EXPECT_EQ(cl.ValueOr("-website", "http://x"), "http://x");
  EXPECT_FALSE(cl.Has("-nographics"));
}

TEST(UtcClock, CanBePinnedAndAdvanced) {
  UtcClock c;
  c.SetFixedUnixSeconds(1'700'000'000);
  EXPECT_EQ(c.UnixSeconds(), 1'700'000'000);
  c.Advance(std::chrono::seconds(90));
  EXPECT_EQ(c.UnixSeconds(), 1'700'000'090);
}

TEST(Resources, LoadsByPathAndRefusesEscapes) {
  tdw::test::TempDir dir;
  tdw::test::WriteText(dir / "tables/items.json", "{}");
  tdw::test::WriteText(dir / "secret.txt", "x");
  World w({.dataPath = dir / "tables"});
  EXPECT_EQ(Resources::LoadText(w, "items.json"), "{}");
  // The file does exist one level above the data path, so the empty result comes from the refusal
  // and not from a missing file.
  EXPECT_EQ(Resources::LoadText(w, "../secret.txt"), std::nullopt);
  EXPECT_EQ(Resources::LoadText(w, "missing.json"), std::nullopt);
  // Joining an absolute path with std::filesystem replaces the base, so this form needs refusing
  // as well.
  EXPECT_FALSE(Resources::Exists(w, "/etc/passwd"));
}

TEST(Log, CapturedPerWorld) {
  World a, b;
  a.EnableLogCapture(true);
  b.EnableLogCapture(true);
  {
    // The log call names no world; the scope decides which one captures it.
    World::Scope s(a);
    Log::Warning("[Test] only in {}", "a");
  }
  EXPECT_TRUE(a.LogContains("only in a"));
  EXPECT_FALSE(b.LogContains("only in a"));
}
