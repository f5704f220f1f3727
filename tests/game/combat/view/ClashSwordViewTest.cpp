// The clash swords as clients draw them: a lying sword only for its map and layer, a holder's
// aura behind its ship at the hull's centre, hidden from others while the holder is invisible
// and at once when it sinks, everything hidden with the event off (the ground objects kept),
// a missing aura picture warned about once; and a lying sword and an aura rendered headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/combat/CombatRig.h"
#include "game/combat/ClashSword.h"
#include "game/combat/view/ClashSwordView.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "support/StepUntil.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;

ClashSwordStateMsg TwoSwords(bool active, engine::Vec3 lyingAt, uint32_t holder, int map) {
  ClashSwordStateMsg m;
  m.active = active;
  m.holderNetIds = std::vector<uint32_t>{0, holder};
  m.holderNames = std::vector<OptString>{std::string(), std::string("Mira")};
  m.maps = std::vector<int32_t>{map, map};
  m.layers = std::vector<int32_t>{1, 1};
  m.positions = std::vector<engine::Vec3>{lyingAt, {}};
  return m;
}

class SwordViewWorld : public ::testing::Test {
 protected:
  SwordViewWorld() : a(rig.w.AddClient(321)), b(rig.w.AddClient(322)), c(rig.w.AddClient(323)) {
    sa = test::CombatOf(rig.w.ServerShipOf(a));
    sb = test::CombatOf(rig.w.ServerShipOf(b));
    sc = test::CombatOf(rig.w.ServerShipOf(c));
    rig.Place(sa, {0, 0});
    rig.Place(sb, {3, 0});
    rig.Place(sc, {0, 0});
    {
      engine::World::Scope s(rig.w.world());
      test::Part<MapLocationOnline>(sc.go)->ServerSetMap(test::CombatRig::kPvpMap, 2);
    }
    rig.w.Sync();
    holder = sa.go->GetComponent<net::NetworkIdentity>()->netId();
    // The holder came from afar, so b's copy was faded out; it fades in at its next fade
    // step, which comes up to 0.4 s after the last (the steps are staggered by instance).
    EXPECT_TRUE(rig.w.StepUntil([&] {
      engine::World::Scope s(*b.world);
      auto* fade = CopyOn(b, holder)->GetComponent<ShipDistanceFade>();
      return fade && fade->currentDistanceFadeAlpha >= 1 && !fade->fadeVisualsOff;
    }));
  }
  void Show(const ClashSwordStateMsg& m) {
    for (Client* cl : {&a, &b, &c}) {
      engine::World::Scope s(*cl->world);
      ClashSword::OnState(m);
    }
    rig.w.Step(2);
  }
  ClashSwordView* ViewOf(Client& cl) {
    engine::World::Scope s(*cl.world);
    return ClashSwordView::Instance();
  }
  engine::GameObject* CopyOn(Client& cl, uint32_t netId) {
    return net::NetworkClient::For(*cl.world).FindSpawned(netId)->Owner();
  }

  test::CombatRig rig;
  Client& a;
  Client& b;
  Client& c;
  test::CombatShip sa, sb, sc;
  uint32_t holder = 0;
};

TEST_F(SwordViewWorld, LyingSwordsForTheirMapAurasBehindHoldersAndAllGoneWithTheEventOff) {
  ClashSwordView* vb = ViewOf(b);
  ASSERT_TRUE(vb) << "made when the client started";
  {
    // The shipped frames, by name (these test clients read their data from a folder of their own).
    engine::World shipped{{.name = "shipped", .noGraphics = true}};
    engine::World::Scope s(shipped);
    const auto swords = ClashSwordView::LoadFrames(ClashSwordView::SwordPath);
    const auto auras = ClashSwordView::LoadFrames(ClashSwordView::EffectPath);
    ASSERT_EQ(swords.size(), 6u);
    ASSERT_EQ(auras.size(), 8u);
    EXPECT_EQ(swords.front()->name, "ClashEvent/Sword/sword_0.png");
    EXPECT_EQ(auras.back()->name, "ClashEvent/SwordEffect/aura_7.png");
    for (Client* cl : {&a, &b, &c}) {
      ViewOf(*cl)->swordFrames = swords;
      ViewOf(*cl)->effectFrames = auras;
    }
  }
  const engine::Vec3 lying = b.localPlayer()->transform().position() + engine::Vec3{1, 1, 0};
  Show(TwoSwords(true, lying, holder, test::CombatRig::kPvpMap));

  render::SpriteRenderer* ground = vb->Ground(0);
  ASSERT_TRUE(ground);
  EXPECT_TRUE(ground->gameObject().activeInHierarchy());
  EXPECT_EQ(ground->gameObject().name(), "ClashSwordGround_1");
  EXPECT_NEAR(ground->transform().position().x, lying.x, 1e-4f);
  EXPECT_TRUE(!vb->Ground(1) || !vb->Ground(1)->gameObject().activeSelf()) << "the held sword lies nowhere";
  EXPECT_TRUE(!ViewOf(c)->Ground(0) || !ViewOf(c)->Ground(0)->gameObject().activeSelf()) << "c sails on layer 2";

  const ClashSwordView::Aura* aura = vb->AuraOf(holder);
  ASSERT_TRUE(aura);
  render::SpriteRenderer* ship = aura->ship.Get();
  ASSERT_TRUE(ship);
  EXPECT_EQ(aura->go->parent(), CopyOn(b, holder));
  EXPECT_TRUE(aura->renderer->enabled());
  EXPECT_EQ(aura->renderer->sortingOrder, ship->sortingOrder - 4) << "behind the ship";
  engine::Vec3 corners[4];
  ship->WorldCorners(corners);
  EXPECT_NEAR(aura->go->transform().position().x, (corners[0].x + corners[2].x) / 2, 1e-3f);
  EXPECT_NEAR(aura->go->transform().position().y, (corners[0].y + corners[2].y) / 2, 1e-3f);

  // The holder turns invisible: the others lose the aura, he keeps his own.
  {
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerItemInventoryOnline>(sa.go)->ServerSetInvisible(true);
  }
  rig.w.Sync();
  rig.w.Step(2);
  EXPECT_FALSE(vb->AuraOf(holder)->renderer->enabled());
  ASSERT_TRUE(ViewOf(a)->AuraOf(holder));
  EXPECT_TRUE(ViewOf(a)->AuraOf(holder)->renderer->enabled()) << "the holder still sees his own";
  {
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerItemInventoryOnline>(sa.go)->ServerSetInvisible(false);
  }
  rig.w.Sync();
  rig.w.Step(2);
  EXPECT_TRUE(vb->AuraOf(holder)->renderer->enabled());

  // Sunk: hidden at once, before any new state. The holder's own client still shows his ship
  // and hides the aura; the others no longer see a sunk ship, and its aura goes with it.
  {
    engine::World::Scope s(rig.w.world());
    sa.stats->isDead = true;
  }
  rig.w.Sync();
  rig.w.Step(2);
  ASSERT_TRUE(ViewOf(a)->AuraOf(holder));
  EXPECT_FALSE(ViewOf(a)->AuraOf(holder)->renderer->enabled());
  // The others drop the sunk ship at their next interest update, and its aura goes with it.
  EXPECT_TRUE(test::StepUntilReal([&] { rig.w.Step(); }, [&] {
    return net::NetworkClient::For(*b.world).FindSpawned(holder) == nullptr && vb->AuraOf(holder) == nullptr;
  })) << "the others still see the sunk holder";

  // The event ends: nothing shows, the ground object stays for reuse.
  Show(TwoSwords(false, lying, holder, test::CombatRig::kPvpMap));
  EXPECT_FALSE(ground->gameObject().activeSelf());
  EXPECT_EQ(vb->Ground(0), ground);
  EXPECT_EQ(vb->AuraOf(holder), nullptr);

  // Without aura pictures: one warning, the lying sword still drawn, no aura.
  {
    engine::World::Scope s(*b.world);
    vb->effectFrames.clear();
    vb->warnedMissing = false;
  }
  Show(TwoSwords(true, lying, holder, test::CombatRig::kPvpMap));
  EXPECT_TRUE(vb->warnedMissing);
  EXPECT_TRUE(ground->gameObject().activeSelf());
  EXPECT_EQ(vb->AuraOf(holder), nullptr);
}

TEST(ClashSwordViewRender, ALyingSwordBesideAHolderWithItsAura) {
  test::CameraRig rig;
  rig.StartClient(640, 400);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  {
    engine::World::Scope scope(*rig.server);
    const engine::Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  rig.Step(60);
  const uint32_t me = rig.ServerShip()->GetComponent<net::NetworkIdentity>()->netId();
  const engine::Vec3 ship = rig.ClientShip()->transform().position();
  {
    engine::World::Scope scope(*rig.client);
    ClashSword::OnState(TwoSwords(true, ship + engine::Vec3{1.3f, -0.4f, 0}, me, 1));
  }
  rig.Step(5);
  auto* g = render::Graphics::Of(*rig.client);
  ASSERT_TRUE(g);
  engine::World::Scope scope(*rig.client);
  rig.Cam().orthographicSize = 1.6f;
  rig.Cam().transform().SetPosition({ship.x + 0.6f, ship.y, rig.Cam().transform().position().z});
  g->RenderFrame();
  auto dir = std::filesystem::temp_directory_path() / "tidewatch-combat";
  std::filesystem::create_directories(dir);
  std::printf("picture: %s\n", (dir / "clash-sword-and-aura.png").string().c_str());
  EXPECT_TRUE(g->SaveScreenshot(dir / "clash-sword-and-aura.png"));
  auto shot = g->renderer().Capture();
  ASSERT_TRUE(shot);
  auto at = [&](engine::Vec3 w) {
    const engine::Vec2 p = rig.Cam().WorldToScreenPoint(w);
    return shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const auto blade = at(ship + engine::Vec3{1.3f + 0.05f, -0.4f + 0.05f, 0});
  EXPECT_GT(blade.r + blade.g + blade.b, 3 * 150) << "the bright blade on the sea";
  // The aura's rim glows warm around the hull, where the sea alone is blue; the own ship's
  // ring lies over part of it, so the rim is read on two rings round the hull.
  int warm = 0;
  for (const float grow : {1.0f, 1.15f})
    for (int k = 0; k < 16; ++k) {
      const float t = static_cast<float>(k) * 0.3927f;
      const auto px = at(ship + engine::Vec3{0.52f * grow * std::cos(t), 0.36f * grow * std::sin(t) - 0.06f, 0});
      warm += px.r > px.b + 30 ? 1 : 0;
    }
  EXPECT_GE(warm, 5);
}

}  // namespace
}  // namespace tdw
