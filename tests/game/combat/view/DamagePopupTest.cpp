// Damage and heal numbers over ships: colours, sizes, heights, drift and icons of each kind of
// hit, the heal text, the event for damage only, the pool's cap and the comparison runs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/common/PerfCompat.h"
#include "game/common/ViewEvent.h"
#include "game/items/ItemViewEvents.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

// Compares channel by channel, alpha included, with a tolerance of 1e-5, so float rounding in a
// colour does not fail a test but a different shade does.
bool SameColor(render::Color a, render::Color b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
         std::abs(a.a - b.a) < 1e-5f;
}

// A headless client world with one spawner. The scope keeps that world current for the whole test,
// and the listener notes the amount of each PopupShown, so a test can tell a number that was drawn
// from one that was also announced.
class Popups : public ::testing::Test {
 protected:
  Popups() : scope(w) {
    spawner = w.CreateObject("Popups")->AddComponent<DamagePopupSpawner>();
    shown = ViewEvent<PopupShown>::Subscribe(w, [this](const PopupShown& e) { events.push_back(e.damage); });
  }
  // Looks among active popups only and takes the last one found. The table tests hide each popup
  // before the next spawn, so that just one candidate is left and the result does not hang on
  // lookup order.
  DamagePopup* Last() {
    auto all = w.FindObjectsOfType<DamagePopup>(false);
    return all.empty() ? nullptr : all.back();
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  DamagePopupSpawner* spawner = nullptr;
  std::vector<int> events;
  // Declared after events, so it is destroyed first: the callback writes into that vector through
  // this.
  ViewSubscription shown;
};

TEST_F(Popups, APlainHitRisesRedAndGoesAfterItsLife) {
  spawner->Spawn({2, 3, 0}, 250);
  DamagePopup* p = Last();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->damageText->text, "250");
  EXPECT_TRUE(SameColor(p->damageText->color, {1, 0, 0, 1}));
  // A plain hit starts 0.6 above the given point: 3 + 0.6 = 3.6.
  EXPECT_FLOAT_EQ(p->transform().position().y, 3.6f);
  EXPECT_EQ(events, (std::vector<int>{250}));
  w.Step(0.5);
  // Half a second lifts it by 0.75, which is 1.5 units a second, and x must stay where it was.
  EXPECT_NEAR(p->transform().position().y, 3.6f + 0.75f, 1e-4);
  EXPECT_NEAR(p->transform().position().x, 2, 1e-6);
  // The two steps close in on a life of one second: at 0.99 s the popup still shows, at 1.01 s it
  // is hidden and lies in the pool, not destroyed.
  w.Step(0.49);
  EXPECT_TRUE(p->gameObject().activeSelf());
  w.Step(0.02);
  EXPECT_FALSE(p->gameObject().activeSelf());
  EXPECT_EQ(spawner->damagePool.size(), 1u);
}

// Covers all eight combinations of powder, shield and critical. The colour depends on all three:
// with both powder and shield set, a normal hit is cyan but a critical one is orange, and a
// critical hit with neither stays red. The icons follow their own flags whatever the colour.
TEST_F(Popups, KindsOfHitsTakeTheirColourSizeHeightDriftAndIcons) {
  const render::Color red{1, 0, 0, 1}, orange{1, 0.45f, 0, 1}, cyan{0.2f, 1, 1, 1};
  struct Row {
    bool powder, shield, critical;
    render::Color colour;
    bool powderIcon, shieldIcon;
  };
  for (const Row& r : {Row{false, false, false, red, false, false}, Row{true, false, false, orange, true, false},
                       Row{false, true, false, cyan, false, true}, Row{true, true, false, cyan, true, true},
                       Row{true, false, true, orange, true, false}, Row{false, true, true, cyan, false, true},
                       Row{true, true, true, orange, true, true}, Row{false, false, true, red, false, false}}) {
    spawner->Spawn({0, 0, 0}, 10, r.powder, r.shield, r.critical);
    DamagePopup* p = Last();
    ASSERT_NE(p, nullptr);
    // Labels a failure with the three flags as digits, so 101 is a critical powder hit.
    const std::string what = std::to_string(r.powder) + std::to_string(r.shield) + std::to_string(r.critical);
    EXPECT_TRUE(SameColor(p->damageText->color, r.colour)) << what;
    EXPECT_FLOAT_EQ(p->damageText->fontSize, p->baseFontSize * (r.critical ? 1.6f : 1.0f)) << what;
    EXPECT_FLOAT_EQ(p->transform().position().y, r.critical ? 0.8f : 0.6f) << what;
    // The angle between the drift and straight up, in degrees. The clamp keeps rounding just past
    // 1 from making acos return NaN. Only the size of the 35 degree lean is checked, not its side.
    const float up = std::acos(std::clamp(p->moveDir.y, -1.0f, 1.0f)) * 180 / 3.14159265f;
    EXPECT_NEAR(up, r.critical ? 35 : 0, 1e-3) << what;
    EXPECT_EQ(p->powderIconRuntime->activeSelf(), r.powderIcon) << what;
    EXPECT_EQ(p->shieldIconRuntime->activeSelf(), r.shieldIcon) << what;
    if (r.powderIcon) {
      const float s = r.critical ? 1.6f : 1.0f;
      // The icon's offset and scale grow with the font, so it keeps its place beside larger
      // digits: a critical hit moves it from -5 to -8 and scales it from 8 to 12.8.
      EXPECT_FLOAT_EQ(p->powderIconRuntime->transform().localPosition.x, -5 * s) << what;
      EXPECT_FLOAT_EQ(p->powderIconRuntime->transform().localScale.x, 8 * s) << what;
    }
    p->gameObject().SetActive(false);  // out of the way of the next row's lookup
  }
}

// Thousands are grouped with dots from the right, so 999 has none and 1000000 has two. Zero is
// still drawn, as +0.
TEST_F(Popups, HealsShowGroupedGreenNumbersWithoutTheEvent) {
  for (const auto& [amount, text] : std::vector<std::pair<int, std::string>>{
           {1500, "+1.500"}, {0, "+0"}, {12345, "+12.345"}, {999, "+999"}, {1000000, "+1.000.000"}}) {
    spawner->SpawnHeal({0, 0, 0}, amount);
    DamagePopup* p = Last();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->damageText->text, text);
    EXPECT_TRUE(SameColor(p->damageText->color, DamagePopup::kHealColor));
    EXPECT_FALSE(p->powderIconRuntime->activeSelf());
    p->gameObject().SetActive(false);
  }
  // Listeners to PopupShown count damage, so five heals must leave the list empty.
  EXPECT_TRUE(events.empty());
}

// The item inventory's heal call reaches the scene's first spawner alone: one green number
// over the ship, none from a second spawner, and no damage event.
TEST_F(Popups, TheInventorysHealNumberShowsOnceOverTheShip) {
  w.CreateObject("MorePopups")->AddComponent<DamagePopupSpawner>();
  // Raise returns true when a listener took the number. With two spawners in the world, one of
  // them must answer and the other stay silent.
  EXPECT_TRUE(ViewEvent<HealNumberShown>::Raise(w, {{4, 5, 0}, 10}));
  // Passing true counts hidden popups as well, so a duplicate that was made and then hidden would
  // still be found.
  auto popups = w.FindObjectsOfType<DamagePopup>(true);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->damageText->text, "+10");
  EXPECT_TRUE(SameColor(popups[0]->damageText->color, DamagePopup::kHealColor));
  EXPECT_FLOAT_EQ(popups[0]->transform().position().x, 4);
  // A heal starts at the height of a plain hit: 5 + 0.6.
  EXPECT_FLOAT_EQ(popups[0]->transform().position().y, 5.6f);
  EXPECT_TRUE(events.empty());
}

// Harpoons, thrown items and poison ticks announce their numbers as an event; one spawner shows each.
TEST_F(Popups, AnAnnouncedDamageNumberShowsOnceWithItsKind) {
  w.CreateObject("MorePopups")->AddComponent<DamagePopupSpawner>();
  // The three flags stand in the order Spawn takes them: powder, shield, critical. Here only
  // shield is set, hence cyan digits and the plain height of 0.6.
  EXPECT_TRUE(ViewEvent<DamageNumberShown>::Raise(w, {{4, 5, 0}, 75, false, true, false}));
  auto popups = w.FindObjectsOfType<DamagePopup>(true);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->damageText->text, "75");
  EXPECT_TRUE(SameColor(popups[0]->damageText->color, {0.2f, 1, 1, 1}));
  EXPECT_FLOAT_EQ(popups[0]->transform().position().y, 5.6f);
  // Unlike a heal, an announced damage number goes on to raise PopupShown, and just once although
  // two spawners exist.
  EXPECT_EQ(events, (std::vector<int>{75}));
}

// The pool holds at most 96 popups. Of 200 that expire together the other 104 must leave the world
// altogether, which the count with hidden ones included proves. In the legacy mode of PerfCompat
// nothing is returned to a pool.
TEST_F(Popups, TwoHundredExpiringKeepNinetySixAndTheComparisonRunsNeverPool) {
  for (int i = 0; i < 200; ++i) spawner->Spawn({0, 0, 0}, i);
  EXPECT_EQ(events.size(), 200u);
  w.Step(1.01);
  w.Step(0.01);
  EXPECT_EQ(spawner->damagePool.size(), 96u);
  EXPECT_EQ(w.FindObjectsOfType<DamagePopup>(true).size(), 96u);
  // Renting takes the pooled ones back first.
  spawner->Spawn({0, 0, 0}, 1);
  // One of the 96 was taken out for the new number; a freshly created popup would have left the
  // pool at 96.
  EXPECT_EQ(spawner->damagePool.size(), 95u);

  w.Step(1.01);
  // The rented popup comes back when it expires, so the pool fills up to its cap again and does
  // not shrink with use.
  EXPECT_EQ(spawner->damagePool.size(), 96u);
  PerfCompat::SetLegacy(w, true);
  // Clearing empties the list but leaves the 96 hidden objects in the world. They are the 96
  // counted at the end, which shows that the five damage popups and the heal made in legacy mode
  // were all destroyed.
  spawner->damagePool.clear();
  for (int i = 0; i < 5; ++i) spawner->Spawn({0, 0, 0}, i);
  spawner->SpawnHeal({0, 0, 0}, 5);
  w.Step(1.01);
  w.Step(0.01);
  EXPECT_TRUE(spawner->damagePool.empty());
  EXPECT_TRUE(spawner->healPool.empty());
  EXPECT_EQ(w.FindObjectsOfType<DamagePopup>(true).size(), 96u);  // the parked ones only
}

// The damage event does not depend on a popup being drawn: with no template Spawn still reports
// 40, while SpawnHeal does nothing that can be seen. The lookup includes hidden objects, so
// nothing may be created and then parked either.
TEST_F(Popups, WithoutTemplatesOnlyTheEventIsRaised) {
  spawner->hasPopupTemplate = false;
  spawner->hasHealTemplate = false;
  spawner->Spawn({0, 0, 0}, 40);
  spawner->SpawnHeal({0, 0, 0}, 40);
  EXPECT_EQ(events, (std::vector<int>{40}));
  EXPECT_TRUE(w.FindObjectsOfType<DamagePopup>(true).empty());
}

}  // namespace
}  // namespace tdw
