// The explosion, victory and play-once fire effects, the detached explosion and its runner,
// the missing-frames warning, and over the in-memory transport the player ship's and computer
// ship's client calls playing them on the real templates (the server builds no effect object).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/combat/view/ShipVictoryEffect.h"
#include "game/npc/NpcRig.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/Sprite.h"

namespace tdw {
namespace {

// Ship effects are given small lists of sprites without textures, because a world without graphics
// loads no frames and an effect without frames does not play. Most tests dress one ship in a local
// client world, start an effect, step the time and read whether its renderer is enabled. The last
// test sends the calls from a server world and inspects the client's copies of the ships. The
// sprites are separate objects, so comparing pointers tells which frame is showing.
SpriteFrameList TestFrames(int n) {
  SpriteFrameList f;
  for (int i = 0; i < n; ++i)
    f.push_back(std::make_shared<render::Sprite>(nullptr, render::Rect{0, 0, 8, 8}, engine::Vec2{0.5f, 0.5f}, 100.0f,
                                                 render::Border{}));
  return f;
}

// Both fragments must occur in the same warning, and messages of other levels do not count. Log
// capture has to be switched on before the call under test.
bool Logged(engine::World& w, std::string_view a, std::string_view b) {
  for (const auto& e : w.CapturedLogs())
    if (e.level == engine::LogLevel::Warning && e.message.find(a) != std::string::npos &&
        e.message.find(b) != std::string::npos)
      return true;
  return false;
}

class Effects : public ::testing::Test {
 protected:
  Effects() : scope(w) {
    ship = w.CreateObject("Ship");
    ship->transform().SetPosition({3, 4, 0});
    ShipEffects::Dress(w, *ship);
    // The lookups pass true so that effects on inactive child objects are found as well.
    explosion = ship->GetComponentInChildren<ShipExplosionEffect>(true);
    fire = ship->GetComponentInChildren<ShipFireEffect>(true);
    victory = ship->GetComponentInChildren<ShipVictoryEffect>(true);
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  engine::GameObject* ship = nullptr;
  // These point into children of the ship, so they are unusable once a test destroys it.
  ShipExplosionEffect* explosion = nullptr;
  ShipFireEffect* fire = nullptr;
  ShipVictoryEffect* victory = nullptr;
};

TEST_F(Effects, TheTemplateGivesEachEffectItsOwnHiddenRenderer) {
  // The test stops here if an effect is missing, since the lines below use the pointers directly.
  ASSERT_TRUE(explosion && fire && victory && ship->GetComponentInChildren<ShipHitEffect>(true));
  for (auto* r : {explosion->Renderer(), fire->Renderer(), victory->Renderer()}) {
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->enabled());
    EXPECT_NE(&r->gameObject(), ship);
  }
  EXPECT_NE(explosion->Renderer(), fire->Renderer());
  // Without a graphics device no frames are loaded, and nothing plays.
  EXPECT_TRUE(explosion->explosionFrames.empty());
  // A health share of 0.3 counts as burning, so only the empty frame list keeps the fire hidden.
  fire->UpdateFireState(0.3f);
  EXPECT_FALSE(fire->Renderer()->enabled());
}

TEST_F(Effects, AnExplosionPlaysOnceActivatingItsObjectAndTheWatchdogHidesACutOffOne) {
  explosion->explosionFrames = TestFrames(4);
  explosion->explosionFps = 0;  // one frame a second
  // The object is switched off first to prove that playing switches it on again.
  explosion->gameObject().SetActive(false);
  explosion->PlayExplosion();
  EXPECT_TRUE(explosion->gameObject().activeSelf());
  auto* r = explosion->Renderer();
  w.Step(0.01);
  EXPECT_TRUE(r->enabled());
  EXPECT_EQ(r->sortingOrder, 202);
  // The world has not been stepped before the call, so the start is 0. Four frames at one a second
  // plus the 0.25 s margin give 4.25.
  EXPECT_NEAR(explosion->activeUntilTime(), 0.0 + 4 + 0.25, 1e-4);
  for (int i = 0; i < 78; ++i) w.Step(0.05);  // 3.9 s
  EXPECT_TRUE(r->enabled());
  // This brings the time to 4.11 s, after the last frame but before the watchdog's 4.25 s, so the
  // routine itself has hidden the renderer.
  for (int i = 0; i < 4; ++i) w.Step(0.05);
  EXPECT_FALSE(r->enabled());
  EXPECT_FALSE(explosion->playing());

  // A routine cut off (the object switched off and on) leaves the renderer on; the watchdog
  // hides it 0.25 s after the nominal end.
  explosion->explosionFps = 16;
  explosion->PlayExplosion();
  w.Step(0.01);
  explosion->gameObject().SetActive(false);
  explosion->gameObject().SetActive(true);
  // The renderer is switched on by hand to give the watchdog the leftover state it has to clear,
  // whatever the switching did to it.
  r->SetEnabled(true);
  // Four frames at 16 a second last 0.25 s, so the watchdog is due 0.5 s after the start. This
  // step reaches 0.46 s, and the next one 0.56 s.
  w.Step(0.25 + 0.2);
  EXPECT_TRUE(r->enabled());
  w.Step(0.1);
  EXPECT_FALSE(r->enabled());
}

TEST_F(Effects, ADetachedExplosionStandsAtTheCentreUnmirroredAndGoesAfterItsFrames) {
  explosion->explosionFrames = TestFrames(8);
  // The offset in z and the negative x scale below make the two rules visible: depth comes from
  // the renderer and not from the 99 passed in, and mirroring is dropped, so -2 becomes 2.
  explosion->Renderer()->transform().localPosition = {0, 0, -0.5f};
  ship->transform().localScale = {-2, 1.5f, 1};
  explosion->Renderer()->sortingLayer = 3;
  explosion->PlayExplosionDetached(engine::Vec3{10, 20, 99});
  engine::GameObject* d = nullptr;
  for (auto* runner : w.FindObjectsOfType<DetachedExplosionRunner>(true)) d = &runner->gameObject();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name(), "DetachedExplosion");
  EXPECT_EQ(d->parent(), nullptr);
  const engine::Vec3 p = d->transform().position();
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(p.y, 20);
  EXPECT_FLOAT_EQ(p.z, explosion->Renderer()->transform().position().z);
  EXPECT_FLOAT_EQ(d->transform().localScale.x, 2);
  EXPECT_FLOAT_EQ(d->transform().localScale.y, 1.5f);
  auto* sr = d->GetComponent<render::SpriteRenderer>();
  EXPECT_EQ(sr->sortingLayer, 3);
  EXPECT_EQ(sr->sortingOrder, 202);
  // The first frame is set at once, before any step.
  EXPECT_EQ(sr->sprite, explosion->explosionFrames[0]);
  EXPECT_FALSE(explosion->Renderer()->enabled()) << "the ship's own renderer stays hidden";
  // The ship may go; the runner steps by accumulated time (16 fps, 8 frames: half a second).
  const SpriteFrameList frames = explosion->explosionFrames;
  // The frame list was copied above because the effect that owns it goes with the ship.
  w.Destroy(ship);
  w.Step(0.2);
  // 0.2 s x 16 = 3.2, which is frame 3.
  EXPECT_EQ(sr->sprite, frames[3]);
  // The total of 0.49 s is still in the last frame (7.84), so the runner must exist; the next step
  // passes 0.5 s.
  w.Step(0.29);
  ASSERT_FALSE(w.FindObjectsOfType<DetachedExplosionRunner>(true).empty());
  w.Step(0.02);
  w.Step(0.01);
  EXPECT_TRUE(w.FindObjectsOfType<DetachedExplosionRunner>(true).empty());
}

TEST_F(Effects, WithoutFramesOrRendererTheExplosionWarnsAndMakesNothing) {
  w.EnableLogCapture(true);
  explosion->PlayExplosionDetached();
  EXPECT_TRUE(w.FindObjectsOfType<DetachedExplosionRunner>(true).empty());
  EXPECT_TRUE(Logged(w, "[ShipExplosionEffect] 'ShipExplosion'", "explosionFrames listesi boş"));
  // This object has frames but no renderer, so the warning can only be about the renderer. The
  // warnings carry the name of the effect's own object.
  auto* bare = w.CreateObject("Bare")->AddComponent<ShipExplosionEffect>();
  bare->explosionFrames = TestFrames(2);
  bare->PlayExplosion();
  EXPECT_TRUE(Logged(w, "[ShipExplosionEffect] 'Bare'", "SpriteRenderer bulunamadı"));
}

TEST_F(Effects, VictoryAndFirePlayedOnceHandBackToTheLoop) {
  victory->victoryFrames = TestFrames(3);
  victory->gameObject().SetActive(false);
  victory->PlayVictory();
  w.Step(0.01);
  EXPECT_TRUE(victory->Renderer()->enabled());
  EXPECT_EQ(victory->Renderer()->sortingOrder, 202);
  // Three frames at 24 a second last 0.125 s; each step is a little longer than one frame, so
  // three steps pass the end.
  for (int i = 0; i < 3; ++i) w.Step(1.0 / 24 + 0.001);
  EXPECT_FALSE(victory->Renderer()->enabled());

  fire->fireFrames = TestFrames(3);
  auto* r = fire->Renderer();
  // The order matters: the fire is burning when the play-once starts and stops burning while it
  // runs, so at the end there is no loop to return to.
  fire->UpdateFireState(0.5f);
  fire->PlayFireOnce();
  fire->UpdateFireState(0.9f);  // no longer burning: the play-once still shows
  w.Step(0.01);
  EXPECT_TRUE(r->enabled());
  for (int i = 0; i < 3; ++i) w.Step(1.0 / 12 + 0.001);
  EXPECT_FALSE(r->enabled()) << "hidden when the play-once ends";
  fire->UpdateFireState(0.4f);
  fire->PlayFireOnce();
  // Four steps make about 0.34 s, past the 0.25 s of the three frames, so what still shows is the
  // burning loop.
  for (int i = 0; i < 4; ++i) w.Step(1.0 / 12 + 0.001);
  EXPECT_TRUE(r->enabled()) << "back to the loop while burning";
  EXPECT_TRUE(fire->isBurningByHp());
}

// The client calls of the real templates play the effects of the ship they were sent for.
TEST(ShipEffectCalls, PlayerAndComputerShipsPlayTheirEffectsOnEveryClient) {
  test::NpcRig rig;
  auto& a = rig.w.AddClient(401, rig.Scene());
  auto sa = test::CombatOf(rig.w.ServerShipOf(a));
  rig.Place(sa, {0, 0});
  auto* npc = rig.MakeNpc("Korsan", 500, 10, 0, 0, {3, 0});
  // The ships must have reached the client before its copies can be looked up by network id. The
  // id is the link between the two worlds, since each has its own objects.
  rig.w.Sync();
  const uint32_t shipId = sa.go->GetComponent<net::NetworkIdentity>()->netId();
  const uint32_t npcId = npc->GetComponent<net::NetworkIdentity>()->netId();

  engine::World& cw = *a.world;
  ShipHitEffect* hit = nullptr;
  ShipExplosionEffect* boom = nullptr;
  ShipExplosionEffect* npcBoom = nullptr;
  {
    engine::World::Scope s(cw);
    auto* mine = net::NetworkClient::For(cw).FindSpawned(shipId);
    auto* theirs = net::NetworkClient::For(cw).FindSpawned(npcId);
    ASSERT_TRUE(mine && theirs);
    hit = mine->GetComponentInChildren<ShipHitEffect>(true);
    boom = mine->GetComponentInChildren<ShipExplosionEffect>(true);
    npcBoom = theirs->GetComponentInChildren<ShipExplosionEffect>(true);
    ASSERT_TRUE(hit && boom && npcBoom);
    // Frames are set on the client's copies, because those are the ones that play.
    hit->hitFrames = TestFrames(4);
    boom->explosionFrames = TestFrames(16);
    npcBoom->explosionFrames = TestFrames(16);
  }
  {
    // The calls are made with the server's world in scope, and the effects are then read with the
    // client's world in scope.
    engine::World::Scope s(rig.w.world());
    sa.stats->RpcPlayHit();
    sa.stats->RpcPlayExplosion();
    npc->RpcPlayExplosion();
  }
  rig.w.Step(2);
  {
    engine::World::Scope s(cw);
    EXPECT_TRUE(hit->Renderer()->enabled());
    EXPECT_TRUE(boom->Renderer()->enabled());
    EXPECT_TRUE(boom->playing());
    // The computer ship's explosion stands on its own object where the ship is.
    auto runners = cw.FindObjectsOfType<DetachedExplosionRunner>(true);
    // Exactly one runner shows that the player's explosion stays on its ship and only the computer
    // ship's is detached.
    ASSERT_EQ(runners.size(), 1u);
    const engine::Vec3 at = net::NetworkClient::For(cw).FindSpawned(npcId)->transform().position();
    EXPECT_NEAR(runners[0]->transform().position().x, at.x, 1e-4);
    EXPECT_NEAR(runners[0]->transform().position().y, at.y, 1e-4);
  }
  // The server sent the calls, yet its own world must hold no runner.
  engine::World::Scope s(rig.w.world());
  EXPECT_TRUE(rig.w.world().FindObjectsOfType<DetachedExplosionRunner>(true).empty());
  // The dedicated server's copy of the ship has no effect objects to play.
  EXPECT_EQ(sa.go->GetComponentInChildren<ShipExplosionEffect>(true), nullptr);
}

}  // namespace
}  // namespace tdw
