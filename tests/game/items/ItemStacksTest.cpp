// The stack rules of the item inventory on the real player template: grants with their cap,
// refusals and journal entries, with the shipped table, with a made one and with none;
// consumption; the clean-up at start; ids that clean to the same stack.
#include <gtest/gtest.h>

#include <climits>

#include "ItemRig.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {
namespace {

using test::ItemRig;

// Drives the server side of the item inventory through direct calls and reads back four things:
// the stack map, the return value, the captured log and the item journal. The tests put stacks in
// place with itemAmounts.Set, which passes by the cap and the journal, so what is measured
// afterwards comes from the call under test. Journal entries are counted relative to a size taken
// beforehand. A plain Ship() gives an inventory that accepts changes, while Ship(0) gives one
// whose stacks are not yet restored.
TEST(ItemStacks, GrantsCapRefuseAndJournalTheRealChange) {
  struct Row {
    const char* what;
    std::string id;        // as the caller passes it
    std::string stack;     // the cleaned id the stack lives under
    int32_t start;         // held before (set directly)
    int32_t amount;
    int32_t maxPerType;
    bool granted;
    int32_t after;
    // Holds what was really added, not what was asked for: 99998 + 5 under a cap of 100000
    // journals 2.
    int64_t journalled;    // delta of the one audit entry; 0: no entry
    const char* warning;   // part of the warning of a refusal
  };
  // Powder passes by maxPerType and is bounded only by the int range: INT32_MAX - 10 plus 1000
  // would overflow 32 bits, so it stops at INT32_MAX and 10 is journalled. A cap of 0 or below
  // counts as 1, so 0 + 5 gives one key and a holder of 1 gets none.
  const std::vector<Row> rows = {
      {"99998 + 5 stops at the cap", "healing_potion", "healing_potion", 99998, 5, 100000, true, 100000, 2, nullptr},
      {"a grant at the cap is refused", "healing_potion", "healing_potion", 100000, 1, 100000, false, 100000, 0,
       "üst sınırda"},
      {"powder is uncapped", "powder", "powder", 100000, 5, 100000, true, 100005, 5, nullptr},
      {"powder stops at int max", "powder", "powder", INT32_MAX - 10, 1000, 100000, true, INT32_MAX, 10, nullptr},
      {"powder at int max is refused", "powder", "powder", INT32_MAX, 1, 100000, false, INT32_MAX, 0, "üst sınırda"},
      {"maxItemPerType 0 caps at 1", "chest_key", "chest_key", 0, 5, 0, true, 1, 1, nullptr},
      {"maxItemPerType -3 caps at 1", "chest_key", "chest_key", 1, 5, -3, false, 1, 0, "üst sınırda"},
      {"a disabled id is refused", "tortuga_light", "tortuga_light", 0, 1, 100000, false, 0, 0, "oyunda kapalı"},
      {"an unknown id is refused", "no_such_item", "no_such_item", 0, 1, 100000, false, 0, 0, "BULUNAMADI"},
      {"a blank id is refused", "  \t ", "", 0, 1, 100000, false, 0, 0, "itemId BOŞ"},
      {"amount 0 is refused", "chest_key", "chest_key", 0, 0, 100000, false, 0, 0, "amount (0) <= 0"},
      {"separators and blanks name the same stack", " chest|_key;\t", "chest_key", 2, 3, 100000, true, 5, 3, nullptr},
  };
  ItemRig rig;
  auto* ship = rig.Ship();
  auto* inv = ItemRig::Items(ship);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // One inventory serves all the rows, so the stacks of the row before must go, or the size
    // check below would count them.
    inv->itemAmounts.Clear();
    if (!r.stack.empty() && r.start > 0) inv->itemAmounts.Set(r.stack, r.start);
    inv->maxItemPerType = r.maxPerType;
    // Without this, a warning from an earlier row could satisfy the LogContains check of this one.
    rig.w.world().ClearCapturedLogs();
    const size_t entries = test::ItemEntries().size();
    // Starts at a value no grant yields, so the later comparison with 0 shows that a refusal
    // writes the out parameter too.
    int32_t added = -1;
    EXPECT_EQ(inv->ServerAddItem(r.id, r.amount, &added), r.granted);
    // Read through the caller's spelling and then through the cleaned id; both must reach the same
    // stack, as " chest|_key;\t" and "chest_key" do.
    EXPECT_EQ(inv->GetItemAmount(r.id), r.after);
    EXPECT_EQ(inv->GetItemAmount(r.stack), r.after);
    EXPECT_EQ(added, r.granted ? r.journalled : 0);
    auto now = test::ItemEntries();
    // Stops the test on a mismatch, because back() below needs at least one entry.
    ASSERT_EQ(now.size(), entries + (r.journalled ? 1 : 0));
    if (r.journalled) {
      EXPECT_EQ(now.back().delta, r.journalled);
      EXPECT_EQ(now.back().kind, "item.gain");
    }
    if (r.warning) {
      EXPECT_TRUE(rig.w.world().LogContains(r.warning));
    }
    if (r.granted) {
      EXPECT_EQ(inv->itemAmounts.size(), 1u);  // never a second key for a dirty id
    }
  }
  EXPECT_FALSE(inv->itemAmounts.Contains("tortuga_light"));
}

// The table decides which ids exist, and with no table the existence check falls away. The refusal
// of disabled ids stands apart from it, so tortuga_light fails even then. A made table stands
// alone: healing_potion, known to the shipped one, is unknown here.
TEST(ItemStacks, WithoutATableAnyIdIsGrantedAndAMadeTableDecides) {
  {
    ItemRig rig(ItemRig::Table::None);
    auto* inv = ItemRig::Items(rig.Ship());
    EXPECT_TRUE(inv->ServerAddItem("anything_at_all", 3));
    EXPECT_EQ(inv->GetItemAmount("anything_at_all"), 3);
    EXPECT_FALSE(inv->ServerAddItem("tortuga_light", 1));  // disabled needs no table
  }
  // The block above has already destroyed the rig without a table, so the two worlds never exist
  // together.
  ItemRig rig(ItemRig::Table::Made, {test::MadeItem("pearl_dust")});
  auto* inv = ItemRig::Items(rig.Ship());
  EXPECT_TRUE(inv->ServerAddItem("pearl_dust", 2));
  EXPECT_FALSE(inv->ServerAddItem("healing_potion", 2));
  EXPECT_TRUE(rig.w.world().LogContains("'healing_potion' ItemDatabase'de BULUNAMADI"));
}

// Covers the time before the account's stacks are loaded. Grants and consumption are both refused,
// the held count stays, and no journal entry is written for either.
TEST(ItemStacks, NothingChangesBeforeTheSessionRestoresTheStacks) {
  ItemRig rig;
  auto* ship = rig.Ship(0);
  auto* inv = ItemRig::Items(ship);
  // Gives the consume call something to take, so that its refusal cannot be put down to an empty
  // stack.
  inv->itemAmounts.Set("chest_key", 2);
  const size_t entries = test::ItemEntries().size();
  EXPECT_FALSE(inv->ServerAddItem("chest_key", 1));
  EXPECT_TRUE(rig.w.world().LogContains("'chest_key' envanter henüz yüklenmedi"));
  EXPECT_FALSE(inv->ServerConsumeItem("chest_key", 1));
  EXPECT_EQ(inv->GetItemAmount("chest_key"), 2);
  EXPECT_EQ(test::ItemEntries().size(), entries);
}

// Consumption is lenient about the amount: asking for 3 of 2 succeeds, takes 2 and journals -2. It
// fails only when nothing can be taken or the request is invalid. The emptied key stays in the map
// with a count of 0, so Contains does not mean that the item is held.
TEST(ItemStacks, ConsumeTakesUpToTheAmountAndKeepsTheKey) {
  ItemRig rig;
  auto* ship = rig.Ship();
  auto* inv = ItemRig::Items(ship);
  inv->itemAmounts.Set("chest_key", 2);
  const size_t entries = test::ItemEntries().size();
  EXPECT_TRUE(inv->ServerConsumeItem("chest_key", 3));
  EXPECT_EQ(inv->GetItemAmount("chest_key"), 0);
  EXPECT_TRUE(inv->itemAmounts.Contains("chest_key"));
  ASSERT_EQ(test::ItemEntries().size(), entries + 1);
  EXPECT_EQ(test::ItemEntries().back().delta, -2);
  EXPECT_EQ(test::ItemEntries().back().kind, "item.loss");
  EXPECT_FALSE(inv->ServerConsumeItem("chest_key", 1));  // empty
  inv->itemAmounts.Set("chest_key", 4);
  EXPECT_FALSE(inv->ServerConsumeItem("chest_key", 0));
  EXPECT_FALSE(inv->ServerConsumeItem("chest_key", -1));
  EXPECT_FALSE(inv->ServerConsumeItem("", 1));
  EXPECT_FALSE(inv->ServerConsumeItem("healing_potion", 1));  // no key
  // The id is cleaned here as it is for grants, so this takes one from the stack of 4.
  EXPECT_TRUE(inv->ServerConsumeItem("\tchest_key ", 1));
  EXPECT_EQ(inv->GetItemAmount("chest_key"), 3);
  // Two entries for the two successful calls; the refused ones in between left no trace.
  EXPECT_EQ(test::ItemEntries().size(), entries + 2);
}

TEST(ItemStacks, StartOnTheServerKeepsOnlyValidStartingItems) {
  ItemRig rig;
  // The callback fills the list before the inventory's start reads it; set after Ship returns, it
  // would come too late for this test.
  auto* ship = rig.Ship(0, [](engine::GameObject* g) {
    // Of the six entries two survive: " powder " under its cleaned id with 7, and chest_key cut
    // from 250000 to 100000. The zero amount, the unknown id, the blank id and the disabled id
    // leave no key at all.
    ItemRig::Items(g)->startingItems = {
        {"healing_potion", 0}, {"no_such_item", 5}, {" powder ", 7}, {"  ", 3}, {"tortuga_light", 1}, {"chest_key", 250000}};
  });
  auto* inv = ItemRig::Items(ship);
  EXPECT_EQ(inv->GetItemAmount("powder"), 7);
  EXPECT_EQ(inv->GetItemAmount("chest_key"), 100000);
  EXPECT_EQ(inv->itemAmounts.size(), 2u);
  // Start creates cooldown entries for both speed stones although neither is among the starting
  // items.
  EXPECT_TRUE(inv->nextUseTimes.Contains("speed_stone"));
  EXPECT_TRUE(inv->nextUseTimes.Contains("strong_speed_stone"));
  // Holding powder from the start does not switch it on.
  EXPECT_FALSE(inv->powderEnabled);
}

// Three stacks go for three different reasons: a count of 0, an id the table lacks and a disabled
// id. Only valid powder stays.
TEST(ItemStacks, CleanRemovesInvalidStacksOnly) {
  ItemRig rig;
  auto* inv = ItemRig::Items(rig.Ship());
  inv->itemAmounts.Set("powder", 3);
  inv->itemAmounts.Set("chest_key", 0);
  inv->itemAmounts.Set("gone_from_table", 4);
  inv->itemAmounts.Set("tortuga_light", 2);
  inv->nextUseTimes.Set("gone_from_table", 9);
  inv->ServerCleanInvalidItems();
  EXPECT_EQ(inv->itemAmounts.size(), 1u);
  EXPECT_EQ(inv->GetItemAmount("powder"), 3);
  // The clean-up touches stacks only; a cooldown entry outlives the stack it belonged to.
  EXPECT_TRUE(inv->nextUseTimes.Contains("gone_from_table"));
  EXPECT_EQ(inv->ClampItemAmount("chest_key", -5), 0);
  // The amount is taken as 64 bits. Cut down to 32 bits first, 2^40 would turn into 0 instead of
  // reaching the cap.
  EXPECT_EQ(inv->ClampItemAmount("chest_key", int64_t{1} << 40), 100000);
  EXPECT_EQ(inv->ClampItemAmount("powder", int64_t{1} << 40), INT32_MAX);
}

}  // namespace
}  // namespace tdw
