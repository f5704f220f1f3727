// Hull sprite facing and the costume override.
#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/ShipVisualFixture.h"

using namespace tdw;
using engine::Vec2;

namespace {
// Unit vector, anticlockwise from east, so 90 points up.
Vec2 AtAngle(float degrees) {
  const float r = degrees * engine::mathf::kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}
}  // namespace

// Quadrants meet at the axes: 0 is bottom right, 1 top right, 2 top left and 3 bottom left. An
// angle right on an axis goes to the quadrant before it, as 90 gives 1 and not 2, except that 270
// gives 0 and not 3.
TEST(ShipSpriteController, QuadrantsByAngle) {
  struct Case {
    float degrees;
    int quadrant;
  } cases[] = {{0, 0},   {90, 1},   {180, 2},  {270, 0},  {45, 1},   {135, 2},  {225, 3},
               {315, 0}, {-45, 0},  {359, 0},  {44, 1},   {136, 2},  {224, 3},  {226, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(ShipSpriteController::QuadrantForAngle(c.degrees), c.quadrant) << c.degrees << " degrees";
}

// The reported facing is the diagonal of the sprite on show, not the direction itself: sailing due
// east at 0 degrees shows bottom right and reports (1, -1).
TEST(ShipSpriteController, TheSynchronisedFacingPicksTheHullSprite) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s, {}, false);
  struct Case {
    float degrees;
    std::shared_ptr<render::Sprite> sprite;
    Vec2 facing;
  } cases[] = {{0, s.br, {1, -1}}, {90, s.tr, {1, 1}}, {180, s.tl, {-1, 1}}, {270, s.br, {1, -1}}, {225, s.bl, {-1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    ship.sync->dir = AtAngle(c.degrees);
    ship.sprite->Refresh();
    EXPECT_EQ(ship.hull->sprite, c.sprite);
    Vec2 facing;
    ASSERT_TRUE(ship.sprite->TryGetFacing(facing));
    EXPECT_EQ(facing, c.facing);
  }
  // Shorter than the square root of 0.001: the sprite stays.
  ship.sync->dir = Vec2{0.03f, 0.0f};
  // The last case left bottom left on show, while an eastward direction would pick bottom right,
  // so a change would be seen.
  ship.sprite->Refresh();
  EXPECT_EQ(ship.hull->sprite, s.bl);
  // The squared length is 0.001024, just over the limit of 0.001, where 0.03 gave 0.0009.
  ship.sync->dir = Vec2{0.0f, 0.032f};
  ship.sprite->Refresh();
  EXPECT_EQ(ship.hull->sprite, s.tr);
  // A sprite that is none of the four gives no facing.
  ship.hull->sprite = test::SolidSprite(render::Color::Black(), "other");
  // Starts away from zero to prove that a failed call also clears the output.
  Vec2 facing{5, 5};
  EXPECT_FALSE(ship.sprite->TryGetFacing(facing));
  EXPECT_EQ(facing, Vec2{});
}

// The two directions disagree on purpose: straight down picks bottom right, the follower's picks
// top left. Once hasVisualDir is off, the old visualDir must no longer count.
TEST(ShipSpriteController, TheFollowersDirectionComesBeforeTheSynchronisedFacing) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s);
  ship.sync->dir = Vec2{0, -1};
  ship.follower->visualDir = Vec2{-1, 1}.Normalized();
  ship.follower->hasVisualDir = true;
  ship.sprite->Refresh();
  EXPECT_EQ(ship.hull->sprite, s.tl);
  ship.follower->hasVisualDir = false;
  ship.sprite->Refresh();
  EXPECT_EQ(ship.hull->sprite, s.br);
}

TEST(ShipSpriteController, OverrideFramesPingPongAndHideTheHull) {
  struct Case {
    int frames;
    std::vector<int> sequence;
  } cases[] = {{1, {0, 0, 0, 0, 0}}, {2, {0, 1, 0, 1, 0}}, {3, {0, 1, 2, 1, 0, 1, 2, 1}}, {4, {0, 1, 2, 3, 2, 1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    // The sequence turns at both ends without repeating them, so four frames have a period of six
    // steps. Sampling mid-frame (0.1 s, 0.3 s and so on at 5 frames a second) keeps rounding from
    // landing on a neighbouring frame.
    for (size_t k = 0; k < c.sequence.size(); ++k)
      EXPECT_EQ(ShipSpriteController::OverrideFrameIndex((static_cast<double>(k) + 0.5) / 5.0, c.frames, 5),
                c.sequence[k])
          << "step " << k;
  }

  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s, {}, false);
  ship.sync->dir = AtAngle(90);
  w.Step(0.02);
  ASSERT_EQ(ship.hull->sprite, s.tr);
  std::vector<std::shared_ptr<render::Sprite>> frames = {test::SolidSprite(render::Color::White(), "f0"),
                                                         test::SolidSprite(render::Color::Gray(), "f1"),
                                                         test::SolidSprite(render::Color::Black(), "f2")};
  // Set to an unusual value so that the loop below can tell that the costume takes its order from
  // the hull.
  ship.hull->sortingOrder = 7;
  ship.sprite->SetOverride(frames, 5);
  EXPECT_TRUE(ship.sprite->HasOverride());
  auto* o = ship.sprite->OverrideRenderer();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->gameObject().name(), "OverrideVisual");
  EXPECT_EQ(o->gameObject().parent(), &ship.hull->gameObject());
  std::vector<std::string> shown;
  // Each pass reads before it steps, so the first entry is the frame shown straight after
  // SetOverride. The hull's sprite stays null throughout, which also leaves no facing to report.
  for (int i = 0; i < 8; ++i) {
    shown.push_back(o->sprite ? o->sprite->name : "-");
    EXPECT_EQ(ship.hull->sprite, nullptr);
    Vec2 facing;
    EXPECT_FALSE(ship.sprite->TryGetFacing(facing));
    EXPECT_EQ(o->sortingOrder, 7);
    EXPECT_LE(std::fabs(o->transform().localPosition.y), ship.sprite->overrideBobHeight + 1e-6f);
    w.Step(0.2);  // one frame of the costume per step at 5 frames a second
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f1", "f0", "f1", "f2", "f1"}));
  // Facing changes during the override do not show.
  ship.sync->dir = AtAngle(180);
  ship.sprite->Refresh();
  EXPECT_EQ(ship.hull->sprite, nullptr);
  // Clearing brings the hull back and follows the facing again.
  ship.sprite->ClearOverride();
  // The hull comes back as top left, from the direction set during the override, not as the top
  // right it showed before.
  w.Step(0.02);
  EXPECT_FALSE(ship.sprite->HasOverride());
  EXPECT_EQ(ship.hull->sprite, s.tl);
  EXPECT_EQ(ship.hull->gameObject().FindChild("OverrideVisual"), nullptr);

  // A single frame shows all the time.
  ship.sprite->SetOverride({frames[1]}, 5);
  // The steps end at 0.13, 0.26, 0.39 and 0.52 s, past frame changes at 0.2 and 0.4 s. The
  // renderer is fetched anew each time, since the earlier override's child is gone.
  for (int i = 0; i < 4; ++i) {
    w.Step(0.13);
    EXPECT_EQ(ship.sprite->OverrideRenderer()->sprite, frames[1]);
  }
}

TEST(ShipSpriteController, ForceRefreshShowsTheFallbackWhenTheHullShowsNothing) {
  engine::World w;
  test::HullSprites s;
  auto ship = test::MakeVisualShip(w, s, {}, false);
  // With no facing sprites and an empty hull, only the fallback is left to show; it then also
  // counts as the last valid sprite.
  ship.sprite->topright = ship.sprite->topleft = ship.sprite->bottomright = ship.sprite->bottomleft = nullptr;
  ship.hull->sprite = nullptr;
  auto fallback = test::SolidSprite(render::Color::Red(), "fallback");
  ship.sprite->ForceRefresh(fallback);
  EXPECT_EQ(ship.hull->sprite, fallback);
  EXPECT_EQ(ship.sprite->LastValidSprite(), fallback);
}
