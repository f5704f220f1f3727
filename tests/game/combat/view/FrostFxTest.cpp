// Frost, ice and winter light on the clients: the generated snowflake (its twelve-fold symmetry
// and sample pixels), the snowflake burst's fit and timing, the ice trails' pool, the star and
// the sparkles' path budget, and the winter light's slot in the active-buff display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/World.h"
#include "game/network/GameModules.h"
#include "game/combat/view/FrostSnowflakeFx.h"
#include "game/combat/view/IceTrailFx.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/combat/view/WinterLightBuffIcon.h"
#include "game/combat/view/WinterLightSparkleFx.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "render/TrailRenderer.h"

namespace tdw {
namespace {

// These tests cover frost effects at two levels: pure sample, fit and timing functions are called
// directly, while bursts, trails and sparkles run in a small client world without graphics. The
// world tests step time by hand in 0.01 s slices, then read the result back from the renderers,
// pools and particle system the effects leave in the world. Generated pictures are also written as
// PNG files to one shared temporary folder, which is created on demand.
std::filesystem::path PictureDir() {
  auto dir = std::filesystem::temp_directory_path() / "tidewatch-combat";
  std::filesystem::create_directories(dir);
  return dir;
}

// The three angles lie below pi/6 (about 0.524), inside one half-sector. A 60 degree turn and a
// mirror together generate all twelve copies of that sector, so checking these two moves is
// enough.
TEST(FrostPictures, TheSnowflakeHasTwelveFoldSymmetryAndTheStarFourPoints) {
  // The sample function itself: turning by 60 degrees or mirroring across an arm changes nothing.
  for (float r : {0.1f, 0.3f, 0.5f, 0.7f, 0.85f})
    for (float a : {0.05f, 0.2f, 0.4f}) {
      const auto base = FrostSnowflakeFx::Sample(r * std::cos(a), r * std::sin(a));
      const float turned = a + std::numbers::pi_v<float> / 3;
      const auto t = FrostSnowflakeFx::Sample(r * std::cos(turned), r * std::sin(turned));
      const auto m = FrostSnowflakeFx::Sample(r * std::cos(-a), r * std::sin(-a));
      EXPECT_NEAR(t.coverage, base.coverage, 1e-4f) << r << " " << a;
      EXPECT_NEAR(m.coverage, base.coverage, 1e-4f) << r << " " << a;
      EXPECT_NEAR(m.glow, base.glow, 1e-4f);
    }
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::Sample(0.5f, 0).coverage, 1) << "on an arm";
  EXPECT_GT(FrostSnowflakeFx::Sample(0.5f, 0).core, 0.5f);
  // This point has radius 0.12 and angle 30 degrees, exactly between the arms at 0 and 60 degrees,
  // so the coverage comes from the ring's filling and not from an arm.
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::Sample(0.1039f, 0.06f).coverage, 0.35f) << "filled inside the ring, between two arms";
  // The corner point has radius 1.34, well outside the unit circle the flake is drawn in.
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::Sample(0.95f, 0.95f).coverage, 0);

  const auto tex = FrostSnowflakeFx::MakeSnowflakeTexture();
  ASSERT_EQ(tex->width(), 160);
  EXPECT_EQ(tex->name, "FrostSnowflake");
  EXPECT_EQ(tex->GetPixel32(0, 0).a, 0);
  // Pixel 120 is 40 pixels right of the middle of an 80 pixel half-width, which is the radius of
  // about 0.5 sampled on the arm above.
  const auto arm = tex->GetPixel32(80 + 40, 80);  // along the +x arm
  EXPECT_GE(arm.a, 250);
  EXPECT_GE(arm.b, 250) << "icy white-blue";
  // The picture mirrors left-right and top-bottom (arms at 0 and 90 degrees).
  int asymmetric = 0;
  // Every third pixel is compared with its partner at 159 - x or 159 - y, because the width is
  // even and the mirror axis falls between pixels 79 and 80. An alpha difference of up to 2 is
  // tolerated.
  for (int y = 0; y < 160; y += 3)
    for (int x = 0; x < 160; x += 3)
      if (std::abs(tex->GetPixel32(x, y).a - tex->GetPixel32(159 - x, y).a) > 2 ||
          std::abs(tex->GetPixel32(x, y).a - tex->GetPixel32(x, 159 - y).a) > 2)
        ++asymmetric;
  EXPECT_EQ(asymmetric, 0);
  // At 160 pixels per unit the 160 pixel picture is one world unit wide, so a flake's scale is its
  // size in world units.
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::GetGeneratedSprite()->pixelsPerUnit(), 160);
  EXPECT_EQ(FrostSnowflakeFx::GetGeneratedSprite()->name, "FrostSnowflake");

  const auto star = WinterLightSparkleFx::MakeStar();
  ASSERT_EQ(star->width(), 48);
  EXPECT_EQ(star->name, "WinterLightStar");
  EXPECT_EQ(star->GetPixel32(24, 24).a, 255) << "bright core";
  // The ray pixel is 20 pixels from the middle and the dark pixel below about 23 on the diagonal,
  // so the contrast comes from direction more than distance.
  EXPECT_GT(star->GetPixel32(44, 24).a, 20) << "a ray along x";
  EXPECT_LT(star->GetPixel32(40, 40).a, 15) << "dark between the rays";
  EXPECT_TRUE(render::SavePng(*tex, PictureDir() / "frost-snowflake.png"));
  EXPECT_TRUE(render::SavePng(*star, PictureDir() / "winter-light-star.png"));
}

TEST(FrostRules, BurstFitFlakeLifeSparkleBudgetAndTheBuffSlotTexts) {
  struct Fit { float w, h; bool renderer; float ew, eh, es; };
  // The first row shows that one side that is too small discards both: 0.4 x 3 becomes the default
  // 2 x 1.5, as does a missing renderer. In all rows s equals the larger side held between 1 and
  // 6, so 10 x 8 gives 6 and 0.6 x 0.7 gives 1.
  for (const Fit& f : {Fit{0.4f, 3, true, 2, 1.5f, 2}, Fit{10, 8, true, 10, 8, 6}, Fit{1, 1, false, 2, 1.5f, 2},
                       Fit{0.6f, 0.7f, true, 0.6f, 0.7f, 1}}) {
    const auto e = FrostSnowflakeFx::ExtentOf(f.w, f.h, f.renderer);
    EXPECT_FLOAT_EQ(e.w, f.ew) << f.w << "x" << f.h;
    EXPECT_FLOAT_EQ(e.h, f.eh);
    EXPECT_FLOAT_EQ(e.s, f.es);
  }
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::ScaleAt(0.3f), 1) << "full size at 0.3 s";
  // 1.02 s at u = 0.6 means a life of 1.7 s, which is why the end values below are read at 1.6999
  // s, just before the flake expires.
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::ScaleAt(1.02f), 1) << "shrinking starts at u = 0.6";
  EXPECT_LT(FrostSnowflakeFx::ScaleAt(1.2f), 1);
  EXPECT_NEAR(FrostSnowflakeFx::ScaleAt(1.6999f), 0.85f, 1e-3f);
  EXPECT_FLOAT_EQ(FrostSnowflakeFx::AlphaAt(0.09f), 0.5f);
  EXPECT_NEAR(FrostSnowflakeFx::AlphaAt(1.6999f), 0, 1e-3f);

  // The carry keeps the distance not yet paid for between calls. 0.1 owes nothing; 0.1 + 0.15 =
  // 0.25 owes one sparkle and leaves 0.03, so one is due every 0.22 units.
  float carry = 0;
  EXPECT_EQ(SparklesOwed(carry, 0.1f), 0);
  EXPECT_NEAR(carry, 0.1f, 1e-6f);
  EXPECT_EQ(SparklesOwed(carry, 0.15f), 1);
  EXPECT_NEAR(carry, 0.03f, 1e-6f);
  carry = 0;
  // A distance of 1.0 would owe four at 0.22 each, but a call gives at most two and clears the
  // carry, so the excess is not caught up later.
  EXPECT_EQ(SparklesOwed(carry, 1.0f), 2);
  EXPECT_EQ(carry, 0) << "a long step drops the rest";

  struct Slot { double left; int64_t secs; const char* text; };
  // Time left is rounded up, so 0:00 appears only once nothing remains, and negative time is held
  // at zero.
  for (const Slot& s : {Slot{59.2, 60, "1:00"}, Slot{0.4, 1, "0:01"}, Slot{125, 125, "2:05"}, Slot{0, 0, "0:00"}, Slot{-3, 0, "0:00"}}) {
    EXPECT_EQ(WinterLightBuffIcon::SecondsShown(s.left), s.secs) << s.left;
    EXPECT_EQ(WinterLightBuffIcon::TimeText(s.secs), s.text);
  }
  // Halves round to the even number: 12.5 shows 12 while 13.5 shows 14. Both are exact as floats,
  // so these are true ties.
  EXPECT_EQ(WinterLightBuffIcon::Body(12.5f, "1:00"), "Kazanılan elit puan %12 artar.\nKalan süre: 1:00");
  EXPECT_EQ(WinterLightBuffIcon::Body(13.5f, "0:05"), "Kazanılan elit puan %14 artar.\nKalan süre: 0:05");
}

class FrostStage : public ::testing::Test {
 protected:
  FrostStage() : scope(w) {
    GameModules::InstallTemplates(w);
    w.Step(0.01);
  }
  void Step(double seconds) {
    // The small margin stops accumulated rounding in t from adding one step too many; 0.5 s is
    // meant to be exactly 50 steps.
    for (double t = 0; t < seconds - 1e-9; t += 0.01) w.Step(0.01);
  }
  int FlakesOn() {
    int on = 0;
    // The enabled check matters because pooled flakes keep their objects and would otherwise be
    // counted as showing.
    for (auto* sr : w.FindObjectsOfType<render::SpriteRenderer>(false))
      if (sr->gameObject().name() == "Snowflake" && sr->enabled()) ++on;
    return on;
  }
  // The world is declared before the scope, so it exists when the scope is built from it and is
  // destroyed after the scope has ended.
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
};

TEST_F(FrostStage, ABurstFollowsItsTargetForTwoSecondsAndAGoneTargetEndsIt) {
  engine::GameObject* ship = w.CreateObject("Ship");
  ship->transform().SetPosition({5, 5, 0});
  FrostSnowflakeFx::Play(ship, nullptr);
  EXPECT_EQ(FrostSnowflakeFx::RunningBursts(), 1);
  Step(0.5);
  EXPECT_GE(FlakesOn(), 3);
  for (auto* sr : w.FindObjectsOfType<render::SpriteRenderer>(false))
    if (sr->enabled()) {
      EXPECT_EQ(sr->sprite, FrostSnowflakeFx::GetGeneratedSprite());
      // The farthest flake is 2 x 0.42 + 0.25 x 0.24 = 0.90 units off the ship's x, plus a small
      // tolerance.
      EXPECT_NEAR(sr->transform().position().x, 5, 2 * 0.42f + 0.25f * 0.24f + 1e-3f) << "spread over w = 2";
    }
  ship->transform().SetPosition({20, 5, 0});
  w.Step(0.01);
  for (auto* sr : w.FindObjectsOfType<render::SpriteRenderer>(false))
    if (sr->enabled()) {
      EXPECT_GT(sr->transform().position().x, 18) << "the flakes follow the ship";
    }
  // Together with the 0.51 s already stepped this makes 2.26 s, past the 2.2 s limit.
  Step(1.75);
  EXPECT_EQ(FrostSnowflakeFx::RunningBursts(), 0) << "at most 2.2 s";
  EXPECT_EQ(FlakesOn(), 0);

  FrostSnowflakeFx::Play(ship, nullptr);
  Step(0.3);
  // The ship goes 0.3 s into the burst, so only the loss of the target can explain the burst being
  // over 0.05 s later.
  w.Destroy(ship);
  Step(0.05);
  EXPECT_EQ(FrostSnowflakeFx::RunningBursts(), 0);
  EXPECT_EQ(FlakesOn(), 0) << "the flakes went back to the pool";
  FrostSnowflakeFx::Play(nullptr, nullptr);
  EXPECT_EQ(FrostSnowflakeFx::RunningBursts(), 0);
}

// The shooter's configured flake is used when it loads; a configured picture that is missing
// falls back to the generated one.
TEST_F(FrostStage, AConfiguredFlakeReplacesTheGeneratedOneUnlessItIsMissing) {
  engine::GameObject* ship = w.CreateObject("Ship");
  // The check below compares sprite objects, so what this texture holds does not matter.
  auto configured = render::Sprite::Create(render::Texture::Create(32, 32, render::FilterMode::Bilinear, render::WrapMode::Clamp),
                                           render::Rect{0, 0, 32, 32});
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "configured");
    FrostSnowflakeFx::Play(ship, missing ? CombatPicture("Combat/no_such_flake") : configured);
    Step(0.5);
    int flakes = 0;
    for (auto* sr : w.FindObjectsOfType<render::SpriteRenderer>(false))
      if (sr->gameObject().name() == "Snowflake" && sr->enabled()) {
        ++flakes;
        EXPECT_EQ(sr->sprite, missing ? FrostSnowflakeFx::GetGeneratedSprite() : configured);
      }
    EXPECT_GE(flakes, 3);
    // With the 0.5 s above this outlasts the first burst, so its flakes cannot be counted in the
    // second pass.
    Step(2);
  }
}

TEST_F(FrostStage, IceTrailsFadeBackToTheirPoolAndTheSixtyFifthIsDestroyed) {
  engine::GameObject* shot = w.CreateObject("Shot");
  IceTrailFx* trail = IceTrailFx::Rent(IceTrailFx::TrailTemplate, shot);
  ASSERT_TRUE(trail);
  // A rented trail comes attached to the shot but inactive, and shows only after Restart.
  EXPECT_FALSE(trail->gameObject().activeSelf());
  EXPECT_EQ(trail->gameObject().parent(), shot);
  EXPECT_EQ(IceTrailFx::Rent("", shot), nullptr);
  trail->Restart();
  EXPECT_TRUE(trail->gameObject().activeSelf());
  IceTrailFx* ribbon = IceTrailFx::Rent(IceTrailFx::RibbonTemplate, shot);
  ribbon->Restart();
  shot->transform().SetPosition({3, 0, 0});
  trail->Detach(true);
  ribbon->Detach(true);
  EXPECT_EQ(trail->gameObject().parent(), nullptr);
  EXPECT_FLOAT_EQ(trail->fadeTime(), 0.45f);
  EXPECT_FLOAT_EQ(ribbon->fadeTime(), 0.22f);
  // Half a second covers both fades, 0.45 s for the trail and 0.22 s for the ribbon, after which
  // each is in the pool of its own template.
  Step(0.5);
  EXPECT_EQ(IceTrailFx::PooledCount(IceTrailFx::TrailTemplate), 1u);
  EXPECT_EQ(IceTrailFx::PooledCount(IceTrailFx::RibbonTemplate), 1u);
  EXPECT_EQ(IceTrailFx::Rent(IceTrailFx::TrailTemplate, shot), trail) << "the idle copy comes back";

  std::vector<IceTrailFx*> many;
  // The only pooled trail was rented again just above, so all 65 are new copies. Returning them
  // fills the pool to 64, and the world then holds those 64, the first trail still on loan and the
  // pooled ribbon.
  for (int i = 0; i < 65; ++i) many.push_back(IceTrailFx::Rent(IceTrailFx::TrailTemplate, shot));
  for (auto* t : many) t->ReturnToPool();
  w.Step(0.01);
  EXPECT_EQ(IceTrailFx::PooledCount(IceTrailFx::TrailTemplate), 64u);
  EXPECT_EQ(w.FindObjectsOfType<IceTrailFx>(true).size(), 64u + 2u) << "the 65th went; the first trail and the ribbon stay";
}

TEST_F(FrostStage, SparklesFollowThePathAndStopAtOneHundredTwentyAFrame) {
  WinterLightSparkleFx::Trail({0, 0, 0}, {0.1f, 0, 0});
  auto* ps = WinterLightSparkleFx::System(w);
  // The system exists after the first call even though 0.1 units were too short to emit anything.
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_NEAR(WinterLightSparkleFx::Carry(w), 0.1f, 1e-6f);
  WinterLightSparkleFx::Trail({0.1f, 0, 0}, {0.25f, 0, 0});
  EXPECT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles().front();
  EXPECT_GE(p.position.x, 0.1f - 0.06f);
  EXPECT_LE(p.position.x, 0.25f + 0.06f);
  EXPECT_EQ(ps->maxParticles, 1500);
  EXPECT_EQ(ps->sortingOrder, 12);
  // No step happens between the calls, so the earlier particle counts too: 1 + 59 x 2 = 119, the
  // next call gets only one, and the remaining calls get none.
  for (int i = 0; i < 70; ++i) WinterLightSparkleFx::Trail({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(ps->particleCount(), 120) << "the 121st of the frame is not emitted";
  w.Step(0.01);
  WinterLightSparkleFx::Trail({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(ps->particleCount(), 122) << "a new frame, a new budget";
}

}  // namespace
}  // namespace tdw
