// Client visuals of ships over the in-memory network: an observer's smoothed copy and the
// wake budget around the own ship.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/PredictionRig.h"
#include "game/maps/view/ShipHullSprites.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/maps/ShipVisualFixture.h"
#include "game/maps/view/ShipWake.h"
#include "game/shell/SeaVisualMode.h"
#include "render/SpriteRenderer.h"

using namespace tdw;
using engine::Vec2;

namespace {

// Distance to the nearest lattice line (x + y or x - y a multiple of 0.5).
float OffLattice(Vec2 p) {
  auto off = [](float s) { return std::fabs(s * 2 - std::round(s * 2)) / 2; };
  return std::min(off(p.x + p.y), off(p.x - p.y));
}

}  // namespace

TEST(ShipVisualWorld, TheObserversCopySailsOnLatticeLinesAboutTheBufferBehindTheServer) {
  test::PredictionRig rig(2, 0.03, test::AddBattleVisuals);
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {50, 70}));
  rig.Teleport(start, 0);
  rig.Teleport(start + Vec2{0, -3}, 1);
  rig.Step(20);
  engine::GameObject* observed = rig.ObservedShip(1, 0);
  ASSERT_NE(observed, nullptr);
  auto* follower = observed->GetComponent<ShipRemoteFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(follower->Follows());
  EXPECT_FALSE(rig.ClientShip(0)->GetComponent<ShipRemoteFollower>()->Follows()) << "the own ship is predicted";
  EXPECT_EQ(observed->transform().position().xy(), start);

  // Open water: a long staircase across the middle of the map.
  const Vec2 goal = IsoSeaGrid::Snap(rig.OnMap(1, 1, {80, 76}));
  ASSERT_TRUE(rig.Send(goal, 0));
  const float v = rig.SM(0).GetCurrentMoveSpeed();
  std::vector<double> trailSeconds, serverSeconds;
  int predictedFacings = 0;
  // The server's path so far: each frame's position and the distance sailed up to it.
  std::vector<std::pair<Vec2, double>> serverPath{{start, 0.0}};
  float worstOff = 0, worstServerOff = 0;
  for (int frames = 0; frames < 800; ++frames) {
    rig.Step();
    const Vec2 shown = observed->transform().position().xy();
    const Vec2 server = rig.SM(0).ServerBasePos();
    serverPath.emplace_back(server, serverPath.back().second + Vec2::Distance(server, serverPath.back().first));
    worstOff = std::max(worstOff, OffLattice(shown));
    worstServerOff = std::max(worstServerOff, OffLattice(server));
    {
      // The owner's hull follows its own prediction.
      engine::World::Scope own(rig.client(0));
      Vec2 dir;
      if (rig.P(0).TryGetVisualDir(dir)) {
        const int q = ShipSpriteController::QuadrantForAngle(std::atan2(dir.y, dir.x) * engine::mathf::kRad2Deg);
        EXPECT_EQ(rig.ClientShip(0)->GetComponent<ShipSpriteController>()->SpriteIndex(), q);
        ++predictedFacings;
      }
    }
    engine::World::Scope s(rig.client(1));
    auto* sync = observed->GetComponent<ShipNetworkSync>();
    if (sync->IsMoving() && Vec2::Distance(server, goal) > 1.5f) {
      trailSeconds.push_back(follower->TrailLength() / v);
      // Path behind the server: the trail, then what the server sailed since the position
      // the copy received last.
      double since = -1;
      for (size_t k = serverPath.size(); k-- > 0;)
        if (serverPath[k].first == follower->lastServer) {
          since = serverPath.back().second - serverPath[k].second;
          break;
        }
      ASSERT_GE(since, 0) << "the copy's last position is one the server sent";
      serverSeconds.push_back((follower->TrailLength() + since) / v);
      // The hull shows the quadrant the copy is seen to sail in.
      Vec2 dir;
      ASSERT_TRUE(follower->TryGetVisualDir(dir));
      const int q = ShipSpriteController::QuadrantForAngle(std::atan2(dir.y, dir.x) * engine::mathf::kRad2Deg);
      EXPECT_EQ(observed->GetComponent<ShipSpriteController>()->SpriteIndex(), q);
    }
    if (!sync->IsMoving() && follower->trail.empty() && Vec2::Distance(server, goal) < 0.01f) break;
  }
  ASSERT_GT(trailSeconds.size(), 300u);
  EXPECT_GT(predictedFacings, 300);
  // The server's own corners are exact to float rounding; the copy keeps to the same lines.
  EXPECT_LT(worstServerOff, 2e-3f);
  EXPECT_LT(worstOff, 1e-2f) << "the copy left the lattice";
  // Once settled (the rate eases in over about a second), the last position received is the
  // buffer ahead when a frame starts sailing (measured here after it sailed its frame); the
  // server is that plus the latency and what it sailed since that position (half the
  // observers' interval on average) ahead.
  auto settled = [](const std::vector<double>& x) {
    double sum = 0;
    for (size_t i = x.size() / 2; i < x.size(); ++i) sum += x[i];
    return sum / static_cast<double>(x.size() - x.size() / 2);
  };
  EXPECT_NEAR(settled(trailSeconds) + rig.dt, 0.12, 0.02);
  EXPECT_NEAR(settled(serverSeconds), 0.12 + ShipMovement::ObserverSyncInterval / 2, 0.03);
  EXPECT_GT(settled(serverSeconds), settled(trailSeconds) + 0.01) << "the latency adds to the buffer";
  // At the stop the trail is sailed out onto the server's last position.
  EXPECT_LT(Vec2::Distance(observed->transform().position().xy(), rig.SM(0).ServerBasePos()), 1e-5f);
  EXPECT_LT(Vec2::Distance(observed->transform().position().xy(), goal), 0.01f);
  engine::World::Scope s(rig.client(0));
  Vec2 dir;
  EXPECT_FALSE(rig.ClientShip(0)->GetComponent<ShipRemoteFollower>()->TryGetVisualDir(dir));
}

TEST(ShipVisualWorld, TheOwnShipsWakeGoesOnWhenOtherShipsUsedTheBudget) {
  test::PredictionRig rig(1, 0, test::AddBattleVisuals);
  engine::World& c = rig.client();
  SeaVisualMode::Set3DIn(c, true);
  const Vec2 start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(start);
  // Other ships of this client, sailing east beside the own ship.
  std::vector<engine::GameObject*> others;
  for (int i = 0; i < 4; ++i) {
    engine::World::Scope s(c);
    auto* g = c.CreateObject("Other");
    g->transform().localPosition = {start.x - 20, start.y + 5.0f * static_cast<float>(i + 1), 0};
    g->AddComponent<ShipNetworkSync>();
    g->AddComponent<PlayerStatsOnline>();
    c.CreateObject("Hull", g)->AddComponent<render::SpriteRenderer>();
    ShipHullSprites::Dress(*g->AddComponent<ShipSpriteController>(), c);
    ASSERT_NE(g->GetComponent<ShipWake>(), nullptr);
    others.push_back(g);
  }
  rig.Step(2);
  ASSERT_TRUE(rig.Send(start + Vec2{8, 0}));
  for (int f = 0; f < 60; ++f) {
    // The frame's budget is spent before any ship comes to it.
    ShipWake::BudgetOf(c) = {c.time().frameCount + 1, ShipWake::SharedEmitBudget};
    for (auto* g : others) g->transform().localPosition.x += 0.07f;
    rig.Step();
  }
  auto* ps = ShipWake::SharedSystem(c);
  ASSERT_NE(ps, nullptr);
  int nearOwn = 0, nearOthers = 0;
  const Vec2 own = rig.Shown();
  for (const auto& p : ps->particles()) {
    if (Vec2::Distance(p.position, own) < 3) ++nearOwn;
    for (auto* g : others)
      if (Vec2::Distance(p.position, g->transform().position().xy()) < 3) ++nearOthers;
  }
  EXPECT_GT(nearOwn, 10);
  EXPECT_EQ(nearOthers, 0);
}

