// The invite settings: the tiers that exist (at most thirty), the progress goal, a share path
// joined to the website setting, the shipped file, and a missing resource read again on the
// next use.
#include <gtest/gtest.h>

#include <string>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/invite/InviteDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Builds settings text with n tiers whose friend counts run from 1 to n, or from n down to 1 when
// descending: Tiers(3, true) holds 3, 2, 1. With n at 0 the loop adds nothing and the tier list is
// empty.
std::string Tiers(int n, bool descending = false) {
  std::string s = R"({"tiers":[)";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"friends":)") + std::to_string(descending ? n - i : i + 1) + "}";
  return s + "]}";
}

TEST(InviteDatabase, TiersAreCappedAtThirtyAndTheGoalIsTheLastUsableTiers) {
  struct Case {
    std::string text;
    int count, goal;
    int firstFriends;  // of tier 0 (0: no tier)
  };
  // A 31st tier is dropped before the goal is taken, so 31 rising tiers give a goal of 30, not 31.
  // Zero and negative counts are neither removed nor clamped: the last row keeps both tiers and
  // its goal is -3.
  const Case cases[] = {
      {Tiers(31), 30, 30, 1},
      {Tiers(30), 30, 30, 1},
      {Tiers(0), 0, 0, 0},
      {"{}", 0, 0, 0},
      {Tiers(4, true), 4, 1, 4},  // descending: the last tier's count, not the largest
      {R"({"tiers":[{"friends":0},{"friends":-3}]})", 2, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    TableErrors errors;
    auto db = InviteDatabase::Parse(c.text, "http://site", errors);
    ASSERT_TRUE(db) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(db->TierCount(), c.count);
    EXPECT_EQ(db->GoalFriends(), c.goal);
    EXPECT_EQ(db->GetTier(-1), nullptr);
    EXPECT_EQ(db->GetTier(c.count), nullptr) << "the tier past the capped count does not exist";
    // With no tiers GetTier(0) is null, as the check above has just shown for c.count 0, so
    // reading its friends must be skipped.
    if (c.count > 0) {
      ASSERT_NE(db->GetTier(c.count - 1), nullptr);
      EXPECT_EQ(db->GetTier(0)->friends, c.firstFriends);
    }
    // None of the texts sets these two fields, so each row also pins their defaults.
    EXPECT_EQ(db->requiredLevel, 5);
    EXPECT_EQ(db->codeEntryHours, 72);
  }
}

TEST(InviteDatabase, TheShareAddressFollowsTheWebsiteSettingAndFaultsAreReported) {
  struct Case {
    std::string shareUrl, website, want;
  };
  // Exactly one slash joins the two parts, whether the website ends with one, the path begins with
  // one, or both do. A share address that is already absolute is kept and the website is ignored.
  const Case cases[] = {
      {"/", "https://game.example/", "https://game.example/"},
      {"/indir?x=1", "https://game.example", "https://game.example/indir?x=1"},
      {"indir", "http://127.0.0.1:8090", "http://127.0.0.1:8090/indir"},
      {"https://other.example/a", "https://game.example", "https://other.example/a"},
  };
  for (const Case& c : cases) {
    TableErrors errors;
    auto db = InviteDatabase::Parse(R"({"shareUrl":")" + c.shareUrl + R"("})", c.website, errors);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->shareUrl, c.want);
  }
  // An unknown key, an object in place of a list, a number given as text, an item without its id
  // and text that is not JSON each refuse the whole settings and must leave at least one error.
  for (const char* broken : {R"({"tier":[]})", R"({"tiers":{}})", R"({"requiredLevel":"5"})",
                             R"({"welcomeReward":{"items":[{"amount":2}]}})", "not json"}) {
    TableErrors errors;
    EXPECT_FALSE(InviteDatabase::Parse(std::string(broken), "http://site", errors)) << broken;
    EXPECT_FALSE(errors.empty()) << broken;
  }
}

TEST(InviteDatabase, TheShippedSettingsHaveGrowingTiersOfKnownItemsAndADesign) {
  engine::WorldOptions o;
  o.dataPath = engine::SourceDataDir();
  // The website is given without a closing slash, so the address expected below also shows that
  // the shipped share path was joined to it.
  o.args = engine::CommandLine({"-website", "https://tidewatch.example"});
  engine::World world(o);
  engine::World::Scope scope(world);
  const InviteDatabase* db = InviteDatabase::Load();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->requiredLevel, 5);
  EXPECT_EQ(db->codeEntryHours, 72);
  EXPECT_EQ(db->shareUrl, "https://tidewatch.example/");
  EXPECT_TRUE(engine::Resources::Exists(world, db->buttonIcon)) << db->buttonIcon;
  ASSERT_GE(db->TierCount(), 4);
  ASSERT_LE(db->TierCount(), 6);
  TableErrors errors;
  auto items = ItemDatabase::Load(world, errors);
  ASSERT_TRUE(items);
  bool design = false;
  auto known = [&](const InviteDatabase::Reward& r) {
    for (const auto& i : r.items) {
      bool found = false;
      for (const auto& d : items->items) found |= d.itemId == i.itemId;
      EXPECT_TRUE(found) << i.itemId;
      EXPECT_GT(i.amount, 0);
    }
  };
  known(db->welcomeReward);
  EXPECT_GT(db->welcomeReward.gold, 0);
  EXPECT_GT(db->welcomeReward.pearl, 0);
  EXPECT_EQ(db->welcomeReward.items.size(), 1u);
  for (int i = 0; i < db->TierCount(); ++i) {
    const auto* t = db->GetTier(i);
    // Counts must rise strictly because the goal is the last tier's count: only then is it also
    // the largest.
    if (i > 0) {
      EXPECT_GT(t->friends, db->GetTier(i - 1)->friends);
    }
    known(t->reward);
    design |= t->reward.specialSkinId > 0;
  }
  EXPECT_TRUE(design);
}

TEST(InviteDatabase, AMissingResourceIsReadAgainAtTheNextUse) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.dataPath = dir.path();
  engine::World world(o);
  engine::World::Scope scope(world);
  // The second miss shows that a failed read leaves the next call working, and the load after the
  // file is written shows that the failure was not kept.
  EXPECT_EQ(InviteDatabase::Load(), nullptr);
  EXPECT_EQ(InviteDatabase::Load(), nullptr);
  test::WriteText(dir / InviteDatabase::kFile, R"({"requiredLevel":7,"tiers":[{"friends":2}]})");
  const InviteDatabase* db = InviteDatabase::Load();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->requiredLevel, 7);
  // Kept from then on.
  test::WriteText(dir / InviteDatabase::kFile, R"({"requiredLevel":9})");
  // The file now says 9, but the settings from the first successful read stay in use, so a changed
  // file does not reach a running world.
  EXPECT_EQ(InviteDatabase::Load()->requiredLevel, 7);
}

}  // namespace
}  // namespace tdw
