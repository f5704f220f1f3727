// The worn skin's bonuses on a server ship from the real template: hit points, the
// percentages and the mover's skin speed factor; and what a client's copy gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/maps/ShipMovement.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using ShipDesignFeatures::FeatureList;
using ShipDesignFeatures::Type;

ShipSkinDefinition Skin(int id, int bonusHp = 0) {
  ShipSkinDefinition d;
  d.skinId = id;
  d.bonusHp = bonusHp;
  return d;
}

// Plain pointers into a ship that belongs to the test world, so a Ship must not be used after its
// PlayerWorld is gone.
struct Ship {
  engine::GameObject* go;
  PlayerStatsOnline* stats;
  ShipSkinBonusManager* bonus;
  PlayerShipSkinOnline* skin;
  // Writes the hit points directly, past the bonus manager, so the amount it remembers as applied
  // stays as it was. The rows use this to imitate battle damage after a skin was put on.
  void SetHp(int current, int max) const {
    stats->maxHp = max;
    stats->currentHp = current;
  }
};

Ship MakeShip(test::PlayerWorld& w) {
  auto* g = w.NewShip();
  w.Spawn(g, 7);
  // The order must match the fields of Ship, since the aggregate is filled by position.
  return {g, test::Part<PlayerStatsOnline>(g), test::Part<ShipSkinBonusManager>(g), test::Part<PlayerShipSkinOnline>(g)};
}

TEST(ShipSkinBonus, HitPointsFollowTheWornSkin) {
  struct Case {
    const char* what;
    std::function<void(const Ship&)> act;
    int current, max, bonus;
  };
  const ShipSkinDefinition plain = Skin(1), big = Skin(20, 500);
  // Each row starts from 1000/1000 with no bonus applied, and the three numbers are the expected
  // current hit points, maximum and remembered bonus.
  const Case cases[] = {
      {"flat 2.5 adds 2 (halves to even)",
       [](const Ship& s) {
         // The entry in featureMap decides the bonus in place of the definition, whose own bonusHp
         // is 0 here. Hit points are whole numbers, so 2.5 must be rounded; a tie goes to the even
         // neighbour, 2.
         s.skin->featureMap[30] = {{Type::Hp, 2.5f}};
         const auto d = Skin(30);
         s.bonus->ServerApplySkinBonus(&d);
       },
       1000, 1002, 2},
      {"flat 3.5 adds 4",
       [](const Ship& s) {
         s.skin->featureMap[30] = {{Type::Hp, 3.5f}};
         const auto d = Skin(30);
         s.bonus->ServerApplySkinBonus(&d);
       },
       1000, 1004, 4},
      {"selecting 500 keeps the current hit points", [&](const Ship& s) { s.bonus->ServerApplySkinBonus(&big); },
       1000, 1500, 500},
      {"switching to a skin without hit points",
       [&](const Ship& s) {
         s.bonus->ServerApplySkinBonus(&big);
         // Taking 500 off the maximum leaves 1000, and the current 1400 is then above it and gets
         // cut to 1000.
         s.SetHp(1400, 1500);
         s.bonus->ServerApplySkinBonus(&plain);
       },
       1000, 1000, 0},
      {"re-selecting the worn skin keeps a full ship full",
       [&](const Ship& s) {
         s.bonus->ServerApplySkinBonus(&big);
         // A full ship shows the trap in re-selecting: taking the old bonus off first would cut
         // the current hit points to 1000, and putting it back would leave 1000/1500. The expected
         // result is 1500/1500.
         s.SetHp(1500, 1500);
         s.bonus->ServerApplySkinBonus(&big);
       },
       1500, 1500, 500},
      {"removing the worn skin's Hp feature lowers the maximum at once",
       [&](const Ship& s) {
         s.bonus->ServerApplySkinBonus(&big);
         s.SetHp(1500, 1500);
         s.bonus->ServerRefreshFeatures({{Type::NpcDamage, 4.0f}});
       },
       1000, 1000, 0},
      {"an edit raising the worn skin's Hp",
       [&](const Ship& s) {
         s.bonus->ServerApplySkinBonus(&big);
         // The new list replaces the old bonus instead of adding to it: 1000 + 500 - 500 + 800 =
         // 1800. The current hit points are not raised along with the maximum.
         s.bonus->ServerRefreshFeatures({{Type::Hp, 800.0f}});
       },
       1000, 1800, 800},
      {"an edited empty list gives nothing, not the built-in bonus",
       [&](const Ship& s) {
         // An empty list counts as an edit, unlike a missing entry, so the 500 in the definition
         // must not come back through it.
         s.skin->featureMap[20] = {};
         s.bonus->ServerApplySkinBonus(&big);
       },
       1000, 1000, 0},
      {"a null skin gives nothing", [](const Ship& s) { s.bonus->ServerApplySkinBonus(nullptr); }, 1000, 1000, 0},
      {"removal never takes the maximum below 1",
       [&](const Ship& s) {
         s.bonus->ServerApplySkinBonus(&big);
         // The maximum is now smaller than the bonus to be taken off: 300 - 500 would be -200, so
         // it stops at 1, and the current hit points follow.
         s.SetHp(300, 300);
         s.bonus->ServerRemoveCurrentBonus();
       },
       1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each row keeps an applied bonus or an edited featureMap from leaking into
    // the next one.
    test::PlayerWorld w;
    const Ship s = MakeShip(w);
    s.SetHp(1000, 1000);
    c.act(s);
    EXPECT_EQ(s.stats->currentHp.Value(), c.current);
    EXPECT_EQ(s.stats->maxHp.Value(), c.max);
    // This is the whole number that was really added and that a later removal takes off again. If
    // it drifted from the maximum, each skin change would leave the ship a little too strong or
    // too weak.
    EXPECT_EQ(s.bonus->AppliedBonusHp(), c.bonus);
  }
}

TEST(ShipSkinBonus, PercentagesAndSpeedFactor) {
  test::PlayerWorld w;
  const Ship s = MakeShip(w);
  auto* mover = test::Part<ShipMovement>(s.go);
  // Having no bonus means 1 for the factors but 0 for boarding, which is handed out as a
  // percentage and not as a factor. The mover keeps its own copy of the speed factor, so it has to
  // be checked as well.
  const auto expectNeutral = [&] {
    EXPECT_FLOAT_EQ(s.bonus->GetNpcDamageMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetPlayerDamageMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetDamageReductionMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetChestRewardMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetBpMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetHarpoonDamageMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetCannonDamageMultiplier(), 1);
    EXPECT_FLOAT_EQ(s.bonus->GetBoardingBonusPercent(), 0);
    EXPECT_FLOAT_EQ(mover->skinSpeedMultiplier.Value(), 1);
  };
  expectNeutral();

  ShipSkinDefinition d = Skin(40);
  d.bonusSpeedPercent = 25;
  d.bonusDamageReductionPercent = 10;
  d.bonusBoardingPercent = 7;
  d.bonusCannonDamagePercent = 2.5f;
  s.bonus->ServerApplySkinBonus(&d);
  EXPECT_FLOAT_EQ(mover->skinSpeedMultiplier.Value(), 1.25f);
  // Reduction works downwards, 1 - 10/100 = 0.9, while the other percentages raise their factor,
  // as 2.5 does to 1.025.
  EXPECT_FLOAT_EQ(s.bonus->GetDamageReductionMultiplier(), 0.9f);
  EXPECT_FLOAT_EQ(s.bonus->GetBoardingBonusPercent(), 7);
  EXPECT_FLOAT_EQ(s.bonus->GetCannonDamageMultiplier(), 1.025f);
  EXPECT_FLOAT_EQ(s.bonus->GetNpcDamageMultiplier(), 1);
  EXPECT_EQ(s.bonus->Describe(),
            "hp=0 npc=0 plr=0 red=10 chest=0 bp=0 speed=25 boarding=7 harpoon=0 cannon=2.5");

  // The list replaces all percentages at once. The speed of 25 from the skin above is therefore
  // gone and the mover is back at 1.
  s.bonus->SetPercents({{Type::NpcDamage, 20}, {Type::PlayerDamage, 30}, {Type::ChestReward, 40},
                        {Type::Bp, 50}, {Type::HarpoonDamage, 60}});
  EXPECT_FLOAT_EQ(s.bonus->GetNpcDamageMultiplier(), 1.2f);
  EXPECT_FLOAT_EQ(s.bonus->GetPlayerDamageMultiplier(), 1.3f);
  EXPECT_FLOAT_EQ(s.bonus->GetChestRewardMultiplier(), 1.4f);
  EXPECT_FLOAT_EQ(s.bonus->GetBpMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(s.bonus->GetHarpoonDamageMultiplier(), 1.6f);
  EXPECT_FLOAT_EQ(mover->skinSpeedMultiplier.Value(), 1);  // no Speed feature in the list

  // The skin is put on again so that the removal has something to undo, including the 1.25 on the
  // mover.
  s.bonus->ServerApplySkinBonus(&d);
  s.bonus->ServerRemoveCurrentBonus();
  expectNeutral();
}

TEST(ShipSkinBonus, TheWornSkinRaisesBattlePoints) {
  test::PlayerWorld w;
  const Ship s = MakeShip(w);
  auto* ranking = test::Part<PlayerRankingStatsOnline>(s.go);
  {
    // As a login's second step does: nothing counts before the account's counters are loaded.
    engine::World::Scope scope(w.world());
    ranking->ServerLoadRanking();
  }
  ASSERT_TRUE(ranking->IsRankingLoaded());
  struct Case {
    float percent;
    int64_t amount, added;
  };
  // The product in double precision, halves to even: 20 x 1.125 = 22.5 gives 22.
  for (const Case c : {Case{0, 20, 20}, Case{50, 20, 30}, Case{12.5f, 20, 22}, Case{50, 0, 0}}) {
    // Percentages are replaced and not summed, so the rows don't influence one another even though
    // they share a ship.
    s.bonus->SetPercents({{Type::Bp, c.percent}});
    // The total keeps growing over the rows, so the gain is measured from here. Both the returned
    // amount and the stored total must show it.
    const int64_t before = ranking->battlePoint;
    EXPECT_EQ(ranking->ServerAddBattlePoint(c.amount, "Test", "ShipSkinBonusTest.cpp"), c.added) << c.percent;
    EXPECT_EQ(ranking->battlePoint - before, c.added) << c.percent;
  }
}

TEST(ShipSkinBonus, AClientsCopyGivesNeutralValuesAndRefusesServerCalls) {
  test::PlayerWorld w;
  auto& client = w.AddClient(9);
  auto* serverShip = w.ServerShipOf(client);
  ASSERT_NE(serverShip, nullptr);
  ShipSkinDefinition d = Skin(50, 500);
  d.bonusNpcDamagePercent = 10;
  d.bonusBoardingPercent = 5;
  {
    engine::World::Scope scope(w.world());
    test::Part<ShipSkinBonusManager>(serverShip)->ServerApplySkinBonus(&d);
    // The server's 1.1 shows that this definition does have an effect. The neutral values further
    // down are then due to the client refusing the calls, not to an empty definition.
    EXPECT_FLOAT_EQ(test::Part<ShipSkinBonusManager>(serverShip)->GetNpcDamageMultiplier(), 1.1f);
  }
  w.Step();
  // From here the client's world is the current one. The server's scope was closed before, so the
  // two don't mix.
  engine::World::Scope scope(*client.world);
  auto* mine = test::Part<ShipSkinBonusManager>(client.localPlayer());
  // Both calls must be without effect on a client's copy. Code that reads a multiplier there gets
  // the neutral value, even for a skin the server has applied.
  mine->ServerApplySkinBonus(&d);
  mine->SetPercents({{Type::NpcDamage, 10}});
  EXPECT_FLOAT_EQ(mine->GetNpcDamageMultiplier(), 1);
  EXPECT_FLOAT_EQ(mine->GetBoardingBonusPercent(), 0);
  EXPECT_EQ(mine->AppliedBonusHp(), 0);
}

}  // namespace
}  // namespace tdw
