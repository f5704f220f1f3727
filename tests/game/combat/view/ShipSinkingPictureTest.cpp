// A ship beside the own one burning under a short red hit-point bar, then sinking and sunk, played through
// the headless client driver and saved as PNG files for a person to look at; each frame is
// also checked where its look should be.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/login_bonus/LoginBonusTestKit.h"
#include "ClientDriver.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "render/Graphics.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-sinking";
  std::filesystem::create_directories(d);
  return d;
}

// Fire and explosions are warm: far more red than blue, unlike the sea.
bool Warm(render::Color32 c) { return c.r > 190 && c.r >= c.b + 40; }
bool Red(render::Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; }

struct Frame {
  std::shared_ptr<render::Texture> pixels;
  test::CameraRig* rig = nullptr;
  render::Color32 At(Vec3 world) const {
    const Vec2 p = rig->Cam().WorldToScreenPoint(world);
    return pixels->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Warm pixels of a 61 x 61 pixel box (every third one) round a point of the world.
  int WarmAround(Vec3 world) const {
    const Vec2 c = rig->Cam().WorldToScreenPoint(world);
    int warm = 0;
    for (int dy = -30; dy <= 30; dy += 3)
      for (int dx = -30; dx <= 30; dx += 3)
        warm += Warm(pixels->GetPixel32(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
    return warm;
  }
};

TEST(ShipSinkingPicture, BurningUnderARedBarThenSunkWithOnlyItsExplosionInSight) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::GameObject* other = nullptr;
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    // A second ship of the template two units east, on the same map: the one that burns and sinks.
    other = rig.SpawnOtherShip(1, 1, {open.x + 2, open.y});
    ASSERT_TRUE(other);
  }
  clientdriver::ClientDriver driver(*rig.client, {.width = 800, .height = 480, .pictureDir = PictureDir()});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope scope(*rig.server);
    rig.server->Step(dt);
  };
  driver.Seconds(2);
  engine::GameObject* seen = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    auto* id = rig.C().FindSpawned(other->GetComponent<net::NetworkIdentity>()->netId());
    ASSERT_TRUE(id) << "the second ship reaches the client";
    seen = id->Owner();
  }
  const Vec3 ship = seen->transform().position();
  // The bar's fill sits over the ship and shrinks about its middle.
  const Vec3 bar = ship + Vec3{0, 0.85f, 0};
  auto shoot = [&](const char* file) {
    rig.Cam().orthographicSize = 2.2f;
    rig.Cam().transform().SetPosition({ship.x, ship.y, rig.Cam().transform().position().z});
    EXPECT_FALSE(driver.Shot(file).empty()) << file;
    engine::World::Scope scope(*rig.client);
    return Frame{render::Graphics::Of(*rig.client)->renderer().Capture(), &rig};
  };

  auto* stats = other->GetComponent<PlayerStatsOnline>();
  {
    engine::World::Scope scope(*rig.server);
    stats->currentHp = std::max(1, stats->maxHp.Value() / 5);
  }
  driver.Seconds(0.5);
  const Frame burning = shoot("ship-burning-red-bar.png");
  ASSERT_TRUE(burning.pixels);
  EXPECT_GE(burning.WarmAround(ship + Vec3{0, 0.1f, 0}), 25) << "flames over the hull";
  EXPECT_TRUE(Red(burning.At(bar))) << "a fifth of the hull left: the bar is red";

  {
    engine::World::Scope scope(*rig.server);
    stats->ServerTakeDamage(stats->maxHp.Value() * 2);
    ASSERT_TRUE(stats->isDead);
  }
  driver.Seconds(0.2);
  const Frame sinking = shoot("ship-sinking.png");
  ASSERT_TRUE(sinking.pixels);
  {
    engine::World::Scope scope(*rig.client);
    auto* boom = seen->GetComponentInChildren<ShipExplosionEffect>(true);
    ASSERT_TRUE(boom);
    EXPECT_TRUE(boom->Renderer()->enabled()) << "the explosion plays on while the ship's look is hidden";
  }
  EXPECT_GE(sinking.WarmAround(ship), 25) << "the fireball over the ship";
  EXPECT_FALSE(Red(sinking.At(bar))) << "the sunk ship's bar is hidden";

  driver.Seconds(3);
  const Frame sunk = shoot("ship-sunk.png");
  ASSERT_TRUE(sunk.pixels);
  EXPECT_LE(sunk.WarmAround(ship + Vec3{0, 0.1f, 0}), 2) << "the fire went out with the ship";
  EXPECT_FALSE(Red(sunk.At(bar)));
  // Where the hull lay the sea shows, as it does a little below the ship.
  const auto here = sunk.At(ship), below = sunk.At(ship + Vec3{0, -1.4f, 0});
  EXPECT_NEAR(here.b, below.b, 40) << "no hull left where the ship sank";
  EXPECT_NEAR(here.r, below.r, 40);
  for (const auto& p : driver.shots()) std::printf("picture: %s\n", p.string().c_str());
}

}  // namespace
}  // namespace tdw
