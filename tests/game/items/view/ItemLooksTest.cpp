// The looks items put on ships, on ships of the real "Player" template: the speed stone's
// spark trail (its picture, its time limit, its stop, its rates moving and standing, its
// colours, the pool kept for the ship's life and nothing on the dedicated server), the older
// icon trail, the teleport book's sprite following the hull, the mojo deck's one shift, the
// flip-books, and in play the server's speed boost and book channel reaching an observer and
// a hit animation whose target leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/network/GameModules.h"
#include "game/items/ItemRig.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/HitEffectPlayer.h"
#include "game/combat/view/MojoDeckVisual.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/AnimatedItemIcon.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/PlayerItemVisual.h"
#include "game/items/view/SpeedBoostFx.h"
#include "game/items/view/TeleportBookEffect.h"
#include "game/items/view/WorldItemEffectAnimator.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipRemoteFollower.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Image.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr double kDt = 1.0 / 50;

// A client-side ship of the "Player" template in a world of its own (no network: the look
// components run as on any client), with the shipped item table and a hull picture.
struct ClientShip {
  engine::World w{engine::WorldOptions{.name = "client", .noGraphics = true}};
  engine::World::Scope scope{w};
  GameObject* ship = nullptr;
  render::SpriteRenderer* hull = nullptr;

  explicit ClientShip(bool table = true) {
    GameModules::InstallTemplates(w);
    if (table) ItemDatabase::Install(w, test::ShippedItemTable());
    ship = w.Instantiate("Player");
    // Without a server the followers would hold the ship at its last synchronised point:
    // here the test sails it by hand.
    test::Part<ShipRemoteFollower>(ship)->SetEnabled(false);
    test::Part<ShipLocalPrediction>(ship)->SetEnabled(false);
    hull = FindShipRenderer(*ship);
    if (hull && !hull->sprite)
      hull->sprite = render::PixelSprite::Draw(120, 60, [](int, int, int, int) { return render::Color::White(); });
  }
  const UsableItemDefinition* Item(std::string_view id) { return ItemDatabase::Instance()->GetItem(id); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(kDt);
  }
  void Sail(Vec2 perFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      const Vec3 p = ship->transform().position();
      ship->transform().SetPosition({p.x + perFrame.x, p.y + perFrame.y, p.z});
      w.Step(kDt);
    }
  }
  size_t Named(std::string_view name) {
    size_t n = 0;
    for (auto* r : w.FindObjectsOfType<render::SpriteRenderer>(true))
      if (r->gameObject().name() == name) ++n;
    return n;
  }
};

TEST(SpeedBoostFxSprite, FourPointedSparkle) {
  const struct {
    int x, y;
    float lo, hi;
  } cases[] = {
      // Worked by hand from the three parts: the disc, the halo and the rays.
      {31, 31, 0.99f, 1},        // the centre: all three, clamped
      {0, 0, 0, 0},              // a corner, outside every part
      {63, 63, 0, 0},            //
      {12, 12, 0.0f, 0.01f},     // between the rays: the faint rim of the disc
      {4, 31, 0.065f, 0.085f},   // far out on the horizontal ray
      {31, 20, 0.538f, 0.558f},  // the disc and the vertical ray, outside the halo
      {31, 24, 0.82f, 0.84f},    // the disc, the halo's edge and the ray
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const float a = SpeedBoostFx::SparkAlpha(c.x, c.y);
    EXPECT_GE(a, c.lo);
    EXPECT_LE(a, c.hi);
  }
  EXPECT_FLOAT_EQ(SpeedBoostFx::SparkAlpha(10, 31), SpeedBoostFx::SparkAlpha(31, 10)) << "the rays match";
  EXPECT_FLOAT_EQ(SpeedBoostFx::SparkAlpha(10, 20), SpeedBoostFx::SparkAlpha(53, 43)) << "symmetric about the centre";
  const auto& sprite = SpeedBoostFx::SparkSprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite.get(), SpeedBoostFx::SparkSprite().get()) << "made once and shared";
  EXPECT_FLOAT_EQ(sprite->worldSize().x, 0.64f);
}

TEST(SpeedBoostFx, WithoutTimeLimitUntilTheStopThenTheSparksFinishAndItSwitchesOff) {
  ClientShip c;
  ASSERT_TRUE(c.hull && c.hull->sprite);
  const size_t before = c.w.FindObjectsOfType<render::SpriteRenderer>(true).size();
  SpeedBoostFx* fx = SpeedBoostFx::For(*c.ship);
  EXPECT_EQ(fx, SpeedBoostFx::For(*c.ship)) << "one per ship";
  EXPECT_FALSE(fx->built());
  fx->Play(false, 0);
  ASSERT_TRUE(fx->built());
  EXPECT_EQ(c.Named("Spark"), static_cast<size_t>(SpeedBoostFx::PoolSize));
  for (const auto& s : fx->sparks()) {
    ASSERT_TRUE(s.sr);
    EXPECT_EQ(s.sr->gameObject().parent(), nullptr) << "sparks stay where they fall";
    EXPECT_EQ(s.sr->sortingLayer, c.hull->sortingLayer);
    EXPECT_EQ(s.sr->sortingOrder, c.hull->sortingOrder + 2);
  }
  c.Sail({0.05f, 0}, 600);  // 12 s: far beyond any item's time
  EXPECT_TRUE(fx->running()) << "duration 0 has no limit";
  EXPECT_GT(fx->AliveCount(), 40);
  fx->Stop();
  const int spawned = fx->spawned;
  c.Sail({0.05f, 0}, 1);
  EXPECT_EQ(fx->spawned, spawned) << "emission ends at once";
  EXPECT_GT(fx->AliveCount(), 0) << "the live sparks finish";
  EXPECT_TRUE(fx->enabled());
  c.Sail({0.05f, 0}, 80);  // 1.6 s: the longest normal life
  EXPECT_EQ(fx->AliveCount(), 0);
  EXPECT_FALSE(fx->enabled()) << "off until the next play";
  EXPECT_EQ(c.w.FindObjectsOfType<render::SpriteRenderer>(true).size(), before + SpeedBoostFx::PoolSize)
      << "no object made or lost while it ran";
  // A timed play ends by itself; a new play reuses the pool.
  fx->Play(true, 1);
  c.Sail({0.05f, 0}, 49);
  EXPECT_TRUE(fx->running());
  c.Sail({0.05f, 0}, 2);
  EXPECT_FALSE(fx->running());
  EXPECT_EQ(c.Named("Spark"), static_cast<size_t>(SpeedBoostFx::PoolSize));
  // The ship's end takes its sparks along.
  c.w.Destroy(c.ship);
  c.Step();
  EXPECT_EQ(c.Named("Spark"), 0u);
}

TEST(SpeedBoostFx, RatesPlacesAndColoursMovingAndStanding) {
  struct Row {
    bool moving, strong;
    double perSecond;
  };
  const Row rows[] = {{true, false, 65}, {true, true, 95}, {false, false, 65 * 0.35}, {false, true, 95 * 0.35}};
  const render::Color normal[] = {{0.45f, 0.8f, 1}, {0.7f, 0.9f, 1}, {0.92f, 0.97f, 1}};
  const render::Color strong[] = {{1, 0.82f, 0.25f}, {1, 0.93f, 0.55f}, {1, 0.98f, 0.85f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << (r.moving ? "moving" : "standing") << (r.strong ? " strong" : " normal"));
    ClientShip c;
    SpeedBoostFx* fx = SpeedBoostFx::For(*c.ship);
    fx->Play(r.strong, 0);
    const Vec2 step = r.moving ? Vec2{0.06f, 0} : Vec2{0, 0};
    c.Sail(step, 100);  // 2 s
    EXPECT_NEAR(fx->spawned, r.perSecond * 2, 1.5);
    const render::Rect b = c.hull->WorldBounds();
    const Vec2 centre{b.x + b.width / 2, b.y + b.height / 2};
    const float ex = b.width / 2, diag = Vec2{b.width / 2, b.height / 2}.Magnitude();
    // The spark spawned this frame, before its first drift and at scale 0 until it updates.
    fx->spawned = 0;
    std::set<int> bands;
    for (int i = 0; i < 50; ++i) {
      const int prev = fx->spawned;
      const int slot = fx->nextSlot();
      c.Sail(step, 1);
      if (fx->spawned != prev + 1) continue;
      const SpeedBoostFx::Spark& s = fx->sparks()[static_cast<size_t>(slot)];
      const Vec3 at = s.sr->transform().position() - s.drift * static_cast<float>(kDt);
      const Vec2 now{b.x + b.width / 2 + step.x * static_cast<float>(i + 1), centre.y};
      const Vec2 off{at.x - now.x, at.y - now.y};
      if (r.moving) {
        EXPECT_LE(off.x, -0.1f + 1e-4f) << "behind the ship";
        EXPECT_GE(off.x, -0.55f * diag - 1e-4f);
        EXPECT_LE(std::fabs(off.y), 0.22f * ex + 1e-4f);
        EXPECT_LT(s.drift.x, 0.12f) << "pushed back";
      } else {
        EXPECT_LE(off.Magnitude(), 0.8f * ex + 1e-3f) << "around the centre";
        EXPECT_LE(Vec2(s.drift.x, s.drift.y).Magnitude(), 0.12f + 1e-5f) << "no push-back";
      }
      EXPECT_GE(s.life, 0.9f);
      EXPECT_LE(s.life, r.strong ? 2.0f : 1.6f);
      EXPECT_LE(s.size, r.strong ? 0.46f : 0.38f);
      const auto& table = r.strong ? strong : normal;
      int band = -1;
      for (int k = 0; k < 3; ++k)
        if (std::fabs(s.color.g - table[k].g) < 1e-5f && std::fabs(s.color.b - table[k].b) < 1e-5f) band = k;
      EXPECT_GE(band, 0) << "a colour of the variant's table";
      bands.insert(band);
    }
    EXPECT_GE(bands.size(), 2u);
  }
}

TEST(SpeedBoostFx, SparksFadeInShrinkAndFadeOut) {
  ClientShip c;
  SpeedBoostFx* fx = SpeedBoostFx::For(*c.ship);
  fx->Play(false, 0);
  c.Sail({0.05f, 0}, 20);
  fx->Stop();
  for (int frame = 0; frame < 90; ++frame) {
    c.Sail({0.05f, 0}, 1);
    for (const auto& s : fx->sparks()) {
      if (!s.alive) continue;
      const float m = (fx->clock() - s.born) / s.life;
      const float alpha = s.sr->color.a;
      EXPECT_LE(alpha, std::min(1.0f, 8 * m) * (1 - m * m) + 1e-4f);
      EXPECT_GE(alpha, std::min(1.0f, 8 * m) * (1 - m * m) * 0.685f - 1e-4f) << "twinkles down to 68.5 %";
      EXPECT_LE(s.sr->transform().localScale.x, (1 - 0.35f * m) * s.size + 1e-5f);
      EXPECT_TRUE(s.sr->gameObject().activeSelf());
    }
  }
}

TEST(SpeedBoostFx, TheDedicatedServerBuildsNothing) {
  test::ItemRig rig;
  GameObject* ship = rig.Ship(0);
  engine::World::Scope s(rig.w.world());
  auto* fx = SpeedBoostFx::For(*ship);
  fx->Play(true, 0);
  EXPECT_FALSE(fx->built());
  EXPECT_FALSE(fx->running());
  rig.w.Step(5);
  for (auto* r : rig.w.world().FindObjectsOfType<render::SpriteRenderer>(true)) EXPECT_NE(r->gameObject().name(), "Spark");
  // Nor does the server's own copy of the ship carry the boost's look.
  EXPECT_EQ(ship->GetComponent<PlayerItemVisual>(), nullptr);
  EXPECT_FALSE(fx->built());
}

TEST(PlayerItemVisual, SparksByDefaultTheIconTrailBehindItsSwitch) {
  ClientShip c;
  auto* visual = test::Part<PlayerItemVisual>(c.ship);
  visual->PlaySpeedEffect(nullptr);
  EXPECT_EQ(c.ship->GetComponent<SpeedBoostFx>(), nullptr) << "nothing for a missing item";
  visual->PlaySpeedEffect(c.Item("strong_speed_stone"));
  auto* fx = c.ship->GetComponent<SpeedBoostFx>();
  ASSERT_TRUE(fx && fx->running());
  EXPECT_TRUE(fx->strong());
  visual->PlaySpeedEffect(c.Item("speed_stone"));
  EXPECT_FALSE(fx->strong()) << "a new play switches the variant";
  c.Sail({0.05f, 0}, 10);
  visual->StopSpeedEffect();
  EXPECT_FALSE(fx->running());

  // The icon trail: bursts of two every 0.12 s for the item's time, each piece gone after its
  // life; an item without a time drops nothing.
  visual->useLegacyIconEffect = true;
  UsableItemDefinition item = *c.Item("speed_stone");
  item.durationSeconds = 0;
  item.iconFrames = {"Items/Effects/teleport_book_0.png", "Items/Effects/teleport_book_1.png"};
  visual->PlaySpeedEffect(&item);
  c.Step(10);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 0u);
  EXPECT_EQ(visual->speedEffectRoutine, 0u);
  item.durationSeconds = 0.3f;  // bursts at 0, 0.12 and 0.24 s
  const int sparksBefore = fx->spawned;
  visual->PlaySpeedEffect(&item);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 2u) << "the first burst at once";
  auto* piece = c.w.FindObjectOfType<WorldItemEffectAnimator>(false);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->frames.size(), 2u);
  const Vec3 d = piece->transform().position() - c.ship->transform().position();
  EXPECT_LE(std::fabs(d.x), visual->sideSpread + 1e-4f);
  EXPECT_LE(d.y, 1e-4f);
  EXPECT_GE(d.y, -visual->behindDistance - 1e-4f) << "behind the ship";
  c.Step(15);  // 0.3 s
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 6u);
  EXPECT_NE(visual->speedEffectRoutine, 0u);
  c.Step(5);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 6u);
  EXPECT_EQ(visual->speedEffectRoutine, 0u) << "the routine forgets itself";
  c.Step(50);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 0u) << "each piece lives 0.8 s";
  EXPECT_EQ(fx->spawned, sparksBefore) << "no sparks in the icon path";
  // A stop ends a running trail.
  item.durationSeconds = 5;
  visual->PlaySpeedEffect(&item);
  visual->StopSpeedEffect();
  EXPECT_EQ(visual->speedEffectRoutine, 0u);
  c.Step(10);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 2u) << "no burst after the stop";
  c.Step(35);
  EXPECT_EQ(c.Named(PlayerItemVisual::IconTrailPieceTemplate), 0u) << "the pieces live out their time";
}

TEST(ItemEffectFlipBooks, LoopAtTheirRateFromTheFirstFrame) {
  ClientShip c(false);
  SpriteFrameList frames;
  for (int i = 0; i < 3; ++i)
    frames.push_back(render::PixelSprite::Draw(2, 2, [](int, int, int, int) { return render::Color::White(); }));
  auto* world = c.w.CreateObject("Piece");
  auto* sr = world->AddComponent<render::SpriteRenderer>();
  auto* anim = world->AddComponent<WorldItemEffectAnimator>();
  auto* ui = c.w.CreateObject("Icon");
  auto* img = ui->AddComponent<ui::Image>();
  auto* icon = ui->AddComponent<AnimatedItemIcon>();
  struct Row {
    size_t frames;
    float rate;
    int steps;  // of 0.02 s
    int worldIndex, iconIndex;
  };
  const Row rows[] = {
      {3, 8, 6, 0, 0},      // 0.12 s: not yet a frame (one lasts 0.125 s)
      {3, 8, 7, 1, 1},      // 0.14 s: the next frame
      {3, 8, 21, 0, 0},     // three frames, the excess dropped each time: back to the first
      {3, 0.2f, 49, 0, 0},  // rates below 1 count as 1
      {3, 0.2f, 51, 1, 1},  //
      {1, 8, 20, 0, 0},     // one frame: the icon stands still
      {3, 40, 6, 0, 0},     // 0.025 s a frame at 0.02 s steps: one frame every two steps
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.frames << " frames at " << r.rate << ", " << r.steps << " steps");
    SpriteFrameList f(frames.begin(), frames.begin() + static_cast<long>(r.frames));
    anim->Play(f, r.rate);
    icon->Play(f, r.rate);
    EXPECT_EQ(sr->sprite, f.front()) << "the first frame at once";
    EXPECT_EQ(img->sprite, f.front());
    c.Step(r.steps);
    EXPECT_EQ(anim->index, r.worldIndex);
    EXPECT_EQ(icon->index, r.iconIndex);
    EXPECT_EQ(sr->sprite, f[static_cast<size_t>(anim->index)]);
    EXPECT_EQ(img->sprite, f[static_cast<size_t>(icon->index)]);
  }
  icon->SetStatic(frames[2]);
  c.Step(20);
  EXPECT_TRUE(icon->frames.empty());
  EXPECT_EQ(img->sprite, frames[2]);
}

TEST(TeleportBookEffect, FollowsTheChannelAndTheHullsVisibilityAndAlpha) {
  ClientShip c;
  auto* inv = test::Part<PlayerItemInventoryOnline>(c.ship);
  auto* fx = c.ship->AddComponent<TeleportBookEffect>();
  const UsableItemDefinition* book = c.Item("teleport_book");
  ASSERT_TRUE(book && book->iconFrames.size() >= 2);
  c.Step();
  EXPECT_FALSE(fx->shown());
  EXPECT_EQ(fx->fxRenderer(), nullptr) << "built on the first show";
  inv->teleportBookChanneling = true;
  c.Step();
  ASSERT_TRUE(fx->shown());
  render::SpriteRenderer* sr = fx->fxRenderer();
  ASSERT_TRUE(sr);
  EXPECT_EQ(sr->gameObject().name(), "TeleportBookFx");
  EXPECT_EQ(sr->gameObject().parent(), c.ship);
  EXPECT_EQ(sr->sortingOrder, c.hull->sortingOrder - 4) << "under the ship";
  EXPECT_NEAR(sr->transform().localPosition.y, book->teleportEffectOffset.y, 1e-6f);
  EXPECT_NEAR(sr->transform().localScale.x, book->teleportEffectScale, 1e-6f);
  EXPECT_NEAR(sr->color.a, book->teleportEffectColor.a, 1e-5f);
  const auto first = sr->sprite;
  ASSERT_TRUE(first);
  c.Step(static_cast<int>(std::ceil(1 / (book->iconFrameRate * kDt))));
  EXPECT_EQ(fx->frameIndex(), 1);
  EXPECT_NE(sr->sprite, first);

  struct Row {
    const char* what;
    bool hullEnabled, hullActive;
    float hullAlpha;
    bool visible;
    float alpha;
  };
  const float a = book->teleportEffectColor.a;
  const Row rows[] = {
      {"a plain hull", true, true, 1, true, a},
      {"a fading hull", true, true, 0.5f, true, a * 0.5f},
      {"a disabled hull", false, true, 1, false, a * 0.5f},  // hidden: its alpha left as it was
      {"an inactive hull", true, false, 1, false, a * 0.5f},
      {"back", true, true, 1, true, a},
      {"a change below 0.004", true, true, 0.997f, true, a},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    c.hull->SetEnabled(r.hullEnabled);
    c.hull->gameObject().SetActive(r.hullActive);
    c.hull->color.a = r.hullAlpha;
    c.Step();
    EXPECT_EQ(sr->enabled(), r.visible);
    EXPECT_NEAR(sr->color.a, r.alpha, 1e-5f);
  }
  inv->teleportBookChanneling = false;
  c.Step();
  EXPECT_FALSE(sr->gameObject().activeSelf());
  inv->teleportBookChanneling = true;
  c.Step();
  EXPECT_TRUE(sr->gameObject().activeSelf());
  EXPECT_EQ(fx->frameIndex(), 0) << "each show starts at the first frame";
  EXPECT_EQ(sr->sprite, first);
  EXPECT_EQ(fx->fxRenderer(), sr) << "built once";
  // The component's end takes its object along.
  c.w.Destroy(fx);
  c.Step();
  EXPECT_EQ(c.Named("TeleportBookFx"), 0u);
}

TEST(TeleportBookEffect, WithoutABookInTheTableAFullAlphaPlainSprite) {
  ClientShip c(false);
  auto* fx = c.ship->AddComponent<TeleportBookEffect>();
  test::Part<PlayerItemInventoryOnline>(c.ship)->teleportBookChanneling = true;
  c.hull->color.a = 0.4f;
  c.Step();
  ASSERT_TRUE(fx->shown() && fx->fxRenderer());
  EXPECT_NEAR(fx->fxRenderer()->color.a, 0.4f, 1e-5f);
  EXPECT_EQ(fx->fxRenderer()->sprite, nullptr);
}

TEST(MojoDeckVisual, ShiftsItsObjectOnceHoweverOftenSwitched) {
  ClientShip c;
  // The template's deck object was shifted when it was made.
  auto* deck = c.ship->GetComponentInChildren<MojoDeckVisual>(true);
  ASSERT_TRUE(deck && deck->deckEffectObject);
  auto* sr = deck->deckEffectObject->GetComponent<render::SpriteRenderer>();
  ASSERT_TRUE(sr && sr->sprite);
  EXPECT_TRUE(deck->shifted());
  const float shiftedY = deck->deckEffectObject->transform().localPosition.y;
  EXPECT_NEAR(shiftedY, -0.5f * sr->sprite->worldSize().y, 1e-5f);
  for (bool on : {true, false, true, true, false}) {
    deck->SetActive(on);
    EXPECT_EQ(deck->deckEffectObject->activeSelf(), on);
    EXPECT_FLOAT_EQ(deck->deckEffectObject->transform().localPosition.y, shiftedY);
  }
  // A fresh one: the local y scale counts; a deck without a sprite at the first try never moves.
  struct Row {
    bool sprite;
    float scaleY, expected;
  };
  const auto pic = render::PixelSprite::Draw(100, 40, [](int, int, int, int) { return render::Color::White(); });
  for (const Row& r : {Row{true, 2, -0.4f}, Row{false, 1, 0}}) {
    auto* g = c.w.CreateObject("Deck");
    g->transform().localScale = {1, r.scaleY, 1};
    auto* gsr = g->AddComponent<render::SpriteRenderer>();
    if (r.sprite) gsr->sprite = pic;
    auto* v = g->AddComponent<MojoDeckVisual>();
    v->SetActive(false);  // nothing wired: nothing tried
    EXPECT_FALSE(v->shifted());
    v->deckEffectObject = g;
    for (int i = 0; i < 3; ++i) {
      v->SetActive(i % 2 == 0);
      gsr->sprite = pic;  // a sprite arriving later changes nothing
    }
    EXPECT_NEAR(g->transform().localPosition.y, r.expected, 1e-5f);
  }
}

// In play: the server's boost and book channel on one client's ship, seen by another client.
class ItemLooksInPlay : public ::testing::Test {
 protected:
  ItemLooksInPlay() {
    engine::World::Scope s(w.world());
    ItemDatabase::Install(w.world(), test::ShippedItemTable());
  }
  test::PlayerWorld::Client& Join(int account) {
    auto& c = w.AddClient(account, [](engine::World& cw) { ItemDatabase::Install(cw, test::ShippedItemTable()); });
    EXPECT_TRUE(w.StepUntil([&] { return test::Part<PlayerSessionSaveOnline>(w.ServerShipOf(c))->IsSessionLoaded(); }));
    w.Sync();
    return c;
  }
  template <typename T>
  static T* On(const test::PlayerWorld::Client& c, uint32_t netId) {
    auto* there = net::NetworkClient::For(*c.world).FindSpawned(netId);
    return there ? there->Owner()->GetComponent<T>() : nullptr;
  }
  test::PlayerWorld w;
};

TEST_F(ItemLooksInPlay, TheBoostAndTheBookShowOnAnObserverAndAHitAnimationOutlivesItsTarget) {
  auto& owner = Join(61);
  auto& observer = Join(62);
  GameObject* ship = w.ServerShipOf(owner);
  w.BringInSight(observer, ship);
  const uint32_t id = test::Part<net::NetworkIdentity>(ship)->netId();
  auto* inv = test::ItemRig::Items(ship);
  ASSERT_TRUE(inv->ServerAddItem("strong_speed_stone", 1));
  w.Sync();
  {
    engine::World::Scope s(*owner.world);
    owner.localPlayer()->GetComponent<PlayerItemInventoryOnline>()->CmdUseItem("strong_speed_stone");
  }
  w.Sync();
  for (auto* c : {&owner, &observer}) {
    auto* fx = On<SpeedBoostFx>(*c, id);
    ASSERT_TRUE(fx) << c->world->name();
    EXPECT_TRUE(fx->running());
    EXPECT_TRUE(fx->strong());
  }
  EXPECT_EQ(ship->GetComponent<SpeedBoostFx>(), nullptr) << "the server shows nothing";
  w.StepSeconds(ItemDatabase::Instance()->GetItem("strong_speed_stone")->durationSeconds + 0.5);
  EXPECT_FALSE(On<SpeedBoostFx>(observer, id)->running()) << "the boost's end stops the sparks";

  {
    engine::World::Scope s(w.world());
    inv->teleportBookChanneling = true;
  }
  w.Sync();
  auto* book = On<TeleportBookEffect>(observer, id);
  ASSERT_TRUE(book);
  EXPECT_TRUE(book->shown());

  // A hit animation on the owner's ship as the observer sees it; the ship leaves mid-way.
  const UsableItemDefinition* fire = nullptr;
  const Vec3 fallback{-40, -40, 0};
  engine::Handle<HitEffectPlayer> hit;
  {
    engine::World::Scope s(*observer.world);
    fire = ItemDatabase::Instance()->GetItem("hell_fire");
    hit = HitEffectPlayer::Spawn(fire, id, fallback, 0.3f);
  }
  ASSERT_TRUE(hit && fire);
  const Vec3 seen = On<net::NetworkIdentity>(observer, id)->transform().position();
  EXPECT_NEAR(hit->transform().position().x, seen.x, 1e-4f);
  EXPECT_NEAR(hit->transform().position().y, seen.y + 0.3f, 1e-4f);
  w.Step(1, 1.0 / 60);
  const int frameBefore = hit->frameIndex;
  {
    engine::World::Scope s(w.world());
    w.server().Destroy(ship);
  }
  w.Step(2, 1.0 / 60);
  ASSERT_EQ(On<net::NetworkIdentity>(observer, id), nullptr) << "the target left this client";
  ASSERT_TRUE(hit) << "the animation goes on";
  EXPECT_NEAR(hit->transform().position().x, fallback.x, 1e-4f);
  EXPECT_NEAR(hit->transform().position().y, fallback.y + 0.3f, 1e-4f);
  w.Step(6, 1.0 / 60);
  EXPECT_GT(hit->frameIndex, frameBefore);
  w.StepSeconds(static_cast<double>(fire->hitEffectFrames.size()) / fire->hitEffectAnimFps, 1.0 / 60);
  EXPECT_FALSE(hit) << "gone after its last frame";
}

}  // namespace
}  // namespace tdw
