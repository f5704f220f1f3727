// A poisoning computer ship (the kraken event's tentacles) on the server with a logged-in
// client: its shot lands without the ordinary impact, then the poison ticks come every
// interval, pass no reduction and reach the client, whose kraken manager shows each one.
#include <gtest/gtest.h>

#include "NpcRig.h"
#include "game/events/EventsModule.h"
#include "game/events/KrakenEventManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/NpcCombatController.h"

namespace tdw {
namespace {

using test::Part;

TEST(NpcPoison, APoisoningShotTicksWithoutReductionAndEveryTickReachesTheClient) {
  test::NpcRig rig;
  // Both worlds hold the manager their module list installed.
  auto* kraken = rig.w.world().FindObjectOfType<KrakenEventManager>(true);
  ASSERT_NE(kraken, nullptr);
  auto& c = rig.w.AddClient(261, [&](engine::World& cw) {
    rig.Scene()(cw);
    EventsModule::InstallNeighbours(cw);  // the game scene's event objects
  });
  auto ship = test::CombatOf(rig.w.ServerShipOf(c));
  const engine::Vec3 at = rig.Place(ship, {0, 0});
  auto* npc = rig.MakeNpc("Tentacle", 50000, 0, 0, 0, {-10, 0});
  auto* gun = Part<NpcCombatController>(npc->Owner());
  {
    engine::World::Scope s(rig.w.world());
    npc->ServerPausePatrol(600);
    npc->Owner()->transform().SetPosition({at.x - 10, at.y, 0});
    gun->appliesKrakenPoison = true;
    gun->minDamage = gun->maxDamage = 155;  // a tick of 15.5, half to even: 16
    // A shield on: the hit is lessened, the ticks are not.
    Part<PlayerItemInventoryOnline>(ship.go)->shieldEnabled = true;
  }
  rig.w.Sync();
  auto* clientKraken = c.world->FindObjectOfType<KrakenEventManager>(true);
  auto* clientGun = test::On<NpcCombatController>(c, npc->Owner());
  ASSERT_TRUE(clientKraken && clientGun);
  const int start = ship.stats->currentHp;
  {
    engine::World::Scope s(rig.w.world());
    gun->Tick();
  }
  ASSERT_EQ(gun->serverShotsFired, 1);
  rig.w.StepSeconds(gun->projectileDuration + 0.1, 0.05);
  const int afterHit = ship.stats->currentHp;
  EXPECT_LT(afterHit, start) << "the hit lands";
  EXPECT_EQ(clientGun->clientImpactsPlayed, 0) << "a poisoning hit plays no ordinary impact";
  EXPECT_EQ(kraken->PoisonTickDamage(155), 16);
  {
    engine::World::Scope s(rig.w.world());
    gun->currentTarget.Reset();
    gun->detectionRange = gun->attackRange = 0;  // no second shot
  }
  const int ticks[] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    rig.w.StepSeconds(kraken->poisonIntervalSeconds, 0.05);
    EXPECT_EQ(ship.stats->currentHp, afterHit - 16 * ticks[i]) << "whole ticks, every interval, three of them";
    EXPECT_EQ(clientKraken->clientPoisonTicksShown, ticks[i]) << "each tick is shown on the client";
  }
}

}  // namespace
}  // namespace tdw
