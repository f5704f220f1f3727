// The candle zone on the shipped candle template: the bonus of overlapping candles, the
// experience it adds with its rounding, map and layer, the border, the shortest life, and
// the owner's candle slot shown inside and hidden at once when the last candle goes out.
#include <gtest/gtest.h>

#include "TeleportRig.h"
#include "game/items/CandleZoneOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::Part;

// The fixture is both a gtest fixture and the teleport world, so each test gets its own server,
// `w`, with no candle lit at the start.
class CandleZone : public ::testing::Test, public test::TeleportWorld {
 protected:
  // A lit candle on the sea at p on map n/l, burning for `seconds`.
  CandleZoneOnline* Light(engine::Vec2 p, int n = 3, int l = 1, float seconds = 600) {
    // Candles and the static zone queries take no world argument, so the scope names the server
    // world they work in.
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(CandleZoneOnline::kPrefabName);
    // A throw, because gtest's ASSERT macros return void and can't be used in a function that
    // returns a pointer.
    if (!g) throw std::logic_error("no candle template");
    g->transform().SetPosition({p.x, p.y, 0});
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    w.server().Spawn(g);
    Part<MapLocationOnline>(g)->ServerSetMap(n, l);
    auto* zone = Part<CandleZoneOnline>(g);
    zone->ServerInit(seconds);
    return zone;
  }
  float Percent(engine::Vec2 p, int n = 3, int l = 1) {
    engine::World::Scope s(w.world());
    return CandleZoneOnline::GetBonusPercent(n, l, p);
  }
};

TEST_F(CandleZone, OverlappingCandlesRaiseTheBonusUpToItsCap) {
  // The first candle gives 15 and each further one adds 1, so six reach 20 and a seventh adds
  // nothing.
  const std::vector<std::pair<int, float>> rows = {{1, 15}, {2, 16}, {6, 20}, {7, 20}};
  int lit = 0;
  for (const auto& [count, percent] : rows) {
    // `lit` carries over between rows, so the row for 6 lights only four more. At 0.1 apart, all
    // seven still cover the origin.
    while (lit < count) {
      Light({static_cast<float>(lit) * 0.1f, 0});
      ++lit;
    }
    EXPECT_FLOAT_EQ(Percent({0, 0}), percent) << count;
  }
  EXPECT_FLOAT_EQ(Percent({0, 0}, 3, 2), 0) << "another layer of the same map";
  EXPECT_FLOAT_EQ(Percent({0, 0}, 4, 1), 0);
  EXPECT_FLOAT_EQ(Percent({40, 0}), 0);
}

TEST_F(CandleZone, ExperienceGainsRoundHalfToEvenInsideAZone) {
  auto* g = w.NewShip();
  w.Spawn(g, 131);
  ItemRig::SetMap(g, 3, 1);
  PutAt(g, {0, 0});
  engine::World::Scope s(w.world());
  EXPECT_EQ(CandleZoneOnline::ApplyXpBonus(g, 10), 10) << "no candle lit";
  Light({0, 0});
  // At 15 %, 10 becomes 11.5 and rounds to 12, while 30 becomes 34.5 and rounds to 34: only half
  // to even gives both. 3 becomes 3.45 and stays 3, and a loss of 5 is not enlarged.
  const std::vector<std::pair<int, int>> rows = {{10, 12}, {30, 34}, {3, 3}, {0, 0}, {-5, -5}, {100, 115}};
  for (const auto& [xp, after] : rows) EXPECT_EQ(CandleZoneOnline::ApplyXpBonus(g, xp), after) << xp;
  ItemRig::SetMap(g, 3, 2);
  EXPECT_EQ(CandleZoneOnline::ApplyXpBonus(g, 10), 10) << "a candle on layer 1 gives nothing on layer 2";
  EXPECT_EQ(CandleZoneOnline::ApplyXpBonus(nullptr, 10), 10);
}

TEST_F(CandleZone, TheBorderCountsAndTheShortestCandleLastsOneSecond) {
  CandleZoneOnline* zone = Light({0, 0}, 3, 1, 0.3f);
  // The half axes of the zone after scaling. They must be above zero, or the factors below would
  // all test the same point.
  const float ax = zone->ringHalfExtents.x * zone->areaScale, ay = zone->ringHalfExtents.y * zone->areaScale;
  ASSERT_GT(ax, 0);
  ASSERT_GT(ay, 0);
  EXPECT_FLOAT_EQ(zone->areaScale, 0.85f);
  EXPECT_TRUE(zone->Contains({ax, 0}));
  EXPECT_TRUE(zone->Contains({0, -ay}));
  EXPECT_FALSE(zone->Contains({ax * 1.01f, 0}));
  // The zone is an ellipse, not a box: 0.8² + 0.8² = 1.28 lies outside, while 0.7² + 0.7² = 0.98
  // lies inside.
  EXPECT_FALSE(zone->Contains({ax * 0.8f, ay * 0.8f}));
  EXPECT_TRUE(zone->Contains({ax * 0.7f, ay * 0.7f}));
  double now = 0;
  {
    engine::World::Scope s(w.world());
    now = NetworkTimeNow();
  }
  // The 0.3 s asked for is raised to 1 s. No step runs between lighting and this reading, so the
  // difference is the whole life.
  EXPECT_NEAR(zone->expireTime.Value() - now, 1.0, 1e-6);
  w.StepSeconds(0.9, 0.05);
  {
    engine::World::Scope s(w.world());
    EXPECT_EQ(CandleZoneOnline::ActiveCount(), 1u);
  }
  // 0.9 + 0.2 passes the 1 s end; `zone` must not be used from here on.
  w.StepSeconds(0.2, 0.05);
  engine::World::Scope s(w.world());
  EXPECT_EQ(CandleZoneOnline::ActiveCount(), 0u) << "the server put it out after 1 s";
}

TEST_F(CandleZone, TheOwnersStripShowsTheCandleSlotInsideAndHidesItWhenTheLastGoesOut) {
  test::ChannelHeard heard;
  Client& owner = w.AddClient(132, [&](engine::World& cw) {
    heard.Scene()(cw);
    BuildGameHud(cw);
  });
  auto* ship = w.ServerShipOf(owner);
  ItemRig::SetMap(ship, 3, 1);
  PutAt(ship, {0, 0});
  w.Sync();
  CandleZoneOnline* zone = Light({0.5f, 0});
  w.StepSeconds(0.5, 0.05);
  ActiveBuffUI* strip = nullptr;
  {
    engine::World::Scope s(*owner.world);
    strip = ActiveBuffUI::Instance();
    ASSERT_NE(strip, nullptr);
    auto* slot = strip->GetDynSlot("candle");
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->root->activeSelf());
  }
  {
    engine::World::Scope s(w.world());
    // Destroyed by hand, since this candle would burn for 600 s.
    w.server().Destroy(&zone->gameObject());
  }
  w.Step(2);
  engine::World::Scope s(*owner.world);
  // The strip belongs to the client's world, hence the change of scope. Only two steps have run
  // since the destroy.
  EXPECT_FALSE(strip->GetDynSlot("candle")->root->activeSelf()) << "hidden at once";
}

}  // namespace
}  // namespace tdw
