// The kraken event on a client of the real game scene: the ten targeted calls as the HUD shows
// them (the five slots, the notices and the two countdowns), the creature's rise, the loot
// sparkle and the poison animation, with headless pictures of the kraken risen beside a ship
// and of a poison tick over a ship.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/events/KrakenEventManager.h"
#include "game/events/view/KrakenCreatureVisual.h"
#include "game/events/view/KrakenLootSparkle.h"
#include "game/events/view/KrakenPoisonFx.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/maps/TalismanChannelCountdownUI.h"
#include "game/ranking/view/RestartCountdownUI.h"
#include "ui/RectTransform.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// The directory is made on demand. create_directories accepts one that already exists, so repeated
// runs reuse the same place under the system's temp path and the pictures stay there after the
// test.
std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-kraken";
  std::filesystem::create_directories(d);
  return d;
}

// Holds one rig with two worlds, the server's and the client's, and the kraken manager found in
// each. Tests act on `server` and read the outcome through `client`. The pointers belong to their
// worlds, so they are good only as long as `rig` lives.
struct KrakenClient {
  test::CameraRig rig{true};
  KrakenEventManager* server = nullptr;
  KrakenEventManager* client = nullptr;
  KrakenClient() {
    test::CountedToday(*rig.server, 7);  // no login calendar over the HUD
    rig.StartClient(800, 480);
    // The managers are looked up only after the login has gone through, when the client is in the
    // game scene. The EXPECT does not stop the constructor, so a failed login shows up again in
    // the tests' own ASSERTs.
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    FogOfWar::SetEnabledIn(*rig.client, false);
    server = rig.server->FindObjectOfType<KrakenEventManager>(true);
    client = rig.client->FindObjectOfType<KrakenEventManager>(true);
  }
  // The server-side connection of the client's ship, read afresh on each call instead of being
  // stored. A targeted call needs this one, not the client's own end.
  net::NetworkConnection* Conn() { return rig.ServerShip()->GetComponent<net::NetworkIdentity>()->connectionToClient(); }
  // Sends from the server's manager and steps until the client has heard it.
  void Send(const std::function<void(KrakenEventManager&, net::NetworkConnection*)>& call) {
    {
      // The scope makes the server's world current just for the call. It closes before the rig
      // steps, so the stepping does not run with the server's world forced on it.
      engine::World::Scope s(*rig.server);
      call(*server, Conn());
    }
    rig.Step(6);
  }
};

// Tells three states of a HUD slot apart: "-" when the slot is missing, has no root or is switched
// off; "" when it is showing but carries no text; otherwise its text. An icon-only slot therefore
// compares equal to "", and a hidden one to "-".
std::string SlotText(ActiveBuffUI& hud, const std::string& key) {
  auto it = hud.dynSlots.find(key);
  if (it == hud.dynSlots.end() || !it->second.root || !it->second.root->activeSelf()) return "-";
  return it->second.text ? it->second.text->text : "";
}

TEST(KrakenVisuals, TheTenCallsDriveTheSlotsNoticesAndCountdownsOfTheHud) {
  KrakenClient k;
  ASSERT_TRUE(k.server && k.client);
  // The static lookups below take no world argument, so the client's world stays current for the
  // whole test. Send nests the server's scope inside this one for the length of a call.
  engine::World::Scope s(*k.rig.client);
  ActiveBuffUI* hud = ActiveBuffUI::Instance();
  RewardMessageUI* notices = k.rig.client->FindObjectOfType<RewardMessageUI>(true);
  TalismanChannelCountdownUI* channel = k.rig.client->FindObjectOfType<TalismanChannelCountdownUI>(true);
  RestartCountdownUI* final = k.rig.client->FindObjectOfType<RestartCountdownUI>(true);
  ASSERT_TRUE(hud && notices && channel && final);
  ASSERT_TRUE(k.client->queueIcon && k.client->poisonIcon && !k.client->poisonFrames.empty())
      << "the client's scene loads the manager's pictures";
  // An empty string stands for "no notice yet", so a check fails with a readable difference
  // instead of reading the back of an empty list.
  const auto lastNotice = [&] { return notices->shown.empty() ? std::string() : notices->shown.back(); };
  using M = KrakenEventManager;
  // `call` runs in the server's scope through Send, and `check` runs after the client has been
  // stepped. The checks read the HUD as it stands then, not a fresh one.
  struct Case {
    const char* what;
    std::function<void(M&, net::NetworkConnection*)> call;
    std::function<void()> check;
  };
  // The order of the cases matters, because they share one HUD and later ones build on earlier
  // ones. The channel's end is checked against the queue slot filled two messages before it
  // started counting down, and the 21-second call needs the 42-second one ahead of it.
  const std::vector<Case> cases = {
      {"a message", [](M& m, auto* c) { m.TargetMessage(c, "KRAKEN_QUEUE_JOINED", "Kraken sırasına girdin!"); },
       [&] { EXPECT_EQ(lastNotice(), "Kraken sırasına girdin!"); }},
      {"the queue place", [](M& m, auto* c) { m.TargetQueueIcon(c, 3, 10); },
       [&] {
         EXPECT_EQ(SlotText(*hud, M::SlotQueue), "3/10");
         EXPECT_EQ(hud->dynSlots.at(M::SlotQueue).image->sprite, k.client->queueIcon);
       }},
      {"the channel shows", [](M& m, auto* c) { m.TargetChannelShow(c, 15); },
       [&] {
         EXPECT_TRUE(TalismanChannelCountdownUI::IsShowing());
         EXPECT_EQ(channel->countdownText->text, "KRAKEN HARİTASINA IŞINLANIYOR: 15 SANİYE");
       }},
      {"the channel counts", [](M& m, auto* c) { m.TargetChannelUpdate(c, 9); },
       [&] { EXPECT_EQ(channel->countdownText->text, "KRAKEN HARİTASINA IŞINLANIYOR: 9 SANİYE"); }},
      {"the channel ends", [](M& m, auto* c) { m.TargetChannelEnd(c); },
       [&] {
         EXPECT_FALSE(TalismanChannelCountdownUI::IsShowing());
         // Ending the channel also takes away the queue slot, which showed "3/10" until now.
         EXPECT_EQ(SlotText(*hud, M::SlotQueue), "-");
       }},
      {"the kraken vanished",
       [](M& m, auto* c) { m.TargetMapState(c, 1, 4, 10, "KRAKEN_VANISHED", "Kraken kayboldu! Geri gelmesi için tentacle'ları batırın."); },
       [&] {
         // State 1 shows the inside slot as a bare icon, hence "" and not "-". The tentacle slot
         // carries the two numbers of the call, 4 and 10, and the dead slot stays hidden.
         EXPECT_EQ(SlotText(*hud, M::SlotInside), "");
         EXPECT_EQ(SlotText(*hud, M::SlotTentacles), "4/10");
         EXPECT_EQ(SlotText(*hud, M::SlotDead), "-");
         EXPECT_EQ(lastNotice(), "Kraken kayboldu! Geri gelmesi için tentacle'ları batırın.");
       }},
      {"the kraken defeated", [](M& m, auto* c) { m.TargetMapState(c, 2, 0, 10, "", ""); },
       [&] {
         // In state 2 the tentacle slot is hidden outright instead of reading "0/10", and the dead
         // slot takes over with its own icon and no text.
         EXPECT_EQ(SlotText(*hud, M::SlotTentacles), "-");
         EXPECT_EQ(SlotText(*hud, M::SlotDead), "");
         EXPECT_EQ(hud->dynSlots.at(M::SlotDead).image->sprite, k.client->deadIcon);
       }},
      {"poison left", [](M& m, auto* c) { m.TargetPoisonIcon(c, 12); },
       [&] { EXPECT_EQ(SlotText(*hud, M::SlotPoison), "12s"); }},
      {"poison over", [](M& m, auto* c) { m.TargetPoisonIcon(c, 0); },
       [&] { EXPECT_EQ(SlotText(*hud, M::SlotPoison), "-"); }},
      {"elite points", [](M& m, auto* c) { m.TargetElitePoints(c, 12345); },
       [&] { EXPECT_EQ(lastNotice(), "12.345 Elit Puan kazandın."); }},
      {"the final countdown", [](M& m, auto* c) { m.TargetFinalCountdown(c, 42); },
       [&] {
         EXPECT_TRUE(final->Shown());
         EXPECT_EQ(final->countdownText.Get()->text, "HARİTA 42 SANİYE İÇİNDE KAPANIYOR");
       }},
      // The server calls once a second: the fill line shrinks from where the countdown began.
      {"the final countdown a second later", [](M& m, auto* c) { m.TargetFinalCountdown(c, 21); },
       [&] {
         EXPECT_EQ(final->countdownText.Get()->text, "HARİTA 21 SANİYE İÇİNDE KAPANIYOR");
         // The second call must not move the starting value. With 42 kept, 21 seconds left give 21
         // / 42 = 0.5 for the fill's right anchor; had it been reset to 21, the line would be full
         // again.
         EXPECT_EQ(final->startSeconds, 42);
         ASSERT_TRUE(final->fill.Get());
         EXPECT_FLOAT_EQ(ui::RectTransform::Of(&final->fill.Get()->gameObject())->anchorMax.x, 0.5f);
       }},
      {"the final end", [](M& m, auto* c) { m.TargetFinalEnd(c); }, [&] { EXPECT_FALSE(final->Shown()); }},
      {"back on the open sea", [](M& m, auto* c) { m.TargetMapState(c, 0, 0, 10, "", ""); },
       [&] {
         EXPECT_EQ(SlotText(*hud, M::SlotDead), "-");
         EXPECT_EQ(SlotText(*hud, M::SlotInside), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The trace names the case in a failure. An ASSERT inside a check leaves only that lambda, so
    // the remaining cases still run.
    k.Send(c.call);
    c.check();
  }
}

// The rise on a bare creature: its rules without a local player.
struct Creature {
  // A world of its own with no server or client, so the test decides both the player's position
  // and the passing of time.
  engine::World world{engine::WorldOptions{}};
  KrakenCreatureVisual* v = nullptr;
  render::SpriteRenderer* body = nullptr;
  // The sprites all look alike, but each is a separate object. The tests compare pointers, which
  // is how they tell frame 1 from frame 4 and the right-hand set from the mirrored one.
  std::vector<std::shared_ptr<render::Sprite>> right, left;
  std::shared_ptr<render::Sprite> pose = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); });
  std::shared_ptr<render::Sprite> poseLeft = render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); });
  explicit Creature(size_t frames) {
    engine::World::Scope s(world);
    auto* g = world.CreateObject("Kraken");
    body = world.CreateObject("Body", g)->AddComponent<render::SpriteRenderer>();
    // The depth starts at a value other than zero so that the test can notice if placing the pose
    // overwrites it.
    body->transform().localPosition = {0, 0, 0.5f};
    v = g->AddComponent<KrakenCreatureVisual>();
    v->body = body;
    for (size_t i = 0; i < frames; ++i) {
      right.push_back(render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); }));
      left.push_back(render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); }));
    }
    v->rise = right;
    v->riseMirrored = left;
    v->finalPose = pose;
    v->finalPoseMirrored = poseLeft;
    // The two offsets differ in the sign of x, so the body's position also reveals which set was
    // chosen.
    v->poseOffset = {0.2f, 0.9f};
    v->poseOffsetMirrored = {-0.2f, 0.9f};
  }
  // The creature stands at the origin, so |x| is the player's distance and the sign of x is the
  // side. With the default `dt` of 0 the range is judged without moving the animation on.
  void At(float x, float dt = 0) { v->Step({x, 0, 0}, dt); }
};

TEST(KrakenVisuals, TheRisePlaysOnceWithinFifteenAndAgainOnlyAfterLeavingBeyondSixteen) {
  Creature c(5);
  c.At(20);
  EXPECT_FALSE(c.v->inRange);
  EXPECT_EQ(c.body->sprite, nullptr) << "nothing shown from afar";
  // Exactly 15 already counts as in range. The first frame appears in this same step, though no
  // time has passed.
  c.At(15);
  ASSERT_TRUE(c.v->playing);
  EXPECT_FALSE(c.v->mirrored) << "a player to the right sees the right-hand set";
  EXPECT_EQ(c.body->sprite, c.right[0]);
  EXPECT_FLOAT_EQ(c.body->transform().localPosition.x, 0.2f);
  EXPECT_FLOAT_EQ(c.body->transform().localPosition.z, 0.5f) << "the depth is kept";
  // 15 frames a second: one frame per 1/15 s.
  c.At(15, 1.0f / 15 + 1e-4f);
  EXPECT_EQ(c.body->sprite, c.right[1]);
  // One long step may skip frames: three frame lengths take the animation from frame 1 straight to
  // frame 4. The extra 1e-4 keeps float rounding from leaving it just short of the boundary.
  c.At(15, 3.0f / 15 + 1e-4f);
  EXPECT_EQ(c.body->sprite, c.right[4]);
  c.At(15, 1.0f / 15 + 1e-4f);
  EXPECT_EQ(c.body->sprite, c.pose) << "the final pose holds after the rise";
  EXPECT_FALSE(c.v->playing);
  // 15.5 lies outside the starting range but inside the leaving one, so the creature still counts
  // as in range. Coming back to 14 is then no new arrival and starts no second rise.
  c.At(15.5f, 1);
  c.At(14, 1);
  EXPECT_EQ(c.body->sprite, c.pose) << "between 15 and 16 it neither restarts nor stops";
  EXPECT_TRUE(c.v->inRange);
  c.At(16.5f, 0.1f);
  EXPECT_FALSE(c.v->inRange);
  EXPECT_EQ(c.body->sprite, c.pose) << "leaving changes no picture";
  // Leaving beyond 16 armed the rise again, and the side is chosen anew at this start: x is
  // negative, so the mirrored frames and offset apply.
  c.At(-14, 0);
  EXPECT_TRUE(c.v->mirrored) << "a player to the left sees the mirrored set";
  EXPECT_EQ(c.body->sprite, c.left[0]);
  EXPECT_FLOAT_EQ(c.body->transform().localPosition.x, -0.2f);
  c.At(-14, 10);
  EXPECT_EQ(c.body->sprite, c.poseLeft);
}

TEST(KrakenVisuals, ASlowRateCountsAsOneFrameASecondAndAnEmptyRiseShowsThePoseAtOnce) {
  Creature slow(3);
  // At a true 0.25 frames a second, frame 1 would need four seconds. With the floor of 1 it comes
  // after one: 0.9 s still shows frame 0, and 0.9 + 0.15 = 1.05 s shows frame 1.
  slow.v->framesPerSecond = 0.25f;
  slow.At(10);
  slow.At(10, 0.9f);
  EXPECT_EQ(slow.body->sprite, slow.right[0]);
  slow.At(10, 0.15f);
  EXPECT_EQ(slow.body->sprite, slow.right[1]) << "below 1 frame a second counts as 1";
  // With no rise frames there is nothing to play, so the final pose appears in the very step that
  // brings the player into range.
  Creature none(0);
  none.At(3);
  EXPECT_EQ(none.body->sprite, none.pose);
  EXPECT_FALSE(none.v->playing);
}

TEST(KrakenVisuals, TheLootSparklesPulseAlphaAndScaleOnTheGameTime) {
  KrakenClient k;
  engine::World::Scope s(*k.rig.client);
  engine::GameObject* loot = k.rig.client->Instantiate("KrakenLoot");
  ASSERT_TRUE(loot) << "the loot template is spawnable on the client";
  auto* sparkle = loot->GetComponent<KrakenLootSparkle>();
  ASSERT_TRUE(sparkle);
  ASSERT_EQ(sparkle->sparkles.size(), 3u);
  // The expected scale is worked out from these base scales, not from the current ones, so
  // repeated Apply calls must not compound.
  const std::vector<Vec3> base = sparkle->baseScales;
  for (double t : {0.0, 0.37, 2.5}) {
    sparkle->Apply(t);
    for (size_t i = 0; i < 3; ++i) {
      // Each sparkle runs 2.1 radians ahead of the one before it, so they do not pulse together.
      // Sparkle 0 at time 0 has sin 0 = 0, which gives alpha 0.5 and a scale of 0.6 + 0.4 * 0.5 =
      // 0.8 of its base. Alpha stays within 0 to 1 and the scale within 0.6 to 1.
      const double a = std::sin(i * 2.1 + t * 3) * 0.5 + 0.5;
      auto* r = sparkle->sparkles[i].Get();
      EXPECT_NEAR(r->color.a, a, 1e-5) << i << " at " << t;
      EXPECT_NEAR(r->color.r, 1, 1e-6) << "the colour keeps red, green and blue";
      EXPECT_NEAR(r->transform().localScale.x, base[i].x * (0.6 + 0.4 * a), 1e-5);
    }
  }
  engine::World::Scope ss(*k.rig.server);
  EXPECT_TRUE(k.rig.server->Instantiate("KrakenLoot")) << "and on the server";
}

TEST(KrakenVisuals, PoisonTicksRunSideBySideOnPooledRenderersAndEndWhenTheShipGoes) {
  KrakenClient k;
  engine::GameObject* other = nullptr;
  {
    engine::World::Scope s(*k.rig.server);
    const Vec3 at = k.rig.ServerShip()->transform().position();
    other = k.rig.SpawnOtherShip(1, 1, {at.x + 2, at.y});
  }
  // `other` is the server's object. The client has its own copy under the same net id, and the
  // test must wait for it to spawn before it can be looked up below.
  ASSERT_TRUE(k.rig.StepUntil([&] { return k.rig.C().FindSpawned(other->GetComponent<net::NetworkIdentity>()->netId()); }));
  engine::GameObject* seenOther = k.rig.C().FindSpawned(other->GetComponent<net::NetworkIdentity>()->netId())->Owner();
  KrakenPoisonFx* fx = k.client->GetComponent<KrakenPoisonFx>();
  ASSERT_TRUE(fx) << "the client's manager plays the poison";
  {
    engine::World::Scope s(*k.rig.client);
    // The ticks are played directly on the client's manager, without a server call, so both start
    // at the same moment and no step lies between them and the first-frame check.
    k.client->ClientPoisonTick(*k.rig.ClientShip(), 10);
    k.client->ClientPoisonTick(*k.rig.ClientShip(), 10);
  }
  auto playing = fx->PlayingRenderers();
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_NE(playing[0], playing[1]) << "each tick on its own renderer";
  EXPECT_EQ(playing[0]->sprite, k.client->poisonFrames[0]);
  EXPECT_GT(playing[0]->sortingOrder, 0) << "above the ship's own pictures";
  // Five frames at 15 a second: over after a third of a second.
  k.rig.Step(30);
  EXPECT_EQ(fx->Playing(), 0u);
  // The pool counts only the sleeping renderers: two after both ticks end, one while a tick
  // borrows the other, and two again at the end.
  EXPECT_EQ(fx->poisonFxPool.size(), 2u);
  EXPECT_FALSE(playing[0]->gameObject().activeSelf()) << "pooled renderers sleep";
  {
    engine::World::Scope s(*k.rig.client);
    k.client->ClientPoisonTick(*seenOther, 7);
  }
  ASSERT_EQ(fx->Playing(), 1u);
  EXPECT_TRUE(fx->PlayingRenderers()[0] == playing[0] || fx->PlayingRenderers()[0] == playing[1]) << "a warm pool is reused";
  EXPECT_EQ(fx->poisonFxPool.size(), 1u);
  // The other ship leaves the client's view in mid-animation: it ends early.
  {
    engine::World::Scope s(*k.rig.server);
    // Moving the ship to another map on the server takes its copy away from this client, and the
    // animation attached to it has to let go of its renderer.
    other->GetComponent<MapLocationOnline>()->ServerSetMap(5, 2);
  }
  ASSERT_TRUE(k.rig.StepUntil([&] { return fx->Playing() == 0; }, 20));
  EXPECT_EQ(fx->poisonFxPool.size(), 2u) << "the renderer returns to the pool";
}

TEST(KrakenVisuals, PicturesOfTheKrakenRisenBesideAShipAndOfAPoisonTick) {
  KrakenClient k;
  // The server's set-up has to be finished before its kraken is asked for.
  ASSERT_TRUE(k.rig.StepUntil([&] { return k.server->setUpDone; }));
  NpcIdentityOnline* boss = k.server->kraken();
  ASSERT_TRUE(boss);
  Vec3 krakenAt;
  {
    engine::World::Scope s(*k.rig.server);
    krakenAt = boss->transform().position();
    // The patrol is held so that the creature stays at the position just read, from which the
    // ship's place is worked out.
    boss->ServerPausePatrol(600);
    // The spot aimed at is 2.2 to the right and 0.3 below the kraken. It is moved to the nearest
    // water, as the raw point might lie on land.
    const Vec2 open = WorldBlocker::GetNearestWater({krakenAt.x + 2.2f, krakenAt.y - 0.3f});
    auto* ship = k.rig.ServerShip();
    ship->GetComponent<MapLocationOnline>()->ServerSetMap(41, 1);
    ship->transform().SetPosition({open.x, open.y, 0});
    // Clearing the movement target at the new position keeps the ship from sailing off towards an
    // older one.
    ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    // No tentacle or kraken shot into the picture.
    k.server->poisonIntervalSeconds = 0.2f;
  }
  KrakenCreatureVisual* rise = nullptr;
  // The creature is looked up again in each step, since its copy may not have spawned on the
  // client yet. `inRange` and `!playing` are both needed: not playing is also true before the rise
  // begins, and only together do they mean that it has ended.
  ASSERT_TRUE(k.rig.StepUntil([&] {
    auto* id = k.rig.C().FindSpawned(boss->GetComponent<net::NetworkIdentity>()->netId());
    rise = id ? id->Owner()->GetComponent<KrakenCreatureVisual>() : nullptr;
    return rise && rise->inRange && !rise->playing;
  }, 600)) << "the kraken reaches the client and rises";
  EXPECT_FALSE(rise->mirrored) << "the ship lies to its right";
  EXPECT_EQ(rise->body->sprite, rise->finalPose);
  EXPECT_EQ(rise->rise.size(), 5u) << "the shipped rise frames";
  clientdriver::ClientDriver driver(*k.rig.client, {.width = 800, .height = 480, .pictureDir = PictureDir()});
  ASSERT_TRUE(driver.ready());
  // The driver runs frames of the client alone. This hook steps the server by the same time, so
  // that the poison applied later can tick and reach the client.
  driver.beside = [&](double dt) {
    engine::World::Scope scope(*k.rig.server);
    k.rig.server->Step(dt);
  };
  const Vec3 ship = k.rig.ClientShip()->transform().position();
  const Vec3 kraken = rise->transform().position();
  // Sets the zoom and centres the camera while keeping its depth, saves the picture under `file`
  // and hands back the captured pixels. The camera stays where it was put, so screen points worked
  // out afterwards match that picture until the next shot.
  const auto shoot = [&](const char* file, Vec3 centre, float size) {
    k.rig.Cam().orthographicSize = size;
    k.rig.Cam().transform().SetPosition({centre.x, centre.y, k.rig.Cam().transform().position().z});
    EXPECT_FALSE(driver.Shot(file).empty()) << file;
    engine::World::Scope scope(*k.rig.client);
    return render::Graphics::Of(*k.rig.client)->renderer().Capture();
  };
  const Vec3 mid{(ship.x + kraken.x) / 2, (ship.y + kraken.y) / 2 + 0.4f, 0};
  auto risen = shoot("kraken-risen-beside-a-ship.png", mid, 2.2f);
  ASSERT_TRUE(risen);
  // The creature's purple flesh over the sea where its body stands.
  const Vec2 p = k.rig.Cam().WorldToScreenPoint(kraken + Vec3{rise->poseOffset.x, rise->poseOffset.y, 0});
  int purple = 0;
  // Samples an 11 by 11 grid, 121 pixels in all, of which ten must be purple. A pixel of (120, 60,
  // 130) counts, since 60 is below 120 - 30; a grey or a blue-green one does not.
  for (int dy = -20; dy <= 20; dy += 4)
    for (int dx = -20; dx <= 20; dx += 4) {
      const auto c = risen->GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
      purple += c.r > 80 && c.b > 80 && c.g < c.r - 30;
    }
  EXPECT_GE(purple, 10) << "the kraken's body shows";

  KrakenPoisonFx* fx = k.client->GetComponent<KrakenPoisonFx>();
  {
    engine::World::Scope s(*k.rig.server);
    k.server->ServerApplyPoison(k.rig.ServerShip(), 400, nullptr);
  }
  // Runs at most 120 frames and stops at the first one with a tick playing, because a tick is
  // short and the picture must be taken while it lasts.
  for (int i = 0; i < 120 && fx->Playing() == 0; ++i) driver.Frame();
  ASSERT_EQ(fx->Playing(), 1u) << "the tick reached the client";
  auto poisoned = shoot("kraken-poison-tick-over-a-ship.png", k.rig.ClientShip()->transform().position(), 1.4f);
  ASSERT_TRUE(poisoned);
  // Uses the position of the playing renderer itself, seen through the camera as the second shot
  // left it.
  const Vec2 q = k.rig.Cam().WorldToScreenPoint(fx->PlayingRenderers()[0]->transform().position());
  int green = 0;
  for (int dy = -14; dy <= 14; dy += 2)
    for (int dx = -14; dx <= 14; dx += 2) {
      const auto c = poisoned->GetPixel32(static_cast<int>(q.x) + dx, static_cast<int>(q.y) + dy);
      // Green must be bright and lead both other channels by more than 40: (90, 200, 100) counts,
      // while pale foam such as (200, 220, 220) does not. Five of the 225 samples are enough, as
      // the bubbles cover little of the square.
      green += c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40;
    }
  EXPECT_GE(green, 5) << "the poison's bubbles over the ship";
  for (const auto& path : driver.shots()) std::printf("picture: %s\n", path.string().c_str());
}

}  // namespace
}  // namespace tdw
