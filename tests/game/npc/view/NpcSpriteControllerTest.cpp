// A computer ship's hull frames: the facing chosen from the synchronised direction (nearest
// diagonal, the lower index on a tie, short vectors keeping the facing), a facing change
// restarting its set, a one-frame set standing still, and the damaged picture taking over and
// handing back to the set from its first frame.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "render/Sprite.h"

namespace tdw {
namespace {

SpriteFrameList Frames(int n) {
  SpriteFrameList f;
  for (int i = 0; i < n; ++i)
    f.push_back(std::make_shared<render::Sprite>(nullptr, render::Rect{0, 0, 8, 8}, engine::Vec2{0.5f, 0.5f}, 100.0f,
                                                 render::Border{}));
  return f;
}

TEST(NpcFacing, TheNearestDiagonalWinsAndTiesTakeTheLowerIndex) {
  struct Row {
    engine::Vec2 dir;
    int index;
  };
  for (const Row& r : {Row{{1, 1}, 1}, Row{{-1, -0.2f}, 3}, Row{{0, 0}, 0}, Row{{1, -1}, 0}, Row{{-1, 1}, 2},
                       Row{{1, 0}, 0}, Row{{0, 1}, 1}, Row{{-1, 0}, 2}, Row{{0, -1}, 0}})
    EXPECT_EQ(NpcFacingIndex(r.dir), r.index) << r.dir.x << "," << r.dir.y;
}

class NpcHull : public ::testing::Test {
 protected:
  NpcHull() : scope(w) {
    ship = w.CreateObject("NpcShip");
    sync = ship->AddComponent<ShipNetworkSync>();
    npc = ship->AddComponent<NpcIdentityOnline>();
    hull = w.CreateObject("Hull", ship)->AddComponent<render::SpriteRenderer>();
    ctrl = ship->AddComponent<NpcAnimatedSpriteController>();
    ctrl->topRightFrames = Frames(3);
    ctrl->bottomRightFrames = Frames(3);
    ctrl->topLeftFrames = Frames(1);
    ctrl->bottomLeftFrames = Frames(2);
    ctrl->damagedSprite = Frames(1)[0];
    ctrl->animFps = 10;
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  engine::GameObject* ship = nullptr;
  ShipNetworkSync* sync = nullptr;
  NpcIdentityOnline* npc = nullptr;
  render::SpriteRenderer* hull = nullptr;
  NpcAnimatedSpriteController* ctrl = nullptr;
};

TEST_F(NpcHull, FacingsRestartTheirSetsShortVectorsKeepThemAndTheDamagedPictureHandsBack) {
  sync->dir = engine::Vec2{1, 1};
  w.Step(0.01);
  EXPECT_EQ(ctrl->Renderer(), hull);
  EXPECT_EQ(ctrl->currentQuadrant(), 1);
  EXPECT_EQ(hull->sprite, ctrl->topRightFrames[0]);
  w.Step(0.1);
  EXPECT_EQ(hull->sprite, ctrl->topRightFrames[1]);
  sync->dir = engine::Vec2{0.02f, -0.02f};  // squared length 0.0008: kept
  w.Step(0.01);
  EXPECT_EQ(ctrl->currentQuadrant(), 1);
  sync->dir = engine::Vec2{1, -1};
  w.Step(0.01);
  EXPECT_EQ(ctrl->currentQuadrant(), 0);
  EXPECT_EQ(ctrl->frameIndex(), 0);
  EXPECT_EQ(hull->sprite, ctrl->bottomRightFrames[0]);
  sync->dir = engine::Vec2{-1, 1};  // one frame: never advances
  for (int i = 0; i < 5; ++i) w.Step(0.1);
  EXPECT_EQ(ctrl->frameIndex(), 0);
  EXPECT_EQ(hull->sprite, ctrl->topLeftFrames[0]);

  sync->dir = engine::Vec2{-1, -0.2f};
  w.Step(0.1);  // the new set starts and steps in the same frame
  EXPECT_EQ(ctrl->currentQuadrant(), 3);
  EXPECT_EQ(ctrl->frameIndex(), 1);
  npc->isDamagedState = true;
  w.Step(0.01);
  EXPECT_EQ(hull->sprite, ctrl->damagedSprite);
  EXPECT_EQ(ctrl->currentQuadrant(), -1);
  npc->isDamagedState = false;
  w.Step(0.01);
  EXPECT_EQ(ctrl->currentQuadrant(), 3);
  EXPECT_EQ(ctrl->frameIndex(), 0);
  EXPECT_EQ(hull->sprite, ctrl->bottomLeftFrames[0]);
}

}  // namespace
}  // namespace tdw
