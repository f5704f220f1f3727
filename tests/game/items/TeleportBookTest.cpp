// The teleport book: the cooldown's clock text, the refusals of the pick in their order,
// the channel to the picked map with its book taken and its cooldown held and saved, and the
// cooldown brought back after a restart of the server.
#include <gtest/gtest.h>

#include "TeleportRig.h"
#include "game/items/TeleportRules.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "util/CompositeFormat.h"
#include "game/maps/MapRulesOnline.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {
namespace {

using test::ChannelHeard;
using test::ItemRig;
using test::Part;
using PSU = PlayerSaveUtility;
// The account the ship joins with; the saved cooldown is read back under the same number.
constexpr int kAcc = 81;

TEST(TeleportRules, CooldownClockAndDefault) {
  // Seconds are rounded up before they are split: 59.2 becomes 60 and reads 1:00, and 0.1 still
  // reads 0:01, so the clock shows 0:00 only when no time is left. Negative times count as 0.
  const std::vector<std::pair<double, std::string>> rows = {
      {125, "2:05"}, {59.2, "1:00"}, {0.1, "0:01"}, {600, "10:00"}, {899.2, "15:00"}, {0, "0:00"}, {-3, "0:00"}};
  for (const auto& [left, text] : rows) EXPECT_EQ(TeleportRules::CooldownClock(left), text) << left;
  // A cooldown of zero or below in the item table means the default of 900 s; a positive one is
  // kept with its fraction.
  EXPECT_EQ(TeleportRules::BookCooldownSeconds(0), 900);
  EXPECT_EQ(TeleportRules::BookCooldownSeconds(-5), 900);
  EXPECT_EQ(TeleportRules::BookCooldownSeconds(42.5f), 42.5f);
}

class TeleportBook : public ::testing::Test, public test::TeleportWorld {
 protected:
  // Must run before the other members are used, as the pointers are null until then. It returns
  // void because the ASSERT macros need that; a failed one leaves only this method, not the test
  // that called it.
  void Open() {
    owner = &Join(kAcc, heard);
    ship = w.ServerShipOf(*owner);
    inv = ItemRig::Items(ship);
    // Starting on 1/1 is what makes a pick of 1/1 the same-map refusal.
    ItemRig::SetMap(ship, 1, 1);
    PutAt(ship, {0.5f, 0.5f});
    ASSERT_TRUE(inv->ServerAddItem("teleport_book", 3));
    ASSERT_TRUE(inv->ServerAddItem("hunt_talisman", 1));
    w.Sync();
  }
  // Sends the pick from the owner's client and steps until the server has handled it. The answer
  // travels back separately, so callers sync before they read a notice.
  void Pick(int n, int l) {
    AsClient(*owner, [&](auto* items) { items->CmdTeleportBookToMap("teleport_book", n, l); });
    w.Step(3);
  }
  // Gives an empty text when nothing was heard, so a missing notice fails a comparison instead of
  // reading past the list.
  std::string LastNotice() { return heard.notices.empty() ? std::string() : heard.notices.back(); }
  ChannelHeard heard;
  Client* owner = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerItemInventoryOnline* inv = nullptr;
};

TEST_F(TeleportBook, PicksAreCheckedInOrderAndTheChannelCarriesTheShipAndStartsTheCooldown) {
  Open();
  // Opening the book asks the owner's world map for a pick.
  AsClient(*owner, [](auto* items) { items->CmdUseItem("teleport_book"); });
  w.Sync();
  // Using the book starts no channel and takes nothing; it only asks the client which map is
  // wanted.
  EXPECT_EQ(heard.bookPicks, std::vector<std::string>{"teleport_book"});

  const std::string invalid = L("TELEPORT_BOOK_INVALID", "Oraya ışınlanılamaz.");
  struct Row {
    int n, l;
    std::string text;
  };
  // Refused as places the book does not go to: layers 0 and 3, and the maps 0, 16 and 21. Map 15
  // passes this check further down and is stopped by the level instead, and 4/2 is accepted.
  const std::vector<Row> rows = {
      {4, 3, invalid},
      {0, 1, invalid},
      {16, 1, invalid},
      {21, 1, invalid},
      {4, 0, invalid},
      {1, 1, L("TELEPORT_BOOK_SAME_MAP", "Zaten bu haritadasın.")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n * 10 + r.l);
    // Without this, a row that got no answer would pass on the same text left by the row before.
    heard.notices.clear();
    Pick(r.n, r.l);
    w.Sync();
    EXPECT_FALSE(inv->isChannelingTalisman);
    EXPECT_EQ(LastNotice(), r.text);
  }
  // A map above the player's level.
  {
    engine::World::Scope scope(w.world());
    // Map 15 now asks for level 20; the assertion below makes sure that the new player is under
    // it.
    MapLevelRequirementDatabase::Build(w.world(), {1, {{15, 20}}});
  }
  ASSERT_LT(Part<PlayerLevelOnline>(ship)->currentLevel.Value(), 20);
  Pick(15, 1);
  w.Sync();
  EXPECT_FALSE(inv->isChannelingTalisman);
  EXPECT_EQ(LastNotice(), L("TELEPORT_BOOK_LEVEL", "Bu haritaya girmek için seviyen yetmiyor."));

  // A running talisman channel makes the book busy.
  AsClient(*owner, [](auto* items) { items->CmdUseItem("hunt_talisman"); });
  w.Step(3);
  ASSERT_TRUE(inv->isChannelingTalisman);
  Pick(4, 1);
  w.Sync();
  EXPECT_EQ(LastNotice(), L("TELEPORT_BOOK_BUSY", "Zaten bir ışınlanma sayacı sürüyor."));
  // The refused pick leaves the running channel's action as it was and does not turn it into a
  // book channel.
  EXPECT_EQ(inv->pendingChannelAction, PlayerItemInventoryOnline::TalismanChannelAction::EnterHuntMap);
  // Ends the talisman's channel, or the next pick would be refused as busy too.
  inv->ServerCancelTalismanChannel("");

  // An accepted pick: the book's channel, the book taken at the end, the cooldown held and saved.
  Pick(4, 2);
  ASSERT_TRUE(inv->isChannelingTalisman);
  EXPECT_TRUE(inv->teleportBookChanneling);
  // The book is still held while the channel runs; it is taken on arrival, so 3 become 2 below.
  EXPECT_EQ(inv->GetItemAmount("teleport_book"), 3);
  w.StepSeconds(16, 0.0625);
  EXPECT_FALSE(inv->isChannelingTalisman);
  EXPECT_FALSE(inv->teleportBookChanneling);
  auto* location = Part<MapLocationOnline>(ship);
  EXPECT_EQ(MapRulesOnline::MapIdText(location->mapNumber, location->mapLayer), "4/2");
  EXPECT_EQ(inv->GetItemAmount("teleport_book"), 2);
  const double now = heard.Now();
  // The cooldown starts when the channel ends, a little before this read, hence the tolerance of
  // 1.5 s.
  EXPECT_NEAR(inv->GetNextUseTime("teleport_book") - now, 900, 1.5);
  // The save holds a wall-clock second, not network time, so that it keeps its meaning after a
  // restart. The 16 stepped seconds do not show in it: the fixed wall clock still reads
  // kStartUnix.
  EXPECT_EQ(PSU::LoadLong(kAcc, PlayerItemInventoryOnline::TeleportBookCooldownKey, 0), test::PlayerWorld::kStartUnix + 900);
  w.Sync();
  EXPECT_EQ(LastNotice(), util::Format(L("TELEPORT_BOOK_DONE", "{0}/{1} haritasına ışınlandın!"), 4, 2));

  // The book on its cooldown answers with the time left.
  heard.notices.clear();
  // Sets 125 s left by hand, which the notice must show as 2:05.
  inv->nextUseTimes.Set("teleport_book", now + 125);
  AsClient(*owner, [](auto* items) { items->CmdUseItem("teleport_book"); });
  w.Sync();
  EXPECT_EQ(LastNotice(), util::Format(L("TELEPORT_BOOK_COOLDOWN", "Işınlanma Kitabı {0} sonra tekrar kullanılabilir."),
                                       std::string("2:05")));
  // Still the one request from the start of the test: a refused use asks for no pick.
  EXPECT_EQ(heard.bookPicks.size(), 1u);
  // Clears the cooldown, so that the next refusal can come only from the map.
  inv->nextUseTimes.Set("teleport_book", 0.0);

  // On the hunt map the book is refused and opens no map.
  ItemRig::SetMap(ship, 0, 0);
  AsClient(*owner, [](auto* items) { items->CmdUseItem("teleport_book"); });
  w.Sync();
  EXPECT_EQ(LastNotice(), L("TELEPORT_BOOK_NOT_HERE", "Bu haritada Işınlanma Kitabı kullanılamaz."));
  EXPECT_EQ(heard.bookPicks.size(), 1u);
}

TEST_F(TeleportBook, AFractionalCooldownIsSavedRoundedUpAndHeldExactly) {
  {
    engine::World::Scope scope(w.world());
    // Works on a copy of the shipped items with one cooldown changed, installed before the player
    // joins.
    auto items = test::ShippedItemTable().items;
    for (auto& d : items)
      if (d.itemId == "teleport_book") d.cooldownSeconds = 899.2f;
    ItemDatabase::Install(w.world(), ItemDatabase::Build(std::move(items), {}));
  }
  Open();
  Pick(1, 2);  // the other half of the ship's map: a new player's level opens it
  ASSERT_TRUE(inv->isChannelingTalisman);
  ASSERT_TRUE(w.StepUntil([&] { return !inv->isChannelingTalisman; }));
  ASSERT_EQ(inv->GetItemAmount("teleport_book"), 2);
  // The running cooldown keeps the fraction, 899.2 s. The save holds whole seconds and is rounded
  // up to 900, so a restart never shortens the wait.
  EXPECT_NEAR(inv->GetNextUseTime("teleport_book") - heard.Now(), 899.2, 1e-4);
  EXPECT_EQ(PSU::LoadLong(kAcc, PlayerItemInventoryOnline::TeleportBookCooldownKey, 0), test::PlayerWorld::kStartUnix + 900);
}

// The saved end is an absolute second, so time spent offline counts: 300 - 100 = 200 s are left.
TEST(TeleportBookRestart, ACooldownSavedWith300SecondsLeftHas200LeftAfterARestart100SecondsLater) {
  test::PlayerWorld w;
  PSU::SaveLong(kAcc, PlayerItemInventoryOnline::TeleportBookCooldownKey, test::PlayerWorld::kStartUnix + 300);
  // The restart reads only what was written out, so the save has to be flushed first.
  PSU::Flush(kAcc);
  w.Restart();
  {
    engine::World::Scope s(w.world());
    // The world after the restart needs its item table and clock before the ship spawns, because
    // the spawn is what brings the cooldown back.
    ItemDatabase::Install(w.world(), test::ShippedItemTable());
    w.world().utc().SetFixedUnixSeconds(test::PlayerWorld::kStartUnix + 100);
  }
  auto* g = w.NewShip();
  w.Spawn(g, kAcc);
  auto* inv = ItemRig::Items(g);
  // The account's data arrives some steps after the spawn; until then the book shows no cooldown.
  ASSERT_TRUE(w.StepUntil([&] { return inv->GetNextUseTime("teleport_book") > 0; }));
  engine::World::Scope s(w.world());
  EXPECT_NEAR(inv->GetNextUseTime("teleport_book") - NetworkTimeNow(), 200, 0.6);
}

}  // namespace
}  // namespace tdw
