#include "game/shell/VisionRangeCuller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/maps/ShipMovement.h"
#include "game/panels/world_icons/ShipWorldIcons.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/LookoutVision.h"
#include "game/shell/VisionRig.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

bool DrawnOff(engine::GameObject* ship) {
  auto* hull = ship->FindChild("Hull")->GetComponent<render::SpriteRenderer>();
  return hull->forceRenderingOff;
}

struct CullingWorld : ::testing::Test {
  test::VisionRig rig;
  engine::GameObject* near_ = nullptr;  // 9.9 units away
  engine::GameObject* edge_ = nullptr;  // exactly 10
  engine::GameObject* far_ = nullptr;   // 10.1
  engine::GameObject* distant_ = nullptr;  // 30

  void SetUp() override {
    ASSERT_NE(rig.ServerShip(), nullptr);
    rig.Place(rig.ServerShip(), {5, 5});
    auto* a = rig.SpawnShip({5 + 9.9f, 5});
    auto* b = rig.SpawnShip({5, 5 + 10.0f});
    auto* c = rig.SpawnShip({5 - 10.1f, 5});
    auto* d = rig.SpawnShip({5, 5 - 30.0f});
    VisionRangeCuller::Manager::Bootstrap(rig.client);
    // The placings after the spawns reach the client at the movement's own pace.
    rig.Step(6 + static_cast<int>(std::ceil(ShipMovement::ObserverSyncInterval / rig.dt)));
    near_ = rig.OnClient(a);
    edge_ = rig.OnClient(b);
    far_ = rig.OnClient(c);
    distant_ = rig.OnClient(d);
    ASSERT_TRUE(near_ && edge_ && far_ && distant_);
  }
  VisionRangeCuller* CullerOf(engine::GameObject* g) { return g->GetComponent<VisionRangeCuller>(); }
};

TEST_F(CullingWorld, OnlyShipsBeyondTheVisibleDistanceStopBeingDrawn) {
  for (auto* g : {near_, edge_, far_, distant_, rig.ClientShip()}) ASSERT_NE(CullerOf(g), nullptr) << g->name();
  EXPECT_FALSE(CullerOf(near_)->hidden());
  EXPECT_FALSE(CullerOf(edge_)->hidden()) << "exactly at the distance is still seen";
  EXPECT_TRUE(CullerOf(far_)->hidden());
  EXPECT_TRUE(CullerOf(distant_)->hidden());
  EXPECT_FALSE(CullerOf(rig.ClientShip())->hidden());
  EXPECT_FALSE(DrawnOff(near_));
  EXPECT_FALSE(DrawnOff(edge_));
  EXPECT_TRUE(DrawnOff(far_));

  // The hidden ship lives on: active, enabled, its state arriving and its logic running.
  // (Its distance fade, which switches renderers off on its own this far out, is off here.)
  far_->GetComponent<ShipMovement>()->enableDistanceFade = false;
  auto* probe = far_->GetComponent<test::VisionProbe>();
  const int ticks = probe->ticksReceived, updates = probe->clientUpdates;
  const int32_t value = probe->serverTicks.Value();
  rig.Step(10);
  EXPECT_TRUE(far_->activeInHierarchy());
  EXPECT_TRUE(far_->FindChild("Hull")->GetComponent<render::SpriteRenderer>()->enabled());
  EXPECT_GT(probe->ticksReceived, ticks);
  EXPECT_GT(probe->serverTicks.Value(), value);
  EXPECT_EQ(probe->clientUpdates, updates + 10);

  // A lookout bonus brings it back; the server moving it out hides it again.
  {
    engine::World::Scope s(rig.client);
    LookoutVision::Apply(1);
  }
  rig.Step(2);
  EXPECT_FALSE(CullerOf(far_)->hidden());
  EXPECT_FALSE(DrawnOff(far_));
  rig.Step(20);
  EXPECT_TRUE(CullerOf(distant_)->hidden()) << "still beyond 12.2";
}

// The name over a ship is drawn by the interface, not by the ship's renderers: it goes and
// comes back with the ship, and a plate that was off before stays off.
TEST_F(CullingWorld, TheNameplateIsHiddenWithTheShip) {
  for (auto* g : {near_, far_}) {
    engine::World::Scope s(rig.client);
    g->GetComponent<ShipMovement>()->enableDistanceFade = false;
    ShipWorldIcons::Dress(rig.client, *g);
  }
  rig.Step(2);
  EXPECT_TRUE(near_->FindChild("Nameplate")->activeInHierarchy());
  EXPECT_FALSE(far_->FindChild("Nameplate")->activeInHierarchy()) << "no name in the fog over a hidden ship";
  {
    engine::World::Scope s(rig.client);
    LookoutVision::Apply(1);
  }
  rig.Step(2);
  ASSERT_FALSE(CullerOf(far_)->hidden());
  EXPECT_TRUE(far_->FindChild("Nameplate")->activeInHierarchy());
}

TEST_F(CullingWorld, ShipsNearTheEdgeAreCheckedEveryFrameOthersSpread) {
  // near_ (0.1 inside), edge_ and far_ lie within 2 units of the edge: checked every frame.
  // distant_ is 20 beyond it, the own ship 10 inside: every 0.15 to 0.25 s.
  double minGap = 1, maxGap = 0;
  int checks = 0;
  double last = CullerOf(distant_)->nextCheck();
  for (int frame = 0; frame < 120; ++frame) {
    rig.Step();
    const double now = rig.client.time().unscaledTime;
    for (auto* g : {near_, edge_, far_}) EXPECT_LE(CullerOf(g)->nextCheck(), now) << g->name() << " frame " << frame;
    for (auto* g : {distant_, rig.ClientShip()}) EXPECT_GT(CullerOf(g)->nextCheck(), now) << g->name() << " frame " << frame;
    const double next = CullerOf(distant_)->nextCheck();
    if (next != last) {  // checked in this frame: the gap is the whole interval
      ++checks;
      minGap = std::min(minGap, next - now);
      maxGap = std::max(maxGap, next - now);
      last = next;
    }
  }
  EXPECT_GE(checks, 8);
  EXPECT_GE(minGap, 0.15 - 1e-6);
  EXPECT_LE(maxGap, 0.25 + 1e-6);
  EXPECT_LT(minGap, maxGap) << "the checks are spread by a random share";
}

TEST_F(CullingWorld, PartsAddedWhileHiddenAreHiddenAtTheNextFrame) {
  ASSERT_TRUE(CullerOf(distant_)->hidden());
  engine::GameObject* effect;
  {
    engine::World::Scope s(rig.client);
    effect = rig.client.CreateObject("Splash", distant_);
    effect->AddComponent<render::SpriteRenderer>();
  }
  rig.Step();
  EXPECT_TRUE(effect->GetComponent<render::SpriteRenderer>()->forceRenderingOff);

  // A part taken off the hidden ship is not left switched off.
  {
    engine::World::Scope s(rig.client);
    effect->SetParent(nullptr);
  }
  rig.Step();
  EXPECT_FALSE(effect->GetComponent<render::SpriteRenderer>()->forceRenderingOff);

  // A disabled culler shows its object.
  CullerOf(distant_)->SetEnabled(false);
  EXPECT_FALSE(DrawnOff(distant_));
  CullerOf(distant_)->SetEnabled(true);
  rig.Step();
  EXPECT_TRUE(DrawnOff(distant_));
}

TEST_F(CullingWorld, WithoutALocalShipEveryObjectIsHidden) {
  {
    engine::World::Scope s(rig.server);
    rig.S().Destroy(rig.ServerShip());
  }
  rig.Step(3);
  ASSERT_EQ(rig.C().localPlayer(), nullptr);
  EXPECT_TRUE(DrawnOff(near_));
  EXPECT_TRUE(DrawnOff(edge_));
}

TEST(VisionCulling, HeadlessServerCreatesNeitherFogNorCuller) {
  engine::World server({.name = "server", .batchMode = true, .noGraphics = true});
  FogOfWar::Bootstrap(server);
  VisionRangeCuller::Manager::Bootstrap(server);
  server.Step(0.02);
  EXPECT_EQ(server.Find(FogOfWar::kObjectName), nullptr);
  EXPECT_EQ(server.Find(VisionRangeCuller::kManagerObjectName), nullptr);
  EXPECT_EQ(server.GetSingleton<FogOfWar>(), nullptr);
  EXPECT_EQ(server.GetSingleton<VisionRangeCuller::Manager>(), nullptr);
}

}  // namespace
}  // namespace tdw
