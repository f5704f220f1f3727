// Bonus-map pieces: how many maps a stack makes (a table of cases), the combination on a
// grant with its two journal lines, the cap of the map stack, and a map item used while
// another channel runs.
#include <gtest/gtest.h>

#include "ItemRig.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/items/BonusMapCombination.h"

namespace tdw {
namespace {

using test::ItemRig;

TEST(BonusMapCombination, MapsMadeAndPiecesLeft) {
  struct Row {
    int64_t pieces;
    int required;
    int64_t held, cap;
    int64_t made, left;
  };
  const std::vector<Row> rows = {
      {31, 15, 0, 100000, 2, 1},  {15, 15, 0, 100000, 1, 0}, {14, 15, 0, 100000, 0, 14},
      {7, 0, 0, 100000, 7, 0},    {7, -3, 0, 100000, 7, 0},  {17, 15, 3, 100000, 1, 2},
      {45, 15, 100000, 100000, 0, 45},  // a map stack at the cap keeps every piece
      {45, 15, 99999, 100000, 1, 30},   // one more map fits; the pieces of the others stay
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.pieces << "/" << r.required << " held " << r.held);
    const BonusMapCombination c = BonusMapCombination::Of(r.pieces, r.required, r.held, r.cap);
    EXPECT_EQ(c.made, r.made);
    EXPECT_EQ(c.left, r.left);
  }
}

class BonusMapPieces : public ::testing::Test {
 protected:
  BonusMapPieces() {
    BonusMapDatabase maps;
    maps.maps.push_back({"red", "Kızıl", "bonus_map_red", "bonus_piece_red", 15, std::vector<BonusMapDatabase::Wave>(1), {}, {}, {}});
    maps.maps.push_back({"green", "Yeşil", "bonus_map_green", "bonus_piece_green", 0, std::vector<BonusMapDatabase::Wave>(1), {}, {}, {}});
    BonusMapDatabase::Install(rig.w.world(), maps);
    ship = rig.Ship();
    inv = ItemRig::Items(ship);
  }
  ItemRig rig;
  engine::GameObject* ship = nullptr;
  PlayerItemInventoryOnline* inv = nullptr;
};

TEST_F(BonusMapPieces, GrantsCombineIntoMapsWithTheirJournalLines) {
  const size_t before = test::ItemEntries().size();
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 31));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 2);
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_red"), 1);
  auto entries = test::ItemEntries();
  ASSERT_EQ(entries.size(), before + 3);  // the grant, then the pieces taken and the maps made
  EXPECT_EQ(entries[before + 1].delta, -30);
  EXPECT_NE(entries[before + 1].message.value_or("").find("kalan 1"), std::string::npos);
  EXPECT_EQ(entries[before + 2].delta, 2);
  EXPECT_NE(entries[before + 2].message.value_or("").find("kalan 2"), std::string::npos);

  // 1 held + 14 make exactly one map and remove the piece stack.
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 14));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 3);
  EXPECT_FALSE(inv->itemAmounts.Contains("bonus_piece_red"));
  EXPECT_NE(test::ItemEntries()[before + 4].message.value_or("").find("kalan 0"), std::string::npos);

  // 12 plus 5 make one and leave 2.
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 12));
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_red"), 12);
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 5));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 4);
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_red"), 2);

  // A requirement of 0 turns every piece into a map.
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_green", 3));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_green"), 3);
  EXPECT_FALSE(inv->itemAmounts.Contains("bonus_piece_green"));
}

TEST_F(BonusMapPieces, AMapStackAtTheCapKeepsThePiecesThatDoNotFit) {
  inv->maxItemPerType = 50;
  inv->itemAmounts.Set("bonus_map_red", 49);
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 45));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 50);
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_red"), 30);
  // At the cap nothing more combines; the pieces wait.
  ASSERT_TRUE(inv->ServerAddItem("bonus_piece_red", 1));
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 50);
  EXPECT_EQ(inv->GetItemAmount("bonus_piece_red"), 31);
}

TEST_F(BonusMapPieces, AMapItemUsedDuringAnotherChannelDoesNothing) {
  ASSERT_TRUE(inv->ServerAddItem("bonus_map_red", 1));
  inv->isChannelingTalisman = true;
  inv->pendingChannelAction = PlayerItemInventoryOnline::TalismanChannelAction::TeleportBook;
  inv->ServerUseBonusMap(0);
  EXPECT_EQ(inv->pendingChannelAction, PlayerItemInventoryOnline::TalismanChannelAction::TeleportBook);
  EXPECT_EQ(inv->channelingBonusMapIndex, -1);
  inv->isChannelingTalisman = false;
  inv->ServerUseBonusMap(0);
  EXPECT_TRUE(inv->isChannelingTalisman);
  EXPECT_EQ(inv->pendingChannelAction, PlayerItemInventoryOnline::TalismanChannelAction::EnterBonusMap);
  EXPECT_EQ(inv->GetItemAmount("bonus_map_red"), 1) << "the run decides when the map is spent";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The shipped tables on a logged-in ship of the real template: the green map's pieces.
TEST(BonusMapPiecesShipped, ThirtyOneGreenPiecesMakeTwoMapsAndLeaveOne) {
  ItemRig rig;
  BonusMapDatabase::Install(rig.w.world(), test::ShippedBonusMapTable());
  auto* inv = ItemRig::Items(rig.Ship());
  engine::World::Scope s(rig.w.world());
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  const int green = maps->IndexOfPieceItem("bonus_piece_green");
  ASSERT_GE(green, 0);
  const BonusMapDatabase::MapDef& def = *maps->Get(green);
  ASSERT_EQ(def.piecesRequired, 15);
  ASSERT_TRUE(inv->ServerAddItem(def.pieceItemId, 31));
  EXPECT_EQ(inv->GetItemAmount(def.mapItemId), 2);
  EXPECT_EQ(inv->GetItemAmount(def.pieceItemId), 1);
  // Every shipped map combines its own pieces into its own map item.
  for (int i = 0; i < maps->Count(); ++i) {
    const BonusMapDatabase::MapDef& m = *maps->Get(i);
    SCOPED_TRACE(m.id);
    const int32_t before = inv->GetItemAmount(m.mapItemId);
    ASSERT_TRUE(inv->ServerAddItem(m.pieceItemId, m.piecesRequired));
    EXPECT_EQ(inv->GetItemAmount(m.mapItemId), before + 1);
  }
}

}  // namespace
}  // namespace tdw
