// The trophies of a player kill, on a server world built by the module list: a pair of one
// guild never counts (the guild subsystem answers who sails for which guild).
#include <gtest/gtest.h>

#include "game/guild/PlayerGuildOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

TEST(PvpKillTrophy, CountsAPairOfTwoGuildsOrNoneButNotOfOneGuild) {
  struct Row {
    int killerGuild, victimGuild;
    int64_t counted;
  };
  const Row rows[] = {{0, 0, 1}, {3, 0, 1}, {3, 4, 1}, {3, 3, 0}};
  int account = 40;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.killerGuild << " kills " << r.victimGuild);
    PlayerWorld w;
    auto* killer = w.NewShip();
    w.Spawn(killer, ++account);
    test::Part<PlayerWalletOnline>(killer)->ServerSetAccountIdAndLoad(account);
    test::CountDaily(killer);
    auto* victim = w.NewShip();
    w.Spawn(victim, ++account);
    test::Part<PlayerWalletOnline>(victim)->ServerSetAccountIdAndLoad(account);
    test::Part<PlayerGuildOnline>(killer)->guildId = r.killerGuild;
    test::Part<PlayerGuildOnline>(victim)->guildId = r.victimGuild;
    PlayerTrophyOnline::ServerRecordPvpKill(test::Part<PlayerTrophyOnline>(killer),
                                            test::Part<PlayerGuildOnline>(victim));
    EXPECT_EQ(test::Forwarded(killer, "pvp_kill"), r.counted);
  }
}

}  // namespace
}  // namespace tdw
