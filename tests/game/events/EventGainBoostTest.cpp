// Experience and elite gains with boosts: the rule of the factor, and a player's own timed
// boost on a server ship from the real template.
#include "game/events/EventGainBoostOnline.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

TEST(EventGainBoost, TheLargerFactorAppliesRoundedHalfToEven) {
  struct Case {
    int amount;
    double event, personal;
    int expected;
  };
  const Case cases[] = {
      {100, 1, 1.5, 150},        // no event boost: the personal one
      {3, 1, 1.5, 4},            // 4.5 to even
      {5, 1.5, 1, 8},            // 7.5 to even
      {10, 3, 1.5, 30},          // two event boosts of 1.5 and 2: the product, not stacked with the own
      {10, 1.5, 2, 20},          // the own boost is larger
      {10, 0.5, 1, 10},          // a factor of 1 or less never lowers a gain
      {0, 2, 2, 0},
      {-4, 2, 2, -4},
      {std::numeric_limits<int>::max() / 2 + 5, 1, 2, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoostedGain(c.amount, c.event, c.personal), c.expected) << c.amount << " x " << c.event << "/" << c.personal;
}

TEST(EventGainBoost, APlayersOwnBoostRaisesItsGrantsAndNotices) {
  test::PlayerWorld w;
  auto& c = w.AddClient(61);
  auto* ship = w.ServerShipOf(c);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  auto* buffs = test::Part<PlayerTimedBuffOnline>(ship);
  w.StepSeconds(1);  // the experience and elite loads
  ASSERT_TRUE(stats->IsStatsLoaded());

  const auto gain = [&] {
    const int64_t xp = stats->totalXp.Value(), elite = stats->totalElitePoint.Value();
    stats->ServerAddXp(100, true);
    stats->ServerAddElitePoint(100, true);
    return std::pair{stats->totalXp.Value() - xp, stats->totalElitePoint.Value() - elite};
  };
  EXPECT_EQ(gain(), (std::pair<int64_t, int64_t>{100, 100}));
  ASSERT_TRUE(buffs->ServerAddGainBoostMinutes(false, 30));
  EXPECT_EQ(gain(), (std::pair<int64_t, int64_t>{150, 100})) << "the experience boost alone";
  EXPECT_EQ(EventGainBoostOnline::DisplayXp(100, stats), 150);
  EXPECT_EQ(EventGainBoostOnline::DisplayElite(100, stats), 100);
  ASSERT_TRUE(buffs->ServerAddGainBoostMinutes(true, 30));
  EXPECT_EQ(gain(), (std::pair<int64_t, int64_t>{150, 150}));
  stats->ServerAddXp(100, false);
  EXPECT_EQ(stats->totalXp.Value(), 500) << "a grant that asks for no boost gets none";

  w.Sync();
  auto* seen = test::On<PlayerStatsOnline>(c, ship);
  ASSERT_NE(seen, nullptr);
  engine::World::Scope s(*c.world);
  EXPECT_EQ(EventGainBoostOnline::BoostXp(100, seen), 100) << "a client grants nothing";
}

// The shipped event boosts switched on with factors of their own: a boost of 1 or less is
// passed over, so an active 0.5 never cancels a 2x one; the others multiply.
TEST(EventGainBoost, AnEventBoostOfOneOrLessIsIgnoredAndTheOthersMultiply) {
  test::PlayerWorld w;
  auto& c = w.AddClient(62);
  auto* stats = test::Part<PlayerStatsOnline>(w.ServerShipOf(c));
  ASSERT_TRUE(w.StepUntil([&] { return stats->IsStatsLoaded(); })) << "the experience and elite loads";
  struct Boost {
    const char* key;
    float xp;  // 0: switched off
  };
  struct Case {
    std::vector<Boost> boosts;
    int gained;  // of 100 experience
  };
  const std::vector<Case> cases{
      {{{"marduk", 2}, {"freedom", 0.5f}}, 200},
      {{{"marduk", 2}, {"freedom", 1}}, 200},
      {{{"marduk", 0.5f}}, 100},
      {{{"marduk", 2}, {"freedom", 1.5f}}, 300},
  };
  engine::World::Scope s(w.world());
  for (const Case& k : cases) {
    std::string what;
    for (auto* b : w.world().FindObjectsOfType<EventGainBoostOnline>(true)) b->ServerSetActive(false);
    for (const Boost& b : k.boosts) {
      const auto found = EventGainBoostOnline::WithKey(w.world(), b.key);
      ASSERT_FALSE(found.empty()) << b.key;
      found[0]->xpMultiplier = b.xp;
      found[0]->ServerSetActive(true);
      what += std::string(b.key) + " x" + std::to_string(b.xp) + " ";
    }
    const int64_t before = stats->totalXp.Value();
    stats->ServerAddXp(100, true);
    EXPECT_EQ(stats->totalXp.Value() - before, k.gained) << what;
    EXPECT_EQ(EventGainBoostOnline::DisplayXp(100, stats), k.gained) << what;
  }
}

}  // namespace
}  // namespace tdw
