// Invisibility between real clients: the staff switch hides the ship on the other clients
// (its hit effect, and the owner's own view, excepted) and keeps late parts hidden; the
// owner's strip shows the stealth slot; a fired salvo breaks it; a client joining later never
// sees the ship; and it ends by itself a day after it was switched on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/combat/CombatRig.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/ShipInvisibilityVisual.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkIdentity.h"
#include "physics/Collider2D.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::On;
using test::PlayerWorld;
using Client = PlayerWorld::Client;

// The client's copy of a server ship.
engine::GameObject* CopyOn(Client& c, engine::GameObject* serverShip) {
  auto* id = On<net::NetworkIdentity>(c, serverShip);
  return id ? id->Owner() : nullptr;
}

// What of the copy shows: its hull sprite, its colliders, its labels, the hit effect.
struct Shown {
  bool hull = false, anyCollider = false, label = false, hit = false;
};
Shown ShownOf(engine::GameObject* ship) {
  Shown s;
  s.hull = ship->FindChild("Hull")->GetComponent<render::SpriteRenderer>()->enabled();
  for (auto* c : ship->GetComponentsInChildren<physics::Collider2D>(true)) s.anyCollider = s.anyCollider || c->enabled();
  if (auto* label = ship->FindChild("TestLabel")) s.label = label->GetComponent<ui::Text>()->enabled();
  if (auto* hit = ship->FindChild("TestHit")) s.hit = hit->GetComponent<render::SpriteRenderer>()->enabled();
  return s;
}

// A label and a hit effect on a client's copy, as the nameplates and the combat visuals add them.
void AddLabelAndHit(Client& c, engine::GameObject* copy) {
  engine::World::Scope s(*c.world);
  auto* label = c.world->CreateObject("TestLabel", copy);
  label->AddComponent<ui::Canvas>();
  label->AddComponent<ui::Text>()->text = "Barbaros";
  auto* hit = c.world->CreateObject("TestHit", copy);
  auto* flash = hit->AddComponent<render::SpriteRenderer>();
  hit->AddComponent<ShipHitEffect>();
  flash->SetEnabled(true);  // a hit is showing
}

bool StealthSlotShown(Client& c) {
  engine::GameObject* slot = c.world->Find("TortugaIcon");
  return slot && slot->activeSelf();
}

class InvisibilityWorld : public ::testing::Test {
 protected:
  InvisibilityWorld() : owner(rig.w.AddClient(601, rig.Scene())), other(rig.w.AddClient(602, rig.Scene())) {
    so = rig.w.ServerShipOf(owner);
    sx = rig.w.ServerShipOf(other);
    rig.Veteran(so);
    rig.Veteran(sx);
    rig.Place(test::CombatOf(so), {0, 0});
    rig.Place(test::CombatOf(sx), {4, 0});
    rig.w.Sync();
    AddLabelAndHit(other, CopyOn(other, so));
  }
  PlayerItemInventoryOnline* Items() { return test::Part<PlayerItemInventoryOnline>(so); }
  void SetInvisible(bool on) {
    engine::World::Scope s(rig.w.world());
    Items()->ServerSetInvisible(on);
  }

  test::CombatRig rig;
  Client& owner;
  Client& other;
  engine::GameObject* so = nullptr;
  engine::GameObject* sx = nullptr;
};

TEST_F(InvisibilityWorld, HiddenOnOtherClientsUntilASalvoBreaksIt) {
  engine::GameObject* seen = CopyOn(other, so);
  ASSERT_NE(seen, nullptr);
  Shown before = ShownOf(seen);
  ASSERT_TRUE(before.hull && before.anyCollider && before.label && before.hit);
  EXPECT_FALSE(StealthSlotShown(owner));

  SetInvisible(true);
  EXPECT_NEAR(Items()->invisibleEndTime, rig.Now() + 86400, 1e-6);
  rig.w.Sync();
  Shown hidden = ShownOf(seen);
  EXPECT_FALSE(hidden.hull);
  EXPECT_FALSE(hidden.anyCollider) << "nobody clicks or targets it";
  EXPECT_FALSE(hidden.label);
  EXPECT_FALSE(seen->FindChild("TestLabel")->GetComponent<ui::Canvas>()->enabled());
  EXPECT_TRUE(hidden.hit) << "the hit effect stays visible";
  Shown own = ShownOf(CopyOn(owner, so));
  EXPECT_TRUE(own.hull) << "the owner keeps seeing the ship";
  EXPECT_TRUE(StealthSlotShown(owner)) << "the owner's strip shows the stealth slot";

  // Other code switching the hull on again, or a sprite added later, is undone.
  {
    engine::World::Scope s(*other.world);
    seen->FindChild("Hull")->GetComponent<render::SpriteRenderer>()->SetEnabled(true);
    other.world->CreateObject("LateSprite", seen)->AddComponent<render::SpriteRenderer>();
  }
  rig.w.Step(1);
  EXPECT_FALSE(ShownOf(seen).hull) << "undone within the frame";
  rig.w.StepSeconds(0.55, 1.0 / 60);
  EXPECT_FALSE(seen->FindChild("LateSprite")->GetComponent<render::SpriteRenderer>()->enabled())
      << "a late child is caught within 0.5 s";

  // A client that joins now never shows the ship: neither from afar nor once it sails close.
  Client& late = rig.w.AddClient(603, rig.Scene());
  engine::GameObject* sl = rig.w.ServerShipOf(late);
  const float sight = test::Part<ShipMovement>(sl)->fadeInvisibleDistance;
  rig.Place(test::CombatOf(sl), {sight + 20, 0});
  rig.w.StepSeconds(1.5, 1.0 / 60);
  engine::GameObject* lateSeen = CopyOn(late, so);
  ASSERT_NE(lateSeen, nullptr);
  EXPECT_FALSE(ShownOf(lateSeen).hull);
  EXPECT_FALSE(ShownOf(lateSeen).anyCollider);

  // The invisibility item is disabled: granting it changes nothing.
  {
    engine::World::Scope s(rig.w.world());
    EXPECT_FALSE(Items()->ServerAddItem("tortuga_light", 1));
  }
  EXPECT_TRUE(Items()->invisibleActive);

  // The first salvo of an attack breaks it, before the shot's powder.
  rig.Equip(test::CombatOf(so), "cannon_long", 2);
  const int refreshes = Items()->buffRefreshCallsSent;
  rig.Attack(test::CombatOf(so), test::CombatOf(sx));
  EXPECT_FALSE(Items()->invisibleActive) << "broken at the salvo";
  EXPECT_GT(Items()->buffRefreshCallsSent, refreshes) << "the owner's panels are refreshed";
  rig.w.Sync();
  Shown again = ShownOf(seen);
  EXPECT_TRUE(again.hull && again.anyCollider && again.label) << "everything shows again";
  EXPECT_FALSE(StealthSlotShown(owner));

  // On the late client the ship is still out of sight: its hull stays hidden until it comes close.
  rig.w.StepSeconds(0.5, 1.0 / 60);
  EXPECT_FALSE(ShownOf(lateSeen).hull) << "beyond sight the distance fade keeps it hidden";
  EXPECT_TRUE(ShownOf(lateSeen).anyCollider);
  rig.Place(test::CombatOf(sl), {2, 3});
  rig.w.StepSeconds(1.5, 1.0 / 60);
  EXPECT_TRUE(ShownOf(lateSeen).hull) << "close by, the late client shows the hull again";
}

TEST_F(InvisibilityWorld, SwitchingItOffShowsEverythingAgain) {
  engine::GameObject* seen = CopyOn(other, so);
  SetInvisible(true);
  rig.w.Sync();
  ASSERT_FALSE(ShownOf(seen).hull);
  SetInvisible(false);
  EXPECT_EQ(Items()->invisibleEndTime, 0.0);
  rig.w.Sync();
  Shown s = ShownOf(seen);
  EXPECT_TRUE(s.hull && s.anyCollider && s.label && s.hit);
  EXPECT_FALSE(StealthSlotShown(owner));
}

// No item makes a ship invisible: "tortuga_light" granted, or used through the owner's use
// command (even with a stack left over from an old save), changes nothing.
TEST_F(InvisibilityWorld, TheTortugaLightItemChangesNothing) {
  struct Case {
    const char* what;
    int stack;  // what the server holds first (a stack from an old save)
    std::function<void()> act;
  };
  auto use = [&] {
    engine::World::Scope s(*owner.world);
    On<PlayerItemInventoryOnline>(owner, so)->CmdUseItem("tortuga_light");
  };
  const Case cases[] = {
      {"granted", 0, [&] {
         engine::World::Scope s(rig.w.world());
         EXPECT_FALSE(Items()->ServerAddItem("tortuga_light", 1));
       }},
      {"used without one", 0, use},
      {"used with a stack", 1, use},
  };
  engine::GameObject* seen = CopyOn(other, so);
  ASSERT_NE(seen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stack > 0) {
      engine::World::Scope s(rig.w.world());
      Items()->itemAmounts.Set("tortuga_light", c.stack);
    }
    rig.w.Sync();
    c.act();
    rig.w.Sync();
    EXPECT_FALSE(Items()->invisibleActive);
    EXPECT_EQ(Items()->invisibleEndTime, 0.0);
    EXPECT_EQ(Items()->invisibleCooldownEnd, 0.0);
    const int32_t* held = Items()->itemAmounts.Find("tortuga_light");
    EXPECT_EQ(held ? *held : 0, c.stack) << "nothing taken, nothing added";
    EXPECT_TRUE(ShownOf(seen).hull) << "the other client still shows the ship";
    EXPECT_FALSE(StealthSlotShown(owner));
  }
}

TEST(Invisibility, EndsByItselfADayAfterItWasSwitchedOn) {
  test::CombatRig rig;
  test::CombatShip a = rig.MakeShip(611);
  auto* items = test::Part<PlayerItemInventoryOnline>(a.go);
  {
    engine::World::Scope s(rig.w.world());
    items->ServerSetInvisible(true);
  }
  rig.w.StepSeconds(86399, 300);
  EXPECT_TRUE(items->invisibleActive) << "a second before the end";
  rig.w.StepSeconds(2, 0.5);
  EXPECT_FALSE(items->invisibleActive);
}

}  // namespace
}  // namespace tdw
