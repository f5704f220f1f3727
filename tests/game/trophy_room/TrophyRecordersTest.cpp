// The recorders that turn combat events into progress keys with their own rules: the admiral
// keys by the player's level, contributors counted once per death, and the PvP pair limit of
// three counts per kind, direction and UTC day, kept by the server world across relogs.
#include <gtest/gtest.h>

#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

void SetLevel(engine::GameObject* ship, int level) { test::Part<PlayerLevelOnline>(ship)->currentLevel = level; }

TEST(TrophyRecorders, AdmiralKeysFollowThePlayersLevelAndEachPlayerCountsOncePerDeath) {
  struct Case {
    const char* what;
    const char* npc;
    bool eventNpc;
    int helperLevel;
    int64_t helperSinks, helperDamage, sinkerLastHits, sinkerSinks;
  };
  const Case cases[] = {
      {"level 11 is too high for Sinclair's (5)", "Admiral Sinclair's", false, 11, 0, 0, 1, 1},
      {"level 7 is within Sinclair's slack", "Admiral Sinclair's", false, 7, 1, 40, 1, 1},
      {"event ships count at every level", "Korsan Amirali", true, 15, 1, 40, 1, 1},
      {"not an admiral: nothing", "Korsan Brigi", false, 3, 0, 0, 0, 0},
  };
  PlayerWorld w;
  int account = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* helper = test::LoadedShip(w, ++account);
    engine::GameObject* sinker = test::LoadedShip(w, ++account);
    test::CountDaily(helper, {TrophyProgressKeys::Sink(c.npc)});
    test::CountDaily(sinker);
    engine::World::Scope scope(w.world());
    SetLevel(helper, c.helperLevel);
    SetLevel(sinker, 3);
    PlayerTrophyOnline::ServerRecordNpcDamage(helper, c.npc, c.eventNpc, 40);
    // The helper is listed twice in the damage table and the sinker once: one count each.
    const std::vector<engine::GameObject*> contributors = {helper, nullptr, helper, sinker};
    PlayerTrophyOnline::ServerRecordAdmiralSunk(sinker, contributors, c.npc, c.eventNpc);
    PlayerTrophyOnline::ServerRecordKill(sinker, contributors, TrophyProgressKeys::SinkNpc,
                                         TrophyProgressKeys::Sink(c.npc));
    EXPECT_EQ(test::Forwarded(helper, "admiral_sink"), c.helperSinks);
    EXPECT_EQ(test::Forwarded(helper, "admiral_damage"), c.helperDamage);
    EXPECT_EQ(test::Forwarded(helper, "admiral_last_hit"), 0) << "only for the sinking hit";
    EXPECT_EQ(test::Forwarded(sinker, "admiral_last_hit"), c.sinkerLastHits);
    EXPECT_EQ(test::Forwarded(sinker, "admiral_sink"), c.sinkerSinks);
    EXPECT_EQ(test::Forwarded(helper, "sink_npc"), 1);
    EXPECT_EQ(test::Forwarded(sinker, "sink_npc"), 1);
    EXPECT_EQ(test::Forwarded(helper, "sink:" + std::string(c.npc)), 1);
  }
}

class PvpPairs : public ::testing::Test {
 protected:
  PvpPairs() {
    a = test::LoadedShip(w, 701);
    b = test::LoadedShip(w, 702);
    for (auto* g : {a, b}) {
      SetLevel(g, 10);
      test::CountDaily(g);
    }
  }
  void Kill(engine::GameObject* killer, engine::GameObject* victim) {
    engine::World::Scope scope(w.world());
    PlayerTrophyOnline::ServerRecordPvpKill(test::Part<PlayerTrophyOnline>(killer), test::Part<PlayerTrophyOnline>(victim));
  }
  void SetUtc(int64_t unix) { w.world().utc().SetFixedUnixSeconds(unix); }
  PlayerWorld w;
  engine::GameObject* a = nullptr;
  engine::GameObject* b = nullptr;
};

TEST_F(PvpPairs, ThreeKillsAPairADayInEachDirectionAndTheLimitOutlivesARelog) {
  for (int i = 0; i < 4; ++i) Kill(a, b);
  EXPECT_EQ(test::Forwarded(a, "pvp_kill"), 3) << "the fourth kill of the day counts nothing";
  Kill(b, a);
  EXPECT_EQ(test::Forwarded(b, "pvp_kill"), 1) << "the other direction has its own count";
  // A logs in again: the new player object is still limited for the day.
  {
    engine::World::Scope scope(w.world());
    w.world().Destroy(a);
  }
  w.Step();
  a = test::LoadedShip(w, 701);
  SetLevel(a, 10);
  test::CountDaily(a);
  // The day's missions came back with the login: what the new object forwards adds to them.
  const int64_t before = test::Forwarded(a, "pvp_kill");
  EXPECT_EQ(before, 3);
  Kill(a, b);
  EXPECT_EQ(test::Forwarded(a, "pvp_kill") - before, 0);
  // One second before midnight UTC still the same day; at 00:00 the pair counts again.
  const int64_t midnight = (PlayerWorld::kStartUnix / 86400 + 1) * 86400;
  SetUtc(midnight - 1);
  Kill(a, b);
  EXPECT_EQ(test::Forwarded(a, "pvp_kill") - before, 0);
  SetUtc(midnight);
  Kill(a, b);
  EXPECT_EQ(test::Forwarded(a, "pvp_kill") - before, 1);
}

TEST_F(PvpPairs, TheLevelRulesAndOneGuildDecideWhatAKillCounts) {
  struct Case {
    const char* what;
    int victimLevel;
    int killerGuild, victimGuild;
    int64_t kill, equal;
  };
  const Case cases[] = {
      {"a victim of level 8 gives nothing", 8, 0, 0, 0, 0},
      {"level 9: a kill, not an equal one", 9, 0, 0, 1, 0},
      {"level 10: both", 10, 0, 0, 1, 1},
      {"level 12: both", 12, 0, 0, 1, 1},
      {"one guild never counts", 10, 5, 5, 0, 0},
      {"two guilds count", 10, 5, 6, 1, 1},
  };
  int account = 710;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* killer = test::LoadedShip(w, ++account);
    engine::GameObject* victim = test::LoadedShip(w, ++account);
    SetLevel(killer, 10);
    SetLevel(victim, c.victimLevel);
    test::CountDaily(killer);
    test::Part<PlayerGuildOnline>(killer)->guildId = c.killerGuild;
    test::Part<PlayerGuildOnline>(victim)->guildId = c.victimGuild;
    Kill(killer, victim);
    EXPECT_EQ(test::Forwarded(killer, "pvp_kill"), c.kill);
    EXPECT_EQ(test::Forwarded(killer, "pvp_kill_equal"), c.equal);
    if (c.kill == 0) {
      // A refusal by level or guild uses up no count of the pair.
      SetLevel(victim, 10);
      test::Part<PlayerGuildOnline>(victim)->guildId = 0;
      for (int i = 0; i < 3; ++i) Kill(killer, victim);
      EXPECT_EQ(test::Forwarded(killer, "pvp_kill"), 3);
    }
  }
}

TEST_F(PvpPairs, BoardingWinsPastTheTrophyLimitReachTheDailyMissionsOnly) {
  for (int i = 0; i < 7; ++i) {
    engine::World::Scope scope(w.world());
    PlayerTrophyOnline::ServerRecordBoardingWin(test::Part<PlayerTrophyOnline>(a), test::Part<PlayerTrophyOnline>(b), 500);
  }
  EXPECT_EQ(test::Progress(a, "t_boarding_hook", "boarding_win"), 3) << "three count for the trophies";
  EXPECT_EQ(test::Progress(a, "t_boarding_hook", "boarding_gold"), 1500);
  EXPECT_EQ(test::Forwarded(a, "boarding_win"), 6) << "three more reach the missions; the seventh nothing";
  EXPECT_EQ(test::Forwarded(a, "boarding_gold"), 3000);
  for (int i = 0; i < 4; ++i) {
    engine::World::Scope scope(w.world());
    PlayerTrophyOnline::ServerRecordBoardingDefended(test::Part<PlayerTrophyOnline>(b), test::Part<PlayerTrophyOnline>(a));
  }
  EXPECT_EQ(test::Forwarded(b, "boarding_defend"), 3);
}

}  // namespace
}  // namespace tdw
