// A player's auto-attack on a computer ship or an island tower that a smoke bomb hides: the
// attack ends at the next check, with the player ship of the real template.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "NpcRig.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/SmokeBomb.h"

namespace tdw {
namespace {

using test::Part;

TEST(NpcSmokedTarget, SmokeOnAComputerShipOrATowerEndsTheAttackOnIt) {
  test::NpcRig rig;
  auto a = rig.MakeShip(251);
  const engine::Vec3 pa = rig.Place(a, {0, 0});
  rig.Equip(a, "cannon_long", 5);  // range 20, reload 8
  struct Case {
    const char* what;
    std::function<engine::GameObject*()> make;
  };
  const std::vector<Case> cases{
      {"a computer ship", [&] {
         auto* npc = rig.MakeNpc("Smoky", 100000, 0, 0, 0, {4, 0});
         engine::World::Scope s(rig.w.world());
         npc->ServerPausePatrol(60);  // stays in range
         return npc->Owner();
       }},
      // Towers have no template of their own yet: the identity on a plain object.
      {"a tower", [&] {
         engine::World::Scope s(rig.w.world());
         auto* g = rig.w.world().CreateObject("Tower");
         g->AddComponent<IslandTowerIdentity>();
         g->transform().SetPosition({pa.x + 4, pa.y, 0});
         return g;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* target = c.make();
    engine::World::Scope s(rig.w.world());
    a.combat->ServerStartAutoAttack(target, false);
    ASSERT_TRUE(a.combat->IsAutoAttacking());
    ASSERT_TRUE(SmokeBomb::ServerApply(target, 1));
    rig.w.Step();
    EXPECT_FALSE(a.combat->IsAutoAttacking()) << "the smoke ends the attack";
    a.combat->ServerStartAutoAttack(target, false);
    EXPECT_FALSE(a.combat->IsAutoAttacking()) << "and no new one starts";
    rig.w.StepSeconds(1.1, 0.05);
    a.combat->ServerStartAutoAttack(target, false);
    EXPECT_TRUE(a.combat->IsAutoAttacking()) << "once the smoke has cleared";
    a.combat->StopAttackServer();
  }
}

}  // namespace
}  // namespace tdw
