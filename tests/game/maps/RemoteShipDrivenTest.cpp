// Another player's ship as a client draws it, through the headless client driver: the real
// game scene of one client watches a second client's ship sail a course with turns, once with
// the position sent every send tick and once at the observers' own interval, with a frame
// saved every tenth of a second of each run for a person to compare; a third run at the pace
// an observer at the edge of the interest radius gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "ClientDriver.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapInterestRules.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/WorldBlocker.h"
#include "game/panels/hud/WindowTable.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/shell/CameraRig.h"
#include "ui/Slider.h"

namespace tdw {
namespace {

using engine::Vec2;

// Distance to the nearest lattice line (x + y or x - y a multiple of 0.5).
float OffLattice(Vec2 p) {
  auto off = [](float s) { return std::fabs(s * 2 - std::round(s * 2)) / 2; };
  return std::min(off(p.x + p.y), off(p.x - p.y));
}

struct SailFigures {
  float slowest = 1e9f, fastest = 0;  // the copy's step per frame while sailing, over v dt
  float worstOffLattice = 0;
  int sailingFrames = 0;
  int slowestFrame = -1;
};

// The second player, a client without graphics logged in as account 8.
std::unique_ptr<engine::World> StartSecondClient(test::CameraRig& rig, const test::TempDir& dir) {
  engine::WorldOptions co;
  co.name = "other";
  co.noGraphics = true;
  co.persistentDataPath = dir.path();
  auto w = std::make_unique<engine::World>(co);
  engine::World::Scope scope(*w);
  ::tdw::StartClient(*w);
  EXPECT_TRUE(w->LoadSceneImmediate(kGameSceneName));
  auto* data = w->CreateObject("Login")->AddComponent<ClientLoginData>();
  data->playerName = "Other";
  data->token = "good-8";
  rig.Manager(*w)->StartClient();
  return w;
}

TEST(RemoteShipDriven, AnotherPlayersShipSailsAndTurnsSmoothlyAtTheObserversPace) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  test::TempDir otherDir;
  auto other = StartSecondClient(rig, otherDir);
  auto otherShip = [&]() -> engine::GameObject* {
    auto* lp = net::NetworkClient::For(*other).localPlayer();
    auto* id = lp ? net::NetworkServer::For(*rig.server).FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  };
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-remote-ship";
  std::filesystem::create_directories(dir);
  clientdriver::ClientDriver driver(*rig.client, {.width = 1280, .height = 720, .pictureDir = dir});
  driver.beside = [&](double dt) {
    rig.server->Step(dt);
    other->Step(dt);
  };
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* s = otherShip();
    auto* save = s ? s->GetComponent<PlayerSessionSaveOnline>() : nullptr;
    return save && save->sessionLoaded;
  }, 60)) << "the second player logs in";

  // Open water of the first map: the own ship (and the view) in the middle of the other's
  // course, which starts a little off it.
  const Vec2 home = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 72}));
  const Vec2 start = IsoSeaGrid::Snap(home - Vec2{2, 2.5f});
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({home.x, home.y, 0});
    otherShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({start.x, start.y, 0});
  }
  // The closest view, so that the pictures show the course large.
  ASSERT_TRUE(rig.Camera() && rig.Camera()->zoomSlider.Get());
  rig.Camera()->zoomSlider.Get()->SetValue(1);
  driver.Seconds(1.5);
  const uint32_t otherId = otherShip()->GetComponent<net::NetworkIdentity>()->netId();
  engine::GameObject* copy = nullptr;
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* id = rig.C().FindSpawned(otherId);
    copy = id ? id->Owner() : nullptr;
    return copy && copy->activeInHierarchy();
  }, 20)) << "the viewer sees the other ship";
  auto* follower = copy->GetComponent<ShipRemoteFollower>();
  ASSERT_TRUE(follower && follower->Follows());
  // The windows of a first login (the day's calendar, then the invitation) would cover the
  // view: each closed as its close button does, for as long as the next one opens.
  EXPECT_TRUE(driver.WaitUntil([&] { return LoginBonusPanelUI::ShownIn(*rig.client); }, 20));
  auto closeWindows = [&] {
    for (int frame = 0; frame < 60; ++frame) {
      for (const WindowRow& row : WindowTable())
        if (row.shown && row.close && row.shown(*rig.client)) row.close(*rig.client);
      driver.Frame();
    }
  };
  closeWindows();

  // A course of several turns: out east, then north, then back west, on the lattice.
  const Vec2 legs[] = {IsoSeaGrid::Snap(start + Vec2{3, 1.5f}), IsoSeaGrid::Snap(start + Vec2{4, 4}),
                       IsoSeaGrid::Snap(start + Vec2{1, 4.5f})};
  for (const Vec2& p : legs) ASSERT_FALSE(WorldBlocker::IsBlocked(p));
  auto sail = [&](float interval, const std::string& name) {
    SailFigures run;
    {
      engine::World::Scope s(*rig.server);
      auto* ship = otherShip();
      ship->GetComponent<ShipMovement>()->syncInterval = interval;
      ship->GetComponent<ShipNetworkSync>()->syncInterval = interval;
      ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({start.x, start.y, 0});
    }
    closeWindows();
    driver.Seconds(1.5);
    auto* mover = copy->GetComponent<ShipMovement>();
    const float v = mover->GetCurrentMoveSpeed();
    const int underWay = std::max(20, static_cast<int>(std::ceil(2 * interval * 60)));
    int shot = 0;
    for (const Vec2& to : legs) {
      {
        engine::World::Scope s(*rig.server);
        otherShip()->GetComponent<ShipMovement>()->MoveToWorld({to.x, to.y, 0});
      }
      auto* serverMover = otherShip()->GetComponent<ShipMovement>();
      for (int frame = 0; frame < 60 * 3; ++frame) {
        const Vec2 before = copy->transform().position().xy();
        const bool serverSailing = serverMover->DebugHasWaypoint();
        driver.Frame();
        const Vec2 after = copy->transform().position().xy();
        // Once under way (a third of a second after the order; at a slow pace, once the
        // second position has come) and while the server sails, the copy sails every frame
        // at about the speed: no stall, no jump.
        if (frame >= underWay && serverSailing) {
          const float step = Vec2::Distance(before, after) / (v / 60);
          if (step < run.slowest) run.slowestFrame = frame;
          run.slowest = std::min(run.slowest, step);
          run.fastest = std::max(run.fastest, step);
          ++run.sailingFrames;
        }
        run.worstOffLattice = std::max(run.worstOffLattice, OffLattice(after));
        if (frame % 6 == 0 && frame < 120) {
          char file[64];
          std::snprintf(file, sizeof file, "%s-%02d.png", name.c_str(), shot++);
          driver.Shot(file);
        }
      }
    }
    return run;
  };
  const SailFigures paced = sail(ShipMovement::ObserverSyncInterval, "paced");
  const SailFigures everyTick = sail(0, "every-tick");
  // What an observer at the far edge of the interest radius gets.
  const SailFigures distant =
      sail(ShipMovement::ObserverSyncInterval * interest::kPaceScales[interest::kPaceTierCount - 1], "distant");
  for (const SailFigures* r : {&everyTick, &paced, &distant}) {
    SCOPED_TRACE(r == &everyTick ? "every send tick" : r == &paced ? "the observers' interval" : "a far observer's");
    EXPECT_GT(r->sailingFrames, 60);
    // The rate eases between 0.8 and 1.2 of the speed (a corner inside a frame shortens
    // the straight step by up to a third); a stall or a jump would leave that.
    EXPECT_GT(r->slowest, 0.5f) << "frame " << r->slowestFrame << " of a leg";
    EXPECT_LT(r->fastest, 1.6f);
    EXPECT_LT(r->worstOffLattice, 1e-2f) << "the copy keeps to the lattice's lines";
  }
  std::printf("picture folder: %s\n", dir.string().c_str());
  std::printf("every tick: step %.2f..%.2f of v dt over %d frames; paced: %.2f..%.2f over %d; distant: %.2f..%.2f "
              "over %d, off the lattice at most %.4f\n",
              everyTick.slowest, everyTick.fastest, everyTick.sailingFrames, paced.slowest, paced.fastest,
              paced.sailingFrames, distant.slowest, distant.fastest, distant.sailingFrames, distant.worstOffLattice);
}

}  // namespace
}  // namespace tdw
