// The combat information panel on a client of the real server with ships of the "Player"
// template: attackers listed and expired on the client's frame clock, the hit points of the
// target and attacker forms, the range, idle and sunk rules, the red rings with the
// selection, the map change, the slot layout, a real attack, and a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/CombatRig.h"
#include "game/maps/MapInterestManagement.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/TargetableEntity.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/panels/HudRigs.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;
using test::On;
using Client = test::PlayerWorld::Client;

// Plays server and client against each other: ships are placed, damaged or sunk in the server's
// world, and the panel and rings are read on one client's copies of them. The constructor logs
// that client in, sets two more ships three units either side of its own and syncs before looking
// up the panel. Panel calls go through OnClient, which enters the client's world, and time passes
// only when the rig's world steps. The picture test at the end stands apart and fills the slots of
// its own HUD world by hand.
class CombatInfoPanel : public ::testing::Test {
 protected:
  CombatInfoPanel() {
    me = &rig.w.AddClient(301, rig.Scene(), "Gunner");
    mine = test::CombatOf(rig.w.ServerShipOf(*me));
    rig.Veteran(mine.go);
    b = rig.MakeShip(401);
    c = rig.MakeShip(402);
    rig.Place(mine, {0, 0});
    rig.Place(b, {3, 0});
    rig.Place(c, {-3, 0});
    rig.w.Sync();
    engine::World::Scope s(*me->world);
    panel = me->world->FindObjectOfType<CombatInfoPanelUI>(true);
  }
  // Turns a server ship into this client's copy of it, which is what the panel's methods take. The
  // client must already know the ship, since the result is dereferenced at once.
  engine::GameObject* Seen(const CombatShip& s) { return &On<PlayerStatsOnline>(*me, s.go)->gameObject(); }
  // The net id is the key of both `attackers` and `attackerSlots`; it is read on the server object
  // and matches the client's copy.
  uint32_t Id(const CombatShip& s) { return s.go->GetComponent<net::NetworkIdentity>()->netId(); }
  template <typename F> void OnClient(F f) {
    engine::World::Scope s(*me->world);
    f();
  }
  // Writes the stats on the server and syncs, so the client holds them on return. The panel is not
  // refreshed here: a caller that checks its texts at once calls RefreshVisibleSlots first.
  void Hp(const CombatShip& s, int hp, int pending, int max) {
    engine::World::Scope scope(rig.w.world());
    auto* st = s.go->GetComponent<PlayerStatsOnline>();
    st->maxHp = max;
    st->currentHp = hp;
    st->pendingDamage = pending;
    rig.w.Sync();
  }
  bool Ring(const CombatShip& s) { return Seen(s)->FindChild("EnemyAttackRing")->activeSelf(); }
  std::string TargetHp() { return panel->targetSlot->hpText->text; }
  // `at` throws for a ship without a slot, so reading an attacker that has expired fails the test
  // instead of giving an empty text.
  std::string AttackerHp(const CombatShip& s) { return panel->attackerSlots.at(Id(s))->hpText->text; }
  bool TargetShown() { return panel->targetRoot->activeSelf(); }

  CombatRig rig;
  Client* me = nullptr;
  CombatShip mine, b, c;
  CombatInfoPanelUI* panel = nullptr;
};

// Each hit restarts a ship's own 3 s. Both ships hit at 0 s and only b again at 2 s, so at 3.15 s
// c is gone while b is just 1.15 s past its last hit.
TEST_F(CombatInfoPanel, AnAttackerThatKeepsHittingStaysAndOneThatStopsExpires) {
  ASSERT_NE(panel, nullptr);
  OnClient([&] {
    panel->AddOrUpdateAttacker(Seen(b));
    panel->AddOrUpdateAttacker(Seen(c));
  });
  EXPECT_TRUE(panel->attackersRoot->activeSelf());
  EXPECT_TRUE(Ring(b));
  EXPECT_TRUE(Ring(c));
  rig.w.StepSeconds(2.0, 0.05);
  OnClient([&] { panel->AddOrUpdateAttacker(Seen(b)); });
  rig.w.StepSeconds(0.9, 0.05);
  EXPECT_TRUE(panel->attackers.contains(Id(c))) << "2.9 s after its last hit";
  rig.w.StepSeconds(0.25, 0.05);
  EXPECT_FALSE(panel->attackers.contains(Id(c))) << "removed at the first refresh past 3 s";
  EXPECT_FALSE(Ring(c));
  ASSERT_TRUE(panel->attackers.contains(Id(b)));
  EXPECT_TRUE(Ring(b));
  EXPECT_EQ(panel->attackersContent->children().size(), 1u);
  // Hitting again every 2 s keeps it listed.
  for (int i = 0; i < 3; ++i) {
    OnClient([&] { panel->AddOrUpdateAttacker(Seen(b)); });
    // Three rounds make 6 s, twice the limit, so b can only survive if every new hit renews its
    // time.
    rig.w.StepSeconds(2.0, 0.05);
    EXPECT_TRUE(panel->attackers.contains(Id(b)));
  }
  // A returning attacker gets a new slot at the end.
  OnClient([&] { panel->AddOrUpdateAttacker(Seen(c)); });
  ASSERT_EQ(panel->attackersContent->children().size(), 2u);
  EXPECT_EQ(panel->attackersContent->children().back(), &panel->attackerSlots.at(Id(c))->gameObject());
  // By the end of this step c is 3.2 s past its hit and b 5.2 s, so both expire and the empty list
  // hides its root.
  rig.w.StepSeconds(3.2, 0.05);
  EXPECT_TRUE(panel->attackers.empty());
  EXPECT_FALSE(panel->attackersRoot->activeSelf());
}

// The target form takes pending damage off the hit points and stops at 0, while the attacker form
// shows the hit points as they are. One ship plays both roles, so both texts come from the same
// values.
TEST_F(CombatInfoPanel, HitPointsOfTheTargetAndTheAttackerForms) {
  struct Case {
    int hp, pending, max;
    std::string target, attacker;
    float fill;
  };
  // With 50 hit points and 30 pending the target reads 20 and its bar fills 20 / 1000 = 0.02; with
  // 80 pending it reads 0, not -30. A maximum of 0 counts as 1, and the fill of 5 / 1 is held at
  // 1.
  const Case cases[] = {
      {50, 30, 1000, "20 / 1.000", "50 / 1.000", 0.02f},
      {50, 80, 1000, "0 / 1.000", "50 / 1.000", 0},
      {5, 0, 0, "5 / 1", "5 / 1", 1},
      {1234567, 0, 1234567, "1.234.567 / 1.234.567", "1.234.567 / 1.234.567", 1},
  };
  OnClient([&] {
    panel->SetTarget(Seen(b));
    panel->AddOrUpdateAttacker(Seen(b));
  });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    Hp(b, k.hp, k.pending, k.max);
    OnClient([&] { panel->RefreshVisibleSlots(); });
    EXPECT_TRUE(TargetShown());
    EXPECT_EQ(TargetHp(), k.target);
    EXPECT_EQ(AttackerHp(b), k.attacker);
    EXPECT_NEAR(panel->targetSlot->hpBarFill->fillAmount, k.fill, 1e-4);
  }
  // Values the server forces stand until the next refresh.
  OnClient([&] { panel->ForceSetHealth(Seen(b), 7, 10); });
  // The synced stats still hold 1,234,567 from the last case, so 7 / 10 can only come from the
  // forced values. They reach both forms.
  EXPECT_EQ(TargetHp(), "7 / 10");
  EXPECT_EQ(AttackerHp(b), "7 / 10");
  EXPECT_EQ(panel->targetSlot->nameText->text, On<PlayerShipProfileOnline>(*me, b.go)->playerName.Value());
}

TEST_F(CombatInfoPanel, RangeIdleAndSunkRules) {
  auto* targeting = On<PlayerTargeting>(*me, mine.go);
  // In range is decided by the targeting's own distance alone here.
  me->world->Service<LocalVisibleDistanceSource>().get = [](engine::World&) { return 10000.0f; };
  targeting->maxTargetDistance = 10000;
  OnClient([&] { panel->SetTarget(Seen(b)); });
  rig.w.Step(1);
  ASSERT_TRUE(TargetShown());
  // b lies 3 units away, so half a unit puts it out of range without moving any ship.
  targeting->maxTargetDistance = 0.5f;  // out of range from here on
  rig.w.StepSeconds(1.9, 0.05);
  targeting->maxTargetDistance = 10000;
  // Out for 1.9 s and back for 0.2 s makes 2.1 s in all. The target would be gone by now if coming
  // back into range did not restart the 2 s count.
  rig.w.StepSeconds(0.2, 0.05);
  EXPECT_TRUE(TargetShown()) << "back within 1.9 s";
  targeting->maxTargetDistance = 0.5f;
  rig.w.StepSeconds(2.2, 0.05);
  EXPECT_FALSE(TargetShown()) << "out of range for more than 2 s";
  EXPECT_EQ(panel->currentTarget.Get(), nullptr);
  targeting->maxTargetDistance = 10000;

  // Idle: 7 s without activity hide the target; forced health renews it.
  OnClient([&] { panel->SetTarget(Seen(b)); });
  rig.w.StepSeconds(5, 0.1);
  OnClient([&] { panel->ForceSetHealth(Seen(b), 900, 1000); });
  // This is 11.5 s after SetTarget but only 6.5 s after the forced health, so the target stays;
  // the next 0.7 s bring it to 7.2 s and over the limit.
  rig.w.StepSeconds(6.5, 0.1);
  EXPECT_TRUE(TargetShown());
  rig.w.StepSeconds(0.7, 0.1);
  EXPECT_FALSE(TargetShown());

  // Sunk: the target goes at the next refresh, an attacker stays at 0 until it expires.
  OnClient([&] {
    panel->SetTarget(Seen(b));
    panel->AddOrUpdateAttacker(Seen(c));
  });
  // The server's interest sweep (every half second) hides a sunk ship from the others, and
  // its phase depends on how long the logins took: sink them right after a sweep, so the
  // checks below come before the next one (a sinking is applied with the sweep's queue).
  auto* interest = rig.w.world().FindObjectOfType<MapInterestManagement>();
  ASSERT_NE(interest, nullptr);
  const double sweep = interest->core.nextQueueRefreshTime;
  // A changed refresh time shows that a new sweep has begun, and the empty queue below that it has
  // ended. Both loops are bounded, so a sweep that never comes fails an assertion instead of
  // hanging. These steps also count towards the 3 s of c, which was listed before them.
  for (int i = 0; i < 60 && interest->core.nextQueueRefreshTime == sweep; ++i) rig.w.Step(1);
  ASSERT_NE(interest->core.nextQueueRefreshTime, sweep);
  for (int i = 0; i < 20 && !interest->core.rebuildQueue.empty(); ++i) rig.w.Step(1);
  ASSERT_TRUE(interest->core.rebuildQueue.empty()) << "the sweep is done";
  for (const CombatShip* s : {&b, &c}) {
    engine::World::Scope scope(rig.w.world());
    s->go->GetComponent<PlayerStatsOnline>()->ServerDie();
  }
  rig.w.Sync();
  EXPECT_FALSE(TargetShown());
  ASSERT_TRUE(panel->attackers.contains(Id(c)));
  EXPECT_EQ(AttackerHp(c).substr(0, 4), "0 / ");
  rig.w.StepSeconds(3.0, 0.1);
  EXPECT_FALSE(panel->attackers.contains(Id(c)));
}

// A ring shows while its ship is attacking and is not the selected one. Selecting only covers it,
// so the attacker must stay listed for the ring to come back when the selection is cleared.
TEST_F(CombatInfoPanel, SelectionHidesTheRingAndTheMapChangeEmptiesThePanel) {
  auto* targeting = On<PlayerTargeting>(*me, mine.go);
  OnClient([&] {
    panel->AddOrUpdateAttacker(Seen(b));
    panel->SetTarget(Seen(c));
  });
  ASSERT_TRUE(Ring(b));
  OnClient([&] { targeting->SelectTarget(Seen(b)->GetComponent<TargetableEntity>()); });
  EXPECT_FALSE(Ring(b)) << "its selection circle shows instead";
  OnClient([&] { panel->AddOrUpdateAttacker(Seen(b)); });
  EXPECT_FALSE(Ring(b)) << "a new hit does not cover the selection";
  OnClient([&] { targeting->ClearTarget(); });
  EXPECT_TRUE(Ring(b)) << "still attacking: the ring is back";

  OnClient([&] {
    panel->SetTarget(Seen(c));
    ViewEvent<MapJumpFinished>::Raise(*me->world, {});
  });
  EXPECT_TRUE(panel->attackers.empty());
  EXPECT_TRUE(panel->attackerSlots.empty());
  EXPECT_EQ(panel->currentTarget.Get(), nullptr);
  EXPECT_FALSE(TargetShown());
  EXPECT_FALSE(panel->attackersRoot->activeSelf());
  // The ring belongs to the ship and not to the slot, so emptying the lists alone would leave it
  // lit.
  EXPECT_FALSE(Ring(b));
}

TEST_F(CombatInfoPanel, TheSlotSitsOnItsPicture) {
  CombatInfoSlotUI* slot = panel->targetSlot.Get();
  ASSERT_TRUE(slot->laidOut);
  auto at = [&](const char* child) { return ui::RectTransform::Of(slot->gameObject().FindChild(child)); };
  struct Case {
    const char* child;
    float x, y, w, h;
  };
  // Name and bar share the centre x of 38.093 and lie 13.749 above and below the middle, a fifth
  // of the 68.744 height. The fill keeps 196 / 200 of the bar's width: 0.98 * 223.814 = 219.338.
  const Case cases[] = {
      {"Background", 0, 0, 340, 68.744f},     {"Icon", -133.856f, 0, 52.744f, 52.744f},
      {"Name", 38.093f, 13.749f, 239.814f, 24}, {"HpBack", 38.093f, -13.749f, 223.814f, 14},
      {"HpFill", 38.093f, -13.749f, 196 * 223.814f / 200, 10}, {"HpText", 38.093f, -13.749f, 223.814f, 14},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.child);
    ui::RectTransform* rt = at(k.child);
    ASSERT_NE(rt, nullptr);
    EXPECT_NEAR(rt->anchoredPosition.x, k.x, 2e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, k.y, 2e-3);
    EXPECT_NEAR(rt->sizeDelta.x, k.w, 2e-3);
    EXPECT_NEAR(rt->sizeDelta.y, k.h, 2e-3);
  }
  EXPECT_TRUE(slot->nameText->enableAutoSizing);
  EXPECT_EQ(slot->nameText->fontSizeMin, 11);
  EXPECT_EQ(slot->nameText->fontSizeMax, 18);
  EXPECT_EQ(slot->nameText->overflow, ui::TextOverflow::Ellipsis);
  // A second layout changes nothing.
  at("HpBack")->anchoredPosition = {1, 1};
  slot->Layout();
  // The position set by hand survives; a layout that ran again would put 38.093 back.
  EXPECT_EQ(at("HpBack")->anchoredPosition.x, 1);
}

TEST_F(CombatInfoPanel, AShipThatDamagesTheLocalShipIsListedWithItsNameAndHitPoints) {
  rig.Equip(b, "cannon_long", 3);
  rig.Attack(b, mine);
  ASSERT_TRUE(rig.w.StepUntil([&] { return panel->attackers.contains(Id(b)); }));
  // The attacker is listed before these steps; they give its texts and ring time to follow before
  // they are compared with the server's values.
  rig.w.Step(10);
  auto* slot = panel->attackerSlots.at(Id(b)).Get();
  auto* stats = b.go->GetComponent<PlayerStatsOnline>();
  EXPECT_EQ(slot->nameText->text, b.go->GetComponent<PlayerShipProfileOnline>()->playerName.Value());
  // The expected text is built from the server's live stats through the slot's own formatter, so
  // the test does not depend on the ship template's hit points.
  EXPECT_EQ(slot->hpText->text, CombatInfoSlotUI::FormatNumber(stats->currentHp) + " / " +
                                    CombatInfoSlotUI::FormatNumber(stats->maxHp));
  EXPECT_TRUE(Ring(b));
  EXPECT_TRUE(panel->attackersRoot->activeInHierarchy());
}

// A target and two attackers on the HUD, drawn.
TEST(CombatInfoPanelPicture, ATargetAndTwoAttackers) {
  test::HudWorld hud(true);
  hud.Build();
  engine::World::Scope s(hud.w());
  auto* panel = hud.w().FindObjectOfType<CombatInfoPanelUI>(true);
  ASSERT_NE(panel, nullptr);
  auto hull = [&](const char* path) {
    auto* r = hud.w().CreateObject("Hull")->AddComponent<render::SpriteRenderer>();
    r->sprite = render::PixelSprite::LoadPicture(path);
    return r->sprite;
  };
  panel->targetRoot->SetActive(true);
  panel->targetSlot->Set("Kara Korsan", 640, 1000, hull("Ships/Skins/10_bottomleft"));
  panel->attackersRoot->SetActive(true);
  const char* names[] = {"Deniz Kurdu", "Fırtına"};
  const int hps[] = {1234567, 0};
  // The second attacker has 0 hit points and no picture, so the drawing also shows an empty bar
  // and a slot without a hull.
  for (int i = 0; i < 2; ++i) {
    CombatInfoSlotUI* slot = panel->attackerSlotPrefab(panel->attackersContent.Get());
    slot->Layout();
    slot->Set(names[i], hps[i], 2000000, i == 0 ? hull("Ships/Default_topright") : nullptr);
  }
  panel->refreshSeconds = 0.5f;
  panel->SetEnabled(false);  // the drawn values stay as set
  hud.Step(2);
  ASSERT_TRUE(hud.Picture("combat_info_panel.png"));
}

}  // namespace
}  // namespace tdw
