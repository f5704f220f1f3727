// The sea camera in play: a dedicated server world with the world maps and a client world
// that logs in through the website stand-in and shows the game scene, over the in-memory
// transport.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "ui/Slider.h"
#include "game/network/ClientBoot.h"

namespace tdw {
namespace {

using engine::Vec2;
using render::Key;
using test::CameraRig;

void ExpectNear(Vec2 a, Vec2 b, const char* what, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

TEST(SeaCameraWorld, FollowsPansSnapsAndKeepsTheZoom) {
  CameraRig rig;
  rig.StartClient();
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  ASSERT_TRUE(rig.Camera()->zoomSlider) << "the game scene gives the camera its slider";
  // The new account's ship starts at an open-water spot of 1/1, placed through its mover.
  rig.Step(10);
  const Vec2 start = rig.ServerShip()->transform().position().xy();
  ExpectNear(rig.ServerShip()->GetComponent<ShipMovement>()->basePos.Value(), start, "the mover's base position");
  EXPECT_TRUE(rig.ClientMapBox().Contains2D(start));
  EXPECT_GT(Vec2::Distance(start, rig.ClientMapBox().min().xy()), 1);
  ExpectNear(rig.ShipPos(), start, "the client sees the ship there");
  rig.Step(120);
  ExpectNear(rig.CamPos(), rig.SnappedView(), "the view has followed the ship there");

  // From now on the view never leaves the box of the map the ship is on.
  int checkedFrames = 0;
  rig.check = [&] {
    if (!rig.ClientShip() || !rig.Camera()) return;
    const MapBox box = rig.ClientMapBox();
    const auto view = rig.Cam().ViewRect();
    ASSERT_GE(view.x, box.min().x - 1e-3f);
    ASSERT_LE(view.x + view.width, box.max().x + 1e-3f);
    ASSERT_GE(view.y, box.min().y - 1e-3f);
    ASSERT_LE(view.y + view.height, box.max().y + 1e-3f);
    ++checkedFrames;
  };

  rig.Camera()->zoomSlider->SetValue(0.8f);
  EXPECT_NEAR(rig.Cam().orthographicSize, 25 - 0.8f * 19, 1e-4f);

  // Map change: sail over the top edge of 1/1 onto 3/1; the view snaps to the ship there.
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerLevelOnline>()->currentLevel = 3;  // map 3 opens at level 3
    const Vec2 edge = rig.OnMap(1, 1, {66, 131.5f});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({edge.x, edge.y, 0});
  }
  rig.Step(10);
  {
    engine::World::Scope scope(*rig.client);
    rig.ClientShip()->GetComponent<MapTransitionOnline>()->CmdChangeMap();
  }
  auto* transition = rig.ClientShip()->GetComponent<MapTransitionOnline>();
  ASSERT_TRUE(rig.StepUntil([&] { return transition->clientMapChangesFinished == 1; }, 600));
  EXPECT_EQ(rig.ClientMap(), "3/1");
  EXPECT_TRUE(rig.Camera()->followPlayer);
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the map change");
  rig.Step(100);  // past the snapping after the jump

  // Sailing on 3/1, followed slowly: the ship's lag is held under 70 % of the half view.
  rig.Camera()->followSmooth = 0.3f;
  float worstLag = 0;
  auto lagCheck = rig.check;
  rig.check = [&] {
    lagCheck();
    const Vec2 d = rig.ShipPos() - rig.CamPos(), half = rig.HalfView();
    const MapBox box = rig.ClientMapBox();
    const bool atEdgeX = std::fabs(rig.CamPos().x - (box.min().x + half.x)) < 1e-3f ||
                         std::fabs(rig.CamPos().x - (box.max().x - half.x)) < 1e-3f;
    const bool atEdgeY = std::fabs(rig.CamPos().y - (box.min().y + half.y)) < 1e-3f ||
                         std::fabs(rig.CamPos().y - (box.max().y - half.y)) < 1e-3f;
    if (!atEdgeX) {
      ASSERT_LE(std::fabs(d.x), 0.7f * half.x + 1e-3f);
    }
    if (!atEdgeY) {
      ASSERT_LE(std::fabs(d.y), 0.7f * half.y + 1e-3f);
      worstLag = std::max(worstLag, std::fabs(d.y) / half.y);
    }
  };
  const Vec2 goal = rig.OnMap(3, 1, {70, 90});
  {
    engine::World::Scope scope(*rig.client);
    auto* mover = rig.ClientShip()->GetComponent<ShipMovement>();
    mover->CmdMoveToWorld(engine::Vec3{goal.x, goal.y, 0}, mover->basePos.Value(), uint16_t{1});
  }
  rig.Step(60 * 12);
  EXPECT_GT(worstLag, 0.6f) << "the slow follow really lagged, so the limit was tested";
  EXPECT_TRUE(rig.Camera()->followPlayer);
  rig.Camera()->followSmooth = 8;
  rig.check = lagCheck;

  // Panning away ends following; the centre-ship key brings the view back at once.
  const Vec2 before = rig.CamPos();
  rig.Key(Key::D, true);
  rig.Step(30);
  rig.Key(Key::D, false);
  rig.Step();
  EXPECT_FALSE(rig.Camera()->followPlayer);
  EXPECT_GT(rig.CamPos().x, before.x + 5);
  // The key is read in the update; a ship still sailing moves on in its late update, so the
  // view is over where the ship was at the key, at most one frame's travel behind.
  const Vec2 shipBeforeKey = rig.ShipPos();
  rig.Key(Key::Space, true);
  rig.Step();
  rig.Key(Key::Space, false);
  EXPECT_TRUE(rig.Camera()->followPlayer);
  const float frameTravel = Vec2::Distance(shipBeforeKey, rig.ShipPos());
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the centre-ship key", frameTravel + 1e-3f);

  // Respawn: the ship reappears elsewhere and the view jumps to it.
  rig.Key(Key::A, true);
  rig.Step(20);
  rig.Key(Key::A, false);
  ASSERT_FALSE(rig.Camera()->followPlayer);
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerStatsOnline>()->ServerRespawnRandom();
  }
  ASSERT_TRUE(rig.StepUntil([&] { return rig.Camera()->followPlayer; }, 120));
  ExpectNear(rig.ShipPos(), rig.ServerShip()->transform().position().xy(), "the respawn position");
  ExpectNear(rig.CamPos(), rig.SnappedView(), "after the respawn");
  EXPECT_GT(checkedFrames, 60 * 12);

  // A restart of the client keeps the zoom.
  rig.check = nullptr;
  rig.StopClient();
  rig.StartClient();
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.ClientShip() && rig.Camera() && rig.Camera()->localPlayer && rig.ClientMap() == "3/1";
  }));
  EXPECT_NEAR(rig.Camera()->zoomSlider->value(), 0.8f, 1e-6f);
  EXPECT_NEAR(rig.Cam().orthographicSize, 25 - 0.8f * 19, 1e-4f);
}

TEST(SeaCameraWorld, ServerNeverRunsTheCamera) {
  CameraRig rig;
  engine::World& w = *rig.server;
  engine::World::Scope scope(w);
  // Deliberately the client's scene in the server's world: its camera must stay idle there.
  StartClient(w);
  ASSERT_TRUE(w.LoadSceneImmediate(kGameSceneName));
  auto* ctl = SeaCameraController::Find(w);
  ASSERT_TRUE(ctl);
  ctl->transform().SetPosition({5000, -5000, -10});
  const float size = ctl->cam->orthographicSize;
  render::Input::Of(w).QueueKey(Key::D, true);
  for (int i = 0; i < 10; ++i) w.Step(rig.dt);
  EXPECT_FALSE(ctl->enabled());
  EXPECT_EQ(ctl->transform().position(), engine::Vec3(5000, -5000, -10));
  EXPECT_EQ(ctl->cam->orthographicSize, size);
  EXPECT_FALSE(w.prefs().HasKey(SeaCameraController::ZoomPrefKey));
}

}  // namespace
}  // namespace tdw
