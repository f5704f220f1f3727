// The player's level and quest XP, novice protection and the map gate: the rules as tables,
// the component on a server world built from the real "Player" template, and what a
// logged-in client sees.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/common/ServerAuditLog.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/level/LevelRules.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

// A template-built ship bound to its account as the login binds it (the wallet loads the
// level), with the stored values given first.
PlayerLevelOnline* LevelShip(PlayerWorld& w, int accountId, int level, int questXp,
                             engine::GameObject** out = nullptr, bool load = true) {
  if (level > 0) PlayerSaveUtility::SaveInt(accountId, "Level", level);
  if (questXp > 0) PlayerSaveUtility::SaveInt(accountId, "QuestXp", questXp);
  auto* g = w.NewShip();
  w.Spawn(g, accountId);
  if (load) test::Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(accountId);
  if (out) *out = g;
  return test::Part<PlayerLevelOnline>(g);
}

std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  return ServerAuditLog::Latest(100, &f);
}

TEST(LevelRules, ThresholdsDecideOneStep) {
  struct Row {
    int level;
    int32_t xp;
    bool allowed;
  };
  const Row rows[] = {
      {1, 10000, true},  {1, 9999, false},   {2, 50000, true},       {2, 49999, false},
      {14, 4300000, true}, {14, 4299999, false}, {15, 0, false}, {15, 2147483647, false},
      {1, 2147483647, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(LevelRules::CanStepUp(r.level, r.xp), r.allowed) << r.xp;
  }
  EXPECT_EQ(LevelRules::RequiredXpFor(15), 0);
  EXPECT_EQ(LevelRules::RequiredXpFor(0), 10000);   // clamped to the first entry
  EXPECT_EQ(LevelRules::RequiredXpFor(99), 0);      // and to the last
  EXPECT_EQ(PlayerLevelOnline::MaxMapNumberPerLevel.back(), 15);
  EXPECT_TRUE(LevelRules::IsProtected(4, false));
  EXPECT_FALSE(LevelRules::IsProtected(5, false));
  EXPECT_FALSE(LevelRules::IsProtected(1, true));
}

TEST(PlayerLevel, StepsOnlyFromTheThresholdAndNeverPastTheTop) {
  PlayerWorld w;
  struct Row {
    int level;
    int xp;
    bool steps;
  };
  const Row rows[] = {{1, 10000, true}, {1, 9999, false}, {3, 100000, true}, {15, 9000000, false}};
  int acc = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level * 1000000 + r.xp);
    auto* level = LevelShip(w, ++acc, r.level, r.xp);
    EXPECT_EQ(level->ServerTryLevelUp(), r.steps);
    EXPECT_EQ(level->currentLevel, r.steps ? r.level + 1 : r.level);
    EXPECT_EQ(level->questXp, r.xp);  // never reset by a step
    EXPECT_EQ(PlayerSaveUtility::LoadInt(acc, "Level", 0), r.steps ? r.level + 1 : r.level);
  }
  // A stored level is used as it stands.
  EXPECT_EQ(LevelShip(w, 200, 40, 0)->currentLevel, 40);
}

TEST(PlayerLevel, QuestXpBeforeTheLoadIsAppliedAfterItAndSaturates) {
  PlayerWorld w;
  engine::GameObject* g = nullptr;
  auto* level = LevelShip(w, 7, 0, 2147483000, &g, false);
  level->ServerAddQuestXp(500);
  level->ServerAddQuestXp(0);
  level->ServerAddQuestXp(-5);
  EXPECT_EQ(level->pendingQuestXpAdd, 500);
  EXPECT_EQ(level->questXp, 0);
  EXPECT_FALSE(level->ServerTryLevelUp());  // nothing before the load
  level->ServerSetQuestXp(9);
  EXPECT_EQ(level->questXp, 0);
  test::Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(7);
  EXPECT_TRUE(level->IsLevelDataLoaded());
  EXPECT_EQ(level->pendingQuestXpAdd, 0);
  EXPECT_EQ(level->questXp, 2147483500);
  level->ServerAddQuestXp(1000);  // stops at the 32-bit maximum instead of wrapping
  EXPECT_EQ(level->questXp, 2147483647);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(7, "QuestXp", 0), 2147483647);
  level->ServerSetQuestXp(-3);
  EXPECT_EQ(level->questXp, 0);
  EXPECT_EQ(level->currentLevel, 1);  // never lowered
}

TEST(PlayerLevel, StaffMaximumWritesNoLevelEntryAndNoNoviceNotice) {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  auto& c = w.AddClient(12, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  auto* ship = w.ServerShipOf(c);
  auto* level = test::Part<PlayerLevelOnline>(ship);
  level->ServerAddQuestXp(300);
  level->ServerAdminSetMaxLevel();
  w.Sync();
  EXPECT_EQ(level->currentLevel, PlayerLevelOnline::MaxLevel);
  EXPECT_EQ(level->questXp, 300);  // the top threshold is 0
  EXPECT_EQ(test::Progress(ship, "t_old_salt", "level"), 15);
  EXPECT_TRUE(Audit("player.level").empty());
  ASSERT_EQ(notice->shown.size(), 1u);
  EXPECT_EQ(notice->shown[0], "Tebrikler! Seviye 15 oldun!");
  EXPECT_EQ(PlayerSaveUtility::LoadInt(12, "Level", 0), 15);
}

// The level component names no later subsystem: the server's module list subscribes the
// guild store, the trophies and the invite to what it raises.
TEST(PlayerLevel, TheLoadAndEachStepReachTheGuildRecordTheTrophiesAndTheInvite) {
  PlayerWorld w;
  auto* guilds = GuildManagerOnline::Instance();
  ASSERT_NE(guilds, nullptr) << "the server's module list makes the guild store";
  GuildData* created = nullptr;
  std::string error;
  ASSERT_TRUE(guilds->ServerCreateGuild(14, "Kara", 1, "Harbor", "HB", created, error)) << error;
  GuildData& guild = *created;
  engine::GameObject* ship = nullptr;
  auto* level = LevelShip(w, 14, 3, 0, &ship);
  EXPECT_EQ(guild.GetMember(14)->level, 3);  // the load
  // An invited account: its invite counts at the required level (5), not before.
  PlayerSaveUtility::SaveInt(14, "Invite_By", 15);
  level->ServerAddQuestXp(100000);
  ASSERT_TRUE(level->ServerTryLevelUp());
  EXPECT_EQ(guild.GetMember(14)->level, 4);
  EXPECT_EQ(test::Progress(ship, "t_old_salt", "level"), 4);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(14, "Invite_Qualified", 0), 0);
  level->ServerAdminSetMaxLevel();
  EXPECT_EQ(guild.GetMember(14)->level, PlayerLevelOnline::MaxLevel);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(14, "Invite_Qualified", 0), 1);
  EXPECT_TRUE(PlayerSaveUtility::LoadString(15, "Invite_Friends", "").starts_with("14:1:")) << "counted with the inviter";
}

TEST(PlayerLevel, AStepReachesTheClientIsJournalledAndSurvivesARestart) {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  std::vector<LevelInfoShown> shown;
  ViewSubscription sub;
  auto& c = w.AddClient(31, [&](engine::World& cw) {
    notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>();
    sub = ViewEvent<LevelInfoShown>::Subscribe(cw, [&](const LevelInfoShown& e) { shown.push_back(e); });
  });
  auto* level = test::Part<PlayerLevelOnline>(w.ServerShipOf(c));
  ASSERT_TRUE(level->IsLevelDataLoaded());
  level->ServerAddQuestXp(12000);
  ASSERT_TRUE(level->ServerTryLevelUp());
  w.Sync();
  auto* mine = c.localPlayer()->GetComponent<PlayerLevelOnline>();
  EXPECT_EQ(mine->currentLevel, 2);
  EXPECT_EQ(mine->questXp, 12000);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().level, 2);
  EXPECT_EQ(shown.back().questXp, 12000);
  EXPECT_EQ(shown.back().required, 50000);
  ASSERT_FALSE(notice->shown.empty());
  EXPECT_EQ(notice->shown.back(), "Tebrikler! Seviye 2 oldun!");
  auto entries = Audit("player.level");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].accountId, 31);
  EXPECT_EQ(entries[0].message.value_or(""), "Seviye atladı: 2");
  EXPECT_EQ(entries[0].dataJson.value_or(""), R"({"level":2})");

  sub.Reset();
  w.Restart();
  auto& again = w.AddClient(31);
  auto* loaded = test::Part<PlayerLevelOnline>(w.ServerShipOf(again));
  EXPECT_EQ(loaded->currentLevel, 2);
  EXPECT_EQ(loaded->questXp, 12000);
}

// ---- novice protection ----

struct NoviceRig {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  PlayerWorld::Client* client = nullptr;
  engine::GameObject* novice = nullptr;
  engine::GameObject* other = nullptr;
  PlayerLevelOnline* level = nullptr;

  explicit NoviceRig(int noviceLevel) {
    PlayerSaveUtility::SaveInt(51, "Level", noviceLevel);
    // The day's login bonus came in an earlier session; its notice stays out of those read here.
    test::CountedToday(w.world(), 51);
    client = &w.AddClient(51, [&](engine::World& cw) {
      notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>();
    });
    novice = w.ServerShipOf(*client);
    level = test::Part<PlayerLevelOnline>(novice);
    LevelShip(w, 52, 9, 0, &other);
    test::Part<PlayerShipProfileOnline>(other)->playerName = std::string("Hedef");
  }
  int64_t Now() { return w.world().utc().UnixSeconds(); }
  void Advance(int64_t seconds) {
    w.world().utc().Advance(std::chrono::seconds(seconds));
    client->world->utc().Advance(std::chrono::seconds(seconds));
  }
  std::vector<std::string> TakeNotices() {
    w.Sync();
    auto out = notice->shown;
    notice->shown.clear();
    return out;
  }
};

const std::string kLost = "Bir oyuncuya saldırdın — acemi koruman kalktı, artık herkes sana saldırabilir.";
const std::string kRestored = "Acemi koruman geri geldi. Kimseye saldırmadıkça oyuncular sana saldıramaz.";
const std::string kSoon = "Battın — acemi koruman 1 saat sonra geri gelecek (bu sürede saldırmazsan).";
const std::string kEnded = "Seviye 5 oldun — acemi koruman sona erdi, artık oyuncular sana saldırabilir.";
using Lines = std::vector<std::string>;

TEST(NoviceProtection, BreaksRestoresAfterAnHourUnlessAttackingAgainAndEndsAtLevelFive) {
  NoviceRig r(4);
  // The hours below cross the daily restart; the daily missions and the login calendar keep the
  // first game day, so that their new-day notices stay out of the notices looked at here.
  PlayerDailyMissionsOnline::SetUtcNow(r.w.world(), [] {
    return PlayerDailyMissionsOnline::TimePoint(std::chrono::seconds(PlayerWorld::kStartUnix));
  });
  PlayerLoginBonusOnline::SetUtcNow(r.w.world(), [] {
    return PlayerLoginBonusOnline::TimePoint(std::chrono::seconds(PlayerWorld::kStartUnix));
  });
  EXPECT_TRUE(r.level->ServerHasNoviceProtection());
  // Sunk while still protected (a monster) schedules nothing.
  r.level->ServerOnSunk();
  EXPECT_EQ(r.level->noviceRestoreUnix, 0);
  EXPECT_EQ(r.TakeNotices(), Lines{});

  // Attacking a player ship breaks it; attacking a computer ship or itself does not.
  engine::GameObject* npc = r.w.world().CreateObject("Npc");
  PlayerLevelOnline::ServerOnAttackedPlayer(r.novice, npc);
  PlayerLevelOnline::ServerOnAttackedPlayer(r.novice, r.novice);
  EXPECT_FALSE(r.level->noviceBroken);
  PlayerLevelOnline::ServerOnAttackedPlayer(r.novice, r.other);
  EXPECT_TRUE(r.level->noviceBroken);
  EXPECT_FALSE(r.level->ServerHasNoviceProtection());
  EXPECT_EQ(r.TakeNotices(), Lines{kLost});
  EXPECT_TRUE(r.client->localPlayer()->GetComponent<PlayerLevelOnline>()->noviceBroken);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(51, "Novice_Broken", 0), 1);

  // Sunk at t: back at t + 3600 unless it attacks a player meanwhile.
  const int64_t t = r.Now();
  r.level->ServerOnSunk();
  EXPECT_EQ(r.level->noviceRestoreUnix, t + 3600);
  EXPECT_EQ(PlayerSaveUtility::LoadLong(51, "Novice_RestoreAt", 0), t + 3600);
  EXPECT_EQ(r.TakeNotices(), Lines{kSoon});
  r.Advance(1800);
  PlayerLevelOnline::ServerOnAttackedPlayer(r.novice, r.other);
  EXPECT_EQ(r.level->noviceRestoreUnix, 0);
  EXPECT_EQ(r.TakeNotices(), Lines{});  // cancelled without a notice
  r.Advance(1900);
  EXPECT_FALSE(r.level->ServerHasNoviceProtection());

  // Sunk again: the restore falls due and the next 30 s check gives it back.
  r.level->ServerOnSunk();
  EXPECT_EQ(r.TakeNotices(), Lines{kSoon});
  r.Advance(3600);
  EXPECT_TRUE(r.level->noviceBroken);
  r.w.StepSeconds(30.5, 0.5);
  EXPECT_FALSE(r.level->noviceBroken);
  EXPECT_EQ(r.level->noviceRestoreUnix, 0);
  EXPECT_EQ(r.TakeNotices(), Lines{kRestored});
  EXPECT_EQ(PlayerSaveUtility::LoadInt(51, "Novice_Broken", -1), 0);

  // Level 5 ends it for good.
  r.level->ServerAddQuestXp(LevelRules::RequiredXpFor(4));
  ASSERT_TRUE(r.level->ServerTryLevelUp());
  EXPECT_FALSE(r.level->ServerHasNoviceProtection());
  EXPECT_EQ(r.TakeNotices(), (Lines{"Tebrikler! Seviye 5 oldun!", kEnded}));
  PlayerLevelOnline::ServerOnAttackedPlayer(r.novice, r.other);
  EXPECT_FALSE(r.level->noviceBroken);
  EXPECT_EQ(r.TakeNotices(), Lines{});
}

TEST(NoviceProtection, ARestoreDueWhileAwayTakesEffectAtTheNextLogin) {
  PlayerWorld w;
  PlayerSaveUtility::SaveInt(61, "Level", 2);
  PlayerSaveUtility::SaveInt(61, "Novice_Broken", 1);
  PlayerSaveUtility::SaveLong(61, "Novice_RestoreAt", PlayerWorld::kStartUnix - 5);
  PlayerSaveUtility::SaveInt(62, "Level", 2);
  PlayerSaveUtility::SaveInt(62, "Novice_Broken", 1);
  PlayerSaveUtility::SaveLong(62, "Novice_RestoreAt", PlayerWorld::kStartUnix + 5);
  auto* due = LevelShip(w, 61, 0, 0);
  auto* later = LevelShip(w, 62, 0, 0);
  EXPECT_FALSE(due->noviceBroken);
  EXPECT_TRUE(due->HasNoviceProtection());
  EXPECT_TRUE(later->noviceBroken);
  EXPECT_EQ(later->noviceRestoreUnix, PlayerWorld::kStartUnix + 5);
}

TEST(NoviceProtection, PlayerHitsOnAProtectedShipAreRefusedAndTheAttackerIsWarnedEveryTwoSeconds) {
  PlayerWorld w;
  RewardMessageUI* notice = nullptr;
  PlayerSaveUtility::SaveInt(71, "Level", 6);
  test::CountedToday(w.world(), 71);
  auto& c = w.AddClient(71, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  engine::GameObject* attacker = w.ServerShipOf(c);
  engine::GameObject* target = nullptr;
  auto* targetLevel = LevelShip(w, 72, 3, 0, &target);
  test::Part<PlayerShipProfileOnline>(target)->playerName = std::string("Acemi");
  auto* hp = test::Part<PlayerStatsOnline>(target);
  const int before = hp->currentHp;

  EXPECT_EQ(hp->ServerTakeDamage(100, attacker), 0);
  EXPECT_EQ(hp->ServerTakeDamage(100, attacker), 0);
  EXPECT_EQ(hp->currentHp, before);
  w.Sync();
  ASSERT_EQ(notice->shown.size(), 1u);  // the second refusal within 2 s stays silent
  EXPECT_EQ(notice->shown[0], "Acemi gemisinin acemi koruması var! (Seviye 1-4) Saldıramazsın.");
  w.StepSeconds(2.0);
  EXPECT_EQ(hp->ServerTakeDamage(100, attacker), 0);
  w.Sync();
  EXPECT_EQ(notice->shown.size(), 2u);
  EXPECT_FALSE(test::Part<PlayerLevelOnline>(attacker)->noviceBroken);  // refused: no report

  // The same check with a nameless target, asked without the warning, and by the salvo lock.
  test::Part<PlayerShipProfileOnline>(target)->playerName = std::string();
  w.StepSeconds(2.0);
  EXPECT_TRUE(PlayerLevelOnline::ServerBlocksAttack(attacker, target, false));
  bool shield = false;
  EXPECT_EQ(hp->ServerLockIncomingDamage(100, attacker, shield), 0);
  EXPECT_TRUE(PlayerLevelOnline::ServerBlocksAttack(attacker, target, true));
  w.Sync();
  ASSERT_EQ(notice->shown.size(), 3u);
  EXPECT_EQ(notice->shown[2], "Bu geminin acemi koruması var! (Seviye 1-4) Saldıramazsın.");

  // Computer ships and monsters are never blocked; a ship is never blocked against itself.
  engine::GameObject* monster = w.world().CreateObject("Monster");
  EXPECT_FALSE(PlayerLevelOnline::ServerBlocksAttack(monster, target, true));
  EXPECT_FALSE(PlayerLevelOnline::ServerBlocksAttack(target, target, true));
  EXPECT_FALSE(PlayerLevelOnline::ServerBlocksAttack(nullptr, target, true));
  EXPECT_EQ(hp->ServerTakeDamage(100, monster), 100);
  // Once the target reaches level 5 the player's hit goes through.
  targetLevel->ServerAddQuestXp(200000);
  for (int i = 0; i < 2; ++i) targetLevel->ServerTryLevelUp();
  EXPECT_EQ(targetLevel->currentLevel, 5);
  EXPECT_EQ(hp->ServerTakeDamage(100, attacker), 100);
}

// ---- map gates ----

TEST(MapLevelGate, TableLookupsAndTheSafeHavenFollowingItsParent) {
  PlayerWorld w;
  auto* level = LevelShip(w, 81, 2, 0);
  auto* shipped = MapLevelRequirementDatabase::Instance();
  ASSERT_TRUE(shipped) << "the server loads the table";
  EXPECT_FALSE(level->CanAccessMap(9)) << "the shipped table: map 9 wants level 9";
  // A world that never loaded the table (a tool's, a bare test's) opens every map.
  w.world().DestroyImmediate(&shipped->gameObject());
  EXPECT_TRUE(level->CanAccessMap(9));
  MapLevelRequirementDatabase::Data data;
  data.requirements = {{1, 1}, {2, 2}, {3, 3}, {3, 4}, {7, 2}};
  auto* table = MapLevelRequirementDatabase::Build(w.world(), data);
  EXPECT_EQ(table->GetRequiredLevel(3), 4);  // the later entry wins
  EXPECT_EQ(table->GetRequiredLevel(99), 1);
  EXPECT_TRUE(level->CanAccessMap(2));
  EXPECT_FALSE(level->CanAccessMap(3));
  EXPECT_TRUE(level->CanAccessMap(99));
  // Haven 31 lies off map 3, haven 32 off map 8 (no entry).
  EXPECT_FALSE(level->CanAccessMap(31));
  EXPECT_TRUE(level->CanAccessMap(32));
  level->currentLevel = 4;
  EXPECT_TRUE(level->CanAccessMap(31));
  EXPECT_TRUE(level->CanAccessMap(3));
  level->currentLevel = 2;
  table->defaultRequiredLevel = 5;
  EXPECT_FALSE(level->CanAccessMap(99));
}

TEST(MapLevelGate, TheShippedTableOpensGridMapNAtLevelN) {
  PlayerWorld w;
  auto* table = MapLevelRequirementDatabase::Instance();
  ASSERT_TRUE(table) << "the server loads the shipped table";
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(table->GetRequiredLevel(n), n);
  EXPECT_EQ(table->GetRequiredLevel(16), 1);
  TableErrors errors;
  EXPECT_FALSE(MapLevelRequirementDatabase::Parse(
      std::string(R"({"requirements":[{"mapNumber":2,"requiredLevel":0,"x":1}]})"), errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("tables/map_levels.json"), std::string::npos);
}

}  // namespace
}  // namespace tdw
