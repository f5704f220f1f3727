// The winter snow: its fit to the view as a table, the flake picture, on a client of the real
// server the rule that starts, refits and clears it (the switch, the event, the camera), and
// the client program's sea with snow falling drawn headless to PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/events/WinterSnowEffect.h"
#include "support/PlayerWorld.h"
#include "game/shell/CameraRig.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"

namespace tdw {
namespace {

TEST(WinterSnow, FitsTheView) {
  struct Case {
    float size, aspect;
    float y, scale, box, lifeMin, lifeMax, rate;
  };
  const Case cases[] = {
      {8, 16.0f / 9, 8.5f, 1.3333f, 22.83f, 8.5f, 12.219f, 29.87f},
      {16, 16.0f / 9, 16.5f, 2.6667f, 22.083f, 8.25f, 11.859f, 29.87f},  // zoomed out: twice the scale
      {1.2f, 16.0f / 9, 1.7f, 0.3f, 20.889f, 7.556f, 10.861f, 19.91f},   // the scale's floor
      {8, 4.0f / 3, 8.5f, 1.3333f, 17.5f, 8.5f, 12.219f, 22.4f},
      {60, 16.0f / 9, 60.5f, 10, 21.533f, 8.067f, 11.596f, 29.87f},
      {2, 1, 2.5f, 0.3333f, 18, 10, 14.375f, 16.8f},
  };
  for (const Case& c : cases) {
    const auto f = WinterSnowEffect::FitFor(c.size, c.aspect, 0.3f);
    EXPECT_NEAR(f.y, c.y, 1e-3) << c.size;
    EXPECT_FLOAT_EQ(f.z, 1.3f);
    EXPECT_NEAR(f.scale, c.scale, 1e-3) << c.size;
    EXPECT_NEAR(f.boxWidth, c.box, 1e-2) << c.size;
    EXPECT_NEAR(f.lifetimeMin, c.lifeMin, 1e-2) << c.size;
    EXPECT_NEAR(f.lifetimeMax, c.lifeMax, 1e-2) << c.size;
    EXPECT_NEAR(f.rate, c.rate, 1e-2) << c.size;
    // The emitting line spans the view and a unit beyond each side.
    EXPECT_NEAR(f.boxWidth * f.scale, 2 * c.size * c.aspect + 2, 1e-3);
  }
  EXPECT_FLOAT_EQ(WinterSnowEffect::FitFor(8, 1, 5).z, 6) << "in front of the near plane";
  EXPECT_FLOAT_EQ(WinterSnowEffect::FitFor(8, 6, 0.3f).rate, 85) << "a very wide view: capped";
  EXPECT_FLOAT_EQ(WinterSnowEffect::FitFor(0.5f, 1, 0.3f).rate, 12) << "a tiny view: the floor";
}

TEST(WinterSnow, TheFlakeIsASoftRoundDot) {
  EXPECT_FLOAT_EQ(WinterSnowEffect::FlakeAlpha(15, 15), 232.0f / 255);
  EXPECT_FLOAT_EQ(WinterSnowEffect::FlakeAlpha(16, 16), 232.0f / 255) << "symmetric about 15.5";
  EXPECT_FLOAT_EQ(WinterSnowEffect::FlakeAlpha(0, 0), 0);
  EXPECT_FLOAT_EQ(WinterSnowEffect::FlakeAlpha(31, 15), 0);
  EXPECT_GT(WinterSnowEffect::FlakeAlpha(15, 8), WinterSnowEffect::FlakeAlpha(15, 4));
}

TEST(WinterSnow, NoneOnAHeadlessServer) {
  engine::World server(engine::WorldOptions{.batchMode = true});
  EXPECT_EQ(WinterSnowEffect::Boot(server), nullptr);
  EXPECT_EQ(server.Find(WinterSnowEffect::kObjectName), nullptr);
}

struct SnowWorld : ::testing::Test {
  test::PlayerWorld w;
  test::PlayerWorld::Client* me = nullptr;
  render::Camera* cam = nullptr;
  WinterSnowEffect* snow = nullptr;
  WinterEventManager* winter = nullptr;

  SnowWorld() {
    me = &w.AddClient(601, [this](engine::World& cw) {
      auto* go = cw.CreateObject("Main Camera");
      go->tag = "MainCamera";
      cam = go->AddComponent<render::Camera>();
      cam->orthographicSize = 8;
      snow = WinterSnowEffect::Boot(cw);
      // The winter event's schedule is not built yet: the client's manager stands for it.
      winter = cw.CreateObject("WinterEvent")->AddComponent<WinterEventManager>();
    });
  }
  engine::World& cw() { return *me->world; }
  void SetEvent(bool on) {
    engine::World::Scope s(cw());
    winter->eventActive = on;
  }
  render::ParticleSystem* Ps() { return snow->ps.Get(); }
};

TEST_F(SnowWorld, TheSwitchTheEventAndTheZoomStartRefitAndClearIt) {
  ASSERT_NE(snow, nullptr);
  EXPECT_EQ(WinterSnowEffect::Boot(cw()), snow) << "one per world";
  w.StepSeconds(0.5);
  EXPECT_FALSE(snow->Snowing()) << "no winter event";
  EXPECT_EQ(Ps()->particleCount(), 0);

  SetEvent(true);
  w.StepSeconds(1);
  ASSERT_TRUE(snow->Snowing());
  EXPECT_GT(Ps()->particleCount(), 10);
  EXPECT_EQ(snow->gameObject().parent(), &cam->gameObject()) << "rides on the camera";
  EXPECT_NEAR(snow->transform().localPosition.y, 8.5f, 1e-4);
  // The flakes drift on the noise field the effect asks for.
  EXPECT_TRUE(Ps()->noise.enabled);
  EXPECT_FLOAT_EQ(Ps()->noise.strength, 0.25f);
  EXPECT_FLOAT_EQ(Ps()->noise.frequency, 0.35f);
  EXPECT_FLOAT_EQ(Ps()->noise.scrollSpeed, 0.2f);

  // Zooming out moves it above the new top edge and grows it with the view.
  {
    engine::World::Scope s(cw());
    cam->orthographicSize = 16;
  }
  w.Step();
  EXPECT_NEAR(snow->transform().localPosition.y, 16.5f, 1e-4);
  EXPECT_NEAR(snow->transform().localScale.x, 16.0f / 6, 1e-4);

  // The player's switch: off clears every flake at the next frame, on starts again.
  {
    engine::World::Scope s(cw());
    WinterSnowEffect::SetEnabled(false);
  }
  w.Step();
  EXPECT_FALSE(snow->Snowing());
  EXPECT_EQ(Ps()->particleCount(), 0);
  {
    engine::World::Scope s(cw());
    WinterSnowEffect::SetEnabled(true);
  }
  w.StepSeconds(1);
  EXPECT_TRUE(snow->Snowing());
  EXPECT_GT(Ps()->particleCount(), 0);

  // The event ending clears it at once.
  SetEvent(false);
  w.Step();
  EXPECT_FALSE(snow->Snowing());
  EXPECT_EQ(Ps()->particleCount(), 0);
}

// The client as the program starts it: the snow is there with the game scene and falls over
// the view once the winter event runs.
TEST(WinterSnowPicture, SnowOverTheSea) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World::Scope scope(*rig.client);
  auto* snow = rig.client->FindObjectOfType<WinterSnowEffect>(true);
  ASSERT_NE(snow, nullptr) << "the client's game scene makes the snow effect";
  EXPECT_FALSE(snow->Snowing()) << "no winter event yet";
  {
    // The server's winter event switches on; the client's manager mirrors it.
    engine::World::Scope server(*rig.server);
    ASSERT_NE(WinterEventManager::Instance(), nullptr);
    WinterEventManager::Instance()->eventActive = true;
  }
  rig.Step(60 * 6);
  ASSERT_TRUE(snow->Snowing());
  EXPECT_EQ(snow->boundCam.Get(), &rig.Cam());
  const int flakes = snow->ps->particleCount();
  EXPECT_GT(flakes, 60);
  // The flakes have fallen into the view: some lie within its lower half.
  const render::Rect view = rig.Cam().ViewRect();
  int inLowerHalf = 0;
  for (const auto& p : snow->ps->particles()) {
    const engine::Vec3 at = snow->transform().TransformPoint({p.position.x, p.position.y, 0});
    inLowerHalf += at.x > view.xMin() && at.x < view.xMax() && at.y > view.yMin() && at.y < view.center().y;
  }
  EXPECT_GT(inLowerHalf, 5) << flakes;
  auto* g = render::Graphics::Of(*rig.client);
  ASSERT_NE(g, nullptr);
  g->RenderFrame();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "hud";
  std::filesystem::create_directories(dir);
  std::cout << "picture: " << (dir / "winter_snow.png").string() << "\n";
  EXPECT_TRUE(g->SaveScreenshot(dir / "winter_snow.png"));
}

}  // namespace
}  // namespace tdw
