// Flame breath: the colour ramp, the timing of a breath and its flames, the generated flame
// picture, the breath's life on a client world (the cap, a target nearer than the minimum, a
// shooter that goes away, the pool) and the mouth a breathing ship's frames choose.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/World.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "render/Renderer.h"

namespace tdw {
namespace {

// Durations are held between 0.2 and 3 seconds. The travel times fit 0.4 of the clamped duration,
// kept between 0.12 and 0.378: 0.5 s gives 0.2, 0.2 s would give 0.08 and is raised to 0.12, and 1
// s would give 0.4 and is lowered to 0.378.
TEST(FlameBreath, DurationsTravelTimesAndTheColourRamp) {
  struct Timing { float duration, clamped, travel; };
  for (const Timing& t : {Timing{0.1f, 0.2f, 0.12f}, Timing{10, 3, 0.378f}, Timing{0.5f, 0.5f, 0.2f}, Timing{1, 1, 0.378f}}) {
    EXPECT_FLOAT_EQ(FlameBreathFx::ClampDuration(t.duration), t.clamped) << t.duration;
    EXPECT_NEAR(FlameBreathFx::TravelTime(FlameBreathFx::ClampDuration(t.duration)), t.travel, 1e-6f) << t.duration;
  }
  struct Stop { float k; render::Color c; };
  // The stop at 0.05 lies a third of the way to the one at 0.15, so green is 0.97 - 0.12 / 3 =
  // 0.93. Alpha runs on its own schedule: it climbs from 0.6 to 0.95 at 0.1, hence 0.775 half way,
  // then falls along a power of 1.4 to about 0.645 at 0.5 and to zero at 1.
  for (const Stop& s : {Stop{0, {1, 0.97f, 0.75f, 0.6f}}, Stop{0.05f, {1, 0.93f, 0.75f - 0.5f / 3, 0.775f}},
                        Stop{0.15f, {1, 0.85f, 0.25f, 0.95f * (1 - std::pow(0.05f / 0.9f, 1.4f))}},
                        Stop{0.5f, {1, 0.42f, 0.08f, 0.95f * (1 - std::pow(0.4f / 0.9f, 1.4f))}},
                        Stop{1, {0.45f, 0.08f, 0.04f, 0}}}) {
    const render::Color c = FlameBreathFx::FlameColor(s.k);
    EXPECT_NEAR(c.r, s.c.r, 1e-5f) << s.k;
    EXPECT_NEAR(c.g, s.c.g, 1e-5f) << s.k;
    EXPECT_NEAR(c.b, s.c.b, 1e-5f) << s.k;
    EXPECT_NEAR(c.a, s.c.a, 1e-5f) << s.k;
  }
}

TEST(FlameBreath, ThePuffIsAWarmBlobWithARaggedEdge) {
  const auto tex = FlameBreathFx::MakePuffTexture();
  ASSERT_EQ(tex->width(), 64);
  const auto mid = tex->GetPixel32(32, 32), corner = tex->GetPixel32(0, 0);
  EXPECT_GE(mid.a, 240);
  EXPECT_GE(mid.r, 250);
  EXPECT_EQ(corner.a, 0);
  // The colour does not drop to black where alpha is zero.
  EXPECT_EQ(corner.r, 191) << "0.75 x 255 where the blob is gone";
  // Five lobes: at 18 degrees the edge reaches past 0.78 of the radius, at -18 degrees it does not.
  auto at = [&](float degrees) {
    // Samples 24.96 pixels from the centre of the 64 pixel picture. The two angles mirror each
    // other, at about (55, 39) and (55, 24), so a plain round blob would give the same alpha at
    // both and fail one of the checks.
    const float a = degrees * 3.14159265f / 180, r = 0.78f * 32;
    return tex->GetPixel32(static_cast<int>(32 + r * std::cos(a)), static_cast<int>(32 + r * std::sin(a))).a;
  };
  EXPECT_GT(at(18), 0);
  EXPECT_EQ(at(-18), 0);
  // With 64 pixels to the unit, the 64 pixel puff is one world unit wide at scale 1.
  EXPECT_FLOAT_EQ(FlameBreathFx::PuffSprite()->pixelsPerUnit(), 64);
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-combat";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(render::SavePng(*tex, dir / "flame-puff.png"));
}

// A headless client world with one shooter at the origin that has a hull sprite and an enabled
// flame source. The tests drive time by hand in frames of 0.01 s.
class FlameBreathStage : public ::testing::Test {
 protected:
  FlameBreathStage() : scope(w) {
    shooter = w.CreateObject("Drake");
    shooter->transform().SetPosition({0, 0, 0});
    hull = shooter->AddComponent<render::SpriteRenderer>();
    hull->sortingOrder = 40;
    source = shooter->AddComponent<FlameBreathSource>();
    w.Step(0.01);
  }
  void Step(float seconds) {
    // The small margin absorbs the rounding that builds up in t, so that 0.1 s runs ten frames and
    // not eleven.
    for (float t = 0; t < seconds - 1e-6f; t += 0.01f) w.Step(0.01);
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  engine::GameObject* shooter = nullptr;
  render::SpriteRenderer* hull = nullptr;
  FlameBreathSource* source = nullptr;
};

// Follows one long breath through its whole life: flames start at the mouth, emission stops at the
// clamped duration, the last flames burn out, and the finished breath is handed out again.
TEST_F(FlameBreathStage, FlamesReachTheTargetInTheTravelTimeAndTheBreathEndsOnTime) {
  const FlameSortingRef ref{2, 150};
  FlameBreathFx* fx = FlameBreathFx::Play(shooter, 0, {4, 3, 0}, 10, &ref);
  ASSERT_TRUE(fx);
  EXPECT_FLOAT_EQ(fx->duration(), 3);
  Step(0.1f);
  ASSERT_FALSE(fx->flames().empty());
  const engine::Vec2 mouth = source->MouthWorld({4, 3, 0});
  EXPECT_NEAR(mouth.x, 0.45f, 1e-5f) << "the target is up and right";
  EXPECT_NEAR(mouth.y, 0.6f, 1e-5f);
  const float dist = std::hypot(4 - mouth.x, 3 - mouth.y);
  for (const auto& f : fx->flames()) {
    // The nominal speed is the distance from mouth to target over the travel time, here about 4.29
    // / 0.378 = 11.3 units a second, and each flame may stray from it by up to 4.5 %.
    EXPECT_NEAR(f.vel.Magnitude() * 0.378f, dist, dist * 0.045f);
    EXPECT_EQ(f.sr->sortingLayer, 2);
    // Flames take the layer of the reference and draw one step above its order: 150 + 1.
    EXPECT_EQ(f.sr->sortingOrder, 151);
    // Even the shortest life, about 0.386 s, is longer than the travel time of 0.378 s, so a flame
    // at nominal speed does not die before it arrives.
    EXPECT_GE(f.life, 0.92f * 0.42f - 1e-6f);
    EXPECT_LE(f.life, 1.05f * 0.42f + 1e-6f);
  }
  // 110 a second but never more than 110 alive.
  size_t most = 0;
  // With the 0.1 s already run, 291 frames bring the breath to 3.01 s, just past its end.
  for (int f = 0; f < 291; ++f) {
    w.Step(0.01);
    most = std::max(most, fx->flames().size());
  }
  EXPECT_LE(most, 110u);
  // At 110 flames a second and a life of about 0.42 s, some 46 burn at once, so a peak under 40
  // would mean that emission falters.
  EXPECT_GE(most, 40u);
  EXPECT_FALSE(fx->emitting()) << "a breath of 10 s lasts 3 s";
  // Longer than the longest flame life of about 0.441 s, so even a flame born in the last frame is
  // gone.
  Step(0.5f);
  EXPECT_FALSE(fx->live()) << "over once its last flame died";
  EXPECT_GE(FlameBreathFx::PooledCount(), most);
  // A finished breath is reused, so a pointer kept from an earlier shot may come to stand for a
  // later one.
  EXPECT_EQ(FlameBreathFx::Play(shooter, 0, {4, 3, 0}, 1, &ref), fx) << "the next shot takes the finished breath";
  EXPECT_TRUE(fx->live());
  EXPECT_TRUE(fx->emitting());
}

TEST_F(FlameBreathStage, AShortBreathANearTargetAndAShooterThatGoesAway) {
  FlameBreathFx* fx = FlameBreathFx::Play(shooter, 0, {0.6f, 0.7f, 0}, 0.1f, nullptr);
  ASSERT_TRUE(fx);
  EXPECT_FLOAT_EQ(fx->duration(), 0.2f);
  Step(0.05f);
  ASSERT_FALSE(fx->flames().empty());
  // The hull's own order is 40, so the 100 is a fixed fallback and is not taken from the shooter.
  EXPECT_EQ(fx->flames().front().sr->sortingOrder, 100) << "without a reference";
  // Nearer than 0.5 the distance counts as 0.5 for both the direction and the speed, so the
  // flames still arrive in the travel time without overshooting.
  const float near = std::hypot(0.6f - 0.45f, 0.7f - 0.6f);
  for (const auto& f : fx->flames()) EXPECT_NEAR(f.vel.Magnitude(), near / 0.12f, near / 0.12f * 0.045f);
  Step(0.2f);
  EXPECT_FALSE(fx->emitting());
  Step(0.5f);
  EXPECT_FALSE(fx->live());

  // A target right at the mouth: the flames stand still rather than fly off to nowhere.
  fx = FlameBreathFx::Play(shooter, 0, {0.45f, 0.6f, 0}, 0.3f, nullptr);
  Step(0.05f);
  ASSERT_FALSE(fx->flames().empty());
  // The offset is exactly zero and is divided by the minimum of 0.5, not by its own length, so the
  // result is a true zero and not NaN.
  for (const auto& f : fx->flames()) EXPECT_EQ(f.vel.Magnitude(), 0);
  // Covers the breath of 0.3 s and its last flames, so the next shot starts from nothing.
  Step(1);

  fx = FlameBreathFx::Play(shooter, 0, {5, 0, 0}, 2, nullptr);
  Step(0.1f);
  const size_t live = fx->flames().size();
  ASSERT_GT(live, 0u);
  // The breath does not belong to its shooter: fx stays readable afterwards and winds down by
  // itself.
  w.Destroy(shooter);
  w.Step(0.01);
  EXPECT_FALSE(fx->emitting()) << "stops at once";
  // The breath is about 0.11 s old, well under the shortest flame life, so none should have
  // expired yet; the 2 is slack.
  EXPECT_GE(fx->flames().size(), live - 2) << "its flames finish";
  Step(0.5f);
  EXPECT_FALSE(fx->live());
}

// Play gives nullptr both for a ship without a flame source and for one whose source is disabled,
// so its result must be checked before use. TryPlay starts from a network id and reports the same
// refusal as false, also for id 0 and for an id that is not spawned.
TEST_F(FlameBreathStage, NoEnabledSourceNoBreath) {
  engine::GameObject* plain = w.CreateObject("Sloop");
  EXPECT_EQ(FlameBreathFx::Play(plain, 0, {1, 0, 0}, 1, nullptr), nullptr);
  source->SetEnabled(false);
  EXPECT_EQ(FlameBreathFx::Play(shooter, 0, {1, 0, 0}, 1, nullptr), nullptr);
  EXPECT_FALSE(FlameBreathFx::TryPlay(0, 0, {1, 0, 0}, 1, nullptr));
  EXPECT_FALSE(FlameBreathFx::TryPlay(12345, 0, {1, 0, 0}, 1, nullptr)) << "not spawned here";
}

// The ship is moved to (10, 10) to show that the mouth is relative to its position. The side gives
// 0.45 left or right, and the height gives 0.6 for a target above and 0.1 for one below; a target
// level with the ship, as in the second case, counts as above.
TEST_F(FlameBreathStage, TheMouthFollowsTheFrameSetShownElseTheTargetsQuadrant) {
  shooter->transform().SetPosition({10, 10, 0});
  struct Case { engine::Vec3 target; engine::Vec2 mouth; };
  for (const Case& c : {Case{{12, 12, 0}, {10.45f, 10.6f}}, Case{{8, 10, 0}, {9.55f, 10.6f}},
                        Case{{11, 9, 0}, {10.45f, 10.1f}}, Case{{9, 9, 0}, {9.55f, 10.1f}}}) {
    const engine::Vec2 m = source->MouthWorld(c.target);
    EXPECT_NEAR(m.x, c.mouth.x, 1e-4f);
    EXPECT_NEAR(m.y, c.mouth.y, 1e-4f);
  }
  // A drake showing one of its bottom-left frames breathes from that mouth wherever it aims.
  engine::GameObject* drake = w.CreateObject("Drake2");
  auto* sr = drake->AddComponent<render::SpriteRenderer>();
  auto* anim = drake->AddComponent<NpcAnimatedSpriteController>();
  auto frame = FlameBreathFx::PuffSprite();
  anim->bottomLeftFrames = {frame};
  anim->targetRenderer = sr;
  auto* src = drake->AddComponent<FlameBreathSource>();
  // The frame set is recognised by the sprite the renderer shows right now. No frame is stepped
  // before the check, so the animation cannot swap it. By quadrant alone the target at (5, 5)
  // would give (0.45, 0.6).
  sr->sprite = frame;
  const engine::Vec2 m = src->MouthWorld({5, 5, 0});
  EXPECT_NEAR(m.x, -0.45f, 1e-5f);
  EXPECT_NEAR(m.y, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace tdw
