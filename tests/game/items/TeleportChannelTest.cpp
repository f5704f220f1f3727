// The teleport channel in play, on the real "Player" template with the shipped item table
// and an owner's client: the talisman's countdown and landing, the movement tolerance, the
// leave channel, the combat and player cancels with their texts, and the commands' refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "TeleportRig.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/common/PlayerSaveUtility.h"

namespace tdw {
namespace {

using test::ChannelHeard;
using test::ItemRig;
using test::Part;
using PSU = PlayerSaveUtility;
using Action = PlayerItemInventoryOnline::TalismanChannelAction;
// The owner's account; the observer in the last test joins with the next number.
constexpr int kAcc = 61;

class TeleportChannel : public ::testing::Test, public test::TeleportWorld {
 protected:
  // Gives no items, so each test adds the stacks it needs. The ship starts at 0.5, 0.5, the point
  // from which the drift tests measure.
  void Open(int mapNumber, int mapLayer) {
    owner = &Join(kAcc, heard);
    ship = w.ServerShipOf(*owner);
    inv = ItemRig::Items(ship);
    ItemRig::SetMap(ship, mapNumber, mapLayer);
    PutAt(ship, {0.5f, 0.5f});
    w.Sync();
  }
  // Sends the use from the owner's client and steps until the server has handled it. It does not
  // check that a channel began, since one caller expects none.
  void UseTalisman() {
    AsClient(*owner, [](auto* items) { items->CmdUseItem("hunt_talisman"); });
    w.Step(3);
  }
  // Reads the server's copy of the location as number/layer, for example 3/1.
  std::string Map() const {
    auto* l = Part<MapLocationOnline>(ship);
    return MapRulesOnline::MapIdText(l->mapNumber, l->mapLayer);
  }
  ChannelHeard heard;
  Client* owner = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerItemInventoryOnline* inv = nullptr;
};

TEST_F(TeleportChannel, TalismanCountsDownThenLandsInsideTheHuntMapAndALeaveReturns) {
  Open(3, 1);
  ASSERT_TRUE(inv->ServerAddItem("hunt_talisman", 2));
  w.Sync();
  // Drops what was heard before, so that the indexes below count from this channel's own start.
  heard.countdown.clear();
  const double start = heard.Now();
  UseTalisman();
  ASSERT_TRUE(inv->isChannelingTalisman);
  EXPECT_EQ(inv->GetItemAmount("hunt_talisman"), 2) << "nothing is taken when it starts";
  w.StepSeconds(16, 0.0625);

  // One show, fifteen updates and one hide make 17 entries.
  ASSERT_EQ(heard.countdown.size(), 17u);
  EXPECT_EQ(heard.countdown[0].kind, 'S');
  EXPECT_EQ(heard.countdown[0].seconds, 15);
  EXPECT_EQ(heard.countdown[0].format, "") << "the panel's own default format";
  // The show carries 15, and update i carries 15 - i, so the updates run from 14 down to 0. They
  // come a second apart, give or take about one step of 0.0625 s.
  for (int i = 1; i <= 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard.countdown[i].kind, 'U');
    EXPECT_EQ(heard.countdown[i].seconds, 15 - i);
    EXPECT_NEAR(heard.countdown[i].at - heard.countdown[i - 1].at, 1.0, 0.07);
  }
  EXPECT_EQ(heard.countdown[16].kind, 'H');
  EXPECT_NEAR(heard.countdown[16].at - start, 15.0, 0.2);

  EXPECT_FALSE(inv->isChannelingTalisman);
  EXPECT_EQ(Map(), "0/0");
  // The talisman is taken on arrival, not at the start.
  EXPECT_EQ(inv->GetItemAmount("hunt_talisman"), 1);
  const MapBox box = MapGridLayout::Instance()->GetMapBounds(0, 0);
  const engine::Vec2 p = At(ship);
  // The landing point is drawn at least 5 units inside the edges of the map; the half unit is
  // slack for movement after the landing.
  EXPECT_GE(p.x, box.min().x + 5 - 0.5f);
  EXPECT_LE(p.x, box.max().x - 5 + 0.5f);
  EXPECT_GE(p.y, box.min().y + 5 - 0.5f);
  EXPECT_LE(p.y, box.max().y - 5 + 0.5f);
  // The map left behind is saved as the return point, and the leave further down goes back to it.
  EXPECT_EQ(PSU::LoadInt(kAcc, "PreHuntMapNumber", -1), 3);
  EXPECT_EQ(PSU::LoadInt(kAcc, "PreHuntMapLayer", -1), 1);
  // Either nothing is left to write or the write is already queued; unsaved data without a queued
  // write would lose the way back in a crash.
  EXPECT_FALSE(PSU::IsDirty(kAcc) && !PSU::IsQueued(kAcc)) << "the return point is flushed";
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(), L("HUNT_MAP_TELEPORTED", "Av Haritasına ışınlandın!"));

  // The talisman on its own target map does nothing.
  UseTalisman();
  // The ship is already on 0/0, so no channel starts, and the count of 1 checked at the end shows
  // that no talisman was spent.
  EXPECT_FALSE(inv->isChannelingTalisman);

  // Leaving the hunt map while sailing on is not cancelled.
  heard.notices.clear();
  AsClient(*owner, [](auto* items) { items->CmdRequestLeaveHuntMap(); });
  w.Step(3);
  ASSERT_TRUE(inv->isChannelingTalisman);
  EXPECT_EQ(inv->pendingChannelAction, Action::LeaveHuntMap);
  w.StepSeconds(3, 0.0625);
  // A jump of 3 units, ten times the tolerance that cancels the talisman's channel, made while the
  // leave is counting down.
  PutAt(ship, At(ship) + engine::Vec2{3, 0});
  // With the 3 s before the jump this makes 16 s, enough for the 15 s channel to run out.
  w.StepSeconds(13, 0.0625);
  EXPECT_FALSE(inv->isChannelingTalisman);
  EXPECT_EQ(Map(), "3/1");
  EXPECT_EQ(heard.huntHidden, 1);
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(), L("HUNT_MAP_LEFT", "Av Haritasından ayrıldın!"));
  EXPECT_EQ(inv->GetItemAmount("hunt_talisman"), 1);

  // A leave without a saved return point goes to 1/1.
  PSU::SaveInt(kAcc, "PreHuntMapNumber", 0);
  // Neither 0 nor -4 names a map to return to, so the fallback has to be used.
  PSU::SaveInt(kAcc, "PreHuntMapLayer", -4);
  ItemRig::SetMap(ship, 41, 1);
  // Returns at once, without a channel, so the map can be read on the next line.
  inv->ServerReturnFromSpecialMapNow();
  EXPECT_EQ(Map(), "1/1");
}

TEST_F(TeleportChannel, DriftOfExactlyTheToleranceKeepsTheChannelAndMoreCancelsAtTheNextTick) {
  Open(3, 1);
  ASSERT_TRUE(inv->ServerAddItem("hunt_talisman", 1));
  UseTalisman();
  ASSERT_TRUE(inv->isChannelingTalisman);
  PutAt(ship, {0.8f, 0.5f});
  // An exact comparison is meant: 0.8f - 0.5f gives the same float as 0.3f, so the ship stands
  // right on the limit and not a rounding error beside it.
  ASSERT_EQ(engine::Vec2::Distance(At(ship), inv->channelStartPos), PlayerItemInventoryOnline::BonusChannelMoveTolerance);
  w.StepSeconds(2, 0.05);
  EXPECT_TRUE(inv->isChannelingTalisman) << "exactly 0.3 does not cancel";
  PutAt(ship, {0.81f, 0.5f});
  // Moving does not cancel by itself; a periodic check compares the position with the start. 0.3 s
  // is enough for the next check to see the drift of 0.31.
  w.StepSeconds(0.3, 0.01);
  EXPECT_FALSE(inv->isChannelingTalisman);
  w.Sync();
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(),
            L("BONUSMAP_CANCEL_MOVED", "Hareket ettin") + " — " + L("BONUSMAP_CANCEL_ENTER", "haritaya giriş iptal edildi."));
  EXPECT_EQ(heard.countdown.back().kind, 'H');
  // A cancelled channel costs nothing, as the stack is touched only on arrival.
  EXPECT_EQ(inv->GetItemAmount("hunt_talisman"), 1);
  // Steps past the moment at which the channel would have ended had it still been running.
  w.StepSeconds(15);
  EXPECT_EQ(Map(), "3/1") << "a cancelled channel never completes";
}

// Each row starts one of three channels, lets it run for a second, cancels it in one way, and then
// checks the notice, the stacks, the hidden countdown and the pending haven entry.
TEST_F(TeleportChannel, CombatAndPlayerCancelsUseTheirTextsAndLeaveStacksAndHavensAlone) {
  BonusMapDatabase maps;
  maps.maps.push_back({"red", "Kızıl Harita", "bonus_map_red", "bonus_piece_red", 15, std::vector<BonusMapDatabase::Wave>(2), {}, {}, {}});
  BonusMapDatabase::Install(w.world(), maps);
  Open(3, 1);
  // The client's world holds its own database and exists only after the join, so the same maps are
  // installed a second time here.
  BonusMapDatabase::Install(*owner->world, maps);
  auto* attacker = w.NewShip();
  w.Spawn(attacker);
  ASSERT_TRUE(inv->ServerAddItem("hunt_talisman", 1));
  ASSERT_TRUE(inv->ServerAddItem("bonus_map_red", 1));
  auto* transition = Part<MapTransitionOnline>(ship);
  auto* stats = Part<PlayerStatsOnline>(ship);
  // Ended beforehand, so that the protection of a new player has no part in how the attacker's
  // hits are handled.
  Part<PlayerLevelOnline>(ship)->ServerBreakNoviceProtection();

  enum class Start { Talisman, LeaveBonus, EnterBonus };
  struct Row {
    Start start;
    std::function<void()> cancel;
    std::string text;
    bool combat = true;  // a combat cancel ends a pending haven entry too
  };
  auto plain = [&](const char* key, const char* fallback) { return L(key, fallback); };
  // Builds the two-part notice of the bonus map channels: the cause, a dash, then whether an entry
  // or a leave was cancelled.
  auto bonus = [&](const char* key, const char* fallback, bool enter) {
    return L(key, fallback) + " — " +
           (enter ? L("BONUSMAP_CANCEL_ENTER", "haritaya giriş iptal edildi.")
                  : L("BONUSMAP_CANCEL_LEAVE", "haritadan çıkış iptal edildi."));
  };
  // The same event reads differently per channel: a hit by a player names the attacker's kind on a
  // talisman, but is plain damage on a bonus map leave. A talisman also tells dealing damage to
  // players from dealing it to enemies, where the bonus channels share one text. Moving cancels a
  // leave from a bonus map, unlike the leave from the hunt map in the first test.
  const std::vector<Row> rows = {
      {Start::Talisman, [&] { stats->ServerTakeDamage(5, attacker); },
       plain("TALISMAN_CANCEL_ATTACKED_BY_PLAYER", "Birisi sana saldırdığı için aksiyon iptal edildi.")},
      {Start::Talisman, [&] { inv->ServerCancelTalismanChannelByNpcAttacked(); },
       plain("TALISMAN_CANCEL_ATTACKED_BY_NPC", "Bir düşman sana saldırdığı için aksiyon iptal edildi.")},
      {Start::Talisman, [&] { inv->ServerCancelTalismanChannelByAttacking(); },
       plain("TALISMAN_CANCEL_ATTACKING_PLAYER", "Başka bir oyuncuya saldırdığın için aksiyon iptal edildi.")},
      {Start::Talisman, [&] { inv->ServerCancelTalismanChannelByAttackingNpc(); },
       plain("TALISMAN_CANCEL_ATTACKING_NPC", "Bir düşmana saldırdığın için aksiyon iptal edildi.")},
      {Start::Talisman, [&] { AsClient(*owner, [](auto* items) { items->CmdCancelTalismanChannel(); }); },
       plain("TALISMAN_CANCELLED_BY_PLAYER", "Işınlanma iptal edildi."), false},
      {Start::LeaveBonus, [&] { stats->ServerTakeDamage(5, attacker); },
       bonus("BONUSMAP_CANCEL_DAMAGED", "Hasar aldın", false)},
      {Start::LeaveBonus, [&] { inv->ServerCancelTalismanChannelByAttacking(); },
       bonus("BONUSMAP_CANCEL_DEALT", "Hasar verdin", false)},
      {Start::LeaveBonus, [&] { AsClient(*owner, [](auto* items) { items->CmdCancelTalismanChannel(); }); },
       plain("BONUSMAP_LEAVE_CANCELLED", "Haritadan çıkış iptal edildi."), false},
      {Start::LeaveBonus, [&] { PutAt(ship, {1.5f, 0.5f}); }, bonus("BONUSMAP_CANCEL_MOVED", "Hareket ettin", false), false},
      {Start::EnterBonus, [&] { PutAt(ship, {1.5f, 0.5f}); }, bonus("BONUSMAP_CANCEL_MOVED", "Hareket ettin", true), false},
      {Start::EnterBonus, [&] { inv->ServerCancelTalismanChannelByAttackingNpc(); },
       bonus("BONUSMAP_CANCEL_DEALT", "Hasar verdin", true)},
      {Start::EnterBonus, [&] { AsClient(*owner, [](auto* items) { items->CmdCancelTalismanChannel(); }); },
       plain("BONUSMAP_ENTER_CANCELLED", "Haritaya giriş iptal edildi."), false},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    // Undoes the damage of earlier rows, so that hits cannot add up and sink the ship.
    stats->currentHp = stats->maxHp.Value();
    // A bonus leave has to start on a bonus map, here 21; the other two channels start from 3/1.
    ItemRig::SetMap(ship, r.start == Start::LeaveBonus ? 21 : 3, 1);
    // Rows that cancel by moving leave the ship at 1.5, so the starting point is set again before
    // the channel records it.
    PutAt(ship, {0.5f, 0.5f});
    if (r.start == Start::Talisman) UseTalisman();
    else if (r.start == Start::LeaveBonus) {
      AsClient(*owner, [](auto* items) { items->CmdRequestLeaveHuntMap(); });
      w.Step(3);
    } else {
      AsClient(*owner, [](auto* items) { items->CmdUseItem("bonus_map_red"); });
      w.Step(3);
    }
    ASSERT_TRUE(inv->isChannelingTalisman);
    // Taken while the channel runs and compared after the cancel, to show that no item was spent
    // or given.
    const auto stacks = inv->itemAmounts.items();
    w.StepSeconds(1, 0.05);
    // Raised by hand only for the combat rows, in place of a real haven entry.
    transition->havenPending = r.combat;
    r.cancel();
    // Checked before the world steps again, so it is the cancel call itself that must have dropped
    // the entry.
    if (r.combat) {
      EXPECT_FALSE(transition->ServerHavenEntryPending()) << "a combat cancel ends a pending haven entry";
    }
    // Also clears the flag when the expectation above has failed, so that it cannot act in the
    // steps below or in the next row.
    transition->havenPending = false;
    // Gives the periodic movement check time to run, which the rows that move the ship depend on.
    w.StepSeconds(0.3, 0.05);
    w.Sync();
    EXPECT_FALSE(inv->isChannelingTalisman);
    EXPECT_EQ(inv->itemAmounts.items(), stacks);
    ASSERT_FALSE(heard.notices.empty());
    EXPECT_EQ(heard.notices.back(), r.text);
    EXPECT_EQ(heard.countdown.back().kind, 'H');
  }
  // Longer than a whole channel: if one of the cancelled channels were still counting, its arrival
  // would show here.
  w.StepSeconds(15);
  auto* runs = Part<PlayerBonusMapOnline>(ship);
  EXPECT_FALSE(runs->IsInRun());
  // An entry channel that runs out enters the bonus map on a private layer.
  ItemRig::SetMap(ship, 3, 1);
  // The countdown list was not cleared between the rows, so its length marks where this channel's
  // first entry will be.
  const size_t shown = heard.countdown.size();
  AsClient(*owner, [](auto* items) { items->CmdUseItem("bonus_map_red"); });
  w.StepSeconds(16, 0.0625);
  EXPECT_EQ(runs->RunMap(), 0);
  EXPECT_EQ(MapRulesOnline::MapIdText(Part<MapLocationOnline>(ship)->mapNumber, Part<MapLocationOnline>(ship)->mapLayer),
            "21/1");
  ASSERT_GT(heard.countdown.size(), shown);
  // The bonus map sends its own format, headed by the map's name and with {0} left in for the
  // client to fill, where the talisman sends an empty one.
  EXPECT_EQ(heard.countdown[shown].format,
            L("BONUSMAP_NAME_RED", "Kızıl Harita") + ": " + L("BONUSMAP_CHANNEL_ENTER", "IŞINLANMA {0} SANİYE"));
}

TEST_F(TeleportChannel, CommandsRefuseOtherSendersAndUnfinishedLogins) {
  Open(0, 0);
  // Inside the hunt map, on open water, where the observer below will sail beside the ship.
  const engine::Vec3 centre = MapGridLayout::Instance()->GetMapBounds(0, 0).center;
  // The middle of the map may be blocked, so the nearest open water is taken, and the observer is
  // placed from that point.
  const engine::Vec2 hunt = WorldBlocker::GetNearestWater({centre.x, centre.y});
  PutAt(ship, hunt);
  // A client whose login has not finished (the website holds its answer).
  ChannelHeard slowHeard;
  // This client goes through Connect and not the Join helper, so its recorder is given the
  // server's world by hand.
  slowHeard.server = &w.world();
  Client& slow = w.Connect("slow-70", slowHeard.Scene());
  auto* slowShip = w.ServerShipOf(slow);
  ItemRig::SetMap(slowShip, 0, 0);
  w.Sync();
  // Sent for the client's own ship, so it is not ownership but the unfinished login that refuses
  // both commands.
  AsClient(slow, [](auto* items) {
    items->CmdRequestLeaveHuntMap();
    items->CmdTeleportBookToMap("teleport_book", 4, 1);
  });
  w.Sync();
  EXPECT_FALSE(ItemRig::Items(slowShip)->isChannelingTalisman);
  // A count of 0 shows that the leave request was dropped before it was even counted, not merely
  // that no channel came of it.
  EXPECT_EQ(ItemRig::Items(slowShip)->DebugLeaveRequests, 0);
  w.site().ReleaseSlow();

  // An observer's copy of the owner's ship.
  ChannelHeard otherHeard;
  Client& other = Join(kAcc + 1, otherHeard);
  ItemRig::SetMap(w.ServerShipOf(other), 0, 0);
  // Close beside the owner's ship, so that the observer's client is sent a copy of it.
  PutAt(w.ServerShipOf(other), WorldBlocker::GetNearestWater(hunt + engine::Vec2{2, 0}));
  // The observers are rebuilt every half second: the observer has the ship after the next.
  ASSERT_TRUE(w.StepUntil([&] { return test::On<PlayerItemInventoryOnline>(other, ship) != nullptr; }));
  {
    // The command is called on the observer's own copy of the ship, inside the observer's world,
    // so it goes out under the wrong sender.
    engine::World::Scope s(*other.world);
    auto* theirs = test::On<PlayerItemInventoryOnline>(other, ship);
    ASSERT_NE(theirs, nullptr);
    theirs->CmdRequestLeaveHuntMap();
  }
  w.Sync();
  EXPECT_FALSE(inv->isChannelingTalisman);
  // The same command from the owner does start the channel, so the refusal above was due to the
  // sender and not to the map or the ship.
  AsClient(*owner, [](auto* items) { items->CmdRequestLeaveHuntMap(); });
  w.Sync();
  ASSERT_TRUE(inv->isChannelingTalisman);
  {
    engine::World::Scope s(*other.world);
    test::On<PlayerItemInventoryOnline>(other, ship)->CmdCancelTalismanChannel();
  }
  w.Sync();
  EXPECT_TRUE(inv->isChannelingTalisman) << "only the owner cancels";
}

}  // namespace
}  // namespace tdw
