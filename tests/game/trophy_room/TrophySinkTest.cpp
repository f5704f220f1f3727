// The progress sink: how one report counts into the locked trophies' requirements, what
// reaches the daily missions, and the unlock with its save, audit entry and owner's notice.
#include <gtest/gtest.h>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

// Feeds reports through ServerAdd, which adds an amount, and ServerAtLeast, which only raises a
// count, and compares the synced maps, the account store, the daily missions and the audit log
// afterwards. The order matters throughout: the table and any stored progress have to be in place
// before the ship loads its trophies, and the reports come last. Audit entries are picked by kind
// and account from the latest 100 matches, so accounts used by other cases do not disturb the
// counts.
std::vector<ServerAuditLog::Entry> Audit(std::string_view kind, int accountId) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  f.accountId = accountId;
  return ServerAuditLog::Latest(100, &f);
}

TEST(TrophySink, OneReportCountsIntoEveryMatchingRequirementUpToItsNeed) {
  struct Case {
    const char* what;
    std::vector<TrophyRequirement> reqs;
    std::string countsBefore;  // "" for none stored
    std::string key;
    int64_t amount;
    bool atLeast;
    std::string countsAfter;  // "" when nothing may be stored
    int64_t forwarded;
    int levelAfter;
  };
  // Counts are stored in requirement order, separated by commas. In the third case 5,000,000,000
  // is cut to 2147483647, which is what the missions get, while the trophy stores only its need of
  // 9; chest_open stays 0, so "9,0" does not unlock. At least 7 over 3 with a need of 5 stores
  // min(7, 5) = 5 and unlocks. A report of 2 that fills two requirements is still forwarded as 2,
  // not 4.
  const std::vector<Case> cases = {
      {"0 changes nothing", {test::Req("hit_npc", 9)}, "", "hit_npc", 0, false, "", 0, 0},
      {"a negative amount changes nothing", {test::Req("hit_npc", 9)}, "", "hit_npc", -4, false, "", 0, 0},
      {"5 000 000 000 counts as the 32-bit maximum, kept to the need", {test::Req("hit_npc", 9), test::Req("chest_open", 1)},
       "", "hit_npc", 5'000'000'000, false, "9,0", 2147483647, 0},
      {"a key in other letters matches", {test::Req("hit_npc", 9)}, "", "HIT_Npc", 2, false, "2", 2, 0},
      {"at least 7 over 9 changes nothing", {test::Req("level", 10)}, "9", "level", 7, true, "9", 0, 0},
      {"at least 7 over 3 of a need of 5 stores 5", {test::Req("level", 5)}, "3", "level", 7, true, "5", 0, 1},
      {"one key in two requirements counts in both", {test::Req("hit_npc", 5), test::Req("hit_npc", 3)}, "", "hit_npc", 2,
       false, "2,2", 2, 0},
      {"a need of 0 counts as 1", {test::Req("chest_open", 0)}, "", "chest_open", 1, false, "1", 1, 1},
  };
  PlayerWorld w;
  int account = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::UseTable(w.world(), {TrophyShelfDefinition{.shelfId = "s"}}, {test::Trophy("t", "s", c.reqs)});
    // All cases share one world and its account store, so each takes a new account; otherwise
    // progress from the case before would be loaded.
    ++account;
    if (!c.countsBefore.empty()) {
      engine::World::Scope scope(w.world());
      PlayerSaveUtility::SaveString(account, "Trophy_Progress", "t=" + c.countsBefore + ";");
    }
    engine::GameObject* ship = test::LoadedShip(w, account);
    test::CountDaily(ship);
    auto* trophies = test::Part<PlayerTrophyOnline>(ship);
    engine::World::Scope scope(w.world());
    ASSERT_TRUE(trophies->TrophyDataLoaded());
    // Confirms the starting point before the report. The load itself reports the current level, 1,
    // which leaves the stored 9 and 3 of the level cases as they are.
    ASSERT_EQ(trophies->trophyProgress.Find("t") ? *trophies->trophyProgress.Find("t") : "", c.countsBefore);
    if (c.atLeast)
      PlayerTrophyOnline::ServerAtLeast(trophies, c.key, static_cast<int32_t>(c.amount));
    else
      PlayerTrophyOnline::ServerAdd(trophies, c.key, c.amount);
    const std::string* counts = trophies->trophyProgress.Find("t");
    EXPECT_EQ(counts ? *counts : "", c.countsAfter);
    EXPECT_EQ(test::Forwarded(ship, c.key), c.forwarded) << "only added amounts reach the missions";
    EXPECT_EQ(trophies->GetTrophyLevel("t"), c.levelAfter);
    // What changed is stored at once.
    EXPECT_EQ(PlayerSaveUtility::LoadString(account, "Trophy_Progress", ""), c.countsAfter.empty() ? "" : "t=" + c.countsAfter + ";");
  }
}

TEST(TrophySink, ReportsBeforeTheLoadAtLeastAreDroppedAndAddsLoadOnTheSpot) {
  PlayerWorld w;
  test::UseTable(w.world(), {TrophyShelfDefinition{.shelfId = "s"}},
                 {test::Trophy("t", "s", {test::Req("level", 9), test::Req("hit_npc", 9)})});
  // Spawning the ship by hand, instead of through LoadedShip, leaves its trophies unloaded and the
  // wallet without an account id, the state this test is about.
  engine::GameObject* ship = w.NewShip();
  w.Spawn(ship, 520);
  // The daily missions of the session count already; the wallet has no account id yet.
  test::CountDaily(ship, {}, 520);
  auto* trophies = test::Part<PlayerTrophyOnline>(ship);
  engine::World::Scope scope(w.world());
  PlayerTrophyOnline::ServerAtLeast(trophies, "level", 4);
  EXPECT_FALSE(trophies->TrophyDataLoaded()) << "an at-least report never loads";
  EXPECT_FALSE(trophies->trophyProgress.Contains("t"));
  PlayerTrophyOnline::ServerAdd(trophies, "hit_npc", 2);
  EXPECT_FALSE(trophies->TrophyDataLoaded()) << "no account id yet: dropped for the trophies";
  EXPECT_EQ(test::Forwarded(ship, "hit_npc"), 2) << "but forwarded to the missions";
  test::Part<PlayerWalletOnline>(ship)->accountId = 520;
  // This add finds an account id, so it loads first and then counts its own 3. The earlier level 4
  // and the 2 hits are gone for good, hence "1,3" and not "4,5".
  PlayerTrophyOnline::ServerAdd(trophies, "hit_npc", 3);
  EXPECT_TRUE(trophies->TrophyDataLoaded());
  // The load reported the current level (1) before the hits counted.
  EXPECT_EQ(*trophies->trophyProgress.Find("t"), "1,3");
}

TEST(TrophySink, AnUnlockSavesAuditsAndTellsTheOwnerAndAReportThatChangesNothingWritesNothing) {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  // The callback puts the notice panel into the client's world while the client is being set up,
  // so it is there to show the unlock message later.
  auto& c = w.AddClient(530, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  engine::GameObject* ship = w.ServerShipOf(c);
  auto* trophies = test::Part<PlayerTrophyOnline>(ship);
  {
    engine::World::Scope scope(w.world());
    ASSERT_TRUE(trophies->TrophyDataLoaded()) << "the login loaded the trophies";
    for (int i = 0; i < 3; ++i) PlayerTrophyOnline::ServerAdd(trophies, TrophyProgressKeys::SinkNpc, 1);
  }
  w.Sync();
  EXPECT_EQ(trophies->GetTrophyLevel("t_first_blood"), 1);
  EXPECT_NE(PlayerSaveUtility::LoadString(530, "Trophy_Levels", "").find("t_first_blood=1;"), std::string::npos)
      << "the full save";
  const auto unlocks = Audit("trophy.unlock", 530);
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].message.value_or(""), "Kupa açıldı: İlk Kan");
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "Yeni Zafer Hatırası açıldı: İlk Kan!");
  EXPECT_EQ(test::On<PlayerTrophyOnline>(c, ship)->GetTrophyLevel("t_first_blood"), 1) << "the maps reach the owner";

  {
    engine::World::Scope scope(w.world());
    // Writes out what the unlock left pending, so a dirty or queued account further down can only
    // come from the two reports that follow.
    ASSERT_TRUE(PlayerSaveUtility::FlushAllAndWait(15000));
    ASSERT_FALSE(PlayerSaveUtility::IsDirty(530));
    PlayerTrophyOnline::ServerAdd(trophies, "hit:Nobody", 5);
    // The load already stored level 1, so at least 1 raises nothing, and no requirement asks for
    // "hit:Nobody".
    PlayerTrophyOnline::ServerAtLeast(trophies, TrophyProgressKeys::Level, 1);
    EXPECT_FALSE(PlayerSaveUtility::IsDirty(530) || PlayerSaveUtility::IsQueued(530));
  }
}

}  // namespace
}  // namespace tdw
