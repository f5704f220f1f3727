// The bloodlust trail and the snowman follower on a ship of a plain client world (its
// network clock is the world's clock): the trail's rules, where pieces are laid while the
// ship sails, jumps and stands, and where the snowman starts, follows, wanders and is put
// back after a teleport, hidden on special maps and while the ship is sunk.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/BloodlustEffect.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/SnowmanFollowerEffect.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

TEST(BloodlustRules, LifetimeFramesGrowthAndFade) {
  UsableItemDefinition item;
  item.iconFrameRate = 8;
  EXPECT_FLOAT_EQ(BloodlustEffect::PieceLifetime(item, 8), 1.0f);
  item.bloodlustTrailLifetime = 2.5f;
  EXPECT_FLOAT_EQ(BloodlustEffect::PieceLifetime(item, 8), 2.5f);
  engine::Random rng(3);
  for (int i = 0; i < 50; ++i) {
    const int eight = BloodlustEffect::PickFrameOffset(8, rng);
    EXPECT_TRUE(eight == 0 || eight == 1);
    EXPECT_EQ(BloodlustEffect::PickFrameOffset(7, rng), 0);
  }
  EXPECT_FLOAT_EQ(BloodlustEffect::AlphaAt(0.6f, 1), 1);
  EXPECT_NEAR(BloodlustEffect::AlphaAt(0.8f, 1), 0.5f, 1e-5f);
  EXPECT_NEAR(BloodlustEffect::AlphaAt(1, 1), 0, 1e-5f);
  EXPECT_FLOAT_EQ(BloodlustEffect::GrowthAt(0, 1, 1.15f), 1);
  EXPECT_FLOAT_EQ(BloodlustEffect::GrowthAt(1, 1, 1.15f), 1.15f);
}

TEST(SnowmanRules, FacingAndThePointBehind) {
  const struct {
    Vec2 dir;
    int current, facing;
  } cases[] = {{{1, 1}, 0, 1}, {{-1, -1}, 1, 0}, {{-1, 1}, 0, 2}, {{1, -1}, 0, 3}, {{0, 0}, 2, 2},
               {{1, 0}, 0, 1} /* 0 degrees: 45 and 315 tie, the lower index */};
  for (const auto& c : cases) EXPECT_EQ(SnowmanFollowerEffect::PickFacing(c.dir, c.current), c.facing);
  // Along an L-shaped trail: 3 back from (4, 3) passes the corner at (4, 0).
  std::vector<Vec3> trail{{-5, 0, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
  Vec2 leg;
  const Vec3 p = SnowmanFollowerEffect::PointBehind(trail, {4, 3, 0}, 4, leg);
  EXPECT_NEAR(p.x, 3, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
  EXPECT_GT(leg.x, 0) << "the way the ship went";
  EXPECT_EQ(trail.size(), 3u) << "what lies further back is dropped";
  std::vector<Vec3> shortTrail{{0, 0, 0}};
  EXPECT_NEAR(SnowmanFollowerEffect::PointBehind(shortTrail, {1, 0, 0}, 4, leg).x, 0, 1e-6f);
  EXPECT_FLOAT_EQ(leg.x, 0);
}

// A ship of a client world with a hull and the item table's bloodlust and snowman items.
class ItemFollowers : public ::testing::Test {
 protected:
  ItemFollowers() : scope(w) {
    UsableItemDefinition blood;
    blood.itemId = "bloodlust_elixir";
    blood.isBloodlustItem = true;
    for (int i = 0; i < 8; ++i) blood.iconFrames.push_back("Items/Effects/bloodlust_" + std::to_string(i));
    blood.bloodlustPositionJitter = 0;
    blood.bloodlustEffectOffset = {0, 0};
    UsableItemDefinition snow;
    snow.itemId = "snowman";
    snow.isSnowmanItem = true;
    for (int i = 0; i < 4; ++i) snow.snowmanFrames.push_back("Items/Effects/snowman_" + std::to_string(i));
    ItemDatabase::Install(w, ItemDatabase::Build({blood, snow}, {}));
    ship = w.CreateObject("Ship");
    items = ship->AddComponent<PlayerItemInventoryOnline>();
    stats = ship->AddComponent<PlayerStatsOnline>();
    loc = ship->AddComponent<MapLocationOnline>();
    loc->mapNumber = 3;
    loc->mapLayer = 1;
    w.CreateObject("Hull", ship)->AddComponent<render::SpriteRenderer>();
    blood_ = ship->AddComponent<BloodlustEffect>();
    snow_ = ship->AddComponent<SnowmanFollowerEffect>();
  }
  double Now() { return w.time().unscaledTime; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(kDt);
  }
  void MoveBy(Vec2 d) {
    const Vec3 p = ship->transform().position();
    ship->transform().SetPosition({p.x + d.x, p.y + d.y, 0});
  }
  static constexpr double kDt = 1.0 / 50;

  engine::World w;
  engine::World::Scope scope;
  engine::GameObject* ship = nullptr;
  PlayerItemInventoryOnline* items = nullptr;
  PlayerStatsOnline* stats = nullptr;
  MapLocationOnline* loc = nullptr;
  BloodlustEffect* blood_ = nullptr;
  SnowmanFollowerEffect* snow_ = nullptr;
};

TEST_F(ItemFollowers, BloodlustEndsBelowAFewHundredthsAndLaysItsTrail) {
  Step();
  items->bloodlustEndTime = Now() + kDt + 0.04;
  Step();
  EXPECT_FALSE(blood_->shown()) << "0.04 s left counts as ended";
  items->bloodlustEndTime = Now() + kDt + 0.06;
  Step();
  EXPECT_TRUE(blood_->shown()) << "0.06 s is still running";
  items->bloodlustEndTime = Now() + 60;
  Step();
  const int first = blood_->AliveCount();
  EXPECT_GE(first, 1);
  MoveBy({1.0f, 0});
  Step();
  EXPECT_EQ(blood_->AliveCount(), first + 4) << "1.0 at 0.25 spacing";
  MoveBy({10.5f, 0});
  Step();
  EXPECT_EQ(blood_->AliveCount(), first + 4) << "a jump lays nothing";
  // Standing still (8 frames at 8 fps: a second of life) a piece comes about every 0.4 s.
  const auto before = blood_->AliveCount();
  int laid = 0;
  for (int i = 0; i < 50; ++i) {
    const int alive = blood_->AliveCount();
    Step();
    laid += std::max(0, blood_->AliveCount() - alive);
  }
  EXPECT_GE(laid, 2);
  EXPECT_LE(laid, 3);
  (void)before;
  // The end: nothing new, the last pieces fade out.
  items->bloodlustEndTime = 0;
  Step(60);
  EXPECT_FALSE(blood_->shown());
  EXPECT_EQ(blood_->AliveCount(), 0);
}

TEST_F(ItemFollowers, SnowmanStartsBehindWandersAndComesBackAfterATeleport) {
  items->snowmanEndTime = Now() + 120;
  Step();
  ASSERT_TRUE(snow_->shown());
  const Vec3 s = ship->transform().position();
  EXPECT_NEAR(snow_->followerPos().x, s.x - 0.806405f * 1.8f, 1e-3f);
  EXPECT_NEAR(snow_->followerPos().y, s.y - 0.59136367f * 1.8f, 1e-3f);
  EXPECT_EQ(snow_->facing(), 1) << "up-right, toward the ship";
  ASSERT_TRUE(snow_->followerRenderer() && snow_->followerRenderer()->sprite);

  // Standing: after 1 s idle and its wait of 0.5..2 s it wanders, within reach of the ship.
  Step(50 * 4);
  EXPECT_TRUE(snow_->wandered());
  const float off = Vec2::Distance(snow_->followerPos().xy(), ship->transform().position().xy());
  EXPECT_LE(off, 1.8f + 1e-3f);
  // The ship sails on: the snowman walks back along a trail that starts where it stood.
  const Vec3 stood = snow_->followerPos();
  MoveBy({0.1f, 0});
  Step();
  EXPECT_FALSE(snow_->wandered());
  EXPECT_NEAR(snow_->trail().front().x, stood.x, 1e-5f);
  for (int i = 0; i < 100; ++i) {
    MoveBy({0.05f, 0});
    Step();
  }
  EXPECT_NEAR(Vec2::Distance(snow_->followerPos().xy(), ship->transform().position().xy()), 1.8f, 0.05f);

  // A teleport of 7: put back behind the ship at once.
  MoveBy({0, 7});
  Step();
  const Vec3 now = ship->transform().position();
  EXPECT_NEAR(snow_->followerPos().x, now.x - 0.806405f * 1.8f, 1e-3f);
  EXPECT_NEAR(snow_->followerPos().y, now.y - 0.59136367f * 1.8f, 1e-3f);

  // Hidden on a special map and while sunk.
  loc->mapNumber = 41;
  Step();
  EXPECT_FALSE(snow_->shown());
  EXPECT_FALSE(snow_->follower()->activeSelf());
  loc->mapNumber = 3;
  Step();
  EXPECT_TRUE(snow_->shown());
  stats->isDead = true;
  Step();
  EXPECT_FALSE(snow_->shown());
}

}  // namespace
}  // namespace tdw
