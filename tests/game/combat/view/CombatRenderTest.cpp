// The shots and ship effects drawn headless to PNG files for a person to look at: a broadside
// in mid-flight between two ships, a burning ship, a frame of its explosion and a row of
// damage and heal numbers over it. Each picture is also checked where its effect should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/view/FrostSnowflakeFx.h"
#include "game/combat/view/WinterLightSparkleFx.h"
#include "game/common/ServerGuard.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/view/NpcRingCenterer.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/combat/view/MuzzleFlashFx.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, Vec2 centre, const std::string& file) {
  return rig.RenderView(centre, 2.2f, "tidewatch-combat", file);
}

render::Color32 At(test::CameraRig& rig, const render::Texture& t, Vec3 world) {
  const Vec2 p = rig.Cam().WorldToScreenPoint(world);
  return t.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The reddest pixel within a pixel of a world point: a star of a few pixels is drawn round
// its particle's point, rounded either way.
int RedNear(test::CameraRig& rig, const render::Texture& t, Vec3 world) {
  const Vec2 p = rig.Cam().WorldToScreenPoint(world);
  int best = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      best = std::max(best, static_cast<int>(t.GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy).r));
  return best;
}

// Fire, explosions and numbers are warm: far more red than blue, unlike the sea.
bool Warm(render::Color32 c) { return c.r > 190 && c.r >= c.b + 40; }

TEST(CombatRender, ABroadsideBetweenTwoShipsAFireAnExplosionAndNumbers) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  Vec2 open;
  engine::GameObject* other = nullptr;
  {
    engine::World::Scope scope(*rig.server);
    open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    // A second ship of the template three units east, on the same map.
    other = rig.SpawnOtherShip(1, 1, {open.x + 3, open.y});
    ASSERT_TRUE(other);
  }
  rig.Step(120);
  const uint32_t otherId = other->GetComponent<net::NetworkIdentity>()->netId();
  engine::GameObject* otherOnClient = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    auto* id = rig.C().FindSpawned(otherId);
    ASSERT_TRUE(id) << "the second ship reaches the client";
    otherOnClient = id->Owner();
  }
  const Vec3 from = rig.ClientShip()->transform().position();
  const Vec3 to = otherOnClient->transform().position();
  const Vec2 middle{(from.x + to.x) / 2, (from.y + to.y) / 2};

  // The broadside: eight balls on their arcs, the first ones half way.
  {
    engine::World::Scope scope(*rig.server);
    auto* shooter = rig.ServerShip()->GetComponent<net::NetworkIdentity>();
    auto* spawner = CombatVisualSpawner::Instance();
    ASSERT_TRUE(spawner) << "the server's module list makes it";
    spawner->ServerPlayPlayerBroadside(shooter, shooter->transform().position(), otherId,
                                                              other->transform().position(), "ball", 1.5f, 1, 1,
                                                              shooter->netId());
  }
  // 0.45 s: all eight cannons have fired from along the hull, four full flashes and four light
  // ones, and all their smoke still hangs there.
  int steps = 0;
  for (; steps < 60; ++steps) {
    {
      engine::World::Scope scope(*rig.client);
      int flying = 0;
      for (auto* p : rig.client->FindObjectsOfType<ProjectileVisual>(false)) flying += p->InFlight ? 1 : 0;
      if (flying == 8) break;
    }
    rig.Step(1);
  }
  {
    engine::World::Scope scope(*rig.client);
    auto* smoke = MuzzleFlashFx::Smoke(*rig.client);
    ASSERT_TRUE(smoke) << "the broadside flashed";
    EXPECT_EQ(smoke->particleCount(), 4 * 4 + 4 * 2);
    EXPECT_GT(MuzzleFlashFx::Fire(*rig.client)->particleCount(), 0);
    float nearest = 1e9f, farthest = 0;
    for (auto* p : rig.client->FindObjectsOfType<ProjectileVisual>(false)) {
      const float d = (p->launchPoint() - from).Magnitude();
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
    EXPECT_LT(farthest, 0.6f) << "the cannons sit on the hull's gun deck";
    EXPECT_GT(farthest - nearest, 0.1f) << "spread from one end of the deck to the other";
  }
  auto flashes = Render(rig, from.xy(), "broadside-muzzle-flash.png");
  ASSERT_TRUE(flashes);
  int smoky = 0;
  {
    const auto sea = At(rig, *flashes, from + Vec3{0, -1.5f, 0});
    engine::World::Scope scope(*rig.client);
    for (const auto& puff : MuzzleFlashFx::Smoke(*rig.client)->particles()) {
      const auto c = At(rig, *flashes, {puff.position.x, puff.position.y, 0});
      if (c.r > sea.r + 25) ++smoky;
    }
  }
  EXPECT_GE(smoky, 16) << "grey puffs, lighter than the sea, hang where the cannons fired";
  rig.Step(48 - steps);  // 0.8 s
  std::vector<Vec3> balls;
  {
    engine::World::Scope scope(*rig.client);
    for (auto* p : rig.client->FindObjectsOfType<ProjectileVisual>(false))
      if (p->InFlight) balls.push_back(p->transform().position());
  }
  ASSERT_EQ(balls.size(), 8u);
  auto shot = Render(rig, middle, "broadside-midflight.png");
  ASSERT_TRUE(shot);
  int dark = 0;
  for (const Vec3& b : balls) {
    const auto c = At(rig, *shot, b);
    if (c.b - c.r < 25 && c.r + c.g + c.b < 3 * 140) ++dark;
  }
  EXPECT_GE(dark, 6) << "the iron balls show grey against the blue sea";
  rig.Step(90);

  // The other ship burns below 60 % of its hit points.
  {
    engine::World::Scope scope(*rig.server);
    other->GetComponent<PlayerStatsOnline>()->currentHp = 350;
  }
  rig.Step(30);
  auto burning = Render(rig, to.xy(), "ship-burning.png");
  ASSERT_TRUE(burning);
  // Every frame of the flame loop covers a good part of this box over the hull.
  const Vec2 c = rig.Cam().WorldToScreenPoint({to.x, to.y + 0.1f, 0});
  int warm = 0;
  for (int dy = -30; dy <= 30; dy += 3)
    for (int dx = -30; dx <= 30; dx += 3)
      warm += Warm(burning->GetPixel32(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
  EXPECT_GE(warm, 25) << "flames over the hull";

  // It sinks: a frame of the explosion.
  {
    engine::World::Scope scope(*rig.server);
    other->GetComponent<PlayerStatsOnline>()->RpcPlayExplosion();
  }
  rig.Step(12);
  {
    engine::World::Scope scope(*rig.client);
    auto* boom = otherOnClient->GetComponentInChildren<ShipExplosionEffect>(true);
    ASSERT_TRUE(boom);
    EXPECT_FALSE(boom->explosionFrames.empty()) << "a client loads the explosion frames";
    EXPECT_TRUE(boom->Renderer()->enabled());
  }
  auto explosion = Render(rig, to.xy(), "ship-explosion.png");
  ASSERT_TRUE(explosion);
  EXPECT_TRUE(Warm(At(rig, *explosion, to))) << "the fireball over the ship";
  rig.Step(90);

  // A row of numbers over the own ship: plain, critical powder, critical shield, a heal.
  {
    engine::World::Scope scope(*rig.client);
    auto* popups = DamagePopupSpawner::Instance();
    ASSERT_TRUE(popups);
    popups->Spawn({from.x - 2.6f, from.y, 0}, 250);
    popups->Spawn({from.x - 1.1f, from.y, 0}, 1800, true, false, true);
    popups->Spawn({from.x + 0.7f, from.y, 0}, 975, false, true, true);
    popups->SpawnHeal({from.x + 2.4f, from.y, 0}, 1500);
  }
  rig.Step(15);
  auto numbers = Render(rig, from.xy(), "damage-popups.png");
  ASSERT_TRUE(numbers);
  // The heal's green digits stand beside the own ship, clear of its hit-point bar and ring.
  const Vec2 heal = rig.Cam().WorldToScreenPoint({from.x + 2.4f, from.y, 0});
  int green = 0;
  for (int y = 0; y < numbers->height(); ++y)
    for (int x = static_cast<int>(heal.x) - 30; x <= static_cast<int>(heal.x) + 30; ++x) {
      const auto p = numbers->GetPixel32(x, y);
      green += p.r < 60 && p.g > 150 && p.b < 80;
    }
  EXPECT_GT(green, 100) << "the heal's number is drawn";
}

// The cold and the fire: the sea drake breathing flames at a frozen player ship, a frost burst
// over the drake, and a broadside under the winter light strewing gold stars.
TEST(CombatRender, ADrakeBreathesFireAtAFrozenShipAFrostBurstAndAWinterLightVolley) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::GameObject* drake = nullptr;
  Vec2 open;
  {
    engine::World::Scope scope(*rig.server);
    open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    drake = rig.server->Instantiate("NpcMorvessa");
    ASSERT_TRUE(drake);
    auto* loc = drake->GetComponent<MapLocationOnline>();
    loc->mapNumber = 1;
    loc->mapLayer = 1;
    drake->transform().SetPosition({open.x + 2.2f, open.y + 0.9f, 0});
    net::NetworkServer::For(*rig.server).Spawn(drake);
    rig.ServerShip()->GetComponent<PlayerFreezeEffectOnline>()->ServerApplyFreeze(20);
  }
  rig.Step(90);
  const uint32_t drakeId = drake->GetComponent<net::NetworkIdentity>()->netId();
  const uint32_t shipId = rig.ServerShip()->GetComponent<net::NetworkIdentity>()->netId();
  engine::GameObject* drakeOnClient = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    auto* id = rig.C().FindSpawned(drakeId);
    ASSERT_TRUE(id) << "the drake reaches the client";
    drakeOnClient = id->Owner();
    ASSERT_TRUE(drakeOnClient->GetComponent<FlameBreathSource>());
    EXPECT_TRUE(drakeOnClient->GetComponent<NpcRingCenterer>()) << "its rings sit on its picture";
  }
  const Vec3 ship = rig.ClientShip()->transform().position();
  const Vec3 at = drakeOnClient->transform().position();

  // The drake's shot: a breath, no ball.
  {
    engine::World::Scope scope(*rig.server);
    auto* spawner = CombatVisualSpawner::Instance();
    ASSERT_TRUE(spawner) << "the server's module list makes it";
    spawner->ServerPlayProjectileToTarget(drake->GetComponent<net::NetworkIdentity>(),
                                                                  drake->transform().position(), shipId,
                                                                  rig.ServerShip()->transform().position(), "ball", 1.2f,
                                                                  1, 1, drakeId);
  }
  rig.Step(24);
  {
    engine::World::Scope scope(*rig.client);
    // The drake's own gun may breathe at the ship too by now: every breath is flame.
    auto breaths = rig.client->FindObjectsOfType<FlameBreathFx>(false);
    ASSERT_FALSE(breaths.empty());
    for (auto* b : breaths) EXPECT_GT(b->flames().size(), 20u);
    for (auto* p : rig.client->FindObjectsOfType<ProjectileVisual>(false)) EXPECT_FALSE(p->InFlight);
  }
  const Vec2 mid{(ship.x + at.x) / 2, (ship.y + at.y) / 2};
  auto fire = Render(rig, mid, "drake-breath-frozen-ship.png");
  ASSERT_TRUE(fire);
  Vec2 mouth;
  {
    engine::World::Scope scope(*rig.client);
    mouth = drakeOnClient->GetComponent<FlameBreathSource>()->MouthWorld(ship);
  }
  // The flames are loose particles strewn at random: a point of the line counts as burning when
  // flame lies within a few pixels of it.
  int warm = 0;
  for (int k = 1; k < 8; ++k) {
    const float t = static_cast<float>(k) / 8;
    const Vec2 p = rig.Cam().WorldToScreenPoint({mouth.x + (ship.x - mouth.x) * t, mouth.y + (ship.y - mouth.y) * t, 0});
    bool burning = false;
    for (int dy = -6; dy <= 6 && !burning; dy += 3)
      for (int dx = -6; dx <= 6 && !burning; dx += 3)
        burning = Warm(fire->GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
    warm += burning;
  }
  EXPECT_GE(warm, 4) << "flames from the drake's mouth to the ship";
  rig.Step(120);

  // Frost over the drake.
  {
    engine::World::Scope scope(*rig.client);
    FrostSnowflakeFx::Play(drakeOnClient, nullptr);
  }
  rig.Step(36);
  auto frost = Render(rig, at.xy(), "frost-burst.png");
  ASSERT_TRUE(frost);
  int icy = 0;
  {
    engine::World::Scope scope(*rig.client);
    for (auto* sr : rig.client->FindObjectsOfType<render::SpriteRenderer>(false))
      if (sr->gameObject().name() == "Snowflake" && sr->enabled()) {
        const auto c = At(rig, *frost, sr->transform().position());
        icy += c.b > 200 && c.g > 170 ? 1 : 0;
      }
  }
  EXPECT_GE(icy, 2) << "pale blue flakes";
  rig.Step(150);

  // A volley under the winter light toward the drake.
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>()->winterLightEndTime = NetworkTimeNow() + 120;
  }
  rig.Step(10);
  {
    engine::World::Scope scope(*rig.server);
    auto* shooter = rig.ServerShip()->GetComponent<net::NetworkIdentity>();
    rig.server->FindObjectOfType<CombatVisualSpawner>(true)->ServerPlayPlayerBroadside(shooter, shooter->transform().position(), drakeId,
                                                              drake->transform().position(), "ball", 1.5f, 1, 1, shipId);
  }
  rig.Step(45);
  int stars = 0;
  std::vector<Vec3> sparkles;
  {
    engine::World::Scope scope(*rig.client);
    auto* ps = WinterLightSparkleFx::System(*rig.client);
    ASSERT_TRUE(ps) << "the volley sparkles";
    for (const auto& p : ps->particles()) sparkles.push_back({p.position.x, p.position.y, 0});
  }
  EXPECT_GT(sparkles.size(), 20u);
  auto volley = Render(rig, mid, "winter-light-volley.png");
  ASSERT_TRUE(volley);
  for (const Vec3& p : sparkles) stars += RedNear(rig, *volley, p) > 170 ? 1 : 0;
  // The volley's own balls lie over part of the stars.
  EXPECT_GE(stars, static_cast<int>(sparkles.size()) / 6) << "gold and white stars along the flight";
}

}  // namespace
}  // namespace tdw
