// The ranking store on the server the module list builds: its record format, registration,
// snapshots and rank points, moves and forgets, guild totals, the migration, a restart, the
// daily rank tiers with their file, and the top lists and boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "game/combat/ClashEventSettings.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/admin/StaffDirectory.h"
#include "game/common/StaffQuery.h"
#include "game/guild/GuildWorld.h"
#include "game/ranking/RankingManagerOnline.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using test::GuildWorld;
using Store = RankingManagerOnline;

struct RankingWorld : GuildWorld {
  // Looked up afresh at each call, so after a Restart it gives the new store. Fetch any reference
  // again after a Restart instead of keeping the old one.
  Store& store() const {
    auto* s = RankingManagerOnline::Instance();
    if (!s) throw std::logic_error("the server's module list made no ranking store");
    return *s;
  }
  // An empty name gives the ranking folder itself.
  fs::path File(const std::string& name) const { return Data("ranking/" + name); }
  // Files are written in the background, so the queue is flushed before reading. A test that wants
  // to see the disk while text is still queued must use test::ReadText directly.
  std::string Text(const std::string& name) const {
    AtomicFileUtility::FlushPendingWrites(15000);
    return test::ReadText(File(name));
  }
  // A moderator as the staff administration records one: its line in the staff list.
  void MakeStaff(int accountId) {
    engine::World::Scope scope(w.world());
    // The role is recorded in two places, the account's saved value and the staff directory; this
    // helper keeps them in step.
    PlayerSaveUtility::SaveInt(accountId, "StaffRole", 1);
    StaffDirectory::For(w.world()).Upsert(w.world(), accountId, "Yetkili", 1);
  }
  // An account whose record holds these rank points.
  void WithPoints(int id, int64_t points, const std::string& name = "") {
    store().ServerRegisterPlayer(id, name.empty() ? "P" + std::to_string(id) : name);
    // Written after the registration and past the formula, so the record holds exactly the points
    // the test asks for.
    store().WritePlayerKey(id, Store::RankPointKey, std::to_string(points));
    store().FlushPlayer(id);
  }
  // Leaves the record unflushed: the lists that use this helper are asked through the store and
  // not read from the files.
  void WithScore(int id, const char* key, int64_t value) {
    store().ServerRegisterPlayer(id, "P" + std::to_string(id));
    store().WritePlayerKey(id, key, std::to_string(value));
  }
};

// Keeps id, rank and score and drops the name, so that a whole list can be compared in one
// expectation.
std::vector<std::tuple<int, int, int64_t>> Rows(const std::vector<RankingEntry>& rows) {
  std::vector<std::tuple<int, int, int64_t>> out;
  for (const auto& r : rows) out.emplace_back(r.accountId, r.rank, r.score);
  return out;
}

// ---------------------------------------------------------------- records

TEST(RankingRecords, LinesAreReadWithEveryLineEndAndTheLaterKeyWins) {
  // A line is split at its first tab, so a value may contain further tabs. Lines without a tab are
  // skipped, blanks in a key are kept, and a repeated key takes the later value but stays at its
  // first position.
  struct Case {
    const char* text;
    Store::Record want;
  } cases[] = {
      {"Name\tAnne\tof the sea\n", {{"Name", "Anne\tof the sea"}}},
      {"Xp\t5\r\nElite\t6\nBattle\t7\rRankPoint\t8", {{"Xp", "5"}, {"Elite", "6"}, {"Battle", "7"}, {"RankPoint", "8"}}},
      {"no tab here\n   \n\nXp\t1\n", {{"Xp", "1"}}},
      {"Xp\t1\nName\tA\nXp\t2\n", {{"Xp", "2"}, {"Name", "A"}}},
      {" Xp\t3\n", {{" Xp", "3"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Store::ParseRecord(c.text), c.want) << c.text;
  // Blanks around a number are accepted, but trailing letters spoil it entirely: "12abc" gives 0,
  // not 12.
  EXPECT_EQ(Store::ParseLong(" 42 "), 42);
  EXPECT_EQ(Store::ParseLong("-7"), -7);
  EXPECT_EQ(Store::ParseLong("12abc"), 0);
  EXPECT_EQ(Store::ParseLong(""), 0);
}

TEST(RankingRecords, ALineBreakInAValueIsWrittenAsABlankSoNoNameAddsAKey) {
  // Written as it stands, this name would end its line early, and the rest would be read back as a
  // RankPoint line of its own.
  const Store::Record forged{{"Name", "Anne\nRankPoint\t999999\r"}, {"RankPoint", "150"}};
  const std::string text = Store::FormatRecord(forged);
  EXPECT_EQ(text, "Name\tAnne RankPoint\t999999 \nRankPoint\t150\n");
  // The tab inside the name survives, as only the first tab of a line separates, and the real
  // RankPoint stays at 150.
  EXPECT_EQ(Store::ParseRecord(text), (Store::Record{{"Name", "Anne RankPoint\t999999 "}, {"RankPoint", "150"}}));
}

TEST(RankingRecords, TheRankPointFormula) {
  // The cases fit 100 per level, with level 0 counting as 1, plus xp / 500, elite / 500 and battle
  // / 5, each cut to a whole number. So 300 + 2 + 1 + 1 = 304, while 499, 499 and 4 add nothing.
  // Negative scores subtract: 100 - 2 - 1 = 97.
  struct Case {
    int64_t xp, elite, battle;
    int level;
    int64_t want;
  } cases[] = {{499, 499, 4, 0, 100}, {1000, 500, 5, 3, 304}, {999, 0, 0, 1, 101}, {-1000, 0, -5, 1, 97}};
  for (const auto& c : cases)
    EXPECT_EQ(Store::CalculateRankPoint(c.xp, c.elite, c.battle, c.level), c.want) << c.xp << " " << c.level;
}

// ---------------------------------------------------------------- the store

TEST(RankingStore, RegistrationAndSnapshotsReachTheFilesInTheirOrder) {
  RankingWorld r;
  Store& s = r.store();
  // A name of blanks is stored as "Player". Account 7 registers before 3, yet the list file is
  // sorted by id.
  s.ServerRegisterPlayer(7, "   ");
  s.ServerRegisterPlayer(3, "Bonny");
  // Ids of 0 and below are ignored: they get neither a line in the list nor a score file.
  s.ServerRegisterPlayer(0, "nobody");
  s.ServerRegisterPlayer(-4, "nobody");
  EXPECT_EQ(r.Text("accounts.dat"), "3\n7\n");
  EXPECT_EQ(r.Text("score_7.dat"), "Name\tPlayer\n");
  EXPECT_FALSE(fs::exists(r.File("score_0.dat")));

  // The 999 does not reach the file: the stored RankPoint is the formula's 304, from 1000, 500, 5
  // and level 3.
  s.ServerSavePlayerSnapshot(3, "Bonny", 1000, 500, 5, 11, 12, 999, 3, 20, 21, 22);
  EXPECT_EQ(r.Text("score_3.dat"),
            "Name\tBonny\nTowerDamage\t20\nMonsterDamage\t21\nMonsterKills\t22\nXp\t1000\nElite\t500\nBattle\t5\n"
            "NpcDamage\t11\nPlayerDamage\t12\nRankPoint\t304\n");
  // -1 keeps the tower, monster and kill values.
  s.ServerSavePlayerSnapshot(3, "Bonny", 2000, 500, 5, 11, 12, 0, 3, -1, -1, -1);
  const std::string after = r.Text("score_3.dat");
  EXPECT_NE(after.find("TowerDamage\t20\nMonsterDamage\t21\nMonsterKills\t22\nXp\t2000\n"), std::string::npos) << after;

  // Offline battle points follow the battle term of the formula.
  s.WritePlayerKey(3, Store::BattleKey, "1004");
  s.WritePlayerKey(3, Store::RankPointKey, "500");
  // The battle term goes from 1004 / 5 = 200 to 2000 / 5 = 400, so the 500 points become 700. The
  // other terms are not recomputed, as an offline account's record may hold points from other
  // sources.
  s.ServerSetOfflineBattlePoint(3, 2000);
  EXPECT_EQ(s.ReadPlayerKey(3, Store::RankPointKey, ""), "700");
  s.WritePlayerKey(3, Store::RankPointKey, "300");
  // Taking the term of 400 from 300 would give -100; the result stops at 0.
  s.ServerSetOfflineBattlePoint(3, 0);
  EXPECT_EQ(s.ReadPlayerKey(3, Store::RankPointKey, ""), "0");
  s.ServerSetOfflineNpcDamage(3, -50);
  EXPECT_EQ(s.ReadPlayerKey(3, Store::NpcDamageKey, ""), "0");
}

TEST(RankingStore, AnUncachedRecordIsReadFromThePendingTextThenTheFileThenItsCopy) {
  RankingWorld r;
  fs::create_directories(r.File(""));
  // Placed before the restart, because the store learns which score files exist when it starts.
  std::ofstream(r.File("score_5.dat"), std::ios::binary) << "SunkKills\t4\nRankId\t17\n";
  // Only the ".bak" copy left.
  std::ofstream(r.File("score_6.dat.bak"), std::ios::binary) << "Xp\t66\n";
  r.w.Restart();
  Store& s = r.store();
  // A file not yet cached keeps the keys a snapshot does not set.
  s.ServerSavePlayerSnapshot(5, "Mary", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  const std::string text = r.Text("score_5.dat");
  // The two keys that a snapshot does not know stay, and stay in front; the new ones are appended
  // after them.
  EXPECT_EQ(text.rfind("SunkKills\t4\nRankId\t17\nName\tMary\n", 0), 0u) << text;
  EXPECT_EQ(s.ReadPlayerKey(6, Store::XpKey, "none"), "66");
  // After the start the folder's score files are the store's own: one put there by hand for
  // an account the store never wrote is not read (a new account's first read asks no disk).
  std::ofstream(r.File("score_7.dat"), std::ios::binary) << "Xp\t77\n";
  EXPECT_EQ(s.ReadPlayerKey(7, Store::XpKey, "none"), "none");
  // Text still in the writer's queue wins over the file.
  auto& writer = AtomicFileUtility::For(r.w.world());
  // While held, the writer keeps its texts in the queue. The file gets a different value, 1
  // instead of 88, so the answer shows which source was read.
  writer.SetHeld(true);
  AtomicFileUtility::WriteAtomicAsync(r.File("score_8.dat").string(), "Xp\t88\n");
  std::ofstream(r.File("score_8.dat"), std::ios::binary) << "Xp\t1\n";
  EXPECT_EQ(s.ReadPlayerKey(8, Store::XpKey, "none"), "88");
  writer.SetHeld(false);
  // A registration leaves the account list to the writer, and a list read back meanwhile is
  // the queued one.
  const std::string before = r.Text("accounts.dat");
  writer.SetHeld(true);
  s.ServerRegisterPlayer(9, "Grace");
  // Read without r.Text, which would wait for the queue; the unchanged file proves that the
  // registration itself wrote nothing.
  EXPECT_EQ(test::ReadText(r.File("accounts.dat")), before);
  // Reading the old file here would drop account 9 from memory, and the next save would then lose
  // it for good.
  s.ServerLoadAccountList();
  EXPECT_TRUE(s.ServerKnownAccounts().contains(9));
  writer.SetHeld(false);
  EXPECT_EQ(r.Text("accounts.dat"), before + "9\n");
}

TEST(RankingStore, MovesAndForgetsKeepTheFilesButNotTheListsOrTheBoards) {
  RankingWorld r;
  Store& s = r.store();
  // The clash board takes points while its event is on, so the switch has to come before
  // ServerAddClashBp.
  ClashEventSettings::SetEnabled(true);
  s.ServerSavePlayerSnapshot(10, "Old", 5000, 0, 0, 0, 0, 0, 2, 0, 0, 0);
  s.ServerAddClashBp(10, "Old", 40);
  // The record is copied and then gets the name given here, so account 20 has the old 5000
  // experience under the name "New".
  s.ServerMoveAccount(10, 20, "New");
  EXPECT_EQ(s.ReadPlayerKey(20, Store::XpKey, ""), "5000");
  EXPECT_EQ(s.ReadPlayerKey(20, Store::NameKey, ""), "New");
  EXPECT_EQ(r.Text("accounts.dat"), "20\n");
  EXPECT_TRUE(fs::exists(r.File("score_10.dat"))) << "a forgotten account's file stays";
  // The clash row is dropped together with the old id; it is not carried over to account 20.
  EXPECT_TRUE(s.clashRows.rows.empty());
  // Onto a known id nothing is copied, and the source is still forgotten.
  s.ServerRegisterPlayer(30, "Third");
  // Account 20 already has a record of its own, which a copy would overwrite, so its name stays
  // "New".
  s.ServerMoveAccount(30, 20, "Clash");
  EXPECT_EQ(s.ReadPlayerKey(20, Store::NameKey, ""), "New");
  EXPECT_EQ(r.Text("accounts.dat"), "20\n");
  // A move onto itself must not forget the account, and a source of 0 is no account; both leave
  // the list as it was.
  s.ServerMoveAccount(20, 20, "Same");
  s.ServerMoveAccount(0, 21, "Zero");
  EXPECT_EQ(r.Text("accounts.dat"), "20\n");
  ClashEventSettings::SetEnabled(false);
}

TEST(RankingStore, GuildTotalsLeaveOutStaffAndAVanishedGuildLosesItsFiles) {
  RankingWorld r;
  Store& s = r.store();
  GuildData* sea = r.Found(41, "Sea Wolves", "SW");
  r.Join(sea, 42, "Mate");
  GuildData* staff = r.Found(43, "Crew", "CR");
  // One staff member leads a guild and the other is a plain member of the first guild, so both
  // ways of being left out are covered.
  r.MakeStaff(43);
  r.MakeStaff(42);
  s.ServerSavePlayerSnapshot(41, "Lead", 700, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  s.ServerSavePlayerSnapshot(42, "Mate", 900, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  s.ServerSavePlayerSnapshot(43, "Boss", 5000, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  // For the first guild 700 counts and the staff member's 900 does not. The second has staff alone
  // and gets 0, but keeps its entry.
  s.ServerUpdateGuildXpTotals();
  // The ids are copied now because the guild behind one of these pointers is disbanded further
  // down.
  const int seaId = sea->guildId, staffId = staff->guildId;
  EXPECT_EQ(s.ReadGuildKey(seaId, "TotalXp", ""), "700");
  EXPECT_EQ(s.ReadGuildKey(staffId, "TotalXp", ""), "0");
  const auto top = s.ServerGetTop(RankingType::GuildXp, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].playerName, "[SW] Sea Wolves");
  EXPECT_EQ(top[1].rank, 2) << "a total of 0 still has a position";
  EXPECT_EQ(top[1].playerName, "[CR] Crew");
  // A disbanded guild leaves the list with both its files.
  AtomicFileUtility::FlushPendingWrites(15000);
  // A copy left behind would matter: the store falls back to ".bak" when the main file is gone,
  // and the guild could come back with it.
  std::ofstream(r.File("guild_" + std::to_string(staffId) + ".dat.bak")) << "Name\tCrew\n";
  r.store().ServerUpdateGuildXpTotals();
  GuildManagerOnline::Instance()->ServerDisbandGuild(staffId);
  EXPECT_FALSE(fs::exists(r.File("guild_" + std::to_string(staffId) + ".dat")));
  EXPECT_FALSE(fs::exists(r.File("guild_" + std::to_string(staffId) + ".dat.bak")));
  EXPECT_EQ(r.Text("guilds.dat"), std::to_string(seaId) + "\n");
  EXPECT_EQ(s.ServerGetTopGuilds(10).size(), 1u);
}

TEST(RankingStore, AMissingListIsReadFromItsCopyOrMigratedAndARestartReadsEverythingBack) {
  RankingWorld r;
  r.store().ServerSavePlayerSnapshot(12, "Keeper", 2500, 0, 0, 0, 0, 0, 1, 0, 0, 0);
  r.store().ServerSaveGuildSnapshot(5, "Keep", "KP", 77);
  // Changed directly in memory, so the save has to be called by hand before the restart.
  r.store().dailyRankCache[12] = 17;
  r.store().ServerSaveDailyRankCache();
  r.w.Restart();
  EXPECT_EQ(r.store().ServerKnownAccounts(), (std::set<int32_t>{12}));
  EXPECT_EQ(r.store().knownGuilds, (std::set<int32_t>{5}));
  EXPECT_EQ(r.store().ReadPlayerKey(12, Store::XpKey, ""), "2500");
  EXPECT_EQ(r.store().ReadGuildKey(5, "TotalXp", ""), "77");
  EXPECT_EQ(r.store().dailyRankCache, (std::map<int32_t, int32_t>{{12, 17}}));

  // With the main file gone and its copy in place, the list must come from the copy and not from
  // the migration.
  fs::rename(r.File("accounts.dat"), r.File("accounts.dat.bak"));
  r.store().ServerLoadAccountList();
  EXPECT_EQ(r.store().ServerKnownAccounts(), (std::set<int32_t>{12}));

  fs::remove(r.File("accounts.dat.bak"));
  // With neither file left, the old preference text is taken over. "word" and 0 are no account ids
  // and are skipped; 3 and 7 replace the list held in memory.
  r.prefs().SetString("Season_1_Ranking_AccountList", "3, word, 0, 7");
  r.store().ServerLoadAccountList();
  EXPECT_EQ(r.store().ServerKnownAccounts(), (std::set<int32_t>{3, 7}));
  // The migrated list is written out at once, so the next start finds a file and does not migrate
  // again.
  EXPECT_EQ(r.Text("accounts.dat"), "3\n7\n");
}

// ---------------------------------------------------------------- daily tiers

TEST(DailyRankTiers, TheTableLookups) {
  // The best place alone gives tier 19, and place 1000 is the last for tier 12. Every later place
  // is tier 11, whose limit is the largest 32-bit number; an unknown tier such as 5 has the limit
  // 0.
  EXPECT_EQ(Store::GetRankIdByPosition(1), 19);
  EXPECT_EQ(Store::GetRankIdByPosition(2), 18);
  EXPECT_EQ(Store::GetRankIdByPosition(1000), 12);
  EXPECT_EQ(Store::GetRankIdByPosition(1001), 11);
  EXPECT_EQ(Store::GetMaxPositionForRank(11), 2147483647);
  EXPECT_EQ(Store::GetMaxPositionForRank(5), 0);
  // 0 stands for none: no tier leads to 11, the lowest; 11 has nothing below it and 19 nothing
  // above it. A value past the table, 25, is treated as lying above 19.
  struct Case {
    int tier, next, lower;
  } cases[] = {{0, 11, 0}, {11, 12, 0}, {15, 16, 14}, {19, 0, 18}, {25, 0, 19}};
  for (const auto& c : cases) {
    EXPECT_EQ(Store::GetNextRankId(c.tier), c.next) << c.tier;
    EXPECT_EQ(Store::GetLowerRankId(c.tier), c.lower) << c.tier;
  }
}

TEST(DailyRankTiers, PositionsGiveTiersStaffStayOutsideAndTheFileRoundTrips) {
  RankingWorld r;
  Store& s = r.store();
  // Equal points are ordered by the lower id, so 3 takes place 1 and tier 19 ahead of 7. Exactly
  // 100 points earn no tier, while 101 do.
  r.WithPoints(7, 500);
  r.WithPoints(3, 500);
  r.WithPoints(9, 300);
  r.WithPoints(4, 100);
  r.WithPoints(5, 101);
  r.WithPoints(6, 9000);
  r.MakeStaff(6);
  s.ServerDailyReset();
  EXPECT_EQ(s.dailyRankCache, (std::map<int32_t, int32_t>{{3, 19}, {7, 18}, {9, 18}, {5, 18}}));
  // A player without a tier gets an explicit 0 in the record, so a tier from an earlier day cannot
  // remain there.
  EXPECT_EQ(s.ReadPlayerKey(4, Store::RankIdKey, ""), "0");
  EXPECT_EQ(s.ReadPlayerKey(6, Store::RankIdKey, "none"), "none") << "staff records are not touched";
  // A staff account is answered with the top tier although it has no entry in the cache and no
  // place among the players.
  EXPECT_EQ(s.ServerGetRankIdByAccount(6), 19);
  EXPECT_EQ(s.ServerGetRankIdByAccount(4), 0);
  EXPECT_EQ(s.ServerGetRankIdByAccount(9), 18);
  EXPECT_EQ(r.Text("daily_ranks.dat"), "3\t19\n7\t18\n9\t18\n5\t18\n") << "in position order";
  // Emptied first, so what the next line compares can have come only from the file.
  s.dailyRankCache.clear();
  s.ServerLoadDailyRankCache();
  EXPECT_EQ(s.dailyRankCache, (std::map<int32_t, int32_t>{{3, 19}, {7, 18}, {9, 18}, {5, 18}}));
}

TEST(DailyRankTiers, TheThousandAndFirstIsTierEleven) {
  RankingWorld r;
  Store& s = r.store();
  // Points fall by one with each id, so id and position are the same number. Even account 1001 has
  // 3999, far above the 100 that would leave it without a tier.
  for (int id = 1; id <= 1001; ++id) {
    s.knownAccounts.insert(id);
    s.WritePlayerKey(id, Store::RankPointKey, std::to_string(5000 - id));
  }
  s.ServerSaveAccountList();
  s.ServerDailyReset();
  EXPECT_EQ(s.dailyRankCache.at(1000), 12);
  EXPECT_EQ(s.dailyRankCache.at(1001), 11);
  EXPECT_EQ(s.dailyRankCache.at(1), 19);
}

TEST(DailyRankTiers, TheHolderQueriesUseTheirCacheForThirtySeconds) {
  RankingWorld r;
  Store& s = r.store();
  std::string name;
  int64_t points = 0;
  int32_t tier = 0;
  // The call reports failure, yet still fills in the tier that was searched for.
  EXPECT_FALSE(s.ServerGetTopRankHolder(name, points, tier)) << "nobody is ranked";
  EXPECT_EQ(tier, 19);
  r.WithPoints(1, 900, "Anne");
  r.WithPoints(2, 800, "Bonny");
  r.WithPoints(3, 700, "Mary");
  r.WithPoints(8, 5000, "Staff");
  r.MakeStaff(8);
  s.ServerDailyReset();
  // The query above was made while nobody was ranked; its answer has to expire before the new
  // tiers can show.
  r.w.StepSeconds(31);
  // The points to beat for tier 18 are those of its weakest holder: Mary's 700, not Bonny's 800.
  EXPECT_EQ(s.ServerGetRankHolderMinPoint(18, 0), 700);
  // The second argument is the asker. -1 means there is nothing to reach, which differs from the 0
  // given for a tier that is still open.
  EXPECT_EQ(s.ServerGetRankHolderMinPoint(18, 2), -1) << "the asker already holds it";
  EXPECT_EQ(s.ServerGetRankHolderMinPoint(17, 0), 0) << "no holder and too few players";
  // Here the strongest holder of the tier below counts, so the result is 800 and not 700.
  EXPECT_EQ(s.ServerGetLowerRankTopPoint(18, 19, 1), 800);
  EXPECT_EQ(s.ServerGetLowerRankTopPoint(0, 11, 1), -1);
  ASSERT_TRUE(s.ServerGetTopRankHolder(name, points, tier));
  EXPECT_EQ(std::tie(name, points, tier), std::make_tuple(std::string("Anne"), int64_t{900}, 19));
  // Points change: the answers stay for 30 s of unscaled time, then follow.
  r.WithPoints(3, 650, "Mary");
  // 29 s keeps within the 30 s of the cached answer, and the 2 s after it go past them: first the
  // old 700, then 650.
  r.w.StepSeconds(29);
  EXPECT_EQ(s.ServerGetRankHolderMinPoint(18, 0), 700);
  r.w.StepSeconds(2);
  EXPECT_EQ(s.ServerGetRankHolderMinPoint(18, 0), 650);
  for (const auto& [id, p] : s.rankPointsDesc) EXPECT_NE(id, 8) << "staff hold no place";
  // A lost tier file: the player with the most points is the top holder.
  s.dailyRankCache.clear();
  r.w.StepSeconds(31);
  ASSERT_TRUE(s.ServerGetTopRankHolder(name, points, tier));
  EXPECT_EQ(name, "Anne");
}

// ---------------------------------------------------------------- top lists and boards

TEST(TopLists, OrderPositionsLimitsAndStaff) {
  RankingWorld r;
  Store& s = r.store();
  r.WithScore(9, Store::XpKey, 50);
  r.WithScore(4, Store::XpKey, 50);
  r.WithScore(2, Store::XpKey, 0);
  r.WithScore(6, Store::XpKey, 90000);
  r.MakeStaff(6);
  using T = std::tuple<int, int, int64_t>;
  // Equal scores go by the lower id. A score of 0 is listed but has rank 0, and the staff account
  // with 90000 does not appear or take a place.
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::ExperiencePoints, 10)), (std::vector<T>{{4, 1, 50}, {9, 2, 50}, {2, 0, 0}}));
  // A limit of 0 is raised to 1, so the list does not come back empty.
  EXPECT_EQ(s.ServerGetTop(RankingType::ExperiencePoints, 0).size(), 1u);
  EXPECT_EQ(s.ServerGetTop(RankingType::ExperiencePoints, 1).size(), 1u);
  for (auto t : {RankingType::GiftBox, RankingType::ElitePoints})
    for (const auto& e : s.ServerGetTop(t, 10)) EXPECT_EQ(std::tie(e.rank, e.score), std::make_tuple(0, int64_t{0}));
  // Exactly 100 rank points show as 0, unranked.
  r.WithPoints(9, 100);
  r.WithPoints(4, 101);
  // Account 9 has 100 points, shown as 0, and so sorts with account 2 by id; the limit of 2 then
  // cuts it off.
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::RankPoints, 2)), (std::vector<T>{{4, 1, 101}, {2, 0, 0}}));
  // The one-pass answer agrees with the list.
  for (int own : {4, 9, 2, 6, 77}) {
    auto one = s.ServerGetTopAndPlace(RankingType::ExperiencePoints, 2, own);
    // The large limit fetches everyone, to give a full list that the short answer can be checked
    // against.
    auto full = s.ServerGetTop(RankingType::ExperiencePoints, 999999);
    EXPECT_EQ(Rows(one.rows), Rows({full.begin(), full.begin() + 2})) << own;
    auto it = std::find_if(full.begin(), full.end(), [&](const auto& e) { return e.accountId == own; });
    EXPECT_EQ(one.ownRank, it == full.end() ? 0 : it->rank) << own;
    // Rank 0 alone is ambiguous: account 2 is listed without a place, while 6 and 77 are not
    // listed. The optional own row tells them apart.
    EXPECT_EQ(one.own.has_value(), it != full.end()) << own;
  }
}

TEST(TopLists, TheSunkBoardSortsAtMostEveryFiveSeconds) {
  RankingWorld r;
  Store& s = r.store();
  s.ServerAddSunkKill(11, "Anne");
  // Account 0 is nobody, so this kill must leave no row.
  s.ServerAddSunkKill(0, "Nobody");
  using T = std::tuple<int, int, int64_t>;
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::SunkPlayers, 10)), (std::vector<T>{{11, 1, 1}}));
  r.w.StepSeconds(1);
  s.ServerAddSunkKill(12, "Bonny");
  s.ServerAddSunkKill(12, "Bonny");
  EXPECT_EQ(s.ReadPlayerKey(12, Store::SunkKillsKey, ""), "2") << "the record counts at once";
  // One second after the last sort the board still shows the old order, without account 12.
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::SunkPlayers, 10)), (std::vector<T>{{11, 1, 1}}));
  // 1 + 4.1 s is just past the five seconds, so this request sorts again and account 12 leads with
  // 2 kills.
  r.w.StepSeconds(4.1);
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::SunkPlayers, 10)), (std::vector<T>{{12, 1, 2}, {11, 2, 1}}));
  r.MakeStaff(12);
  s.ServerAddSunkKill(11, "Anne");
  // The new staff member leaves the board at the next sort, so the test has to wait for that
  // first.
  r.w.StepSeconds(5.1);
  EXPECT_EQ(Rows(s.ServerGetTop(RankingType::SunkPlayers, 10)), (std::vector<T>{{11, 1, 2}}));
}

TEST(TopLists, TheClashBoardNamesAndItsEventSwitch) {
  RankingWorld r;
  Store& s = r.store();
  ClashEventSettings::SetEnabled(true);
  s.ServerAddClashBp(21, "Anne", 10);
  // A blank name adds the points, 10 + 5 = 15, but does not replace the name already known.
  s.ServerAddClashBp(21, "  ", 5);
  s.ServerAddClashBp(22, "", 7);
  // Zero points create no row, so two captains are expected and not three.
  s.ServerAddClashBp(23, "Zero", 0);
  const auto top = s.ServerGetTop(RankingType::ClashBattlePoints, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(std::tie(top[0].playerName, top[0].score), std::make_tuple(std::string("Anne"), int64_t{15}));
  EXPECT_EQ(top[1].playerName, "Player");
  // Switching the event off empties the saved board as well, not just the answer; a later event
  // starts from nothing.
  ClashEventSettings::SetEnabled(false);
  EXPECT_TRUE(s.ServerGetTop(RankingType::ClashBattlePoints, 10).empty());
  EXPECT_EQ(r.Text("clash_bp.json"), "{\n  \"rows\": []\n}");
}

TEST(TopLists, TheSunkSeedCountsTheAuditHistoryOnceOnAWorkerThread) {
  RankingWorld r;
  Store& s = r.store();
  // The seed of the first start found an empty history and left its marker.
  s.WaitForSunkSeedTask();
  r.w.Step(2);
  ASSERT_TRUE(fs::exists(r.File("sunk_kills_seeded.dat")));
  // Kills of an older history; one is counted live already.
  ServerAuditLog::Log("pvp.kill", AuditSeverity::Info, 31, std::string("Anne"), std::string("Oyuncu batırdı: X"));
  ServerAuditLog::Log("pvp.kill", AuditSeverity::Info, 31, std::string("Anne"), std::string("Oyuncu batırdı: Y"));
  ServerAuditLog::Log("pvp.kill", AuditSeverity::Info, 32, std::string(""), std::string("Oyuncu batırdı: Z"));
  // The seed reads the logged history, so the lines have to be out of the log's buffer before it
  // starts.
  ServerAuditLog::Flush();
  s.ServerAddSunkKill(31, "Anne");
  // Without its marker the store takes the history as not yet counted, so the seed can run a
  // second time.
  fs::remove(r.File("sunk_kills_seeded.dat"));
  // A kill logged at the cut-off is left to the live counter.
  r.w.world().utc().Advance(std::chrono::seconds(1));
  ServerAuditLog::Log("pvp.kill", AuditSeverity::Info, 33, std::string("Late"), std::string("at the cut-off"));
  ServerAuditLog::Flush();
  s.ServerStartSunkSeedIfNeeded();
  EXPECT_TRUE(s.sunkSeedRunning);
  s.WaitForSunkSeedTask();
  r.w.Step(2);
  // One live kill plus two from the history: the seed adds to the counter and does not replace it.
  EXPECT_EQ(s.ReadPlayerKey(31, Store::SunkKillsKey, ""), "3");
  EXPECT_EQ(s.ReadPlayerKey(32, Store::SunkKillsKey, ""), "1");
  EXPECT_EQ(s.ReadPlayerKey(32, Store::NameKey, ""), "Player");
  EXPECT_EQ(s.ReadPlayerKey(33, Store::SunkKillsKey, "none"), "none");
  EXPECT_TRUE(fs::exists(r.File("sunk_kills_seeded.dat")));
  // A start with the marker in place adds nothing again.
  r.w.Restart();
  // If the marker were ignored, account 31 would now gain its logged kills once more and no longer
  // show 3.
  r.store().WaitForSunkSeedTask();
  r.w.Step(2);
  EXPECT_EQ(r.store().ReadPlayerKey(31, Store::SunkKillsKey, ""), "3");
}

TEST(TopLists, AMarkerThatCannotBeWrittenAddsNothing) {
  RankingWorld r;
  Store& s = r.store();
  s.WaitForSunkSeedTask();
  r.w.Step(2);
  ServerAuditLog::Log("pvp.kill", AuditSeverity::Info, 41, std::string("Anne"), std::string("kill"));
  ServerAuditLog::Flush();
  fs::remove(r.File("sunk_kills_seeded.dat"));
  // A folder where the marker file should go: the write fails.
  fs::create_directories(r.File("sunk_kills_seeded.dat.tmp"));
  // With something inside, the folder cannot be removed by a plain delete and stays in the way.
  fs::create_directories(r.File("sunk_kills_seeded.dat.tmp") / "x");
  // Puts the kill before the cut-off, so its absence below can come only from the failed marker.
  r.w.world().utc().Advance(std::chrono::seconds(1));
  s.ServerStartSunkSeedIfNeeded();
  s.WaitForSunkSeedTask();
  r.w.Step(2);
  // The marker comes before the counts: added without it, the same kills would be counted again at
  // every start.
  EXPECT_EQ(s.ReadPlayerKey(41, Store::SunkKillsKey, "none"), "none");
  EXPECT_TRUE(r.w.world().LogContains("[RankingManager] Aktarım işareti yazılamadı: "));
  EXPECT_FALSE(s.sunkSeedRunning) << "the next start tries again";
}

}  // namespace
}  // namespace tdw
