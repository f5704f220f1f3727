// The foam wake: its texture, when it is drawn and the shared per-frame budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/maps/ShipVisualFixture.h"
#include "game/maps/view/ShipWake.h"
#include "game/player/MobileSession.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/SeaVisualMode.h"

using namespace tdw;
using engine::Vec2;

namespace {
constexpr double kDt = 0.02;

test::VisualShip MakePlayerShip(engine::World& w, const test::HullSprites& s, Vec2 at) {
  engine::World::Scope scope(w);
  auto* go = w.CreateObject("Player");
  go->transform().localPosition = {at.x, at.y, 0};
  auto* hullGo = w.CreateObject("Hull", go);
  test::VisualShip v;
  v.go = go;
  v.hull = hullGo->AddComponent<render::SpriteRenderer>();
  v.hull->sprite = s.br;
  v.sync = go->AddComponent<ShipNetworkSync>();
  go->AddComponent<PlayerStatsOnline>();  // a player ship: the sprite facing adds the wake
  v.sprite = go->AddComponent<ShipSpriteController>();
  return v;
}

int ParticlesNear(const render::ParticleSystem* ps, Vec2 centre, float radius) {
  int n = 0;
  if (!ps) return 0;
  for (const auto& p : ps->particles())
    if (Vec2::Distance(p.position, centre) < radius) ++n;
  return n;
}

void Sail(engine::World& w, engine::GameObject* go, Vec2 step, int frames) {
  for (int i = 0; i < frames; ++i) {
    go->transform().localPosition.x += step.x;
    go->transform().localPosition.y += step.y;
    w.Step(kDt);
  }
}
}  // namespace

TEST(ShipWake, FoamBlobBytesMatchTheGoldenFile) {
  // Written from the formula alone by tools/make_wake_foam_golden.py.
  std::ifstream in(tdw::engine::SourceDataDir().parent_path() / "tests" / "game" / "maps" / "golden" / "WakeFoamBlob.rgba",
                 std::ios::binary);
  ASSERT_TRUE(in) << "golden file missing";
  std::vector<unsigned char> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tex = WakeFoam::MakeFoamBlob();
  ASSERT_EQ(tex->width(), 64);
  ASSERT_EQ(tex->height(), 64);
  ASSERT_EQ(golden.size(), 64u * 64u * 4u);
  int mismatches = 0;
  for (int i = 0; i < 64 * 64; ++i) {
    const render::Color32 c = tex->pixels()[static_cast<size_t>(i)];
    const unsigned char* g = &golden[static_cast<size_t>(i) * 4];
    if (c.r != g[0] || c.g != g[1] || c.b != g[2] || c.a != g[3]) {
      if (mismatches++ < 5) ADD_FAILURE() << "pixel " << i % 64 << "," << i / 64 << " alpha " << int(c.a) << " != " << int(g[3]);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(tex->filterMode, render::FilterMode::Bilinear);
  EXPECT_EQ(tex->wrapMode, render::WrapMode::Clamp);
  // The noise stays in 0..1 and is periodic in x when asked.
  for (float x : {-3.7f, 0.0f, 0.5f, 12.25f}) {
    const float f = WakeFoam::Fbm(x, 1.3f);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_EQ(WakeFoam::ValueNoise(x, 0.7f, 4), WakeFoam::ValueNoise(x + 4, 0.7f, 4));
  }
}

TEST(ShipWake, SailingIn3DLeavesFoamAndAJumpLeavesNoStreak) {
  engine::World w;
  SeaVisualMode::Set3DIn(w, true);
  test::HullSprites s;
  auto ship = MakePlayerShip(w, s, {0, 0});
  ASSERT_NE(ship.go->GetComponent<ShipWake>(), nullptr);
  w.Step(kDt);
  Sail(w, ship.go, {0.04f, 0}, 40);  // 2 units a second to the east
  auto* ps = ShipWake::SharedSystem(w);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->gameObject().name(), ShipWake::SharedObjectName);
  EXPECT_EQ(ps->maxParticles, ShipWake::DesktopMaxParticles);
  const int before = ps->particleCount();
  EXPECT_GT(before, 10);
  // Foam trails behind (west of) the ship, none ahead of the bow.
  const float x = ship.go->transform().position().x;
  for (const auto& p : ps->particles()) EXPECT_LT(p.position.x, x + 0.3f);
  // Teleport 5 units on: no particle appears between the two places.
  ship.go->transform().localPosition.x += 5;
  w.Step(kDt);
  EXPECT_EQ(ParticlesNear(ps, {x + 2.5f, 0}, 2.0f), 0);
  EXPECT_EQ(ship.go->GetComponent<ShipWake>()->smoothVel, Vec2{});
  // Standing still: the smoothed speed decays and the wake stops.
  for (int i = 0; i < 60; ++i) w.Step(kDt);
  EXPECT_EQ(ParticlesNear(ps, ship.go->transform().position().xy(), 3), 0);
}

TEST(ShipWake, APhoneHoldsAtMost400Particles) {
  engine::World w;
  MobileSession::StateOf(w).mobilePlatform = true;
  SeaVisualMode::Set3DIn(w, true);
  test::HullSprites s;
  auto ship = MakePlayerShip(w, s, {0, 0});
  w.Step(kDt);
  Sail(w, ship.go, {0.25f, 0}, 10);
  auto* ps = ShipWake::SharedSystem(w);
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->maxParticles, ShipWake::MobileMaxParticles);
}

TEST(ShipWake, NothingWithoutThe3DLookOrOnAHeadlessWorld) {
  {
    engine::World w;  // the flat look (the default)
    test::HullSprites s;
    auto ship = MakePlayerShip(w, s, {0, 0});
    w.Step(kDt);
    Sail(w, ship.go, {0.04f, 0}, 30);
    EXPECT_EQ(ShipWake::SharedSystem(w), nullptr);
  }
  {
    engine::WorldOptions o;
    o.batchMode = true;
    engine::World w(o);
    SeaVisualMode::Set3DIn(w, true);
    test::HullSprites s;
    auto ship = MakePlayerShip(w, s, {0, 0});
    EXPECT_EQ(ship.go->GetComponent<ShipWake>(), nullptr);
    auto* wake = ship.go->AddComponent<ShipWake>();
    EXPECT_FALSE(wake->enabled());
    w.Step(kDt);
    Sail(w, ship.go, {0.04f, 0}, 30);
    EXPECT_EQ(ShipWake::SharedSystem(w), nullptr);
  }
  {
    engine::World w;  // a faded hull (alpha at most 0.25) leaves no foam
    SeaVisualMode::Set3DIn(w, true);
    test::HullSprites s;
    auto ship = MakePlayerShip(w, s, {0, 0});
    ship.hull->color.a = 0.25f;
    w.Step(kDt);
    Sail(w, ship.go, {0.04f, 0}, 30);
    EXPECT_EQ(ShipWake::SharedSystem(w), nullptr);
  }
}

TEST(ShipWake, OtherShipsShareABudgetOf24ParticlesAFrame) {
  engine::World w;
  SeaVisualMode::Set3DIn(w, true);
  test::HullSprites s;
  std::vector<test::VisualShip> ships;
  // Rows 10 units apart, all sailing east fast enough to emit their most every frame.
  for (int i = 0; i < 12; ++i) ships.push_back(MakePlayerShip(w, s, {0, 10.0f * static_cast<float>(i)}));
  w.Step(kDt);
  int maxFrame = 0;
  for (int f = 0; f < 30; ++f) {
    for (auto& v : ships) v.go->transform().localPosition.x += 0.25f;
    w.Step(kDt);
    const int n = ShipWake::EmittedThisFrame(w);
    maxFrame = std::max(maxFrame, n);
    // A ship starts emitting only below the budget and adds at most one frame's worth.
    EXPECT_LT(n, ShipWake::SharedEmitBudget + 2 * (ShipWake::MaxEmitPerFrame + 1));
  }
  EXPECT_GE(maxFrame, ShipWake::SharedEmitBudget);
  auto* ps = ShipWake::SharedSystem(w);
  ASSERT_NE(ps, nullptr);
  // The ships updated first take the budget; the last ones never get to emit.
  EXPECT_GT(ParticlesNear(ps, ships[0].go->transform().position().xy(), 3), 0);
  for (size_t i = 4; i < ships.size(); ++i)
    EXPECT_EQ(ParticlesNear(ps, ships[i].go->transform().position().xy(), 3), 0) << "ship " << i;
}
