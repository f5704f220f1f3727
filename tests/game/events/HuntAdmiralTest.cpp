// The hunt admirals on a server of the real module list: which definition covers a map, the
// counting with one and two admirals allowed, where an admiral comes out, and what the
// players of the hunt map see (the counter, the admiral icon, the spotted notice).
#include "game/events/EventNpcManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "physics/BoxCollider2D.h"
#include "physics/LayerMask.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::Part;
using Def = EventNpcManager::HuntEventDefinition;

EventNpcManager* HuntOf(test::PlayerWorld& w) {
  engine::World::Scope s(w.world());
  return EventNpcManager::Instance();
}

// The hunt admirals alive on a map of the server.
int AdmiralsOn(test::PlayerWorld& w, int mapNumber, int mapLayer) {
  engine::World::Scope s(w.world());
  int n = 0;
  for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>())
    if (npc->isEventNpc && !npc->Destroyed()) {
      auto* loc = npc->GetComponent<MapLocationOnline>();
      n += loc && loc->mapNumber.Value() == mapNumber && loc->mapLayer.Value() == mapLayer;
    }
  return n;
}

TEST(HuntAdmirals, AMapTakesItsOwnDefinitionThenABandWithAnAdmiralThenTheGridDefaults) {
  test::PlayerWorld w;
  auto* hunt = HuntOf(w);
  ASSERT_NE(hunt, nullptr) << "the server's events module places the manager";
  ASSERT_TRUE(hunt->FindDefinition(0, 0)) << "the shipped hunt map";
  EXPECT_EQ(hunt->FindDefinition(0, 0)->admiralPrefab, "NpcHuntBoss");
  EXPECT_TRUE(hunt->FindDefinition(0, 0)->showCounterUI);

  hunt->events = {Def{.mapNumber = 2, .mapLayer = 1, .requiredKills = 7, .admiralPrefab = "NpcHuntBoss"}};
  hunt->gridBands = {
      {.label = "no admiral", .mapNumberFrom = 1, .mapNumberTo = 4, .requiredKills = 9},
      {.label = "pirates", .mapNumberFrom = 2, .mapNumberTo = 3, .requiredKills = 0, .admiralPrefab = "NpcPirateAdmiral",
       .maxConcurrentAdmirals = 0},
  };
  hunt->useGridAutoFill = true;
  hunt->gridAdmiralPrefab = "NpcBlackFrigate";
  hunt->gridRequiredKills = 30;
  struct Row {
    int number, layer;
    const char* admiral;  // "" for no hunt
    int requiredKills, maxAdmirals;
  };
  const std::vector<Row> rows{
      {2, 1, "NpcHuntBoss", 7, 1},       // its own definition before the band
      {2, 2, "NpcPirateAdmiral", 1, 1},  // the band without an admiral is passed over; at least 1
      {3, 1, "NpcPirateAdmiral", 1, 1},
      {4, 1, "NpcBlackFrigate", 30, 2},  // only the admiral-less band covers it: the grid defaults
      {9, 1, "", 0, 0},                  // outside the grid
      {0, 0, "", 0, 0},                  // the shipped definition was replaced
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.number) + "/" + std::to_string(r.layer));
    const auto def = hunt->FindDefinition(r.number, r.layer);
    ASSERT_EQ(def.has_value(), *r.admiral != '\0');
    if (!def) continue;
    EXPECT_EQ(def->admiralPrefab, r.admiral);
    EXPECT_EQ(def->requiredKills, r.requiredKills);
    EXPECT_EQ(def->maxConcurrentAdmirals, r.maxAdmirals);
    EXPECT_EQ(def->mapNumber, r.number);
  }
  hunt->useGridAutoFill = false;
  EXPECT_FALSE(hunt->FindDefinition(4, 1)) << "the grid defaults fill in only when asked to";
}

// The admiral comes at the spawn distance (at least 0.5) from the wreck; ringed by land, it
// comes on the wreck's own spot.
TEST(HuntAdmirals, TheAdmiralComesHalfAUnitAwayAtLeastOrOnTheWreckInsideLand) {
  test::PlayerWorld w;
  engine::Vec3 ringed;
  {
    engine::World::Scope s(w.world());
    const MapBox bounds = MapGridLayout::Instance()->GetMapBounds(5, 1);
    ringed = {bounds.center.x + 30, bounds.center.y + 30, 0};
    auto* land = w.world().CreateObject("Land");
    land->layer = physics::LayerMask::NameToLayer(WorldBlocker::IslandLayerName);
    land->transform().SetPosition(ringed);
    land->AddComponent<physics::BoxCollider2D>()->SetSize({14, 14});
  }
  w.Step();
  engine::World::Scope s(w.world());
  const MapBox bounds = MapGridLayout::Instance()->GetMapBounds(5, 1);
  // Open sea: a point of the map whose whole ring at 0.5 is clear of land.
  const auto clearRing = [](engine::Vec3 p) {
    for (int i = 0; i < 36; ++i) {
      const float a = static_cast<float>(i) * 0.1745f;
      if (WorldBlocker::IsSpawnBlocked({p.x + 0.5f * std::cos(a), p.y + 0.5f * std::sin(a)})) return false;
    }
    return true;
  };
  std::optional<engine::Vec3> found;
  for (float dx = -40; dx <= 40 && !found; dx += 2)
    for (float dy = -40; dy <= 0 && !found; dy += 2)
      if (engine::Vec3 p{bounds.center.x + dx, bounds.center.y + dy, 0}; clearRing(p)) found = p;
  ASSERT_TRUE(found) << "map 5/1 has open sea";
  const engine::Vec3 open = *found;
  for (int i = 0; i < 10; ++i) {
    const engine::Vec3 at = EventNpcManager::AdmiralSpawnPoint(open, 0.2f, bounds, w.world().random());
    EXPECT_NEAR(std::hypot(at.x - open.x, at.y - open.y), 0.5f, 1e-4f);
  }
  ASSERT_TRUE(WorldBlocker::IsSpawnBlocked(ringed.xy()));
  const engine::Vec3 at = EventNpcManager::AdmiralSpawnPoint(ringed, 5, bounds, w.world().random());
  EXPECT_EQ(at, ringed);
}

// Kills ("k") and admiral deaths ("d") on one map, with the remaining kills and the admirals
// alive after each step. An admiral whose template cannot be made is not counted alive, so
// the map goes on counting.
TEST(HuntAdmirals, SinkingsCountDownAndAnAdmiralsDeathStartsTheCountAgain) {
  test::PlayerWorld w;
  auto* hunt = HuntOf(w);
  ASSERT_NE(hunt, nullptr);
  struct Row {
    const char* what;
    int requiredKills, maxAdmirals;
    std::string steps;
    std::vector<int> remaining, alive;
    const char* admiral = "NpcPirateAdmiral";
  };
  const std::vector<Row> rows{
      {"one admiral", 3, 1, "kkkkkdk", {2, 1, 3, 3, 3, 3, 2}, {0, 0, 1, 1, 1, 0, 0}},
      {"two admirals", 2, 2, "kkkkkdk", {1, 2, 1, 2, 2, 2, 1}, {0, 1, 1, 2, 2, 1, 1}},
      {"no kills needed", 0, 1, "kkdk", {1, 1, 1, 1}, {1, 1, 0, 1}},
      {"one kill needed, two admirals", 1, 2, "kkk", {1, 1, 1}, {1, 2, 2}},
      {"a template that cannot be made", 2, 1, "kkkk", {1, 2, 1, 2}, {0, 0, 0, 0}, "NoSuchAdmiral"},
  };
  int mapNumber = 5;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ++mapNumber;
    {
      engine::World::Scope s(w.world());
      hunt->events = {Def{.mapNumber = mapNumber, .mapLayer = 1, .requiredKills = r.requiredKills,
                          .admiralPrefab = r.admiral, .showCounterUI = false,
                          .maxConcurrentAdmirals = r.maxAdmirals}};
    }
    for (size_t i = 0; i < r.steps.size(); ++i) {
      SCOPED_TRACE(i);
      engine::World::Scope s(w.world());
      if (r.steps[i] == 'k')
        hunt->ServerNotifyNormalNpcKilled(mapNumber, 1, {0, 0, 0});
      else
        hunt->ServerNotifyEventAdmiralDied(mapNumber, 1, {0, 0, 0});
      EXPECT_EQ(hunt->ServerGetRemainingKills(mapNumber, 1), r.remaining[i]);
      const int alive = hunt->stateByMap[std::pair{mapNumber, 1}].aliveAdmiralCount;
      EXPECT_EQ(alive, r.alive[i]);
    }
    const int deaths = static_cast<int>(std::count(r.steps.begin(), r.steps.end(), 'd'));
    EXPECT_EQ(AdmiralsOn(w, mapNumber, 1), r.alive.back() + deaths)
        << "each admiral counted alive was spawned on the map, marked as the hunt's";
  }
  engine::World::Scope s(w.world());
  EXPECT_EQ(hunt->ServerGetRemainingKills(20, 1), -1) << "no hunt covers the map";
  hunt->ServerResetCounters();
  EXPECT_TRUE(hunt->stateByMap.empty());
}

// What the clients hear: the counter, the admiral icon and the notices.
struct HuntHeard {
  std::vector<std::string> shown;  // "12" for a counter, "admiral" for the icon
  std::vector<std::string> notices;
  std::vector<ViewSubscription> subs;
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      subs.push_back(ViewEvent<HuntCounterShown>::Subscribe(
          cw, [this](const HuntCounterShown& e) { shown.push_back(std::to_string(e.remaining)); }));
      subs.push_back(ViewEvent<HuntAdmiralShown>::Subscribe(cw, [this](const HuntAdmiralShown&) { shown.push_back("admiral"); }));
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& e) { notices.push_back(e.text); }));
    };
  }
};

// Two sailors on the hunt map and one elsewhere: only the two see the counter fall and the
// admiral come; every client hears where it was spotted; a sailor arriving while it lives sees
// the icon, not the counter.
TEST(HuntAdmirals, PlayersOnTheHuntMapSeeTheCounterAndOneArrivingLaterSeesTheAdmiral) {
  test::PlayerWorld w;
  HuntHeard a, b, c, d;
  auto& ca = w.AddClient(81, a.Scene());
  auto& cb = w.AddClient(82, b.Scene());
  auto& cc = w.AddClient(83, c.Scene());
  auto* hunt = HuntOf(w);
  ASSERT_NE(hunt, nullptr);
  {
    engine::World::Scope s(w.world());
    hunt->events.at(0).requiredKills = 2;  // the shipped hunt map, with a short count
    Part<MapLocationOnline>(w.ServerShipOf(ca))->ServerSetMap(0, 0);
    Part<MapLocationOnline>(w.ServerShipOf(cb))->ServerSetMap(0, 0);
    Part<MapLocationOnline>(w.ServerShipOf(cc))->ServerSetMap(4, 1);
  }
  w.Sync();
  EXPECT_EQ(a.shown, std::vector<std::string>{"2"}) << "the arrival is told the full count";
  engine::Vec3 wreck;
  {
    engine::World::Scope s(w.world());
    const engine::Vec2 water =
        WorldBlocker::GetNearestWater(MapGridLayout::Instance()->GetMapBounds(0, 0).center.xy());
    wreck = {water.x, water.y, 0};
    hunt->ServerNotifyNormalNpcKilled(0, 0, wreck);
    hunt->ServerNotifyNormalNpcKilled(0, 0, wreck);
  }
  w.Sync();
  const std::vector<std::string> seen{"2", "1", "0", "admiral"};
  EXPECT_EQ(a.shown, seen);
  EXPECT_EQ(b.shown, seen);
  EXPECT_TRUE(c.shown.empty()) << "not on the hunt map";
  const std::string spotted = "Didaro 0/0 haritasında görüldü!";
  for (const HuntHeard* h : {&a, &b, &c}) {
    ASSERT_FALSE(h->notices.empty());
    EXPECT_EQ(h->notices.back(), spotted);
  }
  EXPECT_EQ(AdmiralsOn(w, 0, 0), 1);

  auto& cd = w.AddClient(84, d.Scene());
  {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(w.ServerShipOf(cd))->ServerSetMap(0, 0);
  }
  w.Sync();
  EXPECT_EQ(d.shown, std::vector<std::string>{"admiral"});
}

// ---- the shipped hunts ----

// The ships of the shipped roster on a map whose kind counts towards a hunt.
int CountedShipsOn(engine::World& w, int mapNumber, int mapLayer) {
  engine::World::Scope s(w);
  const NpcShipKinds* kinds = NpcShipKinds::Of(w);
  auto* spawner = w.FindObjectOfType<NpcSpawner>(true);
  if (!kinds || !spawner) return 0;
  int n = 0;
  for (const auto& e : spawner->npcList)
    if (e.mapNumber == mapNumber && e.mapLayer == mapLayer)
      if (const NpcShipKind* k = kinds->Find(e.npcPrefab); k && k->isEventCounterNpc) n += e.count;
  return n;
}

// The maps of every shipped hunt: each per-map definition, then each band with an admiral.
std::vector<std::pair<int, int>> HuntMaps(const EventNpcManager& hunt, bool firstOfEachBand) {
  std::vector<std::pair<int, int>> maps;
  for (const auto& e : hunt.events) maps.emplace_back(e.mapNumber, e.mapLayer);
  for (const auto& b : hunt.gridBands) {
    if (b.admiralPrefab.empty()) continue;
    // The band's map with the fewest ships stands for it in play: its last map and layer.
    if (firstOfEachBand) maps.emplace_back(b.mapNumberTo, b.mapLayerTo);
    else
      for (int n = b.mapNumberFrom; n <= b.mapNumberTo; ++n)
        for (int l = b.mapLayerFrom; l <= b.mapLayerTo; ++l) maps.emplace_back(n, l);
  }
  return maps;
}

// On the shipped sea every map a hunt covers has ships that count towards it, and a ship of
// the shipped server that sinks the counted ships coming near it brings out the admiral at
// exactly its required sinking, on the hunt map and on a map of each band.
TEST(HuntAdmirals, EveryShippedHuntsAdmiralComesAfterItsSinkingsOfTheShipsThatSailThere) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);
  auto* hunt = HuntOf(w);
  ASSERT_NE(hunt, nullptr);
  ASSERT_FALSE(hunt->gridBands.empty()) << "the shipped band of maps";
  for (const auto& [n, l] : HuntMaps(*hunt, false)) {
    SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(l));
    const auto def = hunt->FindDefinition(n, l);
    ASSERT_TRUE(def);
    engine::World::Scope s(w.world());
    EXPECT_NE(NpcShipKinds::Of(w.world())->Find(def->admiralPrefab), nullptr) << def->admiralPrefab;
    EXPECT_GE(CountedShipsOn(w.world(), n, l), 1) << "no counted ship sails there";
  }

  auto& c = w.AddClient(91);
  engine::GameObject* ship = w.ServerShipOf(c);
  for (const auto& [n, l] : HuntMaps(*hunt, true)) {
    SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(l));
    const auto def = hunt->FindDefinition(n, l);
    ASSERT_TRUE(def);
    {
      engine::World::Scope s(w.world());
      const engine::Vec2 centre =
          WorldBlocker::GetNearestWater(MapGridLayout::Instance()->GetMapBounds(n, l).center.xy());
      Part<MapLocationOnline>(ship)->ServerSetMap(n, l);
      Part<ShipMovement>(ship)->ServerClearTargetPosition({centre.x, centre.y, 0});
    }
    // The hunt's admiral on the map: counted alive and sailing there.
    const auto admiralOut = [&] {
      for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>()) {
        auto* loc = npc->GetComponent<MapLocationOnline>();
        if (npc->isEventNpc && !npc->Destroyed() && loc && loc->mapNumber.Value() == n && loc->mapLayer.Value() == l &&
            npc->GetComponent<net::NetworkIdentity>()->prefabId() == def->admiralPrefab)
          return hunt->stateByMap[std::pair{n, l}].aliveAdmiralCount == 1;
      }
      return false;
    };
    auto* spawner = w.world().FindObjectOfType<NpcSpawner>(true);
    const NpcShipKinds* kinds = NpcShipKinds::Of(w.world());
    ASSERT_TRUE(spawner && kinds);
    int sunk = 0;
    bool out = false;
    // Sunk ships come back after the roster's delay: a bound far beyond the sinkings needed.
    for (int frame = 0; frame < 10000 && !out; ++frame) {
      w.Step(1, 0.1);
      engine::World::Scope s(w.world());
      auto* stats = Part<PlayerStatsOnline>(ship);
      stats->currentHp = stats->maxHp.Value();
      bool near = false;
      for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>()) {
        auto* loc = npc->GetComponent<MapLocationOnline>();
        if (out || npc->Destroyed() || !npc->isEventCounterNpc || npc->deathHandled || npc->currentHp < 1 || !loc ||
            loc->mapNumber.Value() != n || loc->mapLayer.Value() != l)
          continue;
        EXPECT_FALSE(admiralOut()) << "before sinking " << sunk + 1;
        npc->ServerTakeDamage(npc->maxHp.Value() * 10, ship);
        ++sunk;
        out = admiralOut();
        near = true;
      }
      // With none in reach the hunter sails to where the next counted ship waits (the
      // roster keeps ships far from every player as records).
      if (!near && frame % 10 == 0)
        for (const auto& r : spawner->roster.records)
          if (r.alive && !r.HasLive() && r.mapNumber == n && r.mapLayer == l && kinds->Find(r.prefab) &&
              kinds->Find(r.prefab)->isEventCounterNpc) {
            Part<ShipMovement>(ship)->ServerClearTargetPosition({r.pos.x, r.pos.y, 0});
            break;
          }
    }
    EXPECT_TRUE(out) << "no admiral after " << sunk << " sinkings";
    EXPECT_EQ(sunk, def->requiredKills);
  }
}

}  // namespace
}  // namespace tdw
