// The muzzle flash's rules: the per-frame budget, its direction, the gun-deck point on a
// hull and the two generated pictures (sample pixels, symmetry, PNG for a look).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/World.h"
#include "game/combat/view/MuzzleFlashFx.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"

namespace tdw {
namespace {

TEST(MuzzleFlash, TheFrameBudgetGivesEightFullSixteenLightThenNothingAndResetsNextFrame) {
  MuzzleFlashBudget budget;
  std::vector<FlashWeight> got;
  for (int i = 0; i < 26; ++i) got.push_back(budget.Take(7, false));
  for (int i = 0; i < 26; ++i) {
    const FlashWeight want = i < 8 ? FlashWeight::Full : i < 24 ? FlashWeight::Light : FlashWeight::None;
    EXPECT_EQ(got[static_cast<size_t>(i)], want) << "flash " << i + 1;
  }
  EXPECT_EQ(budget.spawnedThisFrame(), 24);
  EXPECT_EQ(budget.Take(8, false), FlashWeight::Full) << "a new frame starts full";
  EXPECT_EQ(budget.spawnedThisFrame(), 1);
  MuzzleFlashBudget mobile;
  EXPECT_EQ(mobile.Take(1, true), FlashWeight::Light) << "all light on mobile";
}

TEST(MuzzleFlash, DirectionIsNormalisedAndAZeroOnePointsRight) {
  struct Case { engine::Vec2 in, out; };
  for (const Case& c : {Case{{0, 0}, {1, 0}}, Case{{0.005f, 0.005f}, {1, 0}}, Case{{3, 4}, {0.6f, 0.8f}}, Case{{0, -2}, {0, -1}}}) {
    const engine::Vec2 d = MuzzleDirection(c.in);
    EXPECT_NEAR(d.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
    EXPECT_NEAR(d.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
  }
}

TEST(MuzzleFlash, HullMuzzleSitsOnTheGunDeckTowardTheTarget) {
  const render::Rect hull{10, 20, 2, 1};  // centre (11, 20.5)
  const float k = 1 / std::sqrt(1.49f);
  // Facing right and up: the deck runs along (1, 0.7); a target to the right is on the
  // (1, -0.7) side.
  const engine::Vec3 mid = MuzzleFlashFx::HullMuzzle(hull, {1, 0}, {1, 0}, 0);
  EXPECT_NEAR(mid.x, 11 + 0.14f * k, 1e-4f);
  EXPECT_NEAR(mid.y, 20.5f - 0.03f - 0.14f * 0.7f * k, 1e-4f);
  EXPECT_EQ(mid.z, 0);
  // The other side for a target on the left.
  const engine::Vec3 other = MuzzleFlashFx::HullMuzzle(hull, {1, 0}, {-1, 0}, 0);
  EXPECT_NEAR(other.x, 11 - 0.14f * k, 1e-4f);
  EXPECT_NEAR(other.y, 20.5f - 0.03f + 0.14f * 0.7f * k, 1e-4f);
  // The deck's ends at 27 % of the width along the long axis; t beyond 1 clamps.
  const engine::Vec3 front = MuzzleFlashFx::HullMuzzle(hull, {1, 0}, {1, 0}, 1);
  const engine::Vec3 back = MuzzleFlashFx::HullMuzzle(hull, {1, 0}, {1, 0}, -1);
  const engine::Vec3 past = MuzzleFlashFx::HullMuzzle(hull, {1, 0}, {1, 0}, 5);
  EXPECT_NEAR(front.x - mid.x, 0.54f * k, 1e-4f);
  EXPECT_NEAR(front.y - mid.y, 0.54f * 0.7f * k, 1e-4f);
  EXPECT_NEAR(mid.x - back.x, front.x - mid.x, 1e-4f);
  EXPECT_NEAR(past.x, front.x, 1e-5f);
  // Facing left and down mirrors the long axis.
  const engine::Vec3 left = MuzzleFlashFx::HullMuzzle(hull, {-1, -1}, {0, 1}, 1);
  const engine::Vec3 leftMid = MuzzleFlashFx::HullMuzzle(hull, {-1, -1}, {0, 1}, 0);
  EXPECT_LT(left.x, leftMid.x);
  EXPECT_LT(left.y, leftMid.y);
}

TEST(MuzzleFlash, NoiseHashMatchesItsWrappingArithmetic) {
  EXPECT_FLOAT_EQ(MuzzleFlashFx::Hash(0, 0), 0.0f);
  EXPECT_NEAR(MuzzleFlashFx::Hash(1, 0), 0.98374770f, 1e-6f);
  EXPECT_NEAR(MuzzleFlashFx::Hash(-3, 7), 0.24487790f, 1e-6f);
  // On whole coordinates the noise is the hash; between them it stays within its corners.
  EXPECT_NEAR(MuzzleFlashFx::Noise(1, 0), MuzzleFlashFx::Hash(1, 0), 1e-6f);
  const float mid = MuzzleFlashFx::Noise(0.5f, 0);
  EXPECT_NEAR(mid, (MuzzleFlashFx::Hash(0, 0) + MuzzleFlashFx::Hash(1, 0)) / 2, 1e-6f);
}

TEST(MuzzleFlash, GlowAndPuffPicturesAreWhiteSoftDiscs) {
  const auto glow = MuzzleFlashFx::MakeGlowTexture();
  const auto puff = MuzzleFlashFx::MakePuffTexture();
  ASSERT_EQ(glow->width(), 64);
  ASSERT_EQ(glow->height(), 64);
  EXPECT_EQ(glow->name, "MuzzleGlow");
  EXPECT_EQ(puff->name, "MuzzlePuff");
  // Next to the middle: b = 1 - r for u = v = -1/64.
  EXPECT_EQ(glow->GetPixel32(31, 31).a, 241);
  EXPECT_EQ(glow->GetPixel32(0, 0).a, 0);
  EXPECT_EQ(puff->GetPixel32(0, 0).a, 0);
  EXPECT_GE(puff->GetPixel32(31, 31).a, 170);
  bool glowSymmetric = true, puffUneven = false, white = true;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const auto g = glow->GetPixel32(x, y);
      glowSymmetric = glowSymmetric && g == glow->GetPixel32(63 - x, y) && g == glow->GetPixel32(x, 63 - y) &&
                      g == glow->GetPixel32(y, x);
      puffUneven = puffUneven || puff->GetPixel32(x, y).a != puff->GetPixel32(63 - x, y).a;
      white = white && g.r == 255 && g.g == 255 && g.b == 255 && puff->GetPixel32(x, y).r == 255;
    }
  EXPECT_TRUE(glowSymmetric) << "the glow is round";
  EXPECT_TRUE(puffUneven) << "the puff's edge is broken by noise";
  EXPECT_TRUE(white);
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-combat";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(render::SavePng(*glow, dir / "muzzle-glow.png"));
  EXPECT_TRUE(render::SavePng(*puff, dir / "muzzle-puff.png"));
}

// A client world of its own: the flashes go into its two shared systems.
class MuzzleFlashStage : public ::testing::Test {
 protected:
  MuzzleFlashStage() : scope(w) { w.Step(0.01); }
  int FireCount() { return MuzzleFlashFx::Fire(w)->particleCount(); }
  int SmokeCount() { return MuzzleFlashFx::Smoke(w)->particleCount(); }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
};

TEST_F(MuzzleFlashStage, AFramesFlashesAreEightFullSixteenLightAndThenNone) {
  EXPECT_EQ(MuzzleFlashFx::Fire(w), nullptr) << "built on the first flash";
  for (int i = 0; i < 8; ++i) MuzzleFlashFx::Spawn({0, 0, 0}, {1, 0}, 0.5f, false);
  // Full: core, three streaks, three to five sparks; four puffs.
  EXPECT_GE(FireCount(), 8 * 7);
  EXPECT_LE(FireCount(), 8 * 9);
  EXPECT_EQ(SmokeCount(), 8 * 4);
  const int fullFire = FireCount();
  for (int i = 0; i < 16; ++i) MuzzleFlashFx::Spawn({0, 0, 0}, {1, 0}, 0.5f, false);
  EXPECT_EQ(FireCount(), fullFire + 16 * 3) << "light: core and two streaks, no sparks";
  EXPECT_EQ(SmokeCount(), 8 * 4 + 16 * 2);
  MuzzleFlashFx::Spawn({0, 0, 0}, {1, 0}, 0.5f, false);
  EXPECT_EQ(FireCount(), fullFire + 16 * 3) << "the 25th shows nothing";
  auto* fire = MuzzleFlashFx::Fire(w);
  w.Step(0.01);
  MuzzleFlashFx::Spawn({0, 0, 0}, {1, 0}, 0.5f, false);
  EXPECT_EQ(SmokeCount(), 8 * 4 + 16 * 2 + 4) << "the next frame starts full";
  EXPECT_EQ(MuzzleFlashFx::Fire(w), fire) << "one shared system for the process's flashes";
  EXPECT_EQ(fire->maxParticles, 300);
  EXPECT_EQ(MuzzleFlashFx::Smoke(w)->maxParticles, 240);
  EXPECT_EQ(fire->sortingOrder, 12);
  EXPECT_EQ(MuzzleFlashFx::Smoke(w)->sortingOrder, 11);
}

TEST_F(MuzzleFlashStage, TheCoreSitsAheadOfTheMuzzleAndAZeroDirectionPointsRight) {
  MuzzleFlashFx::Spawn({2, 3, 0}, {0, 0}, 0.4f, true);
  const auto& core = MuzzleFlashFx::Fire(w)->particles().front();
  EXPECT_NEAR(core.position.x, 2 + 0.4f * 0.15f, 1e-5f);
  EXPECT_NEAR(core.position.y, 3, 1e-5f);
  EXPECT_NEAR(core.size, 0.44f, 1e-5f);
  EXPECT_FLOAT_EQ(core.lifetime, 0.09f);
  // The streaks fly on along the same line, the smoke drifts off it by at most 0.15 x size.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_GT(MuzzleFlashFx::Fire(w)->particles()[i].velocity.x, 0);
    EXPECT_NEAR(MuzzleFlashFx::Fire(w)->particles()[i].velocity.y, 0, 1e-5f);
  }
  for (const auto& puff : MuzzleFlashFx::Smoke(w)->particles()) EXPECT_LE(std::abs(puff.position.y - 3), 0.4f * 0.15f * 0.7f + 1e-5f);
}

TEST_F(MuzzleFlashStage, OnAPhoneEveryFlashIsLightAndTheSmokeHoldsHalf) {
  MuzzleFlashFx::SetMobile(w, true);
  for (int i = 0; i < 8; ++i) MuzzleFlashFx::Spawn({0, 0, 0}, {0, 1}, 0.5f, false);
  EXPECT_EQ(FireCount(), 8 * 3);
  EXPECT_EQ(SmokeCount(), 8 * 2);
  EXPECT_EQ(MuzzleFlashFx::Smoke(w)->maxParticles, 120);
  // A full smoke system drops a flash's puffs, not its fire.
  for (int f = 0; f < 10; ++f) {
    w.Step(0.01);
    for (int i = 0; i < 24; ++i) MuzzleFlashFx::Spawn({0, 0, 0}, {0, 1}, 0.5f, false);
  }
  EXPECT_LE(SmokeCount(), 120);
  EXPECT_GE(SmokeCount(), 119);
}

}  // namespace
}  // namespace tdw
