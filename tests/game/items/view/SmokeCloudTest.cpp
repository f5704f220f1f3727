// The smoke cloud over smoked objects. Its rules as a table; on a plain client world with the
// shipped smoke bomb: where the cloud sits, how it fades, animates and follows the hull, when
// it hides, and a tower of the scene that starts smoked; then a server and a client on the
// real templates: the cloud comes to smoked player and computer ships on the client only, and
// the owner's smoke slot counts down and goes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/SmokeBomb.h"
#include "game/items/view/ItemViewLink.h"
#include "game/items/view/SmokeBombEffect.h"
#include "game/items/ItemRig.h"
#include "game/npc/NpcRig.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::Part;

TEST(SmokeCloudRules, FadeOverTheLastMomentsAndTheAnimationRate) {
  const struct {
    double left;
    float fade;
  } fades[] = {{5, 1}, {0.35, 1}, {0.3, 6.0f / 7}, {0.07, 0.2f}, {0, 0}, {-1, 0}};
  for (const auto& f : fades) EXPECT_NEAR(SmokeBombEffect::FadeAt(f.left), f.fade, 1e-6f) << f.left;

  UsableItemDefinition item;
  item.iconFrameRate = 6;
  EXPECT_FLOAT_EQ(SmokeBombEffect::FrameRate(item, 8), 6);
  item.iconFrameRate = 0;
  item.smokeDuration = 4;
  EXPECT_FLOAT_EQ(SmokeBombEffect::FrameRate(item, 8), 2) << "one pass over the smoke";
  item.smokeDuration = 0;
  EXPECT_FLOAT_EQ(SmokeBombEffect::FrameRate(item, 8), 80) << "a duration under 0.1 counts as 0.1";
}

// A ship of a plain client world (its network clock is the world's clock) with a hull, and
// the shipped item table.
class SmokeCloud : public ::testing::Test {
 protected:
  SmokeCloud() : scope(w) {
    EXPECT_TRUE(EnsureItemTable(w));
    ship = w.CreateObject("Ship");
    stats = ship->AddComponent<PlayerStatsOnline>();
    hull = w.CreateObject("Hull", ship)->AddComponent<render::SpriteRenderer>();
    hull->sortingLayer = 2;
    hull->sortingOrder = 10;
  }
  // Smoke that has `left` seconds to run after the next frame, made known as the hook would.
  SmokeBombEffect* SmokeFor(double left) {
    stats->smokeEndTime = NetworkTimeNow() + kDt + left;
    return SmokeBombEffect::Ensure(ship);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(kDt);
  }
  static constexpr double kDt = 1.0 / 50;

  engine::World w;
  engine::World::Scope scope;
  engine::GameObject* ship = nullptr;
  PlayerStatsOnline* stats = nullptr;
  render::SpriteRenderer* hull = nullptr;
};

TEST_F(SmokeCloud, SitsOverTheHullUprightFadesAtTheEndAndHidesWithIt) {
  EXPECT_EQ(SmokeBombEffect::Ensure(ship), nullptr) << "not smoked: nothing is added";
  EXPECT_EQ(ship->GetComponent<SmokeBombEffect>(), nullptr);
  EXPECT_EQ(SmokeBombEffect::Ensure(nullptr), nullptr);

  SmokeBombEffect* fx = SmokeFor(5);
  ASSERT_NE(fx, nullptr);
  Step();
  ASSERT_TRUE(fx->shown());
  ASSERT_TRUE(fx->item() && fx->item()->isSmokeBomb);
  const UsableItemDefinition& bomb = *fx->item();
  ASSERT_GE(bomb.iconFrames.size(), 2u);
  render::SpriteRenderer* cloud = fx->fxRenderer();
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->gameObject().name(), SmokeBombEffect::FxObjectName);
  EXPECT_EQ(cloud->gameObject().parent(), ship);
  EXPECT_EQ(fx->anchorRenderer(), hull) << "the hull, not the cloud's own renderer";
  EXPECT_EQ(cloud->sortingLayer, 2);
  EXPECT_EQ(cloud->sortingOrder, 13) << "over the hull";
  EXPECT_FLOAT_EQ(cloud->transform().localScale.x, bomb.smokeEffectScale);
  ASSERT_TRUE(cloud->sprite);
  EXPECT_NE(cloud->sprite->name.find("smoke_cloud_0"), std::string::npos);
  EXPECT_NEAR(cloud->color.a, bomb.smokeEffectColor.a, 1e-6f);

  // Upright while the ship turns; the frames run at the item's rate.
  ship->transform().SetRotationZ(40);
  Step();
  EXPECT_NEAR(cloud->transform().rotationZ(), 0, 1e-4f);
  const int framesPerPicture = static_cast<int>(std::ceil(50 / bomb.iconFrameRate));
  Step(framesPerPicture);
  EXPECT_EQ(fx->frameIndex(), 1);
  EXPECT_NE(cloud->sprite->name.find("smoke_cloud_1"), std::string::npos);

  // Hidden with the hull, back with it.
  hull->SetEnabled(false);
  Step();
  EXPECT_FALSE(cloud->enabled());
  hull->SetEnabled(true);
  hull->gameObject().SetActive(false);
  Step();
  EXPECT_FALSE(cloud->enabled());
  hull->gameObject().SetActive(true);
  Step();
  EXPECT_TRUE(cloud->enabled());

  // The last moments: the alpha follows the fade and the hull's own alpha; at 0.02 s or less
  // the cloud goes and the effect switches itself off until the next smoke.
  hull->color.a = 0.5f;
  const struct {
    double left;
    bool shown;
    float fade;
  } ends[] = {{1, true, 1}, {0.3, true, 6.0f / 7}, {0.021, true, 0.06f}, {0.0199, false, 0}, {0.3, true, 6.0f / 7},
              {0, false, 0}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.left);
    ASSERT_EQ(SmokeFor(e.left), fx);
    Step();
    EXPECT_EQ(fx->shown(), e.shown);
    EXPECT_EQ(cloud->gameObject().activeSelf(), e.shown);
    EXPECT_EQ(fx->enabled(), e.shown);
    if (e.shown) {
      EXPECT_NEAR(cloud->color.a, bomb.smokeEffectColor.a * e.fade * 0.5f, 1e-4f);
    }
  }
  stats->smokeEndTime = NetworkTimeNow() - 1;
  EXPECT_EQ(SmokeBombEffect::Ensure(ship), nullptr) << "an ended smoke does not switch it on";
  EXPECT_FALSE(fx->enabled());

  // The component goes: so does its cloud.
  SmokeFor(2);
  Step();
  engine::Handle<engine::GameObject> cloudObject = &cloud->gameObject();
  w.Destroy(fx);
  Step();
  EXPECT_FALSE(cloudObject.Get());
}

// Island towers are not networked yet: one reaches a client only as an object of its scene.
// A tower that starts smoked there shows the cloud from its first frame; a world without the
// item table draws no picture but keeps the cloud's timing.
TEST(SmokeCloudTargets, ASceneTowerStartingSmokedAndAWorldWithoutTheItemTable) {
  engine::World w;
  engine::World::Scope scope(w);
  // As every world of the module list does: the item views listen to the smoke's hook.
  ItemViewLink::ListenIn(w);
  engine::GameObject* g = w.CreateObject("Tower");
  g->AddComponent<render::SpriteRenderer>()->sortingOrder = 4;
  auto* tower = g->AddComponent<IslandTowerIdentity>();
  tower->smokeEndTime = NetworkTimeNow() + 1;
  w.Step(0.02);
  w.Step(0.02);
  auto* fx = g->GetComponent<SmokeBombEffect>();
  ASSERT_NE(fx, nullptr) << "the tower's start ensured the cloud";
  EXPECT_TRUE(fx->shown());
  EXPECT_EQ(fx->item(), nullptr);
  ASSERT_TRUE(fx->fxRenderer());
  EXPECT_EQ(fx->fxRenderer()->sprite, nullptr) << "nothing to draw without the table";
  EXPECT_EQ(fx->fxRenderer()->sortingOrder, 7);
  for (int i = 0; i < 50; ++i) w.Step(0.02);
  EXPECT_FALSE(fx->shown());
  EXPECT_FALSE(fx->enabled());
}

class SmokeCloudWorld : public ::testing::Test, public test::NpcRig {
 protected:
  std::function<void(engine::World&)> ClientScene() {
    return [this](engine::World& cw) {
      Scene()(cw);
      ItemDatabase::Install(cw, test::ShippedItemTable());
    };
  }
};

TEST_F(SmokeCloudWorld, SmokedShipsGetTheCloudOnClientsOnlyAndTheOwnersSlotCountsDown) {
  ItemDatabase::Install(w.world(), test::ShippedItemTable());
  auto& c = w.AddClient(95, ClientScene());
  engine::GameObject* own = w.ServerShipOf(c);
  test::CombatShip other = MakeShip(96);
  Place(test::CombatOf(own), {0, 0});
  Place(other, {2, 1});
  NpcIdentityOnline* npc = MakeNpc("Korsan", 800, 0, 0, 0, {-2, 1});
  w.Sync();
  ActiveBuffUI* strip = nullptr;
  std::vector<std::pair<double, double>> slotShown;  // (unscaled time, seconds left)
  int slotHidden = 0;
  ViewSubscription shownSub, hiddenSub;
  {
    engine::World::Scope s(*c.world);
    strip = ActiveBuffUI::Instance();
    shownSub = ViewEvent<ItemEffectSlotShown>::Subscribe(*c.world, [&](const ItemEffectSlotShown& e) {
      if (e.slot == "smoke") slotShown.emplace_back(c.world->time().unscaledTime, e.secondsLeft);
    });
    hiddenSub = ViewEvent<ItemEffectSlotHidden>::Subscribe(*c.world, [&](const ItemEffectSlotHidden& e) {
      if (e.slot == "smoke") ++slotHidden;
    });
  }
  ASSERT_NE(strip, nullptr);
  {
    engine::World::Scope s(w.world());
    for (engine::GameObject* g : {own, other.go, &npc->gameObject()}) ASSERT_TRUE(SmokeBomb::ServerApply(g, 3));
  }
  w.Sync();
  for (engine::GameObject* g : {own, other.go, &npc->gameObject()}) {
    SCOPED_TRACE(g->name());
    EXPECT_EQ(g->GetComponent<SmokeBombEffect>(), nullptr) << "nothing on the server";
    auto* fx = test::On<SmokeBombEffect>(c, g);
    ASSERT_NE(fx, nullptr) << "the end time's hook brought the cloud";
    EXPECT_TRUE(fx->shown());
    EXPECT_EQ(fx->IsLocal(), g == own);
  }

  // Only the own ship's cloud feeds the slot, at most every 0.2 s, counting down.
  slotShown.clear();
  w.StepSeconds(1.2, 1.0 / 60);
  ASSERT_GE(slotShown.size(), 5u);
  EXPECT_LE(slotShown.size(), 7u);
  for (size_t i = 1; i < slotShown.size(); ++i) {
    EXPECT_GE(slotShown[i].first - slotShown[i - 1].first, SmokeBombEffect::UiRefreshSeconds - 1e-9);
    EXPECT_LT(slotShown[i].second, slotShown[i - 1].second);
  }
  ActiveBuffUI::DynSlot* slot = strip->GetDynSlot("smoke");
  ASSERT_TRUE(slot && slot->root);
  EXPECT_TRUE(slot->root->activeSelf());
  ASSERT_TRUE(slot->text);
  EXPECT_EQ(slot->text->text, "2s");

  // The smoke ends: the clouds and the slot go.
  w.StepSeconds(2.2, 1.0 / 60);
  EXPECT_FALSE(slot->root->activeSelf());
  EXPECT_GE(slotHidden, 1);
  for (engine::GameObject* g : {own, other.go, &npc->gameObject()}) {
    auto* fx = test::On<SmokeBombEffect>(c, g);
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->shown());
    EXPECT_FALSE(fx->enabled());
    EXPECT_FALSE(fx->fxRenderer()->gameObject().activeSelf());
  }

  // Smoked again, then the own ship goes while the smoke runs: the slot goes with it.
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(SmokeBomb::ServerApply(own, 3));
  }
  w.Sync();
  EXPECT_TRUE(slot->root->activeSelf());
  engine::Handle<SmokeBombEffect> ownFx = test::On<SmokeBombEffect>(c, own);
  ASSERT_TRUE(ownFx.Get());
  DestroyShip(own);
  w.Sync();
  EXPECT_FALSE(ownFx.Get());
  EXPECT_FALSE(slot->root->activeSelf());
}

}  // namespace
}  // namespace tdw
