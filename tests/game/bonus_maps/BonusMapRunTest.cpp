// A bonus-map run on the server with logged-in owners: the wave loop on the world's clock, the
// wave ships placed around the owner on its private layer and steered on their ring, each
// wave's reward and the next wave saved together, the completion taking the map item and
// counting the run, the return home, and the pauses that keep the wave.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "game/bonus_maps/BonusMapNpcBrain.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/items/TeleportRig.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "ui/Text.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::Part;
using PSU = PlayerSaveUtility;

// These four tables fix the pure geometry the wave ships steer by: the angle of a slot, the
// distance kept from the owner, when a ship may rest, and when it may set a new course. The ring
// test further down relies on the same AngleDegrees and Radius.
TEST(BonusMapRing, AnglesRadiiHoldingClampingAndRepathing) {
  struct Angle {
    int slot, count;
    float degrees;
  };
  // The ring starts at 15 degrees and is split evenly by the count, so slot 1 of 3 gives 15 +
  // 360/3 = 135 and slot 2 gives 255. A count of 0 and a negative slot both fall back to 15
  // instead of dividing by zero or running backwards.
  for (const Angle& a : std::vector<Angle>{{0, 3, 15}, {1, 3, 135}, {2, 3, 255}, {0, 1, 15}, {0, 0, 15}, {-2, 4, 15}})
    EXPECT_FLOAT_EQ(bonus_ring::AngleDegrees(a.slot, a.count), a.degrees) << a.slot << "/" << a.count;
  // The values fit three quarters of the attack range, 8 giving 6 and 12 giving 9. A range of 4
  // would give 3 by that rule but 3.5 is expected, so short-ranged ships are kept at a minimum
  // distance.
  EXPECT_FLOAT_EQ(bonus_ring::Radius(8), 6);
  EXPECT_FLOAT_EQ(bonus_ring::Radius(4), 3.5f);
  EXPECT_FLOAT_EQ(bonus_ring::Radius(12), 9);

  struct Hold {
    float toGoal, toOwner;
    bool holds;
  };
  // Holding needs both conditions at once: close to the goal, with the limit somewhere between 1.0
  // and 1.6, and not too near the owner, with the limit between 3.2 and 3.4 for a standoff of 6.
  // The third row fails on the owner's distance alone.
  for (const Hold& h : std::vector<Hold>{{1.0f, 4.0f, true}, {1.6f, 4.0f, false}, {1.0f, 3.2f, false}, {0.2f, 3.4f, true}})
    EXPECT_EQ(bonus_ring::Holds(h.toGoal, h.toOwner, 6), h.holds) << h.toGoal << " " << h.toOwner;

  const MapBox box{{100, 50, 0}, {20, 10, 0}};
  struct Clamp {
    engine::Vec2 goal, want;
  };
  // The box spans x 80 to 120 and y 40 to 60, and a goal is kept 2.5 units inside it. So x 130
  // comes back as 120 - 2.5 = 117.5, and (70, 30) as (82.5, 42.5), each axis being clamped on its
  // own.
  for (const Clamp& c : std::vector<Clamp>{{{100, 50}, {100, 50}}, {{130, 50}, {117.5f, 50}}, {{70, 30}, {82.5f, 42.5f}}}) {
    const engine::Vec2 got = bonus_ring::ClampGoal(c.goal, box);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
  }
  // This box is only 0.8 wide, so margins of 2.5 on both sides would put the lower bound above the
  // upper one. The goal is expected to pass through unchanged.
  const engine::Vec2 loose = bonus_ring::ClampGoal({500, 500}, MapBox{{0, 0, 0}, {0.4f, 0.4f, 0}});
  EXPECT_FLOAT_EQ(loose.x, 500) << "a box 1 unit wide or less does not clamp";

  struct Repath {
    bool moving;
    engine::Vec2 goal;
    double now;
    bool repaths;
  };
  // The last goal is (0, 0) and the next course is due at 1.2. A ship at rest sets off at once,
  // even at 0.1. A moving one needs both a goal shifted by about 3 units and the due time: 2.9
  // fails at any hour, 3.1 fails at 1.0 and passes at 1.3.
  for (const Repath& r : std::vector<Repath>{{false, {0.5f, 0}, 0.1, true},
                                            {true, {2.9f, 0}, 5.0, false},
                                            {true, {3.1f, 0}, 1.0, false},
                                            {true, {3.1f, 0}, 1.3, true}})
    EXPECT_EQ(bonus_ring::Repaths(r.moving, r.goal, {0, 0}, r.now, 1.2), r.repaths) << r.goal.x << " at " << r.now;
}

TEST(BonusMapRewards, ThousandsGroupedAndTheTextInItsOrder) {
  struct Row {
    int64_t n;
    const char* text;
  };
  for (const Row& r : std::vector<Row>{{0, "0"}, {999, "999"}, {1250, "1.250"}, {5000, "5.000"}, {1234567, "1.234.567"}})
    EXPECT_EQ(PlayerBonusMapOnline::GroupThousands(r.n), r.text);
  test::PlayerWorld w;
  engine::World::Scope s(w.world());
  BonusMapDatabase::WaveReward reward;
  reward.pearls = 1250;
  reward.gold = 5000;
  reward.shield = 1;
  reward.corsairHarpoon = 2;
  // An id without a known name is printed as it stands, while an empty id or an amount of zero is
  // left out. That is why only the first of the three extras reaches the expected text.
  reward.extras = {{"unknown_thing", 3}, {"", 4}, {"zero", 0}};
  EXPECT_EQ(PlayerBonusMapOnline::RewardText(reward, nullptr),
            "1.250 İnci, 5.000 Altın, 1 Kalkan, 2 Korsan Zıpkını, 3 unknown_thing");
}

TEST(BonusMapWaveShips, KindsFromEntriesElseDrawnFromTheDefaults) {
  engine::Random random(7);
  BonusMapDatabase::MapDef def;
  def.defaultNpcs = {"A", "", "B", "C"};
  BonusMapDatabase::Wave listed;
  // An entry with a count of 0 still brings one ship, and an entry with an empty name brings none
  // whatever its count. X, nothing and two Y make the three names expected.
  listed.npcs = {{"X", 0}, {"", 5}, {"Y", 2}};
  EXPECT_EQ(PlayerBonusMapOnline::WaveShipKinds(def, listed, random), (std::vector<std::string>{"X", "Y", "Y"}));
  BonusMapDatabase::Wave drawn;
  drawn.randomNpcCount = 12;
  const auto kinds = PlayerBonusMapOnline::WaveShipKinds(def, drawn, random);
  ASSERT_EQ(kinds.size(), 12u);
  int repeats = 0;
  // The empty default is left out of the draw, so twelve draws share three names. Even the most
  // even split, four of each, gives 18 equal pairs, so the repeat check below cannot fail by bad
  // luck with another seed.
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_TRUE(kinds[i] == "A" || kinds[i] == "B" || kinds[i] == "C") << kinds[i];
    for (size_t j = 0; j < i; ++j) repeats += kinds[i] == kinds[j];
  }
  EXPECT_GT(repeats, 0) << "draws repeat";
  // A wave without entries and with a draw count of 0 still gets one ship, as long as the map has
  // defaults to draw from.
  drawn.randomNpcCount = 0;
  EXPECT_EQ(PlayerBonusMapOnline::WaveShipKinds(def, drawn, random).size(), 1u);
  // With neither entries nor defaults the list is empty. ShiplessMap builds on exactly this case
  // to get a wave with nothing to sink.
  BonusMapDatabase::MapDef bare;
  EXPECT_TRUE(PlayerBonusMapOnline::WaveShipKinds(bare, drawn, random).empty());
}

// The shipped table's green map (five waves, two ships in the first) on a logged-in sailor.
class BonusMapRun : public ::testing::Test, public test::TeleportWorld {
 protected:
  // What the client was told, filled by the subscriptions kept in subs. The callbacks write into
  // the fixture's own heard, so assigning a fresh value drops the records and the subscriptions
  // together, and tests that restart the world clear subs first.
  struct Heard {
    std::vector<BonusMapWaveState> states;
    std::vector<BonusMapWaveCleared> cleared;
    std::vector<BonusMapCompleted> completed;
    std::vector<std::string> logged;
    int buffBarUpdates = 0;
    std::vector<ViewSubscription> subs;
  };
  // With `hud` the client builds the game's head-up display (the buff bar, the logbook).
  void Join(int account, BonusMapDatabase table = test::ShippedBonusMapTable(), bool hud = false) {
    // The server gets its table before the sailor logs in, so the ship's parts find it from the
    // start. The client world holds a database of its own and is given the same table further
    // down.
    engine::World::Scope s0(w.world());
    BonusMapDatabase::Install(w.world(), table);
    // This callback is handed to the login itself, so the head-up display and these two
    // subscriptions belong to the building of the client's scene. The three wave subscriptions are
    // added after the login has returned.
    std::function<void(engine::World&)> scene = [this, hud](engine::World& cw) {
      if (hud) BuildGameHud(cw);
      heard.subs.push_back(
          ViewEvent<BonusMapLogged>::Subscribe(cw, [this](const BonusMapLogged& e) { heard.logged.push_back(e.line); }));
      heard.subs.push_back(
          ViewEvent<BonusMapBuffsDue>::Subscribe(cw, [this](const BonusMapBuffsDue&) { ++heard.buffBarUpdates; }));
    };
    client = &TeleportWorld::Join(account, channel, scene);
    ship = w.ServerShipOf(*client);
    bonus = Part<PlayerBonusMapOnline>(ship);
    // Map 3, layer 1 is the place the run is entered from, and therefore the "3/1" that the tests
    // expect after the return home.
    ItemRig::SetMap(ship, 3, 1);
    engine::World::Scope s(*client->world);
    BonusMapDatabase::Install(*client->world, table);
    heard.subs.push_back(ViewEvent<BonusMapWaveState>::Subscribe(
        *client->world, [this](const BonusMapWaveState& e) { heard.states.push_back(e); }));
    heard.subs.push_back(ViewEvent<BonusMapWaveCleared>::Subscribe(
        *client->world, [this](const BonusMapWaveCleared& e) { heard.cleared.push_back(e); }));
    heard.subs.push_back(ViewEvent<BonusMapCompleted>::Subscribe(
        *client->world, [this](const BonusMapCompleted& e) { heard.completed.push_back(e); }));
  }
  void Enter(int index) {
    engine::World::Scope s(w.world());
    // ServerCanEnter answers with the reason for a refusal; no value and an empty string both
    // count as leave to enter. A failed ASSERT here returns from this helper only, so the calling
    // test goes on with a ship that has not entered.
    ASSERT_EQ(bonus->ServerCanEnter(index).value_or(""), "");
    bonus->ServerEnter(index);
  }
  // Gathers the wave's living ships into a list of its own, skipping handles whose object is
  // already gone. The raw pointers are good only until the ships are removed, so tests fetch them
  // again after stepping into another wave.
  std::vector<NpcIdentityOnline*> Alive() {
    std::vector<NpcIdentityOnline*> out;
    for (const auto& h : bonus->AliveNpcs())
      if (h.Get()) out.push_back(h.Get());
    return out;
  }
  // What the server told once the writer has landed the records it waited for.
  void SyncOnceOnDisk() {
    // The order matters: messages held back until their records are written can only be sent after
    // the flush, and the sync then carries them to the client.
    ASSERT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    w.Sync();
  }
  void SinkWave() {
    engine::World::Scope s(w.world());
    // Ten times the maximum leaves no doubt that each ship sinks in one blow. The loop runs over
    // the copy returned by Alive, so a ship leaving the run's own list as it dies does not disturb
    // it.
    for (NpcIdentityOnline* npc : Alive()) npc->ServerTakeDamage(npc->maxHp.Value() * 10, nullptr);
  }
  std::string MapOf() {
    auto* l = Part<MapLocationOnline>(ship);
    return MapRulesOnline::MapIdText(l->mapNumber, l->mapLayer);
  }
  Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerBonusMapOnline* bonus = nullptr;
  test::ChannelHeard channel;
  Heard heard;
};

TEST_F(BonusMapRun, TheFirstWaveAppearsAroundTheShipIsPaidAndTheNextIsSavedWithIt) {
  Join(81);
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  EXPECT_EQ(MapOf(), "21/1");
  // Nothing at 3.8 seconds and two ships at 4.2 bracket the shipped delay of the first wave. The
  // other tests step 4.2 to 4.4 seconds after entering for the same reason.
  w.StepSeconds(3.8, 0.05);
  EXPECT_TRUE(bonus->AliveNpcs().empty()) << "the first wave waits its delay";
  w.StepSeconds(0.4, 0.05);
  std::vector<NpcIdentityOnline*> ships = Alive();
  ASSERT_EQ(ships.size(), 2u);
  {
    engine::World::Scope s(w.world());
    const MapBox box = MapGridLayout::Instance()->GetMapBounds(21, 1);
    const engine::Vec2 owner = TeleportWorld::At(ship);
    // The slots are collected in the order of the run's list and compared as a whole, which shows
    // that two ships take places 0 and 1 without a gap or a double.
    std::vector<int> slots;
    for (NpcIdentityOnline* npc : ships) {
      const engine::Vec2 at = npc->transform().position().xy();
      const float d = engine::Vec2::Distance(at, owner);
      EXPECT_GE(d, 7 - 2.5f) << "the ships appear around the owner (it sails meanwhile)";
      EXPECT_LE(d, 13 + 2.5f);
      // Ships are placed at least 2 units inside the edge of the map's box; the extra 0.01 only
      // absorbs rounding.
      EXPECT_LE(std::abs(at.x - box.center.x), box.extents.x - 2 + 0.01f);
      EXPECT_LE(std::abs(at.y - box.center.y), box.extents.y - 2 + 0.01f);
      EXPECT_FALSE(WorldBlocker::IsBlocked(at));
      EXPECT_FALSE(npc->isEventNpc);
      EXPECT_FALSE(npc->isEventCounterNpc);
      auto* loc = npc->GetComponent<MapLocationOnline>();
      ASSERT_NE(loc, nullptr);
      EXPECT_EQ(MapRulesOnline::MapIdText(loc->mapNumber, loc->mapLayer), "21/1") << "on the owner's private layer";
      auto* brain = npc->GetComponent<BonusMapNpcBrain>();
      ASSERT_NE(brain, nullptr);
      EXPECT_EQ(brain->Owner(), ship->GetComponent<net::NetworkIdentity>());
      EXPECT_EQ(brain->SlotCount(), 2);
      slots.push_back(brain->Slot());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1}));
  }
  w.Sync();
  ASSERT_FALSE(heard.states.empty());
  EXPECT_EQ(heard.states.back().aliveCount, 2);
  EXPECT_EQ(heard.states.back().totalWaves, 5);

  auto* wallet = Part<PlayerWalletOnline>(ship);
  // The balances are remembered so that the checks measure what the wave paid and do not depend on
  // what a new sailor starts with.
  const int64_t pearls = wallet->pearl, gold = wallet->gold;
  const size_t statesBefore = heard.states.size();
  w.StepSeconds(1.2, 0.05);
  w.Sync();
  EXPECT_EQ(heard.states.size(), statesBefore) << "no state while the count stays";
  SinkWave();
  // The run finds out that its ships are gone at a periodic check, not at the moment they sink, so
  // a little over half a second is stepped before the reward is looked for.
  w.StepSeconds(0.6, 0.05);
  EXPECT_EQ(wallet->pearl - pearls, 20);
  EXPECT_EQ(wallet->gold - gold, 5000);
  // Wave numbers start at 1, so after clearing the first wave the stored number is 2. It names the
  // wave to fight next, not the last one won.
  EXPECT_EQ(bonus->GetPausedWave(0), 2);
  EXPECT_EQ(PSU::LoadInt(81, "BonusMap_Wave_0", 0), 2) << "the next wave is saved with the reward";
  SyncOnceOnDisk();
  ASSERT_EQ(heard.cleared.size(), 1u);
  EXPECT_EQ(heard.cleared[0].wave, 1);
  EXPECT_NE(heard.cleared[0].rewardText.find("20 İnci, 5.000 Altın"), std::string::npos) << heard.cleared[0].rewardText;
  // The notice shows the server's text as it came; the logbook line names the map first.
  const std::string clearedText = util::Format(L("BONUSMAP_WAVE_CLEARED", "Dalga {0}/{1} temizlendi! Ödül: {2}"), 1, 5,
                                               heard.cleared[0].rewardText);
  EXPECT_EQ(channel.notices.back(), clearedText);
  ASSERT_EQ(heard.logged.size(), 1u);
  EXPECT_EQ(heard.logged[0], "Yeşil Harita — " + clearedText);
  EXPECT_EQ(ItemRig::Items(ship)->GetItemAmount("bonus_map_green"), 1) << "the map is taken at completion";

  // The next wave after its delay; sinking in it keeps it and removes its ships.
  w.StepSeconds(5.2, 0.05);
  ships = Alive();
  ASSERT_EQ(ships.size(), 2u);
  {
    engine::World::Scope s(w.world());
    bonus->ServerOnOwnerDied();
  }
  EXPECT_TRUE(bonus->AliveNpcs().empty());
  EXPECT_EQ(PSU::LoadInt(81, "BonusMap_Wave_0", 0), 2);
  SyncOnceOnDisk();
  EXPECT_EQ(heard.cleared.size(), 1u) << "the pause pays nothing";
}

// A one-wave map whose wave names no ship: it pays at its first check and completes.
BonusMapDatabase ShiplessMap(bool ignoreLimit) {
  // With the map's defaults and the wave's entries both emptied, no ship can be chosen and the
  // wave counts as cleared at once. The single wave left keeps its shipped reward, hence the 20
  // pearls the tests look for, and without prizes the completion has nothing to draw.
  BonusMapDatabase db = test::ShippedBonusMapTable();
  BonusMapDatabase::MapDef& m = db.maps[0];
  m.defaultNpcs.clear();
  m.waves.resize(1);
  m.waves[0].npcs.clear();
  m.ignoreDailyLimit = ignoreLimit;
  m.prizes.clear();
  return db;
}

TEST_F(BonusMapRun, AShiplessWavePaysCompletesTakesTheMapCountsAndSendsTheShipHome) {
  Join(82, ShiplessMap(true));
  {
    engine::World::Scope s(w.world());
    // Two maps are given so that the one left at the end shows completion taking exactly one, not
    // the whole stack.
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 2));
  }
  Enter(0);
  auto* wallet = Part<PlayerWalletOnline>(ship);
  const int64_t pearls = wallet->pearl;
  w.StepSeconds(4.3, 0.05);
  EXPECT_EQ(wallet->pearl - pearls, 20);
  EXPECT_FALSE(bonus->IsInRun());
  EXPECT_EQ(bonus->GetPausedWave(0), 0);
  EXPECT_EQ(bonus->GetRunsToday(0), 1) << "a map that ignores the limit is counted too";
  EXPECT_EQ(ItemRig::Items(ship)->GetItemAmount("bonus_map_green"), 1);
  EXPECT_EQ(PSU::LoadInt(82, "BonusMap_RunCount_0", 0), 1);
  SyncOnceOnDisk();
  ASSERT_EQ(heard.completed.size(), 1u);
  EXPECT_EQ(heard.completed[0].secondsUntilReturn, 8);
  EXPECT_EQ(heard.completed[0].prizeCode, L("BONUSMAP_PRIZE_NONE", "—")) << "a map without prizes wins none";
  EXPECT_EQ(MapOf(), "21/1");
  // The return is due 8 seconds after completion. The run completed at most a fraction of a second
  // before the last check, so 7 more seconds fall short of it and another 2 pass it.
  w.StepSeconds(7, 0.1);
  EXPECT_EQ(MapOf(), "21/1") << "the return waits its delay";
  w.StepSeconds(2, 0.1);
  EXPECT_EQ(MapOf(), "3/1");
  // Slot 0 means that no private layer is held any more, so the return home has also given the
  // layer back.
  EXPECT_EQ(bonus->HeldSlot(), 0);
}

// A cleared wave, and the completion after the last, is told to the owner only once the reward
// and the record's next wave (or the map taken and the day's count) are on disk.
TEST_F(BonusMapRun, AClearedWaveAndTheCompletionAreToldOnceTheirRecordsAreOnDisk) {
  struct Case {
    int account;
    int waves;
    std::string onDisk;  // the key the answer promised, as the record's line
  };
  // With two waves, clearing the first saves wave 2 as the next; with one wave the same clearing
  // completes the run and saves the day's count. Both cases therefore pass the same first wave but
  // promise a different line on disk.
  for (const Case& c : {Case{83, 2, "BonusMap_Wave_0\t2\n"}, Case{84, 1, "BonusMap_RunCount_0\t1\n"}}) {
    SCOPED_TRACE(c.waves);
    BonusMapDatabase db = ShiplessMap(true);
    // The added wave is a copy of the first, so it has no ships either and pays by itself after
    // its delay. That is why the file is only searched for its lines once the writer is idle.
    db.maps[0].waves.resize(static_cast<size_t>(c.waves), db.maps[0].waves[0]);
    // Both cases run in one world. Without this reset, what the first sailor heard would still be
    // in the lists when the second case checks that nothing has been told.
    heard = {};
    Join(c.account, db);
    {
      engine::World::Scope s(w.world());
      ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
    }
    auto* wallet = Part<PlayerWalletOnline>(ship);
    const int64_t pearls = wallet->pearl;
    Enter(0);
    {
      // While this object lives the writer is held up, so the reward is already in the wallet in
      // memory but not yet in the file. Leaving the block lets the writer go on, and only then may
      // the messages arrive.
      test::WriterStall stall(AtomicFileUtility::For(w.world()));
      ASSERT_TRUE(w.StepUntil([&] { return wallet->pearl - pearls == 20; })) << "the first wave pays";
      w.Sync();
      EXPECT_TRUE(heard.cleared.empty()) << "told before the reward was on disk";
      EXPECT_TRUE(heard.completed.empty());
    }
    // Each case is told of one cleared wave here, but only the one-wave map is told of a
    // completion as well. Waiting for both together avoids checking between two messages.
    const size_t told = static_cast<size_t>(c.waves == 1 ? 1 : 0);
    ASSERT_TRUE(w.StepUntil([&] { return !heard.cleared.empty() && heard.completed.size() == told; }));
    EXPECT_EQ(heard.cleared[0].wave, 1);
    // Later saves may be replacing the file: read it once the writer is idle.
    ASSERT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    engine::World::Scope s(w.world());
    // The record holds one tab-separated key and value per line. The newline is part of the
    // searched text, so that a value of 2 is not mistaken for the start of 20.
    const std::string record = test::ReadText(PSU::FilePath(c.account));
    EXPECT_NE(record.find(c.onDisk), std::string::npos) << record;
    EXPECT_NE(record.find("Wallet_Pearl\t" + std::to_string(pearls + 20) + "\n"), std::string::npos);
  }
}

TEST_F(BonusMapRun, AFirstWaveDelayOfNothingStillWaitsHalfASecond) {
  // A configured delay of 0 is raised to half a second, so nothing is there at 0.4 seconds and the
  // wave is out at 0.6.
  BonusMapDatabase db = test::ShippedBonusMapTable();
  db.firstWaveDelay = 0;
  Join(90, db);
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(0.4, 0.05);
  EXPECT_TRUE(bonus->AliveNpcs().empty()) << "not before half a second";
  w.StepSeconds(0.2, 0.05);
  EXPECT_EQ(Alive().size(), 2u);
}

// The wave's experience and elite points are raised by the player's gain boosts (1.5 each),
// and the reward text names the raised amounts.
TEST_F(BonusMapRun, AWavesExperienceAndElitePointsTakeTheGainBoostsAndItsTextSaysSo) {
  BonusMapDatabase db = ShiplessMap(true);
  db.maps[0].waves[0].reward.xp = 1000;
  db.maps[0].waves[0].reward.elitePoints = 40;
  Join(91, db);
  auto* stats = Part<PlayerStatsOnline>(ship);
  // The experience totals arrive after the login. Taking the starting values before they are
  // loaded would make the differences below meaningless.
  ASSERT_TRUE(w.StepUntil([&] { return stats->IsStatsLoaded(); })) << "the experience and elite loads";
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
    auto* buffs = Part<PlayerTimedBuffOnline>(ship);
    // The two calls differ only in the flag, which chooses between the two boosts. With both
    // running, 1000 experience becomes 1500 and 40 elite points become 60.
    ASSERT_TRUE(buffs->ServerAddGainBoostMinutes(false, 30));
    ASSERT_TRUE(buffs->ServerAddGainBoostMinutes(true, 30));
  }
  const int64_t xp = stats->totalXp.Value(), elite = stats->totalElitePoint.Value();
  Enter(0);
  w.StepSeconds(4.3, 0.05);
  EXPECT_EQ(stats->totalXp.Value() - xp, 1500);
  EXPECT_EQ(stats->totalElitePoint.Value() - elite, 60);
  SyncOnceOnDisk();
  ASSERT_EQ(heard.cleared.size(), 1u);
  const std::string boosted = "1.500 XP, 60 " + L("BONUSMAP_R_ELITE", "Elit Puan");
  EXPECT_NE(heard.cleared[0].rewardText.find(boosted), std::string::npos) << heard.cleared[0].rewardText;
}

TEST_F(BonusMapRun, AShipSunkWhileItWaitsToGoHomeIsNotSentHome) {
  Join(100, ShiplessMap(true));
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.3, 0.05);
  ASSERT_FALSE(bonus->IsInRun());
  ASSERT_EQ(bonus->GetRunsToday(0), 1) << "completed: the return is on its way";
  {
    engine::World::Scope s(w.world());
    auto* stats = Part<PlayerStatsOnline>(ship);
    // The blow lands after the run has completed but before the 8 seconds are over, so the pending
    // return finds a sunken ship. The 9 seconds stepped below go well past the time it was due.
    stats->ServerTakeDamage(stats->maxHp.Value() * 10);
    ASSERT_TRUE(stats->isDead);
  }
  w.StepSeconds(9, 0.1);
  EXPECT_EQ(MapOf(), "21/1") << "the wreck stays where it sank";
}

TEST_F(BonusMapRun, AMapDroppedBeforeTheEndIsNotCountedButTheShipStillGoesHome) {
  Join(83, ShiplessMap(false));
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  {
    engine::World::Scope s(w.world());
    // Entering needs the map but does not take it, so it can still vanish during the run.
    // Completion then fails to take one, counts nothing and tells the owner so, yet the wave's end
    // still schedules the return home.
    ASSERT_TRUE(ItemRig::Items(ship)->ServerConsumeItem("bonus_map_green", 1, "test", __FILE__));
  }
  w.StepSeconds(4.3, 0.05);
  EXPECT_FALSE(bonus->IsInRun());
  EXPECT_EQ(bonus->GetRunsToday(0), 0);
  SyncOnceOnDisk();
  EXPECT_TRUE(heard.completed.empty());
  ASSERT_FALSE(channel.notices.empty());
  EXPECT_EQ(channel.notices.back(), L("BONUSMAP_NO_MAP", "Bu haritadan hiç yok — parçaları Mojo kazanından topla."));
  w.StepSeconds(9, 0.1);
  EXPECT_EQ(MapOf(), "3/1");
}

TEST_F(BonusMapRun, AnOlderSavesWaveResumesWithoutTheItemAndCompletionTakesNone) {
  // The record is written before the login, because that is when the ship's run state is read from
  // it. Only the wave number is stored, as an unfinished run of the older kind.
  PSU::SaveInt(84, "BonusMap_Wave_0", 1);  // no "Paid"
  PSU::Flush(84);
  Join(84, ShiplessMap(false));
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.3, 0.05);
  EXPECT_EQ(bonus->GetRunsToday(0), 1);
  // The map given above is still there after a counted completion, unlike in an ordinary run,
  // which ends with one map fewer.
  EXPECT_EQ(ItemRig::Items(ship)->GetItemAmount("bonus_map_green"), 1);
}

// The owner's ship stays afloat while the wave's guns work on it.
void KeepAfloat(engine::World& server, engine::GameObject* ship) {
  engine::World::Scope s(server);
  auto* stats = Part<PlayerStatsOnline>(ship);
  stats->currentHp = stats->maxHp.Value();
}

TEST_F(BonusMapRun, SunkInWaveThreeTheNextEntryFightsWaveThreeInFullEachShipOnItsPlaceOfTheRing) {
  Join(85);
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.2, 0.05);
  // After wave 1 the 5.7 seconds cover both the check that pays and the delay before wave 2. After
  // wave 2 only the payment is covered, and the 5 seconds stepped after the loop bring out wave 3.
  for (int wave = 1; wave <= 2; ++wave) {
    ASSERT_EQ(bonus->RunWave(), wave);
    ASSERT_EQ(Alive().size(), 2u);
    SinkWave();
    w.StepSeconds(wave == 2 ? 0.6 : 5.7, 0.05);
  }
  w.StepSeconds(5.0, 0.05);
  std::vector<NpcIdentityOnline*> third = Alive();
  ASSERT_EQ(third.size(), 3u);
  ASSERT_EQ(bonus->RunWave(), 3);
  // A copy of the handles is kept because the owner's death empties the run's own list. A handle
  // answers null once its object is gone, while the plain pointers in third must not be touched
  // after that.
  std::vector<engine::Handle<NpcIdentityOnline>> thirdHandles(bonus->AliveNpcs());
  {
    engine::World::Scope s(w.world());
    auto* stats = Part<PlayerStatsOnline>(ship);
    stats->ServerTakeDamage(stats->maxHp.Value() * 10);
    ASSERT_TRUE(stats->isDead);
  }
  EXPECT_FALSE(bonus->IsInRun());
  EXPECT_EQ(PSU::LoadInt(85, "BonusMap_Wave_0", 0), 3);
  EXPECT_TRUE(bonus->AliveNpcs().empty());
  // The list is empty at once, but the objects themselves are looked for only after two more
  // steps, which leaves the world time to remove them.
  w.Step(2);
  for (const auto& h : thirdHandles) EXPECT_EQ(h.Get(), nullptr) << "the wave's ships are gone";
  {
    engine::World::Scope s(w.world());
    Part<PlayerStatsOnline>(ship)->ServerRespawnNow();
  }
  w.StepSeconds(1.0, 0.05);
  ASSERT_EQ(bonus->HeldSlot(), 0) << "the respawn left the layer";
  // The ship is put back on its starting map because the respawn decides where it comes up, and
  // the next entry should begin under the same conditions as the first.
  ItemRig::SetMap(ship, 3, 1);
  Enter(0);
  w.Sync();
  EXPECT_EQ(channel.notices.back(),
            util::Format(L("BONUSMAP_RESUMED", "{0}: {1}/{2}. dalgadan devam!"), "Yeşil Harita", 3, 5));
  EXPECT_EQ(bonus->RunWave(), 3);
  w.StepSeconds(4.2, 0.05);
  ASSERT_EQ(Alive().size(), 3u) << "the resumed wave comes in full";

  // Each ship sails to its own place of the ring (15, 135 and 255 degrees) around the owner.
  for (int i = 0; i < 90; ++i) {
    KeepAfloat(w.world(), ship);
    w.StepSeconds(0.25, 0.05);
  }
  engine::World::Scope s(w.world());
  const engine::Vec2 owner = TeleportWorld::At(ship);
  for (NpcIdentityOnline* npc : Alive()) {
    auto* brain = npc->GetComponent<BonusMapNpcBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_FLOAT_EQ(brain->Standoff(), bonus_ring::Radius(npc->GetComponent<NpcCombatController>()->attackRange));
    const engine::Vec2 at = npc->transform().position().xy();
    const float want = bonus_ring::AngleDegrees(brain->Slot(), brain->SlotCount());
    // atan2 answers between -180 and 180 degrees while the ring's angles run from 0 to 360, so
    // negative results are shifted by a full turn before comparing.
    float got = std::atan2(at.y - owner.y, at.x - owner.x) * 180 / std::numbers::pi_v<float>;
    if (got < 0) got += 360;
    float off = std::abs(got - want);
    // The difference is taken the shorter way round. A ship at 358 degrees with its place at 15 is
    // 343 apart by plain subtraction but really 17, which is within the tolerance.
    off = std::min(off, 360 - off);
    EXPECT_LT(off, 20) << "slot " << brain->Slot() << " at " << got << " degrees";
    EXPECT_NEAR(engine::Vec2::Distance(at, owner), brain->Standoff(), 2.0f);
  }
}

TEST_F(BonusMapRun, ADisconnectBetweenWavesResumesAtTheNextWave) {
  Join(86);
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.2, 0.05);
  ASSERT_EQ(Alive().size(), 2u);
  SinkWave();
  w.StepSeconds(0.6, 0.05);
  ASSERT_EQ(PSU::LoadInt(86, "BonusMap_Wave_0", 0), 2) << "between the waves";
  {
    engine::World::Scope s(*client->world);
    net::NetworkClient::For(*client->world).Disconnect();
  }
  // Seven seconds are longer than the pause between waves, so a run that went on without its owner
  // would have put wave 2 in the water by now.
  w.StepSeconds(7, 0.05);
  EXPECT_EQ(PSU::LoadInt(86, "BonusMap_Wave_0", 0), 2);
  {
    engine::World::Scope s(w.world());
    int waveShips = 0;
    // The search covers the whole server world, not the run's own list, so it would also find
    // ships left behind by a run that is already gone.
    for (auto* npc : w.world().FindObjectsOfType<BonusMapNpcBrain>()) waveShips += npc != nullptr;
    EXPECT_EQ(waveShips, 0) << "no wave comes while the owner is away";
  }
  test::ChannelHeard again;
  // The second login goes through the base class directly. The server still has its table, and the
  // notices of this login are gathered apart from the earlier ones, so the last one must come from
  // the resumed run.
  client = &TeleportWorld::Join(86, again);
  ship = w.ServerShipOf(*client);
  bonus = Part<PlayerBonusMapOnline>(ship);
  EXPECT_EQ(bonus->GetPausedWave(0), 2);
  ItemRig::SetMap(ship, 3, 1);
  Enter(0);
  EXPECT_EQ(bonus->RunWave(), 2);
  w.Sync();
  ASSERT_FALSE(again.notices.empty());
  EXPECT_EQ(again.notices.back(),
            util::Format(L("BONUSMAP_RESUMED", "{0}: {1}/{2}. dalgadan devam!"), "Yeşil Harita", 2, 5));
}

TEST_F(BonusMapRun, ClientsOnOtherLayersOfTheMapSeeNoneOfTheWave) {
  Join(87);
  test::ChannelHeard otherHeard;
  Client& other = TeleportWorld::Join(88, otherHeard);
  engine::GameObject* otherShip = w.ServerShipOf(other);
  ItemRig::SetMap(otherShip, 3, 1);
  {
    engine::World::Scope s(w.world());
    BonusMapDatabase::Install(*other.world, test::ShippedBonusMapTable());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
    ASSERT_TRUE(ItemRig::Items(otherShip)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  {
    engine::World::Scope s(w.world());
    auto* otherBonus = Part<PlayerBonusMapOnline>(otherShip);
    ASSERT_EQ(otherBonus->ServerCanEnter(0).value_or(""), "");
    // The second owner enters the same map while the first is inside. Each gets a private layer,
    // and both have a wave out when the ids are compared.
    otherBonus->ServerEnter(0);
  }
  ASSERT_EQ(MapOf(), "21/1");
  w.StepSeconds(4.4, 0.05);
  w.Sync();
  const std::vector<NpcIdentityOnline*> ships = Alive();
  ASSERT_FALSE(ships.empty());
  for (NpcIdentityOnline* npc : ships) {
    // The network id is the same number in each world, which makes it possible to ask both clients
    // about the very same ship.
    const uint32_t id = npc->GetComponent<net::NetworkIdentity>()->netId();
    EXPECT_NE(net::NetworkClient::For(*client->world).FindSpawned(id), nullptr) << "the owner sees its wave";
    EXPECT_EQ(net::NetworkClient::For(*other.world).FindSpawned(id), nullptr) << "layer 2 does not";
  }
}

TEST_F(BonusMapRun, TheDaysCountStartsAgainAtTheFirstCheckOfTheNextGameDay) {
  Join(89, ShiplessMap(false));
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.3, 0.05);
  ASSERT_EQ(bonus->GetRunsToday(0), 1);
  w.world().utc().Advance(std::chrono::hours(24));
  // The change of day is not noticed at the moment the clock jumps but by a check that runs about
  // twice a minute, so a little more than 30 seconds are stepped.
  w.StepSeconds(31, 0.25);
  EXPECT_EQ(bonus->GetRunsToday(0), 0);
  // The reset is made in memory only. The default of -1 would reveal a missing key, so reading 1
  // proves that the old day's count is still stored.
  EXPECT_EQ(PSU::LoadInt(89, "BonusMap_RunCount_0", -1), 1) << "the store keeps the old day's count";
  w.Sync();
  engine::World::Scope s(*client->world);
  // The reset must also reach the client, whose own copy of the counter is read here.
  EXPECT_EQ(client->localPlayer()->GetComponent<PlayerBonusMapOnline>()->runsToday0.Value(), 0);
}

using PT = BonusMapDatabase::PrizeType;
constexpr int64_t kDay = 86400;

// The shipped table with map 0's prizes replaced.
BonusMapDatabase WithPrizes(std::vector<BonusMapDatabase::Prize> prizes, bool shipless = false) {
  // Tests that need a completed run ask for the map without ships, which finishes by itself; the
  // others only need the prize list and keep the shipped waves.
  BonusMapDatabase db = shipless ? ShiplessMap(true) : test::ShippedBonusMapTable();
  db.maps[0].prizes = std::move(prizes);
  return db;
}

TEST_F(BonusMapRun, ACompletedRunWinsItsPrizeAndTheClientShowsTheNoticeTheLogbookLineAndTheHullSlot) {
  // The prize is 5000 hit points for 10 days. Being the only one in the list, it is the one that
  // must be won, so the outcome does not hang on the draw.
  Join(92, WithPrizes({{PT::HullHp, 5000, 50, 10, 0}}, true), true);
  auto* stats = Part<PlayerStatsOnline>(ship);
  const int max0 = stats->maxHp.Value();
  ASSERT_EQ(stats->currentHp.Value(), max0);
  {
    engine::World::Scope s(w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  Enter(0);
  w.StepSeconds(4.3, 0.05);
  ASSERT_FALSE(bonus->IsInRun());
  const int64_t now = w.world().utc().UnixSeconds();
  // The end is counted from the moment of completion, a little before the clock is read here,
  // hence the tolerance of 5 seconds.
  EXPECT_NEAR(static_cast<double>(bonus->GetHullEnd(0)), static_cast<double>(now + 10 * kDay), 5);
  EXPECT_EQ(stats->maxHp.Value(), max0 + 5000);
  EXPECT_EQ(stats->currentHp.Value(), max0 + 5000) << "a full ship stays full";
  EXPECT_EQ(PSU::LoadLong(92, "BonusMap_HullEnd_0", 0), bonus->GetHullEnd(0));
  ASSERT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
  // The extra time lets the once-a-second update of the buff bar run after the prize has arrived.
  w.StepSeconds(1.2, 0.05);
  ASSERT_EQ(heard.completed.size(), 1u);
  // The server sends a compact code of kind, amount and days, and the client turns it into words.
  // That is why the amount reads 5000 here but "5.000" in the label below.
  EXPECT_EQ(heard.completed[0].prizeCode, "HULL|5000|10");
  const std::string label = util::Format(L("BONUSMAP_PRIZE_HULL", "Gövde +{0} Can ({1} gün)"), "5.000", "10");
  EXPECT_EQ(channel.notices.back(),
            util::Format(L("BONUSMAP_COMPLETED", "{0} tamamlandı! Kazandığın ödül: {1}. {2} sn sonra eski haritana "
                                                 "dönüyorsun."),
                         "Yeşil Harita", label, 8));
  ASSERT_FALSE(heard.logged.empty());
  EXPECT_EQ(heard.logged.back(),
            util::Format(L("BONUSMAP_COMPLETED_LOG", "{0} tamamlandı — ödül: {1}"), "Yeşil Harita", label));
  engine::World::Scope s(*client->world);
  ActiveBuffUI* bar = ActiveBuffUI::Instance();
  ASSERT_NE(bar, nullptr);
  // The slot's name carries the map's index, so hull prizes of different maps do not share one
  // slot.
  auto* slot = bar->GetDynSlot("hull0");
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->root->activeSelf());
  EXPECT_EQ(slot->text->text, "+5K");
}

TEST_F(BonusMapRun, AHullPrizeExtendsFromItsEndAndItsExpiryLowersTheMaximumWithinHalfAMinute) {
  Join(93, WithPrizes({{PT::HullHp, 5000, 50, 10, 0}}));
  auto* stats = Part<PlayerStatsOnline>(ship);
  const int max0 = stats->maxHp.Value();
  engine::World::Scope s(w.world());
  const int64_t now = w.world().utc().UnixSeconds();
  // Setting the end time alone does not stand in for applying it here; the recalculation that
  // follows puts the 5000 on the maximum, and the ship, being full, rises with it.
  bonus->SetHullEnd(0, now + 3 * kDay);
  bonus->ServerRecalculateHp();
  EXPECT_EQ(stats->maxHp.Value(), max0 + 5000);
  EXPECT_EQ(stats->currentHp.Value(), max0 + 5000);
  const BonusMapDatabase::MapDef& def = *BonusMapDatabase::Load()->Get(0);
  EXPECT_EQ(bonus->ServerApplyPrize(0, def, &def.prizes[0]), "HULL|5000|10");
  // The 10 days won are added to the 3 still running, giving 13 and not 10 from now. The bonus
  // itself is not added again, only its time.
  EXPECT_EQ(bonus->GetHullEnd(0), now + 13 * kDay);
  EXPECT_EQ(stats->maxHp.Value(), max0 + 5000) << "the bonus counts once";
  EXPECT_EQ(bonus->ServerApplyPrize(0, def, nullptr), L("BONUSMAP_PRIZE_NONE", "—"));
  stats->ServerTakeDamage(1000);
  ASSERT_EQ(stats->currentHp.Value(), max0 + 4000);
  // Fourteen days pass the end at 13. The ship stands at max0 + 4000 by then, so when the maximum
  // falls back to max0 the hit points must be cut down to it.
  w.world().utc().Advance(std::chrono::seconds(14 * kDay));
  w.StepSeconds(30.5, 0.25);
  EXPECT_EQ(bonus->HullBonusHp(), 0);
  EXPECT_EQ(stats->maxHp.Value(), max0);
  EXPECT_EQ(stats->currentHp.Value(), max0) << "capped at the new maximum";
}

TEST_F(BonusMapRun, TheAllMapsPrizeExtendsTheOthersWithSuchPrizesAndDesignsAreWonOnlyWhenNotOwned) {
  BonusMapDatabase db = test::ShippedBonusMapTable();
  db.maps[1].prizes = {{PT::HullHp, 4000, 50, 10, 0}};  // no damage prize
  db.maps[3].allColorBuffDays = 7;
  // The list holds a duplicate and a negative id on purpose. With a chance of 100 percent, the
  // answers below depend only on which designs are already owned: 50 is unlocked first, so 51 must
  // be won, and after that nothing is left to win.
  db.maps[3].designSkinIds = {50, 51, 50, -4};
  db.maps[3].designChancePercent = 100;
  Join(94, db);
  engine::World::Scope s(w.world());
  const int64_t now = w.world().utc().UnixSeconds();
  // Map 3 is the completed one, so maps 0 to 2 are extended. Each kind of timer moves only where
  // the map lists a prize of that kind, which is why map 1, left with a hull prize alone, gets no
  // damage time.
  EXPECT_EQ(bonus->ServerApplyAllColorBuffs(3, 7), "ALLBUFF|7");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bonus->GetHullEnd(i), now + 7 * kDay) << i;
  EXPECT_EQ(bonus->GetDamageEnd(0), now + 7 * kDay);
  EXPECT_EQ(bonus->GetDamageEnd(1), 0) << "map 1 has no damage prize";
  EXPECT_EQ(bonus->GetDamageEnd(2), now + 7 * kDay);
  EXPECT_EQ(bonus->GetHullEnd(3), 0) << "the completed map's own timers stay";
  EXPECT_EQ(bonus->GetDamageEnd(3), 0);

  auto* skins = Part<PlayerShipSkinOnline>(ship);
  const BonusMapDatabase::MapDef& gold = *BonusMapDatabase::Load()->Get(3);
  skins->ServerUnlockSpecialSkin(50);
  EXPECT_EQ(bonus->ServerRollDesign(gold), "SKIN|Hayalet Gemi") << "the one not owned";
  EXPECT_TRUE(skins->HasSpecialSkin(51));
  EXPECT_EQ(bonus->ServerRollDesign(gold), std::nullopt) << "every listed design owned";
  BonusMapDatabase::MapDef onlyOwned = gold;
  // An owned skin is not offered as a prize. As it is the only entry, the draw has nothing left
  // and answers null, which ServerApplyPrize accepts as no prize.
  onlyOwned.prizes = {{PT::SpecialSkin, 0, 50, 10, 50}};
  EXPECT_EQ(bonus->RollPrize(onlyOwned), nullptr);
}

TEST_F(BonusMapRun, DamagePrizesOfTwoMapsAddUpOnTheCombatPath) {
  BonusMapDatabase db = test::ShippedBonusMapTable();
  db.maps[0].prizes = {{PT::Damage, 10, 50, 10, 0}};
  db.maps[1].prizes = {{PT::Damage, 11, 50, 10, 0}};
  Join(95, db);
  engine::World::Scope s(w.world());
  auto* combat = Part<PlayerCombatOnline>(ship);
  // With the lowest ratio at 1 and a hit chance of 100 percent, chance is out of the calculation,
  // and 10 cannons at 10 damage give exactly 100.
  combat->damageVarianceMinRatio = 1;
  CannonDefinition cannon;
  cannon.hitChancePercent = 100;
  AmmoDefinition ammo;
  ammo.damagePerCannon = 10;
  const std::vector<SalvoMember> group{{&cannon, 10}};
  ASSERT_EQ(combat->CalculateGroupDamage(group, ammo), 100);
  const int64_t now = w.world().utc().UnixSeconds();
  bonus->SetDamageEnd(0, now + kDay);
  bonus->SetDamageEnd(1, now + kDay);
  EXPECT_FLOAT_EQ(bonus->DamageBonusPercent(), 21);
  // The shares are summed before they are applied: 10 + 11 = 21 percent gives 121. Applied one
  // after the other they would give 1.10 x 1.11, about 122.
  EXPECT_EQ(combat->CalculateGroupDamage(group, ammo), 121);
}

TEST_F(BonusMapRun, TheEndTimesComeBackAfterARestart) {
  Join(96);
  const int64_t now = w.world().utc().UnixSeconds();
  {
    engine::World::Scope s(w.world());
    bonus->SetHullEnd(2, now + 5 * kDay);
    bonus->SetDamageEnd(3, now + 6 * kDay);
    bonus->ServerSave();
  }
  // The subscriptions belong to the client world from before the restart, so they are let go
  // first. Join then makes new ones and points client, ship and bonus at the new objects.
  heard.subs.clear();
  w.Restart();
  Join(96);
  EXPECT_EQ(bonus->GetHullEnd(2), now + 5 * kDay);
  EXPECT_EQ(bonus->GetDamageEnd(3), now + 6 * kDay);
  // The bonus is back on the ship right after the login, without a call to recalculate. The damage
  // time on map 3 adds no hit points, so the 6000 come from map 2 alone.
  EXPECT_EQ(bonus->AppliedHpBonus(), 6000) << "the red map's hull prize is on the ship again";
}

TEST_F(BonusMapRun, TheBuffBarFollowsThePrizesOnceASecondAndAnotherShipsPrizesChangeNothingHere) {
  Join(97, test::ShippedBonusMapTable(), true);
  test::ChannelHeard otherHeard;
  Client& other = TeleportWorld::Join(98, otherHeard);
  engine::GameObject* otherShip = w.ServerShipOf(other);
  // Both helpers look the slot up afresh on each call and answer null while the bar or the slot
  // does not exist, so no pointer is kept across a step that may rebuild them.
  auto hullSlot = [this]() -> const ActiveBuffUI::DynSlot* {
    engine::World::Scope s(*client->world);
    return ActiveBuffUI::Instance() ? ActiveBuffUI::Instance()->GetDynSlot("hull1") : nullptr;
  };
  auto dmgSlot = [this]() -> const ActiveBuffUI::DynSlot* {
    engine::World::Scope s(*client->world);
    return ActiveBuffUI::Instance() ? ActiveBuffUI::Instance()->GetDynSlot("dmg") : nullptr;
  };
  w.Sync();
  const int before = heard.buffBarUpdates;
  w.StepSeconds(3.0, 0.05);
  // Three seconds at one update a second give about three. One more or less is allowed, since the
  // count can begin anywhere within a second.
  EXPECT_GE(heard.buffBarUpdates - before, 2);
  EXPECT_LE(heard.buffBarUpdates - before, 4) << "at most once a second";

  // Another player's damage prize: nothing here.
  const int64_t now = w.world().utc().UnixSeconds();
  {
    engine::World::Scope s(w.world());
    Part<PlayerBonusMapOnline>(otherShip)->SetDamageEnd(1, now + 3600);
  }
  w.StepSeconds(1.5, 0.05);
  // A slot that was not created yet and one that is hidden both mean that the other ship's prize
  // is not shown here.
  EXPECT_TRUE(!dmgSlot() || !dmgSlot()->root->activeSelf());

  // The own hull prize shows at once, and its end drops it within a second of the client's clock.
  {
    engine::World::Scope s(w.world());
    bonus->SetHullEnd(1, now + 5);
  }
  w.Step(3);
  ASSERT_NE(hullSlot(), nullptr);
  EXPECT_TRUE(hullSlot()->root->activeSelf());
  // Only the client's clock is moved, and the end time held by the server stays as it is. The slot
  // can therefore disappear only because the client itself compares the end with its own time.
  client->world->utc().Advance(std::chrono::seconds(6));
  w.StepSeconds(1.1, 0.05);
  EXPECT_FALSE(hullSlot()->root->activeSelf()) << "an expired prize is dropped without a change of the field";
}

// The deck's, a castle's and the hull prize's shares of the maximum stack, each moving it by
// its own change; a restart (every player logs out and in again) neither heals nor hurts.
TEST_F(BonusMapRun, TheDeckACastleAndTheHullPrizeStackAndARestartKeepsTheHitPoints) {
  Join(99, WithPrizes({{PT::HullHp, 5000, 50, 10, 0}}));
  auto* stats = Part<PlayerStatsOnline>(ship);
  int max = stats->maxHp.Value();
  int deckShare = 0, castleShare = 0;
  {
    engine::World::Scope s(w.world());
    auto* wallet = Part<PlayerWalletOnline>(ship);
    wallet->ServerAddGold(1'000'000'000, "test", __FILE__);
    wallet->ServerAddPearl(10'000'000, "test", __FILE__);
    ASSERT_TRUE(Part<PlayerDeckOnline>(ship)->ServerTryBuyDeck(0));
    // Each share is measured as the rise of the maximum, and max is then moved up to the new
    // value. This way the next difference holds only its own source, and the final check can add
    // the hull prize on top.
    deckShare = stats->maxHp.Value() - max;
    max = stats->maxHp.Value();
    auto* castle = Part<PlayerCastleOnline>(ship);
    // The castle's slot and its skill are both bought before the skill is activated in that slot,
    // as activation needs the two together.
    ASSERT_EQ(castle->ServerBuySlotLevel(3), "CASTLE_OK_SLOT");
    ASSERT_EQ(castle->ServerBuySkillLevel(6), "CASTLE_OK_SKILL");  // the reinforced hull of castle 1
    ASSERT_EQ(castle->ServerActivate(6, 3), "CASTLE_OK_ACTIVATE");
    castleShare = stats->maxHp.Value() - max;
    max = stats->maxHp.Value();
    stats->currentHp = max;  // the deck's share does not fill the ship: it is full from here
    bonus->SetHullEnd(0, w.world().utc().UnixSeconds() + 3 * kDay);
    bonus->ServerRecalculateHp();
  }
  EXPECT_GT(deckShare, 0);
  EXPECT_GT(castleShare, 0);
  EXPECT_EQ(stats->maxHp.Value(), max + 5000);
  EXPECT_EQ(stats->currentHp.Value(), max + 5000) << "full stays full";
  {
    engine::World::Scope s(w.world());
    // The ship is left 700 below full on purpose. A restart that refilled it, or that took shares
    // off and cut the hit points before adding them back, would show up as a different number.
    stats->ServerTakeDamage(700);
  }
  const int fullMax = stats->maxHp.Value(), hp = stats->currentHp.Value();
  ASSERT_EQ(hp, fullMax - 700);
  heard.subs.clear();
  w.Restart();
  Join(99, WithPrizes({{PT::HullHp, 5000, 50, 10, 0}}));
  // The restart and the new login replace the ship, so the old pointer is dead and must be fetched
  // again before the comparison.
  stats = Part<PlayerStatsOnline>(ship);
  EXPECT_EQ(stats->maxHp.Value(), fullMax);
  EXPECT_EQ(stats->currentHp.Value(), hp) << "neither healed nor hurt";
  // This counts the hull prize alone. The shares of the deck and the castle are in the maximum
  // compared above but are not part of this number.
  EXPECT_EQ(bonus->AppliedHpBonus(), 5000);
}

}  // namespace
}  // namespace tdw
