// Thrown items in flight: the flight's rules on a bare world (the shortest flights, the
// throw-time point for a target this client does not have, a standing smoke bomb, the trail's
// lag, the hit animation, an item without flight frames, the streak look), then the server's
// flight call reaching a logged-in client between two ships, drawn headless to PNG files
// mid-flight and at the hit, and thrown at a target that moves and at one that goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "game/network/GameModules.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/HitEffectPlayer.h"
#include "game/combat/view/ProjectileItemVisual.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// A client world without a game scene: the thrown items are tested alone, so the item table and
// the spawner a game scene would bring are put in here.
struct BareWorld {
  // The first member, so it stands before the constructor's body installs anything in it.
  engine::World w{engine::WorldOptions{.name = "client"}};
  BareWorld() {
    // Throw instantiates the visual by its template name, so the templates have to be installed
    // before the first throw.
    GameModules::InstallTemplates(w);
    EXPECT_TRUE(EnsureItemTable(w));
    engine::World::Scope s(w);
    CombatVisualSpawner::InstallClientHalf(w);
    w.CreateObject("CombatVisualSpawner")->AddComponent<CombatVisualSpawner>();
  }
  const UsableItemDefinition* Item(const char* id) {
    engine::World::Scope s(w);
    return ItemDatabase::Instance()->GetItem(id);
  }
  // A null id stands for a throw whose item is not known; it is passed on as a null definition.
  ProjectileItemVisual* Throw(const char* id, Vec3 from, uint32_t target, Vec3 fallback, float duration) {
    engine::World::Scope s(w);
    return Throw(id ? ItemDatabase::Instance()->GetItem(id) : nullptr, from, target, fallback, duration);
  }
  // Takes a definition directly, so that a test can throw a changed copy that is not in the item
  // table. The caller keeps that copy alive until the flight is over.
  ProjectileItemVisual* Throw(const UsableItemDefinition* item, Vec3 from, uint32_t target, Vec3 fallback,
                              float duration) {
    engine::World::Scope s(w);
    engine::GameObject* g = w.Instantiate(ProjectileItemVisual::kTemplateName);
    // The object is put at the start before Play, which gets the same point as the flight's
    // origin.
    g->transform().SetPosition(from);
    auto* v = g->GetComponent<ProjectileItemVisual>();
    v->Play(from, target, fallback, item, duration);
    return v;
  }
  template <typename T>
  size_t Count() {
    engine::World::Scope s(w);
    return w.FindObjectsOfType<T>(false).size();
  }
  // Steps until the visual is gone; the seconds it flew.
  double FlyOut(engine::Handle<ProjectileItemVisual> v, double step = 1.0 / 60) {
    double t = 0;
    // The handle turns null once the visual is destroyed. The limit of ten seconds keeps a flight
    // that does not end from hanging the test; the caller's upper bound then fails on the returned
    // time.
    while (v.Get() && t < 10) {
      w.Step(step);
      t += step;
    }
    return t;
  }
};

TEST(ThrownItemFlight, ShortestFlightsThrowTimePointTrailLagAndTheHitAnimation) {
  BareWorld b;
  const double frame = 1.0 / 60;
  struct Row {
    const char* item;
    float sent;
    // The sent time raised to a shortest flight that depends on the item: 0.3 s becomes 1.5 s for
    // the rocket and 2.0 s stays, while the smoke bomb goes down to 0.2 s. A throw without an item
    // is held to the rocket's 1.5 s.
    double atLeast;
  };
  // A flight ends on the frame after the one that reached its time.
  for (const Row& r : {Row{"hell_fire", 0.3f, 1.5}, Row{"hell_fire", 2.0f, 2.0}, Row{"smoke_bomb", 0.05f, 0.2},
                       Row{"smoke_bomb", 0.6f, 0.6}, Row{nullptr, 0.1f, 1.5}}) {
    SCOPED_TRACE(std::string(r.item ? r.item : "no item") + " " + std::to_string(r.sent));
    auto* v = b.Throw(r.item, {0, 0, 0}, 0, {3, 0, 0}, r.sent);
    EXPECT_FLOAT_EQ(v->duration(), static_cast<float>(r.atLeast));
    const double flew = b.FlyOut(v);
    EXPECT_GE(flew, r.atLeast);
    // Three frames are 0.05 s: one for the frame on which the flight ends, the rest for the
    // rounding of the summed steps.
    EXPECT_LE(flew, r.atLeast + 3 * frame);
  }

  // A target this client does not have: the rocket climbs its arc towards the throw-time point,
  // its trail head lagging behind, its glow on its tip; it lands there with the hit frames.
  const UsableItemDefinition* fire = b.Item("hell_fire");
  ASSERT_TRUE(fire && fire->hitEffectFrames.size() >= 2);
  // No object in this world has the net id 4242, so the flight has only the fallback point to aim
  // at.
  engine::Handle<ProjectileItemVisual> v = b.Throw("hell_fire", {0, 0, 0}, 4242, {3, 0, 0}, 1.5f);
  // 1.5 s are 90 steps of a sixtieth, so 45 of them are the half.
  for (int i = 0; i < 45; ++i) b.w.Step(frame);  // half way
  {
    engine::World::Scope s(b.w);
    const Vec3 at = v->transform().position();
    EXPECT_NEAR(at.x, 1.5f, 0.1f) << "eased: half the time, half the way";
    // Start and fallback both lie at y 0, so nearly all of the height seen here comes from the
    // arc.
    EXPECT_GT(at.y, 2.5f * 0.9f) << "at the top of the arc";
    EXPECT_NEAR(v->transform().localScale.x, 1.15f, 0.01f) << "largest at the top";
    ASSERT_TRUE(v->smokeFollower);
    // The flight goes towards larger x, so whatever lags has the smaller x.
    EXPECT_LT(v->smokeFollower->transform().position().x, at.x - 0.05f) << "the trail's head lags";
    EXPECT_GT(v->smokeTrail->positionCount(), 3);
    ASSERT_TRUE(v->tipGlowRenderer);
    EXPECT_TRUE(v->tipGlowRenderer->enabled());
    EXPECT_FLOAT_EQ(v->tipGlowRenderer->transform().rotationZ(), 0) << "the glow does not turn";
    EXPECT_TRUE(v->spriteRenderer->enabled());
  }
  b.FlyOut(v);
  // The count covers the whole world, so the hit animations left by the flights in the table must
  // have ended by now too.
  ASSERT_EQ(b.Count<HitEffectPlayer>(), 1u);
  {
    engine::World::Scope s(b.w);
    auto* hit = b.w.FindObjectOfType<HitEffectPlayer>(false);
    EXPECT_NEAR(hit->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(hit->transform().position().y, 0.3f, 1e-4) << "raised by the aim's offset";
    EXPECT_EQ(hit->sr->sortingOrder, HitEffectPlayer::kSortingOrder);
  }
  // The animation's length follows from the item's own data: 12 frames at 24 a second, for
  // instance, would give 0.5 s.
  const double hitTime = static_cast<double>(fire->hitEffectFrames.size()) / fire->hitEffectAnimFps;
  // Stops about two frames before the end; the four steps after the check then lead about two
  // frames past it. The animation's end is thus caught between the two counts.
  for (double t = 0; t < hitTime - 2 * frame; t += frame) b.w.Step(frame);
  EXPECT_EQ(b.Count<HitEffectPlayer>(), 1u) << "each frame shown for its time";
  for (int i = 0; i < 4; ++i) b.w.Step(frame);
  EXPECT_EQ(b.Count<HitEffectPlayer>(), 0u) << "gone after the last frame";
  // Two seconds, for the trail is no longer tied to the rocket and needs its own time to fade.
  for (int i = 0; i < 120; ++i) b.w.Step(frame);
  EXPECT_EQ(b.Count<render::TrailRenderer>(), 0u) << "the detached trail faded and went";

  // A smoke bomb flies straight and sheds puffs as it moves; one thrown at its own point
  // sheds none.
  v = b.Throw("smoke_bomb", {0, 0, 0}, 0, {2, 1, 0}, 0.6f);
  size_t puffs = 0;
  // 18 steps are 0.3 s, half of the 0.6 s flight.
  for (int i = 0; i < 18; ++i) {
    b.w.Step(frame);
    // Keeps the highest count, so a puff that has already gone does not lower the result.
    puffs = std::max(puffs, b.Count<SmokePuff>());
  }
  {
    engine::World::Scope s(b.w);
    const Vec3 at = v->transform().position();
    // The line from (0, 0) to (2, 1) rises half as fast as it runs. The end is not raised as the
    // rocket's was: with an end at (2, 1.3) y would be 0.65 at x 1 instead of 0.5.
    EXPECT_NEAR(at.y, at.x / 2, 1e-4) << "on the straight line";
    EXPECT_NEAR(at.x, 1, 0.05f) << "linear in time";
  }
  EXPECT_GE(puffs, 3u);
  b.FlyOut(v);
  // One second, longer than the last puff can live after the landing.
  for (int i = 0; i < 60; ++i) b.w.Step(frame);
  EXPECT_EQ(b.Count<SmokePuff>(), 0u) << "a puff lives 0.55 s";
  // Start and end are the same point, so no way is covered and no puff falls due, although the
  // bomb stays for its full time.
  v = b.Throw("smoke_bomb", {1, 1, 0}, 0, {1, 1, 0}, 0.6f);
  for (int i = 0; i < 30; ++i) {
    b.w.Step(frame);
    EXPECT_EQ(b.Count<SmokePuff>(), 0u);
  }
}

TEST(ThrownItemFlight, WithoutFlightFramesOnlyTrailAndGlowShowAndTheStreakLookShowsOnlyTheStreak) {
  BareWorld b;
  const double frame = 1.0 / 60;
  // A copy, so that clearing the frames leaves the table's own entry as it was for the next
  // lookup.
  UsableItemDefinition bare = *b.Item("hell_fire");
  bare.itemId = "bare_rocket";
  bare.projectileFrames.clear();
  engine::Handle<ProjectileItemVisual> v = b.Throw(&bare, {0, 0, 0}, 0, {3, 0, 0}, 1.5f);
  // Half a second, a third of the flight: long enough for the trail to have gathered points.
  for (int i = 0; i < 30; ++i) b.w.Step(frame);
  {
    engine::World::Scope s(b.w);
    EXPECT_FALSE(v->spriteRenderer->enabled()) << "nothing to draw for the item itself";
    ASSERT_TRUE(v->smokeTrail && v->tipGlowRenderer);
    EXPECT_GT(v->smokeTrail->positionCount(), 3);
    EXPECT_TRUE(v->tipGlowRenderer->enabled());
  }
  b.FlyOut(v);

  UsableItemDefinition streaky = *b.Item("hell_fire");
  streaky.itemId = "streak_rocket";
  streaky.smokeStreakLook = true;
  v = b.Throw(&streaky, {0, 0, 0}, 0, {3, 0, 0}, 1.5f);
  render::ParticleSystem* streak = nullptr;
  for (int i = 0; i < 30; ++i) b.w.Step(frame);
  {
    engine::World::Scope s(b.w);
    EXPECT_FALSE(v->spriteRenderer->enabled());
    EXPECT_FALSE(v->smokeFollower) << "no trail";
    EXPECT_FALSE(v->tipGlowRenderer) << "no glow";
    // Taken while the visual still lives, because its field cannot be asked once the visual has
    // landed.
    streak = v->smokeStreak.Get();
    ASSERT_TRUE(streak) << "the spawner's template carries the streak template";
    EXPECT_EQ(streak->gameObject().parent(), &v->gameObject());
    EXPECT_TRUE(streak->isPlaying());
    EXPECT_GT(streak->particleCount(), 5) << "smoke left along the way";
    ASSERT_TRUE(streak->gameObject().FindChild("Head"));
  }
  // A handle and not the bare pointer, since the checks below ask whether the streak still exists
  // and a pointer could not tell.
  engine::Handle<render::ParticleSystem> left = streak;
  b.FlyOut(v);
  {
    engine::World::Scope s(b.w);
    ASSERT_TRUE(left.Get()) << "the streak outlives the landing";
    // The streak has to be let go from the visual before that is destroyed, or it would go with
    // its parent and its smoke would vanish at once.
    EXPECT_EQ(left->gameObject().parent(), nullptr);
    EXPECT_FALSE(left->isPlaying());
  }
  for (int i = 0; i < 60; ++i) b.w.Step(frame);
  EXPECT_FALSE(left.Get()) << "and goes once its smoke has faded";
}

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, Vec2 centre, const std::string& file) {
  return rig.RenderView(centre, 2.2f, "tidewatch-combat", file);
}

// Server and client are two worlds in one process. Each block opens the scope of the world it
// touches, and the steps between the blocks carry the messages across.
TEST(ThrownItemRender, TheServersFlightCallFliesARocketAndASmokeBombToTheOtherShip) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::GameObject* other = nullptr;
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    other = rig.SpawnOtherShip(1, 1, {open.x + 3, open.y});
    ASSERT_TRUE(other);
  }
  // Time for the second ship to reach the client: its object is looked up there below and used
  // without a null check.
  rig.Step(120);
  // The pointer belongs to the server's world; the net id is what names the same ship on the
  // client.
  const uint32_t otherId = other->GetComponent<net::NetworkIdentity>()->netId();
  // Reads both positions at the moment of the call, so the throw-time point is wherever the other
  // ship then is on the server.
  auto fire = [&](const char* item, float duration) {
    engine::World::Scope scope(*rig.server);
    auto* inv = rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>();
    inv->RpcSpawnProjectileItem(rig.ServerShip()->transform().position(), otherId, other->transform().position(),
                                item, duration);
  };
  auto flying = [&]() -> ProjectileItemVisual* {
    engine::World::Scope scope(*rig.client);
    // Null while nothing flies, which is how the waits below notice both the start and the
    // landing.
    return rig.client->FindObjectOfType<ProjectileItemVisual>(false);
  };
  Vec3 from, to;
  {
    engine::World::Scope scope(*rig.client);
    from = rig.ClientShip()->transform().position();
    to = rig.C().FindSpawned(otherId)->transform().position();
  }
  // Raised by 0.8 to keep the arc in the picture; the smoke bomb flies straight, so its picture
  // takes the 0.8 off again.
  const Vec2 middle{(from.x + to.x) / 2, (from.y + to.y) / 2 + 0.8f};

  fire("hell_fire", 1.5f);
  ASSERT_TRUE(rig.StepUntil([&] { return flying() != nullptr; }, 30)) << "the call reaches the client";
  rig.Step(25);  // climbing, a third of the way
  // Fetched again after the steps, as a visual found earlier may have been destroyed in between.
  ProjectileItemVisual* rocket = flying();
  ASSERT_TRUE(rocket);
  EXPECT_EQ(rocket->targetNetId(), otherId);
  auto shot = Render(rig, middle, "thrown-item-flight.png");
  ASSERT_TRUE(shot);
  {
    engine::World::Scope scope(*rig.client);
    const Vec2 p = rig.Cam().WorldToScreenPoint(rocket->transform().position());
    const auto c = shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(c.r, 160) << "the rocket's glow is drawn where it flies";
  }
  ASSERT_TRUE(rig.StepUntil([&] { return flying() == nullptr; }, 90));
  rig.Step(2);
  {
    engine::World::Scope scope(*rig.client);
    auto* hit = rig.client->FindObjectOfType<HitEffectPlayer>(false);
    ASSERT_TRUE(hit) << "the hit animation plays on the target";
    EXPECT_NEAR(hit->transform().position().x, to.x, 0.05f);
  }
  Render(rig, to.xy(), "thrown-item-hit.png");
  // Lets the hit animation run out before the next throw.
  rig.Step(60);

  fire("smoke_bomb", 0.6f);
  ASSERT_TRUE(rig.StepUntil([&] { return flying() != nullptr; }, 30));
  rig.Step(16);
  ASSERT_TRUE(flying());
  Render(rig, {middle.x, middle.y - 0.8f}, "thrown-smoke-bomb.png");
  ASSERT_TRUE(rig.StepUntil([&] { return flying() == nullptr; }, 60));

  // A target that moves during the flight is followed to where it is; one that goes ends the
  // flight at its throw-time point.
  auto landing = [&]() -> std::optional<Vec3> {
    engine::World::Scope scope(*rig.client);
    // Takes whichever hit animation it finds, so an earlier one must be over before a new landing
    // is asked for.
    auto* hit = rig.client->FindObjectOfType<HitEffectPlayer>(false);
    return hit ? std::optional<Vec3>(hit->transform().position()) : std::nullopt;
  };
  rig.Step(60);  // the last hit animation is over
  fire("hell_fire", 1.5f);
  ASSERT_TRUE(rig.StepUntil([&] { return flying() != nullptr; }, 30));
  {
    engine::World::Scope scope(*rig.server);
    const Vec3 p = other->transform().position();
    // The nearest water may lie elsewhere than 1.5 units up. The landing is therefore compared
    // with where the client sees the ship, and a separate check demands a real move.
    const Vec2 open = WorldBlocker::GetNearestWater({p.x, p.y + 1.5f});
    other->transform().SetPosition({open.x, open.y, 0});
    other->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  ASSERT_TRUE(rig.StepUntil([&] { return flying() == nullptr; }, 120));
  rig.Step(1);
  auto followed = landing();
  ASSERT_TRUE(followed);
  {
    engine::World::Scope scope(*rig.client);
    const Vec3 seen = rig.C().FindSpawned(otherId)->transform().position();
    EXPECT_NEAR(followed->x, seen.x, 0.05f);
    EXPECT_NEAR(followed->y, seen.y + 0.3f, 0.05f) << "where the target went, raised by the aim's offset";
    EXPECT_GT(engine::Vec2::Distance(seen.xy(), to.xy()), 1.0f) << "the target really moved";
  }
  rig.Step(60);

  Vec3 thrownAt;
  {
    engine::World::Scope scope(*rig.server);
    // Kept as a value before the throw, because the ship is destroyed during the flight and cannot
    // be asked afterwards.
    thrownAt = other->transform().position();
  }
  fire("hell_fire", 1.5f);
  ASSERT_TRUE(rig.StepUntil([&] { return flying() != nullptr; }, 30));
  {
    engine::World::Scope scope(*rig.server);
    // The rocket is already flying on the client here, so it loses its target on the way.
    net::NetworkServer::For(*rig.server).Destroy(other);
  }
  ASSERT_TRUE(rig.StepUntil([&] { return flying() == nullptr; }, 120));
  rig.Step(1);
  auto fallback = landing();
  ASSERT_TRUE(fallback);
  EXPECT_NEAR(fallback->x, thrownAt.x, 0.05f);
  EXPECT_NEAR(fallback->y, thrownAt.y + 0.3f, 0.05f) << "the throw-time point";
  rig.Step(60);
}

}  // namespace
}  // namespace tdw
