// The use command's order on the real player template with the shipped table: every kind
// reaches its effect, and what cannot be used changes nothing; the edge cases of the heal,
// scout, snowman and winter-light effects and their experience hooks.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ItemRig.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/items/CandleZoneOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {
namespace {

using test::ItemRig;
// Sets an inventory and the ship's health to a known state, runs the body of the use command
// directly on the server object, and compares what changed. The routing test does this for a list
// of ids with a full before and after snapshot; the later tests take single effects and check
// their amounts, cooldowns, saved values and refusals. Effects are read from end times and flags
// on the inventory, health from the stats component. A ship made with this account accepts
// commands, one made with account 0 does not.
constexpr int kAcc = 7001;

// The state a use may touch. The defaulted comparison goes through all the members and compares
// the times exactly, so even a slightly moved end time counts as a change. A new flag or end time
// on the inventory must be added here and in Take, or the rows that expect no change will not
// notice it.
struct Snapshot {
  std::map<std::string, int32_t> stacks;
  std::map<std::string, double> nextUse;
  bool powder, shield, shrapnel, eagle, speed;
  double scout, bloodlust, snowman, winter;
  int32_t hp;
  bool operator==(const Snapshot&) const = default;
};

// Fills the struct by position, so the values must keep the order of the members: two swapped
// flags or two swapped end times would still compile. The maps are copied, which keeps a snapshot
// unchanged while the inventory moves on.
Snapshot Take(PlayerItemInventoryOnline* inv, PlayerStatsOnline* stats) {
  return {inv->itemAmounts.items(), inv->nextUseTimes.items(), inv->powderEnabled, inv->shieldEnabled,
          inv->shrapnelEnabled, inv->eagleEyeEnabled, inv->speedBoostActive, inv->scoutEndTime,
          inv->bloodlustEndTime, inv->snowmanEndTime, inv->winterLightEndTime, stats->currentHp};
}

TEST(ItemUse, EveryKindRoutesToItsEffectAndTheRestDoNothing) {
  using Check = std::function<void(PlayerItemInventoryOnline*, PlayerStatsOnline*)>;
  // An empty std::function converts to false; the loop uses that to tell rows that must change
  // nothing from rows with an effect.
  auto none = Check();
  struct Row {
    std::string id;
    Check effect;  // none: nothing at all may change
  };
  // The last rows send hostile sizes and bytes as ids: 100 KB of one letter, and control
  // characters whose explicit length 9 takes in the literal's closing NUL.
  const std::vector<Row> rows = {
      {"healing_potion", [](auto* inv, auto* st) {
         // Health starts at 500, so a full heal is visible as a change.
         EXPECT_EQ(st->currentHp, st->maxHp.Value()) << "500 of 1250 healed full";
         EXPECT_EQ(inv->GetItemAmount("healing_potion"), 0);
       }},
      {"scouts_knowledge", [](auto* inv, auto*) { EXPECT_GT(inv->scoutEndTime, NetworkTimeNow() + 170); }},
      {"bloodlust_elixir", [](auto* inv, auto*) { EXPECT_TRUE(inv->IsBloodlustActive()); }},
      {"snowman", [](auto* inv, auto*) { EXPECT_TRUE(inv->IsSnowmanActive()); }},
      {"winter_light", [](auto* inv, auto*) { EXPECT_TRUE(inv->IsWinterLightActive()); }},
      {"powder", [](auto* inv, auto*) {
         EXPECT_TRUE(inv->powderEnabled);
         // A toggle only sets its flag; the stack is spent later, in combat.
         EXPECT_EQ(inv->GetItemAmount("powder"), 1);
       }},
      {"sea_breeze", [](auto* inv, auto*) {
         EXPECT_TRUE(inv->speedBoostActive);
         EXPECT_FALSE(inv->itemAmounts.Contains("sea_breeze"));
       }},
      {"candle", [](auto* inv, auto*) {
         EXPECT_EQ(inv->GetItemAmount("candle"), 0);
         EXPECT_GE(CandleZoneOnline::ActiveCount(), 1u);
       }},
      {"event_puzzle_piece", none},
      {"chest_key", none},
      {"bonus_piece_red", none},
      {"tortuga_light", none},
      {"no_such_item", none},
      {std::string(100 * 1024, 'x'), none},
      {std::string("\x01\x02\x03\x1b[2J\x7f", 9), none},
  };
  ItemRig rig;
  auto* ship = rig.Ship(kAcc);
  auto* inv = ItemRig::Items(ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  ASSERT_EQ(stats->maxHp, 1250) << "the template's 1000 and the default skin's 250";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id.substr(0, 40));
    // Resets what earlier rows may have left. A running effect or cooldown could otherwise refuse
    // the next use or make its check pass without the use doing anything.
    inv->itemAmounts.Clear();
    inv->nextUseTimes.Clear();
    inv->powderEnabled = false;
    inv->speedBoostActive = false;
    inv->scoutEndTime = 0.0;
    inv->bloodlustEndTime = 0.0;
    inv->snowmanEndTime = 0.0;
    inv->winterLightEndTime = 0.0;
    stats->currentHp = 500;
    // Even unknown and disabled ids get a stack of one, so a row without effect is refused because
    // of its kind and not because nothing is held.
    inv->itemAmounts.Set(r.id, 1);
    // Taken after the setup, so the comparison covers the command alone.
    const Snapshot before = Take(inv, stats);
    rig.w.world().ClearCapturedLogs();
    inv->CmdUseItemBody(r.id);
    if (r.effect) {
      r.effect(inv, stats);
      // Guards against an effect check that would also hold if the command had done nothing.
      EXPECT_FALSE(Take(inv, stats) == before);
    } else {
      EXPECT_TRUE(Take(inv, stats) == before);
    }
  }
}

// The bonus-map lookup comes before the item flags in the use command. If the order were turned
// round, both items would raise the 500 health and lose one from their stacks.
TEST(ItemUse, BonusMapItemsGoToTheirMapBeforeAnyFlag) {
  // Both items would heal by their flags; the bonus-map table claims them first.
  auto map = test::MadeItem("bonus_map_x");
  map.isHealItem = true;
  auto piece = test::MadeItem("bonus_piece_x");
  piece.isHealItem = true;
  ItemRig rig(ItemRig::Table::Shipped, {map, piece});
  BonusMapDatabase maps;
  maps.maps = {{"x", "X", "bonus_map_x", "bonus_piece_x", 10}};
  BonusMapDatabase::Install(rig.w.world(), maps);
  auto* ship = rig.Ship(kAcc);
  auto* inv = ItemRig::Items(ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  stats->currentHp = 500;
  inv->itemAmounts.Set("bonus_map_x", 1);
  inv->itemAmounts.Set("bonus_piece_x", 1);
  inv->CmdUseItemBody("bonus_map_x");
  inv->CmdUseItemBody("bonus_piece_x");
  EXPECT_EQ(stats->currentHp, 500);
  EXPECT_EQ(inv->GetItemAmount("bonus_map_x"), 1);
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_x"), 1);
  // An empty id matches no map, and the piece and map lookups stay separate: a piece's id is not
  // found as a map item.
  EXPECT_EQ(maps.IndexOfPieceItem(""), -1);
  EXPECT_EQ(maps.IndexOfMapItem("bonus_piece_x"), -1);
}

// A candle item that names no template is refused with a warning before anything is taken, so the
// stack stays at 2.
TEST(ItemUse, CandleWithoutItsTemplateWarns) {
  UsableItemDefinition plain = test::MadeItem("plain_candle");
  plain.isCandleItem = true;
  ItemRig rig(ItemRig::Table::Shipped, {plain});
  auto* inv = ItemRig::Items(rig.Ship(kAcc));
  inv->itemAmounts.Set("plain_candle", 2);
  inv->CmdUseItemBody("plain_candle");
  EXPECT_TRUE(rig.w.world().LogContains("[Mum] 'plain_candle' item'ında candlePrefab atanmamış"));
  EXPECT_EQ(inv->GetItemAmount("plain_candle"), 2);
}

TEST(ItemUse, HealTakesOneOnlyWhenItHeals) {
  ItemRig rig;
  auto* ship = rig.Ship(kAcc);
  auto* inv = ItemRig::Items(ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  inv->itemAmounts.Set("healing_potion", 2);
  const int full = stats->maxHp;
  ASSERT_EQ(full, 1250) << "the template's 1000 and the default skin's 250";
  stats->currentHp = full;
  inv->CmdUseItemBody("healing_potion");
  EXPECT_EQ(inv->GetItemAmount("healing_potion"), 2);  // full: nothing taken, no cooldown
  // A next use time of 0 means that no cooldown was ever started, so a use that heals nothing
  // leaves the potion ready.
  EXPECT_EQ(inv->GetNextUseTime("healing_potion"), 0);
  // Ten points short of full: the heal stops at the maximum, and even this small gain costs a
  // whole potion.
  stats->currentHp = full - 10;
  const size_t entries = test::ItemEntries().size();
  inv->CmdUseItemBody("healing_potion");
  EXPECT_EQ(stats->currentHp, full);
  EXPECT_EQ(inv->GetItemAmount("healing_potion"), 1);
  // The cooldown starts together with the successful heal, 60 s from now.
  EXPECT_NEAR(inv->GetNextUseTime("healing_potion"), NetworkTimeNow() + 60, 0.1);
  ASSERT_EQ(test::ItemEntries().size(), entries + 1);
  EXPECT_EQ(test::ItemEntries().back().delta, -1);
  // Health is low and one potion is left, so only the running cooldown can refuse this use.
  stats->currentHp = 100;
  inv->CmdUseItemBody("healing_potion");  // on cooldown
  EXPECT_EQ(stats->currentHp, 100);
  EXPECT_EQ(inv->GetItemAmount("healing_potion"), 1);
}

// The 180 s of the item are added to the time still left: 100 + 180 = 280 s from now. Counting
// from the moment of use would lose the first 100.
TEST(ItemUse, ScoutingExtendsFromTheOldEndAndIsSaved) {
  ItemRig rig;
  auto* inv = ItemRig::Items(rig.Ship(kAcc));
  inv->itemAmounts.Set("scouts_knowledge", 1);
  const double now = NetworkTimeNow();
  inv->scoutEndTime = now + 100;
  inv->CmdUseItemBody("scouts_knowledge");
  EXPECT_NEAR(inv->scoutEndTime - now, 280, 0.01);
  // Here the emptied key is removed, unlike the snowman's, which stays with a count of 0.
  EXPECT_FALSE(inv->itemAmounts.Contains("scouts_knowledge"));
  // The save holds a Unix time, not the network time of the field, so it still means something
  // after a restart. The exact match works because the test steps no time.
  EXPECT_EQ(PlayerSaveUtility::LoadLong(kAcc, PlayerItemInventoryOnline::ScoutEndKey, 0),
            test::PlayerWorld::kStartUnix + 280);
}

// The two hooks return different things: the snowman hook gives the whole experience with its
// bonus included, the winter-light hook only the extra part. With no effect running that means 25
// stays 25 and the extra is 0.
TEST(ItemUse, SnowmanAndWinterLightAndTheirHooks) {
  ItemRig rig;
  auto* ship = rig.Ship(kAcc);
  auto* inv = ItemRig::Items(ship);
  auto* stats = test::Part<PlayerStatsOnline>(ship);
  ItemRig::SetMap(ship, 1, 1);
  EXPECT_EQ(PlayerItemInventoryOnline::ApplySnowmanXpBonus(stats, 25), 25);
  EXPECT_EQ(PlayerItemInventoryOnline::WinterLightEliteBonus(stats, 3), 0);
  inv->itemAmounts.Set("snowman", 1);
  inv->itemAmounts.Set("winter_light", 2);
  inv->CmdUseItemBody("snowman");
  inv->CmdUseItemBody("winter_light");
  EXPECT_EQ(inv->GetItemAmount("snowman"), 0);
  EXPECT_TRUE(inv->itemAmounts.Contains("snowman"));  // consumed through the stack rule: the key stays
  EXPECT_EQ(inv->GetItemAmount("winter_light"), 1);
  EXPECT_EQ(PlayerItemInventoryOnline::ApplySnowmanXpBonus(stats, 4), 5);    // 0.4 -> 0, at least 1
  EXPECT_EQ(PlayerItemInventoryOnline::ApplySnowmanXpBonus(stats, 25), 27);  // 2.5 -> 2
  // The minimum of 1 applies only when there is experience to raise; 0 stays 0.
  EXPECT_EQ(PlayerItemInventoryOnline::ApplySnowmanXpBonus(stats, 0), 0);
  // At the percentage in force the extra equals the base, 3 for 3.
  EXPECT_EQ(PlayerItemInventoryOnline::WinterLightEliteBonus(stats, 3), 3);
  inv->serverWinterLightPercent = 50;
  EXPECT_EQ(PlayerItemInventoryOnline::WinterLightEliteBonus(stats, 1), 1);  // 0.5 -> 0, at least 1
  // A second winter light while one burns takes nothing.
  inv->CmdUseItemBody("winter_light");
  EXPECT_EQ(inv->GetItemAmount("winter_light"), 1);
  // On the hunt map the hooks add nothing, and a bonus map refuses the items.
  ItemRig::SetMap(ship, 0, 0);
  // Both effects are still running here, so it is the map alone that silences the hooks.
  EXPECT_EQ(PlayerItemInventoryOnline::ApplySnowmanXpBonus(stats, 25), 25);
  EXPECT_EQ(PlayerItemInventoryOnline::WinterLightEliteBonus(stats, 3), 0);
  ItemRig::SetMap(ship, 22, 1);
  // Ended by hand, since a light that still burns would refuse a second one on its own and hide
  // the map's refusal.
  inv->winterLightEndTime = 0.0;
  // The first use left this stack at 0, and an empty stack would be reason enough to refuse.
  inv->itemAmounts.Set("snowman", 1);
  inv->CmdUseItemBody("winter_light");
  inv->CmdUseItemBody("snowman");
  EXPECT_EQ(inv->GetItemAmount("winter_light"), 1);
  EXPECT_EQ(inv->GetItemAmount("snowman"), 1);
}

// Account 0 never completes a login. Both items are held, so the refusals come from the login
// check, which each command makes for itself and logs under its own name.
TEST(ItemUse, CommandsWaitForTheLogin) {
  ItemRig rig;
  auto* ship = rig.Ship(0);
  auto* inv = ItemRig::Items(ship);
  inv->itemAmounts.Set("powder", 3);
  inv->itemAmounts.Set("sea_breeze", 1);
  inv->CmdToggleBuffItemBody("powder");
  inv->CmdUseItemBody("sea_breeze");
  EXPECT_FALSE(inv->powderEnabled);
  EXPECT_EQ(inv->GetItemAmount("sea_breeze"), 1);
  EXPECT_TRUE(rig.w.world().LogContains("[PlayerItemInventoryOnline] CmdUseItem: giriş tamamlanmadı"));
  EXPECT_TRUE(rig.w.world().LogContains("[PlayerItemInventoryOnline] CmdToggleBuffItem: giriş tamamlanmadı"));
}

}  // namespace
}  // namespace tdw
