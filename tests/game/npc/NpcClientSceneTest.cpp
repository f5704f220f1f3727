// Computer ships and sea monsters as a logged-in client of the real game scene sees them: a
// click on a computer ship selects it and the action bar's attack button attacks it; both kinds
// draw their name and hit-point bar (drawn headless to PNG for a person to look at); the
// gun's shots reach the client as a player's shots do.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/data/LoadoutTables.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/view/NpcLooksView.h"
#include "game/maps/TargetableEntity.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// A logged-in client beside open water on map 1, with the kinds' templates on both sides.
struct AtSea {
  test::CameraRig rig;
  Vec2 open;

  AtSea() {
    rig.StartClient(800, 480);
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    FogOfWar::SetEnabledIn(*rig.client, false);
    for (engine::World* w : {rig.client.get(), rig.server.get()}) {
      engine::World::Scope scope(*w);
      EXPECT_TRUE(NpcShipKinds::Ensure(*w));
      EXPECT_TRUE(MonsterKinds::Ensure(*w));
    }
    // What the server's boot loads before the scene (this rig's server runs no boot).
    EXPECT_TRUE(EnsureLoadoutTables(*rig.server));
    engine::World::Scope scope(*rig.server);
    open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }

  // A ship of template `kind` on map 1 at the own ship plus `offset`, as the client has it.
  engine::GameObject* Spawn(const char* kind, Vec2 offset) {
    engine::GameObject* g = nullptr;
    {
      engine::World::Scope scope(*rig.server);
      g = rig.server->Instantiate(kind);
      EXPECT_TRUE(g) << kind;
      if (!g) return nullptr;
      g->GetComponent<net::NetworkIdentity>()->SetPrefabId(kind);
      auto* loc = g->GetComponent<MapLocationOnline>();
      loc->mapNumber = 1;
      loc->mapLayer = 1;
      g->transform().SetPosition({open.x + offset.x, open.y + offset.y, 0});
      net::NetworkServer::For(*rig.server).Spawn(g);
      // Lying still, so the pictures show where it was put.
      if (auto* npc = g->GetComponent<NpcIdentityOnline>()) npc->ServerPausePatrol(600);
    }
    rig.Step(30);
    engine::World::Scope scope(*rig.client);
    auto* id = rig.C().FindSpawned(g->GetComponent<net::NetworkIdentity>()->netId());
    EXPECT_TRUE(id) << kind << " reaches the client";
    return id ? id->Owner() : nullptr;
  }
  engine::GameObject* OnServer(engine::GameObject* onClient) {
    auto* id = net::NetworkServer::For(*rig.server).FindSpawned(onClient->GetComponent<net::NetworkIdentity>()->netId());
    return id ? id->Owner() : nullptr;
  }
  void ClickAt(Vec3 world) {
    {
      engine::World::Scope scope(*rig.client);
      auto& in = render::Input::Of(*rig.client);
      in.QueueMouseMove(rig.Cam().WorldToScreenPoint(world));
      in.QueueMouseButton(0, true);
    }
    rig.Step();
    {
      engine::World::Scope scope(*rig.client);
      render::Input::Of(*rig.client).QueueMouseButton(0, false);
    }
    rig.Step();
  }
};

TEST(NpcClientScene, AClickSelectsAComputerShipAndTheAttackButtonAttacksIt) {
  AtSea sea;
  auto& rig = sea.rig;
  engine::GameObject* ship = sea.Spawn("NpcPirateSkiff", {3, 0.5f});
  ASSERT_TRUE(ship);
  auto* marker = ship->GetComponent<TargetableEntity>();
  ASSERT_TRUE(marker) << "a computer ship is a target";
  auto* targeting = rig.ClientShip()->GetComponent<PlayerTargeting>();
  sea.ClickAt(ship->transform().position());
  ASSERT_EQ(targeting->CurrentTarget(), marker) << "the click on the hull selects the ship";
  EXPECT_TRUE(marker->selectionShown);
  auto* circle = marker->selectionCircle.Get();
  ASSERT_TRUE(circle);
  EXPECT_TRUE(circle->activeSelf()) << "its selection circle shows";

  {
    engine::World::Scope scope(*rig.server);
    auto* cannons = rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>();
    ASSERT_TRUE(cannons->ServerAddCannonToDepot("cannon_long", 5));
    cannons->ServerEquipCannon("cannon_long", 5);
  }
  BottomPanelUI* bar = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    bar = rig.client->FindObjectOfType<BottomPanelUI>(true);
    ASSERT_TRUE(bar && bar->attackButton.Get());
    bar->attackButton->onClick.Invoke();
  }
  rig.Step(10);
  auto* combat = rig.ServerShip()->GetComponent<PlayerCombatOnline>();
  EXPECT_TRUE(combat->IsAutoAttacking());
  EXPECT_EQ(combat->ServerAutoTarget(), sea.OnServer(ship)) << "the server attacks the selected ship";
}


// The gun's own shots at the local ship: the flight (a ball, or the drake's flame breath), the
// hit effect on the ship, the number over it and the attacker in the victim's combat panel.
TEST(NpcClientScene, AComputerShipsShotReachesTheClientAsAPlayersShotDoes) {
  AtSea sea;
  auto& rig = sea.rig;
  {
    // The server half of the combat visuals (this rig's server builds no scene).
    engine::World::Scope scope(*rig.server);
    if (!rig.server->FindObjectOfType<CombatVisualSpawner>(true))
      rig.server->CreateObject("CombatVisualSpawner")->AddComponent<CombatVisualSpawner>();
  }
  std::vector<int> popups;
  std::vector<uint32_t> attackers;
  ViewSubscription popupSub, attackerSub;
  {
    engine::World::Scope scope(*rig.client);
    popupSub = ViewEvent<PopupShown>::Subscribe(*rig.client, [&](const PopupShown& e) { popups.push_back(e.damage); });
    attackerSub = ViewEvent<CombatAttackerShown>::Subscribe(
        *rig.client, [&](const CombatAttackerShown& e) { attackers.push_back(e.attackerNetId); });
  }
  struct Case {
    const char* kind;
    bool breath;
  };
  for (const Case& c : {Case{"NpcPirateSkiff", false}, Case{"NpcMorvessa", true}}) {
    SCOPED_TRACE(c.kind);
    popups.clear();
    attackers.clear();
    engine::GameObject* ship = sea.Spawn(c.kind, {2.5f, 1});
    ASSERT_TRUE(ship);
    const uint32_t shipId = ship->GetComponent<net::NetworkIdentity>()->netId();
    auto* gun = ship->GetComponent<NpcCombatController>();
    {
      // The skiff leaves ships alone until it is fired on: it is set on the own ship as a shot
      // at it would set it.
      engine::World::Scope scope(*rig.server);
      auto* onServer = net::NetworkServer::For(*rig.server).FindSpawned(shipId);
      ASSERT_TRUE(onServer);
      onServer->Owner()->GetComponent<NpcCombatController>()->ServerForceTarget(rig.ServerShip());
    }
    const int hpBefore = rig.ClientShip()->GetComponent<PlayerStatsOnline>()->currentHp;
    int ballFrames = 0, breathFrames = 0;
    rig.check = [&] {
      engine::World::Scope scope(*rig.client);
      for (auto* p : rig.client->FindObjectsOfType<ProjectileVisual>(false)) ballFrames += p->flying() ? 1 : 0;
      breathFrames += rig.client->FindObjectsOfType<FlameBreathFx>(false).empty() ? 0 : 1;
    };
    const Vec2 mid{(sea.open.x * 2 + 2.5f) / 2, sea.open.y + 0.5f};
    if (!c.breath) {
      // For a person to look at: the ball on its way, then its number over the own ship.
      ASSERT_TRUE(rig.StepUntil([&] { return ballFrames >= 12; }, 60 * 8)) << "the gun fires within 8 s";
      rig.RenderView(mid, 2.4f, "tidewatch-npc", "npc-ball-in-flight.png");
    }
    ASSERT_TRUE(rig.StepUntil([&] { return !popups.empty(); }, 60 * 8)) << "the first shot lands within 8 s";
    rig.Step(5);
    rig.RenderView(mid, 2.4f, "tidewatch-npc", std::string(c.kind) + "-shot-landed.png");
    rig.check = nullptr;
    if (c.breath) {
      EXPECT_GT(breathFrames, 10) << "the drake breathes fire";
      EXPECT_EQ(ballFrames, 0) << "and shows no ball";
    } else {
      EXPECT_GT(ballFrames, 10) << "a ball flies";
      EXPECT_EQ(breathFrames, 0);
    }
    const int hpAfter = rig.ClientShip()->GetComponent<PlayerStatsOnline>()->currentHp;
    EXPECT_LT(hpAfter, hpBefore);
    EXPECT_EQ(popups.front(), hpBefore - hpAfter) << "the number is the damage taken";
    EXPECT_GE(gun->clientImpactsPlayed, 1) << "the hit effect plays on the ship";
    EXPECT_NE(std::find(attackers.begin(), attackers.end(), shipId), attackers.end())
        << "the victim's panel lists the attacker";
    {
      engine::World::Scope scope(*rig.server);
      net::NetworkServer::For(*rig.server).Destroy(sea.OnServer(ship));
    }
    rig.Step(10);
  }
}

// Fill pixels of a bar: their colour is the fill's, far from the sea's blue.
int PixelsNear(test::CameraRig& rig, const render::Texture& t, Vec3 world, render::Color want) {
  const Vec2 p = rig.Cam().WorldToScreenPoint(world);
  int n = 0;
  for (int dx = -6; dx <= 6; ++dx)
    for (int dy = -2; dy <= 2; ++dy) {
      const auto c = t.GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
      const float dr = c.r / 255.0f - want.r, dg = c.g / 255.0f - want.g, db = c.b / 255.0f - want.b;
      n += dr * dr + dg * dg + db * db < 0.05f ? 1 : 0;
    }
  return n;
}

TEST(NpcClientScene, ComputerShipsAndSeaMonstersDrawTheirNameAndHitPointBar) {
  AtSea sea;
  auto& rig = sea.rig;
  engine::GameObject* ship = sea.Spawn("NpcPirateBrig", {-2.2f, 0.6f});
  engine::GameObject* monster = sea.Spawn("MonsterGiantCrab", {2.4f, 0.6f});
  ASSERT_TRUE(ship && monster);
  {
    // Damaged, with more on its way: the bar shows both as lost.
    engine::World::Scope scope(*rig.server);
    auto* npc = sea.OnServer(ship)->GetComponent<NpcIdentityOnline>();
    npc->pendingDamage = npc->maxHp / 4;
    npc->ServerTakeDamage(npc->maxHp / 2, nullptr);
  }
  rig.Step(10);
  auto* npc = ship->GetComponent<NpcIdentityOnline>();
  auto* crab = monster->GetComponent<MonsterIdentityOnline>();
  ASSERT_TRUE(npc->nameText.Get() && crab->nameText.Get()) << "both carry a name";
  EXPECT_EQ(npc->nameText->text, npc->npcName.Value());
  EXPECT_EQ(crab->nameText->text, crab->monsterName.Value());
  EXPECT_FALSE(npc->nameText->text.empty());
  EXPECT_FALSE(crab->nameText->text.empty());
  ASSERT_TRUE(npc->hpBarFill.Get() && crab->hpBarFill.Get());
  EXPECT_NEAR(npc->hpBarFill->transform().localScale.x, 0.25f * npc->hpFillFullScale.x, 0.01f);
  EXPECT_EQ(npc->hpBarFillRenderer->color, NpcLooksView::ColorOf(npc->lowHpColor)) << "a quarter left";
  EXPECT_NEAR(crab->hpBarFill->transform().localScale.x, crab->hpFillFullScale.x, 1e-4f);

  const Vec2 mid{sea.open.x, sea.open.y + 0.6f};
  auto picture = rig.RenderView(mid, 2.4f, "tidewatch-npc", "npc-and-monster-names-and-bars.png");
  ASSERT_TRUE(picture);
  engine::World::Scope scope(*rig.client);
  // Where the fills are: the ship's quarter at its left end, the crab's full width.
  const Vec3 npcFill = npc->hpBarFill->transform().position(), crabFill = crab->hpBarFill->transform().position();
  EXPECT_GT(PixelsNear(rig, *picture, npcFill, NpcLooksView::ColorOf(npc->lowHpColor)), 10) << "the ship's red quarter";
  EXPECT_GT(PixelsNear(rig, *picture, crabFill, NpcLooksView::ColorOf(crab->highHpColor)), 20) << "the crab's green bar";
  // The names: white letters over the bars.
  auto whiteAbove = [&](Vec3 at) {
    int white = 0;
    const Vec2 p = rig.Cam().WorldToScreenPoint(at);
    for (int dx = -30; dx <= 30; ++dx)
      for (int dy = -6; dy <= 6; ++dy) {
        const auto c = picture->GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        white += c.r > 220 && c.g > 220 && c.b > 220 ? 1 : 0;
      }
    return white;
  };
  EXPECT_GT(whiteAbove(npc->nameText->transform().position()), 15) << "the ship's name";
  EXPECT_GT(whiteAbove(crab->nameText->transform().position()), 15) << "the crab's name";
}

}  // namespace
}  // namespace tdw
