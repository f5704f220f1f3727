// The clash sword in battle, on a server and two clients on the fake clock: a holder's salvo
// carries the sword's damage factor through the real damage path to the victim, and the
// holder's kill pays the battle points with the event's and the sword's bonuses.
#include <gtest/gtest.h>

#include "CombatRig.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/combat/CombatRules.h"
#include "game/ranking/PlayerRankingStatsOnline.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;
using test::On;

class SwordBattle : public ::testing::Test {
 protected:
  SwordBattle() : h(rig.w.AddClient(351, rig.Scene(), "Holder")), v(rig.w.AddClient(352, rig.Scene(), "Victim")) {
    sh = test::CombatOf(rig.w.ServerShipOf(h));
    sv = test::CombatOf(rig.w.ServerShipOf(v));
    rig.Veteran(sh.go);
    rig.Veteran(sv.go);
    rig.Place(sh, {0, 0});
    rig.Place(sv, {4, 0});
    rig.Equip(sh, "cannon_long", 10);
    engine::World::Scope s(rig.w.world());
    // No roll and no critical hit: every salvo of the holder's broadside is the same.
    sh.combat->critChance = 0;
    sh.combat->damageVarianceMinRatio = 1;
    ClashEventSettings::SetBonuses(20, 50, 1.25f, 1);
    ClashEventSettings::SetEnabled(true);
  }
  ~SwordBattle() override {
    engine::World::Scope s(rig.w.world());
    ClashEventSettings::SetEnabled(false);
  }
  // The next salvo's reservation, then its landing on the victim.
  int NextSalvoLands() {
    for (int i = 0; i < 12 * 60 && sh.combat->pendingCannonReservations.empty(); ++i) rig.w.Step();
    if (sh.combat->pendingCannonReservations.size() != 1u) return -1;
    const int amount = sh.combat->pendingCannonReservations[0].amount;
    const int hp = sv.stats->currentHp;
    for (int i = 0; i < 3 * 60 && !sh.combat->pendingCannonReservations.empty(); ++i) rig.w.Step();
    return hp - sv.stats->currentHp == amount ? amount : -2;
  }
  bool Holds(const CombatShip& s) {
    engine::World::Scope scope(rig.w.world());
    return ClashSword::ServerIsHolder(s.go);
  }

  CombatRig rig;
  test::PlayerWorld::Client& h;
  test::PlayerWorld::Client& v;
  CombatShip sh, sv;
};

TEST_F(SwordBattle, AHoldersSalvoCarriesTheSwordFactorAndHisKillTheSwordsBattlePointBonus) {
  rig.Attack(sh, sv);
  // Ten long guns with iron balls: 10 x (20 + 18) at 55 % hit, with the 0.5 % cannon damage
  // of the default skin (1) the holder wears: 209 x 1.005.
  const int plain = NextSalvoLands();
  EXPECT_EQ(plain, 210) << "the event alone does not change a ball against a player";
  EXPECT_FALSE(Holds(sh));

  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(ClashSword::ServerDemoPlaceAt(CombatRig::kPvpMap, 1, sh.go->transform().position(), false));
  }
  rig.w.StepSeconds(0.3, 0.05);
  ASSERT_TRUE(Holds(sh)) << "the sword under the ship is picked up";
  const int withSword = NextSalvoLands();
  EXPECT_EQ(withSword, CombatRules::Scale(plain, 1.25f));
  EXPECT_EQ(withSword, 262);
  rig.w.Sync();
  EXPECT_EQ(On<PlayerStatsOnline>(v, sv.go)->currentHp, sv.stats->currentHp) << "the victim's client sees it";

  // The holder's kill: the kill's points with the event's 20 % and the sword's 50 %.
  const int64_t before = sh.go->GetComponent<PlayerRankingStatsOnline>()->battlePoint;
  {
    engine::World::Scope s(rig.w.world());
    sv.stats->currentHp = 50;
  }
  for (int i = 0; i < 12 * 60 && !sv.stats->isDead; ++i) rig.w.Step();
  ASSERT_TRUE(sv.stats->isDead);
  rig.w.StepSeconds(0.5, 1.0 / 60);
  const int64_t gained = sh.go->GetComponent<PlayerRankingStatsOnline>()->battlePoint - before;
  EXPECT_EQ(gained, 34) << "20 points x 1.7";
  EXPECT_TRUE(Holds(sh)) << "the kill does not cost the holder his sword";
}

}  // namespace
}  // namespace tdw
