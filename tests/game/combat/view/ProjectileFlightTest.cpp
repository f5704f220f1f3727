// Projectile flights on a client: the landing window of the start delay and speed factor,
// the aim height over a missing target, the ammunition's and harpoon's looks (fixed variants,
// frame strips, the harpoon winning over an ammunition of the same id), the arc's peak and
// its water reflection in the three-dimensional sea look, the impact's frames, and the
// comparison runs that make and destroy every projectile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/combat/CombatRig.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/common/PerfCompat.h"
#include "game/data/HarpoonDatabase.h"
#include "game/maps/SeaLookSetting.h"

namespace tdw {
namespace {

// Each flight here is rented, sent off with PlayToTarget and then driven by stepping a
// graphics-free client world until the projectile stops flying. Looks are compared by the name of
// the sprite on the renderer, so no picture needs to be drawn. The fixture supplies the shipped
// combat tables and a spawner, and single tests replace a table or switch the comparison mode in
// their own world. Landing times, arc heights and impact frames are all measured from those manual
// steps.
std::string Shown(const ProjectileVisual& p) {
  auto* r = p.Renderer();
  return r && r->sprite ? r->sprite->name : std::string();
}

class Flights : public ::testing::Test {
 protected:
  // A bare client world: the flights are tested alone, so the tables and the spawner a game
  // scene would bring are put in here.
  Flights() : scope(w) {
    test::InstallShippedCombatTables(w);
    // The tables and the client half go in before the spawner component is added, and one step
    // lets the new object settle before a test uses it.
    CombatVisualSpawner::InstallClientHalf(w);
    spawner = w.CreateObject("Spawner")->AddComponent<CombatVisualSpawner>();
    w.Step(0.01);
  }
  // Steps in `dt` until the projectile's shot ends; the time it took.
  double FlyOut(ProjectileVisual* shot, double dt = 0.001) {
    // The shot may be destroyed by the very step that lands it, as in comparison runs, so it is
    // looked up through a handle on each pass. The 10 s limit ends the loop if a shot never lands.
    engine::Handle<ProjectileVisual> p(shot);
    double t = 0;
    while (p.Get() && p->flying() && t < 10) {
      w.Step(dt);
      t += dt;
    }
    return t;
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  CombatVisualSpawner* spawner = nullptr;
};

TEST_F(Flights, OrdinaryShotsLandInsideTheDelayAndSpeedWindowAndStreamsOnTime) {
  // These start values lie outside any possible result, so the first shot replaces both.
  double earliest = 99, latest = 0;
  for (int i = 0; i < 24; ++i) {
    auto* p = ProjectileVisual::Rent({0, 0, 0});
    p->PlayToTarget(0, {4, 0, 0}, "ball", 1.5f, -1, true);
    const double t = FlyOut(p);
    // The nominal time is 1.5 s, and the window reaches further above it than below because a
    // start delay can only lengthen a flight. The extra 0.002 is two of the 1 ms steps.
    EXPECT_GE(t, 1.389 - 0.002);
    EXPECT_LE(t, 1.680 + 0.002);
    earliest = std::min(earliest, t);
    latest = std::max(latest, t);
  }
  EXPECT_GT(latest - earliest, 0.02) << "the delay and speed differ between shots";
  auto* stream = ProjectileVisual::Rent({0, 0, 0});
  stream->PlayToTarget(0, {4, 0, 0}, "chain_stream", 1.5f, 0, true);
  // A stream has neither delay nor speed change, so it may miss 1.5 s only by the rounding to
  // whole steps.
  EXPECT_NEAR(FlyOut(stream), 1.5, 0.0015);
}

TEST_F(Flights, AMissingTargetMeansTheFallbackAndOrdinaryShotsAimAboveIt) {
  struct Row {
    uint32_t target;
    const char* ammo;
    float above;
  };
  // An id of 0 and an id that nothing spawned both use the given point. A ball then ends at -2 +
  // 0.25 = -1.75, while a stream ends on the point itself.
  for (const Row& r : {Row{0, "ball", 0.25f}, Row{4242, "ball", 0.25f}, Row{0, "chain_stream", 0}}) {
    auto* p = ProjectileVisual::Rent({0, 0, 0});
    p->PlayToTarget(r.target, {5, -2, 0}, r.ammo, 0.3f, -1, true);
    FlyOut(p, 0.01);
    EXPECT_FLOAT_EQ(p->transform().position().x, 5) << r.ammo;
    EXPECT_FLOAT_EQ(p->transform().position().y, -2 + r.above) << r.ammo;
  }
}

TEST_F(Flights, LooksOfFixedVariantsStripsHarpoonsAndUnknownIds) {
  // Without a stagger the whole broadside exists at once and can be inspected without stepping the
  // world.
  spawner->broadsideStaggerDelay = 0;
  spawner->ClientPlayPlayerBroadside({0, 0, 0}, 0, {5, 0, 0}, "bloodyammo", 1, 3, 1, 0);
  std::vector<std::string> byVariant(8);
  // This scan takes in each active projectile, so it has to run before the single shots below are
  // rented.
  for (auto* p : w.FindObjectsOfType<ProjectileVisual>(false)) byVariant[static_cast<size_t>(p->variantIndex())] = Shown(*p);
  std::vector<std::string> expected;
  // Eight shots share three pictures by variant modulo 3, so variant 7 shows picture 1.
  for (int i : {0, 1, 2, 0, 1, 2, 0, 1}) expected.push_back("Combat/Ammo/bloody_fly_" + std::to_string(i) + ".png");
  EXPECT_EQ(byVariant, expected);
  for (auto* p : w.FindObjectsOfType<ProjectileVisual>(false)) EXPECT_EQ(p->frames, nullptr) << "a fixed look does not animate";

  auto* single = ProjectileVisual::Rent({0, 0, 0});
  single->PlayToTarget(0, {5, 0, 0}, "bloodyammo", 1, -1, false);
  EXPECT_EQ(Shown(*single), "Combat/Ammo/bloody_fly_0.png");

  // A strip animates at its own rate from its first frame.
  auto* chain = ProjectileVisual::Rent({0, 0, 0});
  chain->PlayToTarget(0, {5, 0, 0}, "chain_stream", 1, 0, true);
  EXPECT_EQ(Shown(*chain), "Combat/Ammo/chain_fly_1.png");
  EXPECT_FLOAT_EQ(chain->animFps, 16);
  // At 16 frames a second a picture lasts 0.0625 s, so 0.07 s reaches the second one and stays
  // short of the third at 0.125 s.
  for (int i = 0; i < 7; ++i) w.Step(0.01);
  EXPECT_EQ(Shown(*chain), "Combat/Ammo/chain_fly_2.png");

  // An id of both tables looks like the harpoon; an id of neither keeps the template's picture.
  HarpoonDatabase harpoons;
  HarpoonDefinition ice;
  ice.harpoonId = "ice";
  ice.displayName = "Buz Zıpkını";
  ice.nameKey = "HARPOON_ICE";
  ice.icon = "Combat/Ammo/hunter_shot.png";
  harpoons.harpoons.push_back(ice);
  // The table has to be in the world before the shot is played.
  HarpoonDatabase::Install(w, std::move(harpoons));
  auto* both = ProjectileVisual::Rent({0, 0, 0});
  both->PlayToTarget(0, {5, 0, 0}, "ice", 1, -1, false);
  EXPECT_EQ(Shown(*both), "Combat/Ammo/hunter_shot.png");
  EXPECT_FALSE(both->useIceTrail) << "the harpoon's look is done before the ammunition's";
  auto* unknown = ProjectileVisual::Rent({0, 0, 0});
  unknown->PlayToTarget(0, {5, 0, 0}, "no_such_shot", 1, -1, false);
  EXPECT_EQ(Shown(*unknown), ProjectileVisual::kTemplateSprite);
  // The shot must land first, since an impact effect could only appear then.
  FlyOut(unknown, 0.01);
  for (auto* e : w.FindObjectsOfType<AmmoHitEffect>(true)) EXPECT_NE(e->ammoId, "no_such_shot") << "no impact look";
}

TEST_F(Flights, TheArcPeaksAtHalfTimeAndItsReflectionLiesBelowTheGroundPointOnlyIn3D) {
  for (bool is3D : {false, true}) {
    SCOPED_TRACE(is3D ? "3D sea" : "flat sea");
    SeaLookSetting::Set3D(w, is3D);
    // A fresh projectile: the reflection is decided when the instance is made.
    PerfCompat::SetLegacy(w, true);
    engine::Handle<ProjectileVisual> p(ProjectileVisual::Rent({0, 0, 0}));
    PerfCompat::SetLegacy(w, false);
    p->PlayToTarget(0, {4, 0, 0}, "ball", 1.0f, -1, true);
    const bool hasReflection = p->reflection() != nullptr;
    double t = 0;
    float peak = 0, peakAt = 0;
    int reflectionChecks = 0;
    while (p.Get() && p->flying()) {
      w.Step(0.001);
      t += 0.001;
      // The step may have ended the flight or removed the projectile, so its height is read only
      // while it is really in flight.
      if (!p.Get() || !p->InFlight) continue;
      const float h = p->transform().position().y - p->GroundPosition.y;
      if (h > peak) {
        peak = h;
        peakAt = p->elapsed() / p->flightTime();
      }
      // One 1 ms step moves a flight of about 1 s by about 0.001 of its length, and this window is
      // 0.0012 wide, so a step falls inside it. A flight shorter than about 0.83 s could jump over
      // it.
      if (std::abs(p->elapsed() / p->flightTime() - 0.5f) < 0.0006f) {
        if (auto* refl = p->reflection()) {
          auto* r = refl->Reflection();
          ASSERT_TRUE(r);
          EXPECT_TRUE(r->enabled());
          EXPECT_NEAR(r->transform().position().y, p->GroundPosition.y - h, 0.002f);
          // At the peak the factor is 1 - 0.315 = 0.685 of the base opacity, so the reflection is
          // fainter the higher the shot flies.
          EXPECT_NEAR(r->color.a, ProjectileWaterReflection::kAlpha * (1 - 0.45f * 0.7f), 0.002f);
          EXPECT_LT(r->transform().localScale.y, 0) << "mirrored";
          ++reflectionChecks;
        }
      }
    }
    EXPECT_NEAR(peak, 1.4f, 0.001f);
    EXPECT_NEAR(peakAt, 0.5f, 0.002f);
    EXPECT_EQ(hasReflection, is3D);
    // The count proves that the checks inside the loop really ran in the 3D pass, where they would
    // otherwise pass by being skipped.
    EXPECT_EQ(reflectionChecks > 0, is3D);
  }
}

TEST_F(Flights, AnImpactPlaysItsFramesOnceAboveTheProjectile) {
  AmmoDefinition a;
  a.ammoId = "splash";
  a.hitEffectFrames = {"Combat/Effects/hit_0", "", "Combat/Effects/hit_2"};
  a.hitEffectFps = 10;
  // A scale of zero is raised to 0.01, as checked below.
  a.hitEffectScale = 0;
  AmmoDatabase::Install(w, AmmoDatabase::FromDefinitions({a}));
  // This renderer belongs to no object; it only lends its sorting order, and the impact is drawn
  // one above it.
  render::SpriteRenderer reference;
  reference.sortingOrder = 150;
  auto* e = AmmoHitEffect::SpawnIfConfigured("splash", {1, 2, 0}, &reference);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->gameObject().name(), "AmmoHitEffect_splash");
  auto* r = e->GetComponent<render::SpriteRenderer>();
  EXPECT_EQ(r->sortingOrder, 151);
  EXPECT_FLOAT_EQ(e->transform().localScale.x, 0.01f);
  EXPECT_EQ(r->sprite->name, "Combat/Effects/hit_0");
  // At 10 frames a second each picture lasts 0.1 s, so a step of 0.101 s crosses exactly one frame
  // boundary.
  w.Step(0.101);
  EXPECT_EQ(e->frameIndex(), 1);
  EXPECT_EQ(r->sprite->name, "Combat/Effects/hit_0") << "an empty slot keeps the picture";
  w.Step(0.101);
  EXPECT_EQ(r->sprite->name, "Combat/Effects/hit_2");
  w.Step(0.101);
  w.Step(0.01);
  EXPECT_TRUE(w.FindObjectsOfType<AmmoHitEffect>(true).empty());
  EXPECT_FALSE(AmmoHitEffect::SpawnIfConfigured("ball", {0, 0, 0}, nullptr)) << "no impact frames, no impact";
}

TEST_F(Flights, ComparisonRunsMakeAndDestroyEveryProjectile) {
  PerfCompat::SetLegacy(w, true);
  // The rent count is compared with its earlier value, so rentals made before this point do not
  // matter.
  const uint64_t before = ProjectileVisual::RentCount();
  auto* p = ProjectileVisual::Rent({0, 0, 0});
  p->PlayToTarget(0, {1, 0, 0}, "ball", 0.1f, -1, true);
  FlyOut(p, 0.01);
  w.Step(0.01);
  // The raw pointer must not be used from here on, because the projectile was destroyed and not
  // pooled.
  EXPECT_EQ(ProjectileVisual::PooledCount(), 0u);
  EXPECT_TRUE(w.FindObjectsOfType<ProjectileVisual>(true).empty());
  EXPECT_EQ(ProjectileVisual::RentCount(), before + 1);
}

}  // namespace
}  // namespace tdw
