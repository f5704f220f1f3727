// The skin and repair effects, headless on a client world logged in to a server world: the
// champion trail and its drops, the ghost look, the sparkles, the pools, the plus signs and
// the low-hit-point warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/ShipSkinDefinition.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/view/PlayerRepairVisual.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/view/ShipEffectObjects.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/loadout/SkinWorld.h"
#include "game/shell/ShipDistanceFade.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using engine::Vec3;

// Builds a server world with one joined client, puts effect objects straight into the client world
// and steps time by hand, then reads back sprites, colours, scales and object counts. State that
// belongs to the server, such as hit points or the chosen skin, is set on the server's ship,
// synchronised, and then looked for on the client's copy. Work on either world is done inside an
// engine::World::Scope for it. The tests share no world, so pooled objects and counts don't carry
// over from one to the next.
std::shared_ptr<render::Sprite> Pic(int w = 100, int h = 100) {
  return render::PixelSprite::Draw(w, h, [](int, int, int, int) { return render::Color::White(); });
}

// The tests rely on FindObjectsOfType leaving out released pool objects: after three trail drops
// end, this gives 0 while IdleCount gives 3.
template <class T>
int Live(engine::World& w) {
  return static_cast<int>(w.FindObjectsOfType<T>().size());
}

// A joined client world with a camera over the origin; objects are made in it directly.
struct EffectWorld {
  test::SkinWorld w;
  test::PlayerWorld::Client* client = nullptr;
  render::Camera* camera = nullptr;
  // The function runs before the client joins, so a test can delete picture files before the
  // client world has had a chance to load them.
  explicit EffectWorld(const std::function<void(const std::filesystem::path&)>& res = {}) {
    if (res) res(w.dir().path() / "res");
    client = &w.Join(500);
    engine::World::Scope s(cw());
    auto* cam = cw().CreateObject("Camera");
    // Ten units back from the origin, where Hull's sprite stands. Tests shift the camera in x and
    // y to bring a ship into view or out of it.
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<render::Camera>();
  }
  engine::World& cw() { return *client->world; }
  // A ship stand-in: a sprite renderer at the origin.
  engine::GameObject* Hull() {
    engine::World::Scope s(cw());
    auto* g = cw().CreateObject("Hull");
    g->AddComponent<render::SpriteRenderer>()->sprite = Pic();
    return g;
  }
  void Frames(int n) { w.Step(n); }
};

TEST(ChampionTrail, DropsWhileMovingOnly) {
  EffectWorld e;
  engine::World::Scope s(e.cw());
  auto* ship = e.Hull();
  ChampionTrailEffect::SetFor(*ship, true);
  auto* trail = ship->GetComponent<ChampionTrailEffect>();
  ASSERT_TRUE(trail && trail->enabled());
  ASSERT_FALSE(ChampionTrailEffect::RippleFrames(e.cw()).empty());
  ASSERT_FALSE(ChampionTrailEffect::BallFrames(e.cw()).empty());
  e.Frames(30);
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 0) << "standing still";
  // Steps one frame after each shift, because the trail judges movement by how far the ship went
  // since the last frame. The whole distance in one shift could count as a jump.
  auto move = [&](int frames, Vec3 step) {
    for (int i = 0; i < frames; ++i) {
      ship->transform().SetPosition(ship->transform().position() + step);
      e.Frames(1);
    }
  };
  move(1, {0.05f, 0, 0});
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 1) << "the first frame of movement";
  // The first drop fell on the first moving frame, so the next two come 0.45 and 0.9 s later. A
  // fourth would need 1.35 s, which these 60 frames don't reach.
  move(59, {0.05f, 0, 0});
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 3) << "then one every 0.45 s";
  const auto drops = e.cw().FindObjectsOfType<ChampionTrailDrop>();
  EXPECT_LT(drops.back()->transform().position().x, ship->transform().position().x) << "behind the ship";
  // The ship rests meanwhile, so no new drop hides the end of the three old ones.
  e.Frames(120);
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 0) << "drops end after their life";
  EXPECT_EQ(ChampionTrailDrop::IdleCount(e.cw()), 3u) << "and wait in the pool";
  // A 6 unit step is over the limit, so it makes no drop and resets the spawn timer. The small
  // step after it therefore drops at once instead of waiting out the 0.45 s.
  move(1, {6, 0, 0});
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 0) << "a jump of 5 units or more is no movement";
  move(1, {0.05f, 0, 0});
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 1) << "the timer was reset";
  EXPECT_EQ(ChampionTrailDrop::IdleCount(e.cw()), 2u) << "the drop came from the pool";
  // Off screen nothing is spawned.
  e.camera->transform().SetPosition({100, 100, -10});
  // One drop is still alive when the camera leaves. A hundred frames let it end, so 0 also shows
  // that nothing replaced it, although the ship sailed another 5 units.
  move(100, {0.05f, 0, 0});
  EXPECT_EQ(Live<ChampionTrailDrop>(e.cw()), 0);
  ChampionTrailEffect::SetFor(*ship, false);
  EXPECT_FALSE(trail->enabled());
}

TEST(ChampionTrail, FramesDecideWhatDropsShow) {
  struct Case {
    const char* what;
    bool keepRipples, keepBalls;
    int drops;
  };
  // With neither picture set no drop is made at all. One set is enough for a drop, and the
  // renderer of the other set then stays without a sprite.
  const Case cases[] = {{"no trail pictures", false, false, 0}, {"ripples only", true, false, 1}};
  for (const auto& c : cases) {
    EffectWorld e([&](const std::filesystem::path& res) {
      // The files are numbered 0 to 15 in both sets. Removing a file that isn't there only returns
      // false, so the loop needs no check.
      for (int i = 0; i < 16; ++i) {
        if (!c.keepRipples) std::filesystem::remove(res / ("ChampionsLeague/Trail/ripple_" + std::to_string(i) + ".png"));
        if (!c.keepBalls) std::filesystem::remove(res / ("ChampionsLeague/Trail/ball_" + std::to_string(i) + ".png"));
      }
    });
    engine::World::Scope s(e.cw());
    auto* ship = e.Hull();
    ChampionTrailEffect::SetFor(*ship, true);
    // Moved after the trail is switched on and before the first frame, so that single frame
    // already sees movement and a drop is due.
    ship->transform().SetPosition({0.05f, 0, 0});
    e.Frames(1);
    ASSERT_EQ(Live<ChampionTrailDrop>(e.cw()), c.drops) << c.what;
    if (c.drops) {
      auto* drop = e.cw().FindObjectOfType<ChampionTrailDrop>();
      EXPECT_TRUE(drop->ripple->sprite) << c.what;
      EXPECT_FALSE(drop->ball->sprite) << c.what;
    }
  }
}

TEST(ChampionTrail, DropLifeOpacityAndPool) {
  EffectWorld e;
  engine::World::Scope s(e.cw());
  const SpriteFrames frames = {Pic(), Pic()};
  auto* shortLived = ChampionTrailDrop::Rent(e.cw());
  // Asks for a life of 0.01 s, which Init raises to the 0.1 s minimum. The 3 and 4 are the sorting
  // orders of ripple and ball, which put the ball on top.
  shortLived->Init({}, 1, 0.01f, 8, 0, 3, 4, frames, frames);
  EXPECT_FLOAT_EQ(shortLived->life, 0.1f) << "at least 0.1 s";
  EXPECT_EQ(shortLived->ripple->sortingOrder, 3);
  EXPECT_EQ(shortLived->ball->sortingOrder, 4);
  auto* drop = ChampionTrailDrop::Rent(e.cw());
  drop->Init({}, 2, 1.0f, 8, 0, 3, 4, frames, frames);
  // Seven steps of 0.1 s reach 70 % of the 1 s life. The scale grows with age, here 2 * (0.85 +
  // 0.3 * 0.7) = 2.12. The first drop, with its 0.1 s, ends on the way.
  for (int i = 0; i < 7; ++i) e.w.Step(1, 0.1);
  EXPECT_NEAR(drop->ripple->color.a, 0.6f, 0.01f) << "opacity at 70 % of the life";
  EXPECT_NEAR(drop->transform().localScale.x, 2 * (0.85f + 0.3f * 0.7f), 0.01f);
  EXPECT_FALSE(shortLived->gameObject().activeSelf()) << "released";
  // Pools keep at most 256 idle objects.
  std::vector<ChampionTrailDrop*> drops;
  std::vector<SparkleParticle*> sparkles;
  // All 300 are rented before any is released. Renting and releasing in turn would reuse one
  // object and never fill the pool. Each pool is then offered 300 and keeps 256, so 44 are not
  // kept.
  for (int i = 0; i < 300; ++i) {
    drops.push_back(ChampionTrailDrop::Rent(e.cw()));
    sparkles.push_back(SparkleParticle::Rent(e.cw()));
  }
  for (auto* d : drops) d->Release();
  for (auto* p : sparkles) p->Release();
  EXPECT_EQ(ChampionTrailDrop::IdleCount(e.cw()), MaxIdlePooled);
  EXPECT_EQ(SparkleParticle::IdleCount(e.cw()), MaxIdlePooled);
}

// The fade the ghost reads, set by the test.
class FixedFade : public engine::Component, public ShipFadeSource {
 public:
  // 1 means not faded. The ghost reads the value again on later frames, so a test can change it
  // between steps.
  float alpha = 1;
  float CurrentDistanceFadeAlpha() const override { return alpha; }
};

TEST(GhostLook, GlowFollowsTheShipAndItsFade) {
  static_assert(std::is_base_of_v<ShipFadeSource, ShipDistanceFade>, "the ships' fade is what the ghost reads");
  EffectWorld e;
  engine::World::Scope s(e.cw());
  auto* ship = e.Hull();
  auto* fade = ship->AddComponent<FixedFade>();
  auto* hull = ship->GetComponent<render::SpriteRenderer>();
  ShipSkinDefinition def;
  def.hasGhostEffect = true;
  auto& pics = ShipSkinPictures::Of(e.cw(), def);
  // The glow is chosen by the sprite the hull shows, so topRight must be the very same sprite
  // object, not just an equal picture.
  pics.topRight = hull->sprite;
  pics.ghostGlowTopRight = Pic();
  ShipSkinGhostEffect::SetFor(*ship, true, &def);
  auto* ghost = ship->GetComponent<ShipSkinGhostEffect>();
  ASSERT_TRUE(ghost->enabled());
  e.Frames(1);
  auto* glow = ghost->aura.Get();
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->gameObject().name(), "GhostAura");
  EXPECT_TRUE(glow->enabled());
  EXPECT_EQ(glow->sprite, pics.ghostGlowTopRight);
  // The opacity may be anywhere in the definition's range after one frame, so only its limits are
  // checked, with 1e-4 for float rounding.
  EXPECT_GE(hull->color.a, def.ghostAlphaMin - 1e-4f);
  EXPECT_LE(hull->color.a, def.ghostAlphaMax + 1e-4f);
  // The glow goes off when the fade is nearly 0, not just at exactly 0, and returns on the next
  // frame once the fade is back at 1.
  fade->alpha = 0.001f;
  e.Frames(1);
  EXPECT_FALSE(glow->enabled()) << "faded out";
  fade->alpha = 1;
  e.Frames(1);
  EXPECT_TRUE(glow->enabled());
  hull->SetEnabled(false);
  e.Frames(1);
  EXPECT_FALSE(glow->enabled()) << "the ship renderer is off";
  hull->SetEnabled(true);
  // Switching off needs no definition and works at once: the checks below run without another
  // frame.
  ShipSkinGhostEffect::SetFor(*ship, false, nullptr);
  EXPECT_FALSE(glow->gameObject().activeSelf());
  EXPECT_EQ(hull->color, render::Color::White()) << "the ship's own look returns";
}

TEST(SkinEffects, HeadlessServerShipsSwitchThemOff) {
  test::SkinWorld w;
  engine::World::Scope s(w.world());
  auto* g = w.NewShip();
  w.Spawn(g, 501);
  // The component is still added to a server ship but left disabled, so the lookups below find it
  // and can ask for its state.
  ChampionTrailEffect::SetFor(*g, true);
  ShipSkinDefinition def;
  ShipSkinGhostEffect::SetFor(*g, true, &def);
  EXPECT_FALSE(g->GetComponent<ChampionTrailEffect>()->enabled());
  EXPECT_FALSE(g->GetComponent<ShipSkinGhostEffect>()->enabled());
}

TEST(Sparkles, StopOffScreenAndResumeOnScreen) {
  EffectWorld e;
  auto* server = e.w.ServerShipOf(*e.client);
  {
    engine::World::Scope s(e.w.world());
    auto* skins = test::Part<PlayerShipSkinOnline>(server);
    // The skin is unlocked before it is selected, both on the server. The client sees the choice
    // only after Sync, so its sparkle is looked up after that.
    skins->ServerUnlockSpecialSkin(50);
    skins->ServerSelectSkin(50);
  }
  e.w.Sync();
  engine::World::Scope s(e.cw());
  auto* ship = e.client->localPlayer();
  auto* sparkle = ship->GetComponentInChildren<ShipSkinSparkleEffect>(true);
  ASSERT_TRUE(sparkle && sparkle->active);
  ASSERT_TRUE(sparkle->sparkleSprite) << "the template gives it the sparkle picture";
  e.camera->transform().SetPosition({ship->transform().position().x, ship->transform().position().y, -10});
  e.Frames(60);
  const int seen = Live<SparkleParticle>(e.cw());
  EXPECT_GE(seen, 2) << "standing sparkles every 0.35 s";
  // 500 units away the ship is out of view. The 90 frames outlast the sparkles already shown, so a
  // count of 0 means that no new ones were made.
  e.camera->transform().SetPosition({ship->transform().position().x + 500, 0, -10});
  e.Frames(90);
  EXPECT_EQ(Live<SparkleParticle>(e.cw()), 0) << "none while no camera sees the ship";
  e.camera->transform().SetPosition({ship->transform().position().x, ship->transform().position().y, -10});
  e.Frames(60);
  EXPECT_GE(Live<SparkleParticle>(e.cw()), 2);
  auto* p = e.cw().FindObjectOfType<SparkleParticle>();
  EXPECT_EQ(p->Renderer()->sprite, sparkle->sparkleSprite);
}

TEST(Sparkles, ParticleGrowsToItsWorldSize) {
  EffectWorld e;
  engine::World::Scope s(e.cw());
  auto* p = SparkleParticle::Rent(e.cw());
  // The sprite has to be set before Init, which works out the scale from its width: 0.4 units
  // wanted over 2 units of picture gives 0.2.
  p->Renderer()->sprite = Pic(200, 20);  // 2 units wide
  p->Init(0.4f, 1.0f);
  EXPECT_FLOAT_EQ(p->maxScale, 0.2f);
  EXPECT_EQ(p->transform().localScale.x, 0);
  for (int i = 0; i < 5; ++i) e.w.Step(1, 0.05);
  EXPECT_NEAR(p->transform().localScale.x, 0.2f, 1e-3f) << "largest at a quarter of the life";
  EXPECT_NEAR(p->Renderer()->color.a, 1, 1e-3f);
  // The envelope climbs in a straight line to 1 over the first quarter, then falls to 0 over the
  // other three. At 0.625 it is 0.375 into a fall of 0.75, so it stands at one half.
  const struct {
    float t, e;
  } envelope[] = {{0, 0}, {0.125f, 0.5f}, {0.25f, 1}, {0.625f, 0.5f}, {1, 0}};
  for (const auto& c : envelope) EXPECT_NEAR(SparkleParticle::Envelope(c.t), c.e, 1e-4f) << c.t;
}

TEST(RepairVisuals, LowHitPointWarningBlinks) {
  struct Case {
    int hp;
    int toggles;
  };
  // 300 of 1000 is too much for the warning, and a ship with no hit points left gets none either.
  // 200 of 1000 makes the icon blink.
  const Case cases[] = {{300, 0}, {0, 0}, {200, 4}};
  for (const auto& c : cases) {
    EffectWorld e;
    auto* server = e.w.ServerShipOf(*e.client);
    {
      engine::World::Scope s(e.w.world());
      auto* stats = test::Part<PlayerStatsOnline>(server);
      stats->maxHp = 1000;
      stats->currentHp = c.hp;
    }
    e.w.Sync();
    engine::World::Scope s(e.cw());
    auto* visual = test::Part<PlayerRepairVisual>(e.client->localPlayer());
    auto* icon = visual->lowHpWarningIcon.Get();
    ASSERT_NE(icon, nullptr);
    int toggles = 0;
    bool last = icon->activeSelf();
    for (int i = 0; i < 29; ++i) {
      e.w.Step(1, 0.05);
      // Counts changes between steps, not steps with the icon shown, so one blink on and off adds
      // 2.
      toggles += icon->activeSelf() != last;
      last = icon->activeSelf();
    }
    EXPECT_EQ(toggles, c.toggles) << c.hp << " of 1000 over 1.45 s";
    // No changes would also fit an icon that is on all the time, so the quiet cases must end with
    // it hidden.
    if (!c.toggles) {
      EXPECT_FALSE(icon->activeSelf()) << c.hp;
    }
  }
}

TEST(RepairVisuals, PlusSigns) {
  EffectWorld e;
  engine::World::Scope s(e.cw());
  // The ship's repair visual carries its bursts, stopped when it wakes.
  auto* visual = test::Part<PlayerRepairVisual>(e.client->localPlayer());
  RepairEffectSpawner* spawner = visual->spawner.Get();
  ASSERT_NE(spawner, nullptr);
  EXPECT_FALSE(spawner->running);
  EXPECT_EQ(spawner->plusPrefab, ShipEffectObjects::RepairPlusTemplate);
  // Without a template StartEffect logs a warning and doesn't run. The logs are cleared first so
  // that only this call's message can match.
  spawner->plusPrefab.clear();
  e.cw().ClearCapturedLogs();
  spawner->StartEffect();
  EXPECT_FALSE(spawner->running);
  bool warned = false;
  for (const auto& l : e.cw().CapturedLogs()) warned |= l.message == "RepairEffectSpawner: Plus Prefab boş.";
  EXPECT_TRUE(warned);
  spawner->plusPrefab = ShipEffectObjects::RepairPlusTemplate;
  spawner->StartEffect();
  // The routine's number stays the same if the second start is ignored. A second routine would
  // double the bursts.
  const uint64_t routine = spawner->spawnRoutine;
  spawner->StartEffect();
  EXPECT_EQ(spawner->spawnRoutine, routine) << "a second start starts nothing";
  // A very short step, enough for the first burst of five and too short for another.
  e.w.Step(1, 0.01);
  EXPECT_EQ(Live<RepairFloatingPlus>(e.cw()), 5) << "one burst";
  spawner->StopEffect();
  // Stopping only ends the spawning. Plus signs already made live out their time, so 1.5 s must
  // pass before none are left.
  e.w.StepSeconds(1.5, 0.05);
  EXPECT_EQ(Live<RepairFloatingPlus>(e.cw()), 0) << "every plus sign ends";
  // The repair effect object brings its own spawner, which hands its settings on.
  auto* fx = e.cw().Instantiate(ShipEffectObjects::RepairEffectTemplate);
  auto* automatic = test::Part<RepairEffectAutoSpawner>(fx);
  // Set before the first step, so that the plus signs get this life. The steps cover only 0.15 s
  // of it, so none of the six has ended when they are counted.
  automatic->lifeTime = 0.5f;
  for (int i = 0; i < 3; ++i) e.w.Step(1, 0.05);
  const auto pluses = e.cw().FindObjectsOfType<RepairFloatingPlus>();
  ASSERT_EQ(pluses.size(), 6u);
  EXPECT_FLOAT_EQ(pluses.front()->lifeTime, 0.5f);
  EXPECT_EQ(pluses.front()->rotateSpeed, 90);
}

TEST(RepairVisuals, PlusSignMotion) {
  EffectWorld e;
  engine::World::Scope s(e.cw());
  auto* g = e.cw().Instantiate(ShipEffectObjects::RepairPlusTemplate);
  auto* plus = test::Part<RepairFloatingPlus>(g);
  const Vec3 start = g->transform().position();
  // 11 steps of 0.05 s make 0.55 s, half of a 1.1 s life. By then the sign has risen 0.65 * 0.55 =
  // 0.3575 units, turned 49.5 degrees and grown from 0.06 to 0.12.
  for (int i = 0; i < 11; ++i) e.w.Step(1, 0.05);
  EXPECT_NEAR(g->transform().position().y - start.y, 0.65f * 0.55f, 1e-3f);
  EXPECT_NEAR(g->transform().localScale.x, 0.06f + 0.5f * (0.18f - 0.06f), 1e-3f) << "half way";
  EXPECT_NEAR(plus->sr->color.a, 0.5f, 1e-3f);
  EXPECT_NEAR(g->transform().localEulerAngles.z, 90 * 0.55f, 1e-2f);
  // Brings the age to 1.15 s, just past the life, so the sign must be gone.
  e.w.StepSeconds(0.6, 0.05);
  EXPECT_EQ(Live<RepairFloatingPlus>(e.cw()), 0);
}

}  // namespace
}  // namespace tdw
