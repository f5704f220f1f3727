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
#include "game/common/PlayerSaveUtility.h"
#include "game/items/TeleportRig.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::Part;
using PSU = PlayerSaveUtility;

TEST(BonusMapRing, AnglesRadiiHoldingClampingAndRepathing) {
  struct Angle {
    int slot, count;
    float degrees;
  };
  for (const Angle& a : std::vector<Angle>{{0, 3, 15}, {1, 3, 135}, {2, 3, 255}, {0, 1, 15}, {0, 0, 15}, {-2, 4, 15}})
    EXPECT_FLOAT_EQ(bonus_ring::AngleDegrees(a.slot, a.count), a.degrees) << a.slot << "/" << a.count;
  EXPECT_FLOAT_EQ(bonus_ring::Radius(8), 6);
  EXPECT_FLOAT_EQ(bonus_ring::Radius(4), 3.5f);
  EXPECT_FLOAT_EQ(bonus_ring::Radius(12), 9);

  struct Hold {
    float toGoal, toOwner;
    bool holds;
  };
  for (const Hold& h : std::vector<Hold>{{1.0f, 4.0f, true}, {1.6f, 4.0f, false}, {1.0f, 3.2f, false}, {0.2f, 3.4f, true}})
    EXPECT_EQ(bonus_ring::Holds(h.toGoal, h.toOwner, 6), h.holds) << h.toGoal << " " << h.toOwner;

  const MapBox box{{100, 50, 0}, {20, 10, 0}};
  struct Clamp {
    engine::Vec2 goal, want;
  };
  for (const Clamp& c : std::vector<Clamp>{{{100, 50}, {100, 50}}, {{130, 50}, {117.5f, 50}}, {{70, 30}, {82.5f, 42.5f}}}) {
    const engine::Vec2 got = bonus_ring::ClampGoal(c.goal, box);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
  }
  const engine::Vec2 loose = bonus_ring::ClampGoal({500, 500}, MapBox{{0, 0, 0}, {0.4f, 0.4f, 0}});
  EXPECT_FLOAT_EQ(loose.x, 500) << "a box 1 unit wide or less does not clamp";

  struct Repath {
    bool moving;
    engine::Vec2 goal;
    double now;
    bool repaths;
  };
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
  reward.extras = {{"unknown_thing", 3}, {"", 4}, {"zero", 0}};
  EXPECT_EQ(PlayerBonusMapOnline::RewardText(reward, nullptr),
            "1.250 İnci, 5.000 Altın, 1 Kalkan, 2 Korsan Zıpkını, 3 unknown_thing");
}

TEST(BonusMapWaveShips, KindsFromEntriesElseDrawnFromTheDefaults) {
  engine::Random random(7);
  BonusMapDatabase::MapDef def;
  def.defaultNpcs = {"A", "", "B", "C"};
  BonusMapDatabase::Wave listed;
  listed.npcs = {{"X", 0}, {"", 5}, {"Y", 2}};
  EXPECT_EQ(PlayerBonusMapOnline::WaveShipKinds(def, listed, random), (std::vector<std::string>{"X", "Y", "Y"}));
  BonusMapDatabase::Wave drawn;
  drawn.randomNpcCount = 12;
  const auto kinds = PlayerBonusMapOnline::WaveShipKinds(def, drawn, random);
  ASSERT_EQ(kinds.size(), 12u);
  int repeats = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_TRUE(kinds[i] == "A" || kinds[i] == "B" || kinds[i] == "C") << kinds[i];
    for (size_t j = 0; j < i; ++j) repeats += kinds[i] == kinds[j];
  }
  EXPECT_GT(repeats, 0) << "draws repeat";
  drawn.randomNpcCount = 0;
  EXPECT_EQ(PlayerBonusMapOnline::WaveShipKinds(def, drawn, random).size(), 1u);
  BonusMapDatabase::MapDef bare;
  EXPECT_TRUE(PlayerBonusMapOnline::WaveShipKinds(bare, drawn, random).empty());
}

// The shipped table's green map (five waves, two ships in the first) on a logged-in sailor.
class BonusMapRun : public ::testing::Test, public test::TeleportWorld {
 protected:
  struct Heard {
    std::vector<BonusMapWaveState> states;
    std::vector<BonusMapWaveCleared> cleared;
    std::vector<BonusMapCompleted> completed;
    std::vector<ViewSubscription> subs;
  };
  void Join(int account, BonusMapDatabase table = test::ShippedBonusMapTable()) {
    engine::World::Scope s0(w.world());
    BonusMapDatabase::Install(w.world(), table);
    client = &TeleportWorld::Join(account, channel);
    ship = w.ServerShipOf(*client);
    bonus = Part<PlayerBonusMapOnline>(ship);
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
    ASSERT_EQ(bonus->ServerCanEnter(index).value_or(""), "");
    bonus->ServerEnter(index);
  }
  std::vector<NpcIdentityOnline*> Alive() {
    std::vector<NpcIdentityOnline*> out;
    for (const auto& h : bonus->AliveNpcs())
      if (h.Get()) out.push_back(h.Get());
    return out;
  }
  void SinkWave() {
    engine::World::Scope s(w.world());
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
  w.StepSeconds(3.8, 0.05);
  EXPECT_TRUE(bonus->AliveNpcs().empty()) << "the first wave waits its delay";
  w.StepSeconds(0.4, 0.05);
  std::vector<NpcIdentityOnline*> ships = Alive();
  ASSERT_EQ(ships.size(), 2u);
  {
    engine::World::Scope s(w.world());
    const MapBox box = MapGridLayout::Instance()->GetMapBounds(21, 1);
    const engine::Vec2 owner = TeleportWorld::At(ship);
    std::vector<int> slots;
    for (NpcIdentityOnline* npc : ships) {
      const engine::Vec2 at = npc->transform().position().xy();
      const float d = engine::Vec2::Distance(at, owner);
      EXPECT_GE(d, 7 - 2.5f) << "the ships appear around the owner (it sails meanwhile)";
      EXPECT_LE(d, 13 + 2.5f);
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
  const int64_t pearls = wallet->pearl, gold = wallet->gold;
  const size_t statesBefore = heard.states.size();
  w.StepSeconds(1.2, 0.05);
  w.Sync();
  EXPECT_EQ(heard.states.size(), statesBefore) << "no state while the count stays";
  SinkWave();
  w.StepSeconds(0.6, 0.05);
  EXPECT_EQ(wallet->pearl - pearls, 20);
  EXPECT_EQ(wallet->gold - gold, 5000);
  EXPECT_EQ(bonus->GetPausedWave(0), 2);
  EXPECT_EQ(PSU::LoadInt(81, "BonusMap_Wave_0", 0), 2) << "the next wave is saved with the reward";
  w.Sync();
  ASSERT_EQ(heard.cleared.size(), 1u);
  EXPECT_EQ(heard.cleared[0].wave, 1);
  EXPECT_NE(heard.cleared[0].rewardText.find("20 İnci, 5.000 Altın"), std::string::npos) << heard.cleared[0].rewardText;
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
  w.Sync();
  EXPECT_EQ(heard.cleared.size(), 1u) << "the pause pays nothing";
}

// A one-wave map whose wave names no ship: it pays at its first check and completes.
BonusMapDatabase ShiplessMap(bool ignoreLimit) {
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
  w.Sync();
  ASSERT_EQ(heard.completed.size(), 1u);
  EXPECT_EQ(heard.completed[0].secondsUntilReturn, 8);
  EXPECT_EQ(heard.completed[0].prizeCode, L("BONUSMAP_PRIZE_NONE", "—")) << "no prizes are rolled yet";
  EXPECT_EQ(MapOf(), "21/1");
  w.StepSeconds(7, 0.1);
  EXPECT_EQ(MapOf(), "21/1") << "the return waits its delay";
  w.StepSeconds(2, 0.1);
  EXPECT_EQ(MapOf(), "3/1");
  EXPECT_EQ(bonus->HeldSlot(), 0);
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
    ASSERT_TRUE(ItemRig::Items(ship)->ServerConsumeItem("bonus_map_green", 1, "test", __FILE__));
  }
  w.StepSeconds(4.3, 0.05);
  EXPECT_FALSE(bonus->IsInRun());
  EXPECT_EQ(bonus->GetRunsToday(0), 0);
  w.Sync();
  EXPECT_TRUE(heard.completed.empty());
  ASSERT_FALSE(channel.notices.empty());
  EXPECT_EQ(channel.notices.back(), L("BONUSMAP_NO_MAP", "Bu haritadan hiç yok — parçaları Mojo kazanından topla."));
  w.StepSeconds(9, 0.1);
  EXPECT_EQ(MapOf(), "3/1");
}

TEST_F(BonusMapRun, AnOlderSavesWaveResumesWithoutTheItemAndCompletionTakesNone) {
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
  w.Step(2);
  for (const auto& h : thirdHandles) EXPECT_EQ(h.Get(), nullptr) << "the wave's ships are gone";
  {
    engine::World::Scope s(w.world());
    Part<PlayerStatsOnline>(ship)->ServerRespawnNow();
  }
  w.StepSeconds(1.0, 0.05);
  ASSERT_EQ(bonus->HeldSlot(), 0) << "the respawn left the layer";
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
    float got = std::atan2(at.y - owner.y, at.x - owner.x) * 180 / std::numbers::pi_v<float>;
    if (got < 0) got += 360;
    float off = std::abs(got - want);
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
  w.StepSeconds(7, 0.05);
  EXPECT_EQ(PSU::LoadInt(86, "BonusMap_Wave_0", 0), 2);
  {
    engine::World::Scope s(w.world());
    int waveShips = 0;
    for (auto* npc : w.world().FindObjectsOfType<BonusMapNpcBrain>()) waveShips += npc != nullptr;
    EXPECT_EQ(waveShips, 0) << "no wave comes while the owner is away";
  }
  test::ChannelHeard again;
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
    otherBonus->ServerEnter(0);
  }
  ASSERT_EQ(MapOf(), "21/1");
  w.StepSeconds(4.4, 0.05);
  w.Sync();
  const std::vector<NpcIdentityOnline*> ships = Alive();
  ASSERT_FALSE(ships.empty());
  for (NpcIdentityOnline* npc : ships) {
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
  w.StepSeconds(31, 0.25);
  EXPECT_EQ(bonus->GetRunsToday(0), 0);
  EXPECT_EQ(PSU::LoadInt(89, "BonusMap_RunCount_0", -1), 1) << "the store keeps the old day's count";
  w.Sync();
  engine::World::Scope s(*client->world);
  EXPECT_EQ(client->localPlayer()->GetComponent<PlayerBonusMapOnline>()->runsToday0.Value(), 0);
}

}  // namespace
}  // namespace tdw
