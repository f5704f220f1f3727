// The distance fade of other ships on a client, on the real player template over the
// in-memory network: the alpha by distance, the hidden renderers and nameplates, the
// effects that keep their own state, the lookout bonus and a dead ship.
#include "game/shell/ShipDistanceFade.h"

#include <gtest/gtest.h>

#include "game/maps/IsoSeaGrid.h"
#include "game/maps/PredictionRig.h"
#include "game/maps/ShipVisualFixture.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/LookoutVision.h"
#include "render/SpriteRenderer.h"

using namespace tdw;
using engine::Vec2;

TEST(ShipDistanceFade, FadesAtTheEdgeOfTheLocalPlayersSight) {
  test::PredictionRig rig(2, 0, test::AddBattleVisuals);
  const Vec2 here = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
  rig.Teleport(here, 0);
  engine::World& viewer = rig.client(0);
  auto place = [&](float d) {
    rig.Teleport(here + Vec2{d, 0}, 1);
    rig.Step(60);  // sail out the trail, then a second of fade steps
  };
  place(5);
  engine::GameObject* other = rig.ObservedShip(0, 1);
  ASSERT_NE(other, nullptr);
  auto* mover = other->GetComponent<ShipMovement>();
  auto* fade = other->GetComponent<ShipDistanceFade>();
  auto* hull = other->FindChild("Hull")->GetComponent<render::SpriteRenderer>();
  auto* hit = other->FindChild("Hit")->GetComponent<render::SpriteRenderer>();
  auto* plate = other->FindChild("Nameplate");
  auto* stats = other->GetComponent<PlayerStatsOnline>();
  ASSERT_NE(hull->sprite, nullptr) << "the default hull pictures are in the data";
  auto* flames = other->FindChild("Fire/Flames")->GetComponent<render::SpriteRenderer>();
  auto* boom = other->FindChild("Explosion")->GetComponent<render::SpriteRenderer>();
  // No hit, fire or explosion showing (the spawn's dead-state refresh switched every renderer on).
  hit->SetEnabled(false);
  flames->SetEnabled(false);
  boom->SetEnabled(false);

  struct Case {
    float distance;
    float alpha;
    bool shown;
  } cases[] = {{9, 1, true}, {9.5f, 0.5f, true}, {10, 0, false}, {12, 0, false}, {9.5f, 0.5f, true}, {8, 1, true}};
  const int redrawsBefore = stats->clientHpBarRedraws;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    place(c.distance);
    EXPECT_NEAR(Vec2::Distance(other->transform().position().xy(), rig.ClientShip(0)->transform().position().xy()),
                c.distance, 1e-4f);
    EXPECT_NEAR(fade->CurrentDistanceFadeAlpha(), c.alpha, 1e-4f);
    EXPECT_EQ(hull->enabled(), c.shown);
    EXPECT_EQ(plate->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_NEAR(hull->color.a, c.alpha, 0.005f);
    }
    EXPECT_FALSE(hit->enabled()) << "the hit effect keeps the state its effect gave it";
    EXPECT_FALSE(flames->enabled());
    EXPECT_FALSE(boom->enabled());
  }
  EXPECT_EQ(stats->clientHpBarRedraws, redrawsBefore + 1) << "once, on coming back from 0";
  // The own ship is always fully shown.
  EXPECT_EQ(rig.ClientShip(0)->GetComponent<ShipDistanceFade>()->CurrentDistanceFadeAlpha(), 1.0f);
  EXPECT_EQ(rig.ClientShip(0)->FindChild("Hull")->GetComponent<render::SpriteRenderer>()->color.a, 1.0f);

  // A lookout bonus widens the sight: 2.2 more units per cell.
  {
    engine::World::Scope s(viewer);
    LookoutVision::Apply(1);
  }
  place(11);
  EXPECT_NEAR(fade->CurrentDistanceFadeAlpha(), 1, 1e-4f);
  {
    engine::World::Scope s(viewer);
    LookoutVision::Apply(0);
  }
  // With the fade-out distance not beyond the full distance the band is 0.1 wide.
  mover->fadeInvisibleDistance = 8;
  place(9);
  EXPECT_NEAR(fade->CurrentDistanceFadeAlpha(), 1, 1e-4f);
  place(9.5f);
  EXPECT_NEAR(fade->CurrentDistanceFadeAlpha(), 0, 1e-4f);
  EXPECT_FALSE(hull->enabled());
  // A dead ship's fade stays where it was.
  mover->fadeInvisibleDistance = 10;
  stats->isDead = true;
  place(5);
  EXPECT_NEAR(fade->CurrentDistanceFadeAlpha(), 0, 1e-4f);
}


TEST(ShipDistanceFade, TargetsBetweenTheFullAndTheGoneDistance) {
  struct Case {
    float d, full, gone, alpha;
  } cases[] = {{0, 9, 10, 1},        {9, 9, 10, 1},       {9.25f, 9, 10, 0.75f}, {9.5f, 9, 10, 0.5f},
               {10, 9, 10, 0},       {30, 9, 10, 0},      {9.05f, 9, 9.1f, 0.5f}, {11.7f, 11.2f, 12.2f, 0.5f}};
  for (const Case& c : cases)
    EXPECT_NEAR(ShipDistanceFade::DistanceFadeTarget(c.d, c.full, c.gone), c.alpha, 1e-4f) << c.d << " in " << c.full << ".." << c.gone;
}
