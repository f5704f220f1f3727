// Entering a bonus map on the server with logged-in owners: the entry checks in their order,
// private layers handed out lowest first and given back when the ship leaves (the run paused),
// the saved return point, the state read back from the account store, the owner's copy of the
// state (only the owner's), and the result texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/items/TeleportRig.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::Part;
using PSU = PlayerSaveUtility;

// Builds the table the fixture's tests work with. Indices are positions in db.maps: 0 red, 1 blue,
// 2 empty, 3 nowhere, and the rows below address the maps by them, so a new map belongs at the
// end. The last two are copies of red and keep its id and item; empty also keeps map number 21.
// The daily limit isn't set here, and the tests count on it being 3.
BonusMapDatabase Maps() {
  BonusMapDatabase db;
  BonusMapDatabase::MapDef red;
  red.id = "red";
  red.displayName = "Kızıl Harita";
  red.mapItemId = "bonus_map_red";
  red.pieceItemId = "bonus_piece_red";
  red.piecesRequired = 15;
  red.waves.resize(2);
  red.mapNumber = 21;
  BonusMapDatabase::MapDef blue = red;
  blue.id = "blue";
  blue.displayName = "Mavi Harita";
  blue.mapItemId = "bonus_map_blue";
  blue.mapNumber = 22;
  blue.ignoreDailyLimit = true;
  BonusMapDatabase::MapDef empty = red;  // no waves: never entered
  empty.waves.clear();
  BonusMapDatabase::MapDef nowhere = red;  // a number without a map
  nowhere.mapNumber = 29;
  db.maps = {red, blue, empty, nowhere};
  return db;
}

// Server calls run under a World::Scope of w.world(), and checks on an owner's copy run under that
// client's own world. After server work a test calls w.Sync() before it reads what the client has
// heard.
class BonusMapEntry : public ::testing::Test, public test::TeleportWorld {
 protected:
  // The server's table is installed before the first player joins, because the state read at the
  // join is measured against it: a saved wave beyond the map's waves counts as none.
  BonusMapEntry() {
    engine::World::Scope s(w.world());
    BonusMapDatabase::Install(w.world(), Maps());
  }
  // ship and bonus point to the server's objects, not to the client's copies. Notices keep
  // arriving in heard after Join has returned, so a Player must stay where it is and outlive the
  // steps of the test.
  struct Player {
    Client* client = nullptr;
    engine::GameObject* ship = nullptr;
    PlayerBonusMapOnline* bonus = nullptr;
    test::ChannelHeard heard;
  };
  // Hides the base class's Join, hence the qualified call. The ship is put on layer 1 of
  // mapNumber, which becomes the return point when it enters a bonus map. The client's world gets
  // a table of its own, since the one in the server's world is installed for that world alone.
  void Join(Player& p, int account, int mapNumber = 3) {
    p.client = &TeleportWorld::Join(account, p.heard);
    p.ship = w.ServerShipOf(*p.client);
    p.bonus = Part<PlayerBonusMapOnline>(p.ship);
    ItemRig::SetMap(p.ship, mapNumber, 1);
    engine::World::Scope s(*p.client->world);
    BonusMapDatabase::Install(*p.client->world, Maps());
  }
  // Number and layer as one text: map 21, layer 2 reads "21/2".
  static std::string MapOf(engine::GameObject* ship) {
    auto* l = Part<MapLocationOnline>(ship);
    return MapRulesOnline::MapIdText(l->mapNumber, l->mapLayer);
  }
  // Asks first and enters only when there is no code. An empty result means that the checks
  // passed; it doesn't report what ServerEnter then did, so the tests look at MapOf or the notices
  // as well.
  std::string Enter(Player& p, int index) {
    engine::World::Scope s(w.world());
    auto code = p.bonus->ServerCanEnter(index);
    if (!code) p.bonus->ServerEnter(index);
    return code ? *code : std::string();
  }
  // Asks without entering, so one player can be asked again and again. Allowed is the empty string
  // here, as in Enter.
  std::string Code(Player& p, int index) {
    engine::World::Scope s(w.world());
    return p.bonus->ServerCanEnter(index).value_or("");
  }
};

TEST_F(BonusMapEntry, ChecksInTheirOrderAndTheDailyLimit) {
  Player a;
  Join(a, 61);
  auto* inv = ItemRig::Items(a.ship);
  auto* stats = Part<PlayerStatsOnline>(a.ship);
  // Asked before the items are added. With both maps in the hold, the rows below have to name
  // their own reason rather than this one.
  EXPECT_EQ(Code(a, 0), "BONUSMAP_NO_MAP");
  ASSERT_TRUE(inv->ServerAddItem("bonus_map_red", 1));
  ASSERT_TRUE(inv->ServerAddItem("bonus_map_blue", 1));
  // One condition at a time: set brings it about and undo takes it back. The rows share one
  // player, so an undo that leaves something behind would change the answers of the rows after it.
  struct Row {
    const char* what;
    int index;
    std::function<void()> set, undo;
    const char* code;
  };
  const std::vector<Row> rows = {
      {"index beyond the four maps", 4, [] {}, [] {}, "BONUSMAP_DISABLED"},
      {"a map without waves", 2, [] {}, [] {}, "BONUSMAP_DISABLED"},
      {"not loaded", 0, [&] { a.bonus->loaded = false; }, [&] { a.bonus->loaded = true; }, "BONUSMAP_NOT_LOADED"},
      {"sunk", 0, [&] { stats->isDead = true; }, [&] { stats->isDead = false; }, "BONUSMAP_DEAD"},
      {"on the hunt map", 0, [&] { ItemRig::SetMap(a.ship, 0, 0); }, [&] { ItemRig::SetMap(a.ship, 3, 1); },
       "BONUSMAP_ALREADY_INSIDE"},
      {"in a run", 0, [&] { a.bonus->runMap = 1; }, [&] { a.bonus->runMap = -1; }, "BONUSMAP_ALREADY_INSIDE"},
      {"a number without a map", 3, [] {}, [] {}, "BONUSMAP_NOT_READY"},
      {"three runs today", 0, [&] { a.bonus->SetRunsToday(0, 3); }, [&] { a.bonus->SetRunsToday(0, 0); },
       "BONUSMAP_DAILY_LIMIT"},
      {"three runs today, a paused run", 0,
       [&] {
         // The count is at the limit of 3, as in the row before, but a wave is waiting. Resuming
         // isn't a new run, so the limit doesn't stop it.
         a.bonus->SetRunsToday(0, 3);
         a.bonus->SetPausedWave(0, 2);
       },
       [&] {
         a.bonus->SetRunsToday(0, 0);
         a.bonus->SetPausedWave(0, 0);
       },
       ""},
      {"a map that ignores the limit", 1, [&] { a.bonus->SetRunsToday(1, 9); }, [&] { a.bonus->SetRunsToday(1, 0); },
       ""},
      {"a paused run paid for, no map held", 0,
       [&] {
         // The map item is taken away so that the paid mark alone can let the ship in. The next
         // row differs just in leaving that mark at 0, and is refused for want of a map.
         inv->ServerConsumeItem("bonus_map_red", 1, "test", __FILE__);
         a.bonus->SetPausedWave(0, 1);
         a.bonus->paid[0] = 1;
       },
       [&] {
         inv->ServerAddItem("bonus_map_red", 1);
         a.bonus->SetPausedWave(0, 0);
         a.bonus->paid[0] = 0;
       },
       ""},
      {"a paused run not paid for, no map held", 0,
       [&] {
         inv->ServerConsumeItem("bonus_map_red", 1, "test", __FILE__);
         a.bonus->SetPausedWave(0, 1);
       },
       [&] {
         inv->ServerAddItem("bonus_map_red", 1);
         a.bonus->SetPausedWave(0, 0);
       },
       "BONUSMAP_NO_MAP"},
      {"allowed", 0, [] {}, [] {}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    {
      // set runs on the server's state. The block closes this scope before Code opens its own.
      engine::World::Scope s(w.world());
      r.set();
    }
    EXPECT_EQ(Code(a, r.index), r.code);
    engine::World::Scope s(w.world());
    r.undo();
  }
  // A limit of 0 is no limit; the server's preference wins over the table's.
  {
    engine::World::Scope s(w.world());
    // 50 runs would be far over the table's 3, so the empty code below shows that 0 switches the
    // limit off.
    a.bonus->SetRunsToday(0, 50);
    PlayerBonusMapOnline::ServerSetDailyLimit(0);
  }
  EXPECT_EQ(Code(a, 0), "");
  {
    engine::World::Scope s(w.world());
    // The preference is cut to its upper bound: 5000 becomes 999.
    PlayerBonusMapOnline::ServerSetDailyLimit(5000);
    EXPECT_EQ(a.bonus->dailyLimit.Value(), 999);
  }
  // A refused entry sends its code and changes nothing.
  {
    // ServerEnter is called directly, without Enter's question beforehand, so the refusal must
    // come from its own checks. Map 0/0 gives BONUSMAP_ALREADY_INSIDE.
    engine::World::Scope s(w.world());
    ItemRig::SetMap(a.ship, 0, 0);
    a.bonus->ServerEnter(0);
  }
  w.Sync();
  EXPECT_EQ(MapOf(a.ship), "0/0");
  EXPECT_EQ(a.heard.notices.back(), L("BONUSMAP_ALREADY_INSIDE", "Zaten özel bir haritadasın."));
  // A new run would have saved wave 1, so 0 shows that the refusal came before any state was
  // written.
  EXPECT_EQ(a.bonus->GetPausedWave(0), 0);
}

// The owner's copy of the component: off the server it refuses without checking and the log
// names the operation.
TEST_F(BonusMapEntry, OffTheServerTheChecksRefuseAndSaySo) {
  Player a;
  Join(a, 67);
  ASSERT_TRUE(ItemRig::Items(a.ship)->ServerAddItem("bonus_map_red", 1));
  // The server would let this same ship in, so the refusal further down comes from asking the
  // wrong side and not from the player's state.
  ASSERT_EQ(Code(a, 0), "");
  w.Sync();
  engine::World::Scope s(*a.client->world);
  auto* copy = a.client->localPlayer()->GetComponent<PlayerBonusMapOnline>();
  // This code is also used for a number without a map. The log line checked next tells the two
  // cases apart.
  EXPECT_EQ(copy->ServerCanEnter(0).value_or(""), "BONUSMAP_NOT_READY");
  EXPECT_TRUE(a.client->world->LogContains("[PlayerBonusMapOnline] ServerCanEnter: sunucu çalışmıyor"));
}

TEST_F(BonusMapEntry, PrivateLayersLowestFirstGivenBackWhenTheShipLeaves) {
  Player a, b, c;
  // The two ships start on different maps, 3 and 5, so that the saved return point can be told
  // from a default or from the other player's.
  Join(a, 62, 3);
  Join(b, 63, 5);
  for (Player* p : {&a, &b}) ASSERT_TRUE(ItemRig::Items(p->ship)->ServerAddItem("bonus_map_red", 1));
  EXPECT_EQ(Enter(a, 0), "");
  EXPECT_EQ(Enter(b, 0), "");
  EXPECT_EQ(MapOf(a.ship), "21/1");
  EXPECT_EQ(MapOf(b.ship), "21/2");
  EXPECT_EQ(PSU::LoadInt(63, "PreHuntMapNumber", 0), 5) << "the return point is saved";
  EXPECT_EQ(PSU::LoadInt(63, "PreHuntMapLayer", 0), 1);
  // The fallback of -9 is no value the game would save, so 1 here and 0 for the paid mark below
  // prove that both keys were written. Paid is 0 because entering doesn't spend the map item.
  EXPECT_EQ(PSU::LoadInt(62, "BonusMap_Wave_0", -9), 1) << "a new run starts at wave 1, saved";
  EXPECT_EQ(PSU::LoadInt(62, "BonusMap_Paid_0", -9), 0);
  EXPECT_EQ(a.bonus->RunMap(), 0);
  EXPECT_EQ(a.bonus->RunWave(), 1);
  {
    // The map number alone would not show that the ship was moved. Extents are half sizes, so the
    // distance from the center is compared with them on both axes.
    engine::World::Scope s(w.world());
    const MapBox box = MapGridLayout::Instance()->GetMapBounds(21, 1);
    const engine::Vec2 at = TeleportWorld::At(a.ship);
    EXPECT_LE(std::abs(at.x - box.center.x), box.extents.x) << "the ship is on the map";
    EXPECT_LE(std::abs(at.y - box.center.y), box.extents.y);
  }
  w.Sync();
  EXPECT_EQ(a.heard.notices.back(),
            util::Format(L("BONUSMAP_ENTERED", "{0}: dalgalar başlıyor! ({1} dalga)"), "Kızıl Harita", 2));
  // The owner's client holds the paused wave; another player's copy does not.
  {
    engine::World::Scope s(*a.client->world);
    EXPECT_EQ(a.client->localPlayer()->GetComponent<PlayerBonusMapOnline>()->pausedWave0.Value(), 1);
  }
  {
    // The players are on different layers, so b's client may hold no copy of a's ship at all. If
    // it does, the copy must read 0 although the server holds wave 1.
    engine::World::Scope s(*b.client->world);
    auto* copyOfA = net::NetworkClient::For(*b.client->world)
                        .FindSpawned(a.ship->GetComponent<net::NetworkIdentity>()->netId());
    if (copyOfA) {
      EXPECT_EQ(copyOfA->GetComponent<PlayerBonusMapOnline>()->pausedWave0.Value(), 0);
    }
  }

  // Leaving the layer pauses the run within half a second and gives the layer back.
  ItemRig::SetMap(a.ship, 3, 1);
  // Twelve steps of 0.05 s, just past the half second within which the run has to notice that its
  // ship has gone.
  w.StepSeconds(0.6, 0.05);
  EXPECT_FALSE(a.bonus->IsInRun());
  // Layers are numbered from 1, so 0 means that none is held.
  EXPECT_EQ(a.bonus->HeldSlot(), 0);
  EXPECT_EQ(a.bonus->GetPausedWave(0), 1) << "the wave stays paused";
  w.Sync();
  EXPECT_EQ(a.heard.notices.back(),
            util::Format(L("BONUSMAP_PAUSED", "{0}'dan çıktın — {1}. dalga kaydedildi, haritaya tıklayınca devam edersin."),
                         "Kızıl Harita", 1));
  // b still holds layer 2, so c can only get layer 1 if a's was really given back.
  Join(c, 64, 4);
  ASSERT_TRUE(ItemRig::Items(c.ship)->ServerAddItem("bonus_map_red", 1));
  EXPECT_EQ(Enter(c, 0), "");
  EXPECT_EQ(MapOf(c.ship), "21/1") << "the freed layer is the lowest again";
  // The paused run resumes on the next free layer.
  EXPECT_EQ(Enter(a, 0), "");
  // A paused run has no claim to its old layer: c now has 1 and b has 2, which leaves 3 as the
  // lowest free one.
  EXPECT_EQ(MapOf(a.ship), "21/3");
  w.Sync();
  EXPECT_EQ(a.heard.notices.back(),
            util::Format(L("BONUSMAP_RESUMED", "{0}: {1}/{2}. dalgadan devam!"), "Kızıl Harita", 1, 2));

  // Sinking in the run keeps the wave and tells the owner.
  {
    engine::World::Scope s(w.world());
    // Entering saved wave 1 for c. Setting 2 by hand makes sure that the saved value and the
    // notice below come from the sinking. The hook is called directly here; the next test goes
    // through real damage.
    c.bonus->SetPausedWave(0, 2);
    c.bonus->ServerOnOwnerDied();
  }
  EXPECT_FALSE(c.bonus->IsInRun());
  EXPECT_EQ(PSU::LoadInt(64, "BonusMap_Wave_0", 0), 2);
  w.Sync();
  EXPECT_EQ(c.heard.notices.back(),
            util::Format(L("BONUSMAP_SUNK", "{0}'da battın — {1}. dalga kaydedildi, haritaya tıklayınca devam edersin."),
                         "Kızıl Harita", 2));
}

// Sunk by damage in a run, a novice who broke the protection hears that it comes back before
// the run stops and keeps its wave.
TEST_F(BonusMapEntry, SinkingInARunTellsTheNoviceProtectionFirstThenStopsTheRun) {
  Player a;
  Join(a, 66);
  ASSERT_TRUE(ItemRig::Items(a.ship)->ServerAddItem("bonus_map_red", 1));
  ASSERT_EQ(Enter(a, 0), "");
  // The novice events go into the same list as the notices, so their order relative to each other
  // is kept. The subscription is stored in heard.subs, next to the list it writes to.
  a.heard.subs.push_back(ViewEvent<NoviceStatusShown>::Subscribe(
      *a.client->world, [&](const NoviceStatusShown& e) { a.heard.notices.push_back("novice " + std::to_string(e.kind)); }));
  // Read before the damage. No time is stepped until the restore time is compared, so exactly one
  // hour, 3600 s, can be expected.
  const int64_t now = w.world().utc().UnixSeconds();
  {
    engine::World::Scope s(w.world());
    auto* level = Part<PlayerLevelOnline>(a.ship);
    // Preconditions of the novice part: the level must still be within the novice range and the
    // protection broken, otherwise there would be nothing to restore.
    ASSERT_LE(level->currentLevel.Value(), PlayerLevelOnline::NoviceMaxLevel);
    level->noviceBroken = true;
    ASSERT_TRUE(a.bonus->IsInRun());
    auto* stats = Part<PlayerStatsOnline>(a.ship);
    // Ten times the full hit points, so that one hit is enough to sink the ship.
    stats->ServerTakeDamage(stats->maxHp.Value() * 10);
    ASSERT_TRUE(stats->isDead);
    EXPECT_EQ(level->noviceRestoreUnix, now + 3600);
  }
  EXPECT_FALSE(a.bonus->IsInRun());
  w.Sync();
  // Guards the iterator arithmetic below, which would step before the beginning of a shorter list.
  ASSERT_GE(a.heard.notices.size(), 2u);
  const std::vector<std::string> last(a.heard.notices.end() - 2, a.heard.notices.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "novice 3", util::Format(L("BONUSMAP_SUNK", "{0}'da battın — {1}. dalga kaydedildi, haritaya "
                                                                  "tıklayınca devam edersin."),
                                               "Kızıl Harita", 1)}));
}

TEST_F(BonusMapEntry, AFullMapRefusesAndChangesNothing) {
  Player a;
  Join(a, 65);
  ASSERT_TRUE(ItemRig::Items(a.ship)->ServerAddItem("bonus_map_red", 1));
  {
    engine::World::Scope s(w.world());
    // Every layer of map 21 is marked as taken in the table of used slots, though no ship is on
    // any of them. ServerEnter then finds no layer to hand out.
    auto& used = w.world().Service<BonusMapSlots>().usedSlots[21];
    for (int slot = 1; slot <= MapRulesOnline::BonusMapMaxSlots; ++slot) used.insert(slot);
    a.bonus->ServerEnter(0);
  }
  w.Sync();
  // The ship is still where Join put it and no wave was saved, so a full map is refused before the
  // entry changes the player.
  EXPECT_EQ(MapOf(a.ship), "3/1");
  EXPECT_EQ(a.bonus->GetPausedWave(0), 0);
  EXPECT_EQ(a.heard.notices.back(), L("BONUSMAP_FULL", "Bonus haritalar şu an dolu, birazdan tekrar dene."));
  // A layer some player is registered on is skipped even when the table lost it.
  {
    engine::World::Scope s(w.world());
    auto& used = w.world().Service<BonusMapSlots>().usedSlots[21];
    // Layers 1 and 2 are free by the table, but the ship now stands on 21/1. The result of 2 shows
    // that both the table and the registered positions are consulted; with the table alone two
    // players would share a private layer.
    used.erase(1);
    used.erase(2);
    ItemRig::SetMap(a.ship, 21, 1);
    EXPECT_EQ(PlayerBonusMapOnline::AllocateSlot(21), 2);
  }
}

TEST_F(BonusMapEntry, TheAccountsStateIsReadBack) {
  const int acc = 66;
  // The day must be the server's game day, since the saved run counts are compared with it, so it
  // is read inside the server's scope.
  const int today = [&] {
    engine::World::Scope s(w.world());
    return PlayerBonusMapOnline::GameDay();
  }();
  // The whole state is written before the player joins, because joining is what loads it. Maps 0
  // and 1 differ on purpose: the first holds valid values, the second values that must be dropped.
  PSU::SaveInt(acc, "BonusMap_Wave_0", 2);  // no "Paid": an older save, counted as paid
  PSU::SaveInt(acc, "BonusMap_RunDay_0", today);
  PSU::SaveInt(acc, "BonusMap_RunCount_0", 2);
  PSU::SaveInt(acc, "BonusMap_Wave_1", 7);  // beyond the map's two waves
  PSU::SaveInt(acc, "BonusMap_RunDay_1", today - 1);
  PSU::SaveInt(acc, "BonusMap_RunCount_1", 3);  // another game day
  PSU::SaveLong(acc, "BonusMap_HullEnd_1", 1234567);
  PSU::Flush(acc);
  Player a;
  Join(a, acc);
  EXPECT_EQ(a.bonus->GetPausedWave(0), 2);
  EXPECT_EQ(a.bonus->paid[0], 1);
  EXPECT_EQ(a.bonus->GetRunsToday(0), 2);
  // Wave 7 of a map with two waves is dropped to 0, not cut to 2. The 3 runs below belong to
  // yesterday and count as 0, while the hull timer of the same map is kept.
  EXPECT_EQ(a.bonus->GetPausedWave(1), 0);
  EXPECT_EQ(a.bonus->GetRunsToday(1), 0);
  EXPECT_EQ(a.bonus->GetHullEnd(1), 1234567);
  EXPECT_EQ(a.bonus->dailyLimit.Value(), 3);
  // No map item was ever given to this player, and 2 of 3 runs are used, so it is the paid mark
  // that opens the map.
  EXPECT_EQ(Code(a, 0), "") << "a paid run resumes without the map item";
}

// With the shipped table: the map item's channel enters the first wave on a private layer
// and the leave channel, while the sailor sinks each wave's ships as they come, brings the
// ship back with the next wave paused and the map item kept.
TEST(BonusMapShipped, TheMapItemEntersTheFirstWaveAndTheLeaveReturnsWithTheWavePaused) {
  // Uses the world directly and not the fixture, whose constructor would install the small table.
  // The shipped one goes into both the server's and the client's world.
  test::TeleportWorld tw;
  BonusMapDatabase::Install(tw.w.world(), test::ShippedBonusMapTable());
  test::ChannelHeard heard;
  auto& c = tw.Join(71, heard);
  BonusMapDatabase::Install(*c.world, test::ShippedBonusMapTable());
  auto* ship = tw.w.ServerShipOf(c);
  auto* bonus = Part<PlayerBonusMapOnline>(ship);
  ItemRig::SetMap(ship, 3, 1);
  {
    engine::World::Scope s(tw.w.world());
    ASSERT_TRUE(ItemRig::Items(ship)->ServerAddItem("bonus_map_green", 1));
  }
  tw.AsClient(c, [](auto* items) { items->CmdUseItem("bonus_map_green"); });
  // 256 steps of 1/16 s, long enough for the item's channel to run out. The command only starts
  // the channel; the ship enters when it ends.
  tw.w.StepSeconds(16, 0.0625);
  auto mapOf = [ship] {
    auto* l = Part<MapLocationOnline>(ship);
    return MapRulesOnline::MapIdText(l->mapNumber, l->mapLayer);
  };
  EXPECT_EQ(mapOf(), "21/1");
  EXPECT_EQ(bonus->RunMap(), 0);
  EXPECT_EQ(bonus->RunWave(), 1);
  tw.w.Sync();
  const std::string green = tw.L("BONUSMAP_NAME_GREEN", "Yeşil Harita");
  EXPECT_EQ(green, "Yeşil Harita");
  ASSERT_FALSE(heard.notices.empty());
  EXPECT_EQ(heard.notices.back(), util::Format(tw.L("BONUSMAP_ENTERED", "{0}: dalgalar başlıyor! ({1} dalga)"), green,
                                               5));
  EXPECT_EQ(ItemRig::Items(ship)->GetItemAmount("bonus_map_green"), 1) << "a map is spent when its run completes";

  tw.AsClient(c, [](auto* items) { items->CmdRequestLeaveHuntMap(); });
  // 32 rounds of half a second give the leave channel 16 s. Each round sinks the ships present at
  // that moment, so new waves keep coming during the channel.
  for (int i = 0; i < 32; ++i) {
    {
      engine::World::Scope s(tw.w.world());
      for (const auto& h : bonus->AliveNpcs())
        if (auto* npc = h.Get()) npc->ServerTakeDamage(npc->maxHp.Value() * 10, nullptr);
    }
    tw.w.StepSeconds(0.5, 0.0625);
  }
  EXPECT_EQ(mapOf(), "3/1") << "back to the map the entry saved";
  EXPECT_FALSE(bonus->IsInRun());
  EXPECT_EQ(bonus->HeldSlot(), 0);
  EXPECT_TRUE(bonus->AliveNpcs().empty());
  // How many waves are cleared before the channel ends depends on timing, so a lower bound is
  // checked: wave 1 was sunk, which leaves at least 2 waiting. The next check ties the account
  // store to the same number.
  EXPECT_GE(bonus->GetPausedWave(0), 2) << "the cleared waves are behind it";
  EXPECT_EQ(PSU::LoadInt(71, "BonusMap_Wave_0", 0), bonus->GetPausedWave(0));
  EXPECT_EQ(ItemRig::Items(ship)->GetItemAmount("bonus_map_green"), 1);
}

// Message runs in the client's world and takes the limit from the local player's component. It is
// set to 5, unlike the usual 3, so the text shows where the number came from.
TEST(BonusMapMessage, CodesTheirTextsAndTheLocalLimit) {
  test::PlayerWorld w;
  auto& c = w.AddClient(67);
  engine::World::Scope s(*c.world);
  c.localPlayer()->GetComponent<PlayerBonusMapOnline>()->dailyLimit = 5;
  EXPECT_EQ(PlayerBonusMapOnline::Message("BONUSMAP_DAILY_LIMIT"),
            util::Format(LocalizationManager::Text("BONUSMAP_DAILY_LIMIT",
                                                   "Bu haritayı bugün en fazla {0} kez bitirebilirsin. Sınır günlük "
                                                   "restartta sıfırlanır."),
                         5));
  // Still needed after the comparison above: if the table's text had no {0}, both sides there
  // would agree without naming a limit.
  EXPECT_NE(PlayerBonusMapOnline::Message("BONUSMAP_DAILY_LIMIT").find('5'), std::string::npos);
  // A code the client doesn't know is shown as it is, so the player sees at least something.
  EXPECT_EQ(PlayerBonusMapOnline::Message("BONUSMAP_FROM_A_NEWER_SERVER"), "BONUSMAP_FROM_A_NEWER_SERVER");
  struct Code {
    const char* key;
    const char* fallback;
  };
  for (const Code& c : std::vector<Code>{{"BONUSMAP_DISABLED", "Bonus haritalar şu an kapalı."},
                                         {"BONUSMAP_NOT_LOADED", "Hesabın henüz yükleniyor, birazdan tekrar dene."},
                                         {"BONUSMAP_DEAD", "Batıkken bonus haritaya giremezsin."},
                                         {"BONUSMAP_NOT_READY", "Bu harita henüz hazır değil."},
                                         {"BONUSMAP_ALREADY_INSIDE", "Zaten özel bir haritadasın."},
                                         {"BONUSMAP_NO_MAP", "Bu haritadan hiç yok — parçaları Mojo kazanından topla."},
                                         {"BONUSMAP_FULL", "Bonus haritalar şu an dolu, birazdan tekrar dene."}}) {
    // Equal texts alone would also pass if both sides gave back the bare key; the second check
    // rules that out.
    EXPECT_EQ(PlayerBonusMapOnline::Message(c.key), LocalizationManager::Text(c.key, c.fallback)) << c.key;
    EXPECT_NE(PlayerBonusMapOnline::Message(c.key), c.key) << "the table has a text for " << c.key;
  }
}

}  // namespace
}  // namespace tdw
