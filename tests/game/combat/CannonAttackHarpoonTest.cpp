// A cannon attack and the harpoon on ships of the real template: a ship that starts a cannon
// attack lets go of the monster its harpoon loop was firing at, and a refused attack leaves
// the harpoon firing.
#include <gtest/gtest.h>

#include "game/data/HarpoonDatabase.h"
#include "game/npc/MonsterRig.h"

namespace tdw {
namespace {

using test::CombatShip;
using test::MonsterRig;

TEST(CannonAttackHarpoon, StartingACannonAttackStopsTheHarpoonAndARefusedOneDoesNot) {
  struct Case {
    const char* name;
    bool targetAfloat;
    bool harpoonStops;
  };
  for (const Case& k : {Case{"a valid target", true, true}, Case{"a sunk target", false, false}}) {
    SCOPED_TRACE(k.name);
    MonsterRig rig;
    CombatShip a = rig.MakeShip(401);
    CombatShip b = rig.MakeShip(402);
    rig.Place(a, {0, 0});
    rig.Place(b, {0, 2});
    rig.Equip(a, "cannon_bronze", 1);
    auto* m = rig.MakeMonster("Yılan", 1000, {5, 0});
    auto* h = rig.Harpoons(a);
    {
      engine::World::Scope s(rig.w.world());
      HarpoonDefinition d;
      d.harpoonId = "plain";
      d.displayName = "Zıpkın";
      d.damage = 50;
      d.cooldownSeconds = 3;
      d.projectileFlyDuration = 0.8f;
      d.range = 15;
      HarpoonDatabase table;
      table.harpoons = {d};
      HarpoonDatabase::Install(rig.w.world(), std::move(table));
      ASSERT_TRUE(h->ServerAddHarpoon("plain", 5));
      h->selectedHarpoonId = "plain";
      h->ServerFireHarpoon(m->Owner());
      ASSERT_TRUE(h->autoFiring);
      if (!k.targetAfloat) b.stats->currentHp = 0;
    }
    rig.Attack(a, b);
    EXPECT_EQ(a.combat->autoAttacking.Value(), k.targetAfloat);
    EXPECT_EQ(h->autoFiring.Value(), !k.harpoonStops);
  }
}

}  // namespace
}  // namespace tdw
