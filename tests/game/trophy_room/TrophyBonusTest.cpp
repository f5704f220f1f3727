// The bonuses of slotted trophies: the percentages that Boost and Reduce apply, the maximum
// hit points kept as a remembered difference, the speed factor and cannon slots pushed onto
// the ship, and a real cannon hit on a computer ship raised by the slotted percent.
#include <gtest/gtest.h>

#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/common/PercentBoost.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcRig.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {

using test::PlayerWorld;

// Bonuses of one key are added up before they are applied: 5 and 2.5 make 7.5 %, so 1000 becomes
// 1075, where raising step by step would give 1076.25. Reductions are capped at 50 %, and amounts
// of zero or less come back from Boost unchanged.
TEST(TrophyBonus, BoostAndReduceRoundHalvesToEvenAndReductionsStopAtHalf) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, float>> slotted;
    std::string_view key;
    bool reduce;
    // `amount` is 64 bits wide for both directions, but Reduce is handed an int32_t, so a row with
    // `reduce` set must stay within that range.
    int64_t amount, expect;
  };
  // Only exact halves go to the even neighbour: 4.5 becomes 4 and 7.5 becomes 8, while 10.75
  // simply rounds to 11. The 80 % row tests the cap and the tie together, since half of 101 is
  // 50.5, which gives 50.
  const std::vector<Case> cases = {
      {"5 + 2.5 on 1000 gold", {{TrophyStat::NpcGold, 5}, {TrophyStat::NpcGold, 2.5f}}, TrophyStat::NpcGold, false, 1000, 1075},
      {"5 + 2.5 on 1 gold", {{TrophyStat::NpcGold, 5}, {TrophyStat::NpcGold, 2.5f}}, TrophyStat::NpcGold, false, 1, 1},
      {"5 + 2.5 on 10 gold", {{TrophyStat::NpcGold, 5}, {TrophyStat::NpcGold, 2.5f}}, TrophyStat::NpcGold, false, 10, 11},
      {"50 on 3 gives 4", {{TrophyStat::ChestReward, 50}}, TrophyStat::ChestReward, false, 3, 4},
      {"50 on 5 gives 8", {{TrophyStat::ChestReward, 50}}, TrophyStat::ChestReward, false, 5, 8},
      {"0 passes", {{TrophyStat::ChestReward, 50}}, TrophyStat::ChestReward, false, 0, 0},
      {"a negative amount passes", {{TrophyStat::ChestReward, 50}}, TrophyStat::ChestReward, false, -7, -7},
      {"another key is not raised", {{TrophyStat::ChestReward, 50}}, TrophyStat::NpcGold, false, 100, 100},
      {"80 % reduces by half only: 101 gives 50", {{TrophyStat::DamageTaken, 80}}, TrophyStat::DamageTaken, true, 101, 50},
      {"30 % of 10 gives 7", {{TrophyStat::DamageTaken, 30}}, TrophyStat::DamageTaken, true, 10, 7},
      {"a negative bonus reduces nothing", {{TrophyStat::DamageTaken, -10}}, TrophyStat::DamageTaken, true, 10, 10},
  };
  PlayerWorld w;
  int account = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ship under its own account for each row, because the rows share one world and a bonus
    // slotted for an earlier row would otherwise be added to the next one.
    engine::GameObject* ship = w.NewShip();
    w.Spawn(ship, ++account);
    for (const auto& [key, value] : c.slotted) test::SlotTestBonus(ship, key, value);
    engine::World::Scope scope(w.world());
    if (c.reduce)
      EXPECT_EQ(TrophyBonusManager::Reduce(*ship, c.key, static_cast<int32_t>(c.amount)), c.expect);
    else
      EXPECT_EQ(TrophyBonusManager::Boost(*ship, c.key, c.amount), c.expect);
  }
}

// The trophy adds its 200 to whatever maximum the ship has and takes the same 200 off again when
// it leaves the slot. The steps build on each other, so the order of the blocks matters.
TEST(TrophyBonus, MaximumHitPointsAreARememberedDifference) {
  PlayerWorld w;
  engine::GameObject* ship = test::LoadedShip(w, 950);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  auto* trophies = test::Part<PlayerTrophyOnline>(ship);
  // The figures below all rest on this base: 1000 without the trophy, 1200 with it.
  ASSERT_EQ(stats->maxHp, 1000);
  const std::string shelf = test::SlotTestBonus(ship, TrophyStat::MaxHp, 200);
  engine::World::Scope scope(w.world());
  EXPECT_EQ(stats->currentHp, 1200) << "a full ship stays full";
  EXPECT_EQ(stats->maxHp, 1200);
  // The id is copied out before the removal, because the emptied slot can no longer supply it and
  // the later assignments need it.
  const std::string id = *trophies->GetTrophyInSlot(shelf, 0);
  trophies->ServerRemoveTrophyFromSlot(shelf, 0);
  EXPECT_EQ(stats->maxHp, 1000);
  EXPECT_EQ(stats->currentHp, 1000);
  // Half the base maximum, so the ship counts as damaged when the trophy returns: the maximum
  // rises by 200, but the current hit points do not rise with it as they did for the full ship.
  stats->currentHp = 500;
  trophies->ServerAssignTrophyToSlot(shelf, 0, id);
  EXPECT_EQ(stats->maxHp, 1200);
  EXPECT_EQ(stats->currentHp, 500) << "damage is kept";
  stats->isDead = true;
  trophies->ServerRemoveTrophyFromSlot(shelf, 0);
  EXPECT_EQ(stats->maxHp, 1000);
  EXPECT_EQ(stats->currentHp, 500) << "a sunk ship keeps its hit points";
  stats->isDead = false;
  trophies->ServerAssignTrophyToSlot(shelf, 0, id);
  stats->maxHp = 100;  // something else rebuilt the maximum meanwhile
  // Taking the remembered 200 off a maximum of 100 would leave -100, hence the lower bound checked
  // here.
  trophies->ServerRemoveTrophyFromSlot(shelf, 0);
  EXPECT_EQ(stats->maxHp, 1) << "never below 1";
}

TEST(TrophyBonus, SpeedAndCannonSlotsArePushedAndALowerSlotCountsItsOwnLevel) {
  struct Case {
    float speed, slots;
    float factor;
    int extraSlots;
  };
  // Speed is a percentage turned into a factor, 3 giving 1.03. Cannon slots are whole, with ties
  // going to even: 1.5 and 2.5 both give 2, and 0.4 gives none. A speed of 0 means that no speed
  // trophy is slotted, so the factor stays at 1.
  const Case cases[] = {{3, 1.5f, 1.03f, 2}, {1.5f, 2.5f, 1.015f, 2}, {0, 0.4f, 1.0f, 0}};
  PlayerWorld w;
  int account = 960;
  for (const Case& c : cases) {
    engine::GameObject* ship = w.NewShip();
    w.Spawn(ship, ++account);
    if (c.speed) test::SlotTestBonus(ship, TrophyStat::Speed, c.speed);
    test::SlotTestBonus(ship, TrophyStat::CannonSlots, c.slots);
    EXPECT_FLOAT_EQ(test::Part<ShipMovement>(ship)->trophySpeedMultiplier.Value(), c.factor);
    EXPECT_EQ(test::Part<PlayerCannonInventoryOnline>(ship)->trophyCannonSlots.Value(), c.extraSlots) << c.slots;
  }
  // The beginner trophy at level 3 in a slot of level 2 gives the bonus of level 2.
  engine::GameObject* ship = test::LoadedShip(w, 970);
  auto* trophies = test::Part<PlayerTrophyOnline>(ship);
  engine::World::Scope scope(w.world());
  // The collections are written directly because CmdAssignTrophyToSlot refuses a level 3 trophy in
  // a lower slot. The bonuses are then recomputed by an explicit refresh.
  trophies->trophyLevels.Set("t_first_blood", 3);
  trophies->slotLevels.Set("sea_hunter_0", 2);
  trophies->slotAssignments.Set("sea_hunter_0", "t_first_blood");
  trophies->ServerRefreshBonuses();
  const auto& levels = TrophyDatabase::Instance()->GetTrophy("t_first_blood")->levels;
  // `levels` counts from zero, so index 1 is level 2, the lower of trophy level 3 and slot level
  // 2.
  EXPECT_FLOAT_EQ(TrophyBonusManager::GetBonusPercent(*ship, TrophyStat::NpcDamage), levels[1].bonusValue);
}

TEST(TrophyBonus, ACannonHitOnAComputerShipGainsTheSlottedPercent) {
  test::NpcRig rig;
  test::CombatShip a = rig.MakeShip(980);
  rig.Place(a, {0, 0});
  rig.UseCannons({test::TestCannon("test_gun", 30, 1, 100)});
  rig.Equip(a, "test_gun", 10);
  // Without critical hits and with the variance pinned, two hits differ only by the bonus, so one
  // plain hit can serve as the yardstick.
  a.combat->critChance = 0;
  a.combat->damageVarianceMinRatio = 1;  // every salvo deals its whole amount
  auto* npc = rig.MakeNpc("Target", 1000000, 0, 0, 0, {4, 0});
  std::vector<int> dealt;
  GameEvent<ComputerShipShot>::Subscribe(rig.w.world(), [&](const ComputerShipShot& e) {
    if (e.shooter == a.go) dealt.push_back(e.dealt);
  });
  rig.Attack(a, test::CombatShip{npc->Owner()});
  ASSERT_TRUE(rig.w.StepUntil([&] { return !dealt.empty(); }));
  const int plain = dealt.front();
  // A plain hit of 0 would still be 0 after the boost, and the comparison at the end would show
  // nothing.
  ASSERT_GT(plain, 0);
  test::SlotTestBonus(a.go, TrophyStat::NpcDamage, 50);
  // Salvoes already in flight keep their damage; the next ones fired carry the bonus.
  const size_t before = dealt.size();
  // Waits for at least three more hits, so that the last one recorded was fired after the trophy
  // was slotted. A plain hit of 30 would then have to read 45.
  ASSERT_TRUE(rig.w.StepUntil([&] { return dealt.size() > before + 2; }));
  EXPECT_EQ(dealt.back(), BoostByPercent(plain, 50));
}

}  // namespace
}  // namespace tdw
