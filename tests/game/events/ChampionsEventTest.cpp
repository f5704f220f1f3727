// The Champions event on a server of the real module list with its shipped team ships,
// admiral and balls: the fill within the spawn budgets, the per-map counters, the admiral at
// the fiftieth kill with its design reward and announcements, what the restart sequence and
// vanished admirals change, the switch and its state file, and the team designs.
#include "game/events/ChampionsLeagueEventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/events/EventsModule.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::Part;

ChampionsLeagueEventManager* ChampionsOf(test::PlayerWorld& w) {
  engine::World::Scope s(w.world());
  return ChampionsLeagueEventManager::Instance();
}

struct Notices {
  std::vector<std::string> lines;
  std::vector<ViewSubscription> subs;
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& e) { lines.push_back(e.text); }));
    };
  }
  bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

int TeamSkinsOwned(const PlayerShipSkinOnline* skins) {
  int n = 0;
  for (int id : ChampionsLeagueSkins::TeamSkinIds()) n += skins->HasSpecialSkin(id);
  return n;
}

NpcIdentityOnline* FirstTeamShipOn(ChampionsLeagueEventManager& ch, MapId map) {
  const auto* e = ch.ships.Find(map);
  if (!e) return nullptr;
  for (const auto& h : e->items)
    if (auto* npc = h.Get(); npc && npc->currentHp > 0) return npc;
  return nullptr;
}

void Sink(test::PlayerWorld& w, NpcIdentityOnline* npc, engine::GameObject* killer) {
  engine::World::Scope s(w.world());
  npc->ServerTakeDamage(npc->currentHp.Value() + 10, killer);
}

// The event's glitter and chest spawners switched on, of all of them.
std::pair<int, int> SpawnersOn(engine::World& w) {
  int on = 0, all = 0;
  const auto count = [&](const auto& sp) {
    if (sp.eventKey != ChampionsLeagueEventManager::EventKey) return;
    ++all;
    on += sp.spawningEnabled;
  };
  for (auto* g : w.FindObjectsOfType<GlitterSpawnerOnline>(true)) count(*g);
  for (auto* c : w.FindObjectsOfType<ChestSpawnerOnline>(true)) count(*c);
  return {on, all};
}

TEST(ChampionsEvent, SwitchingOnFillsTheBlockWithinTheBudgetsAndKeepsThirtyCounters) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);  // the shipped event spawners; no player near
  auto* ch = ChampionsOf(w);
  ASSERT_NE(ch, nullptr) << "the server's events module places the manager";
  engine::World::Scope s(w.world());
  EXPECT_EQ(SpawnersOn(w.world()), std::pair(0, 2)) << "placed switched off";
  ch->ServerSetActive(true);
  EXPECT_EQ(SpawnersOn(w.world()), std::pair(2, 2));
  EXPECT_EQ(w.ReadData("champions/champions_state.txt"), "1");
  ASSERT_EQ(ch->mapCounters.size(), 30u);
  for (int tick = 1; tick <= 24; ++tick) {
    SCOPED_TRACE(tick);
    ch->ServerTick();
    EXPECT_EQ(ch->ships.Count(), static_cast<size_t>(std::min(20 * tick, 450)));
    EXPECT_EQ(ch->balls.Count(), static_cast<size_t>(std::min(20 * tick, 300)));
  }
  const auto* layout = MapGridLayout::Instance();
  for (const MapId& map : ch->Maps()) {
    SCOPED_TRACE(map.Label());
    ASSERT_EQ(ch->ships.Find(map)->items.size(), 15u);
    ASSERT_EQ(ch->balls.Find(map)->items.size(), 10u);
    const MapBox box = layout->GetMapBounds(map.number, map.layer);
    for (const auto& h : ch->ships.Find(map)->items) {
      auto* loc = h->GetComponent<MapLocationOnline>();
      EXPECT_EQ(MapId({loc->mapNumber.Value(), loc->mapLayer.Value()}), map);
      EXPECT_TRUE(box.Contains2D(h->transform().position().xy()));
      EXPECT_NE(h->sourcePrefab, "");
    }
  }
  // The counters: map-major, the block's maps only, written only when they change.
  struct Row {
    MapId map;
    int value, read;
  };
  for (const Row& r : std::vector<Row>{{{1, 1}, 7, 7}, {{2, 1}, 9, 9}, {{16, 1}, 5, 0}, {{1, 3}, 5, 0}}) {
    SCOPED_TRACE(r.map.Label());
    ch->SetCounter(r.map, r.value);
    EXPECT_EQ(ch->GetCounter(r.map), r.read);
  }
  EXPECT_EQ(ch->mapCounters[0], 7);
  EXPECT_EQ(ch->mapCounters[2], 9);
  EXPECT_EQ(ch->mapCounters.size(), 30u);
  const uint64_t revision = ch->mapCounters.revision();
  ch->SetCounter({2, 1}, 9);
  EXPECT_EQ(ch->mapCounters.revision(), revision) << "an unchanged value is not written";
  ch->ServerSetActive(false);
  EXPECT_EQ(SpawnersOn(w.world()), std::pair(0, 2));
}

// The fiftieth team ship sunk on a map raises the admiral near the wreck; kills while it lives
// count nothing; its sinker wins a team design with the announcements; the restart sequence's
// explosions count nothing, and a vanished admiral returns the counter to 0 on the next tick.
TEST(ChampionsEvent, TheFiftiethKillRaisesTheAdmiralWhoseSinkerWinsATeamDesign) {
  test::PlayerWorld w;
  Notices heard;
  auto& c = w.AddClient(91, heard.Scene(), "Kaptan");
  auto* ship = w.ServerShipOf(c);
  auto* skins = Part<PlayerShipSkinOnline>(ship);
  auto* ch = ChampionsOf(w);
  ASSERT_NE(ch, nullptr);
  const MapId map{1, 1};
  {
    engine::World::Scope s(w.world());
    ch->ServerSetActive(true);
    ch->ServerTick();
    ch->SetCounter(map, 49);
  }
  NpcIdentityOnline* wreck = FirstTeamShipOn(*ch, map);
  ASSERT_NE(wreck, nullptr);
  const engine::Vec3 at = wreck->transform().position();
  Sink(w, wreck, ship);
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), ChampionsLeagueEventManager::AdmiralAliveMark);
  ASSERT_TRUE(ch->admirals.contains(map));
  NpcIdentityOnline* admiral = ch->admirals[map].Get();
  ASSERT_NE(admiral, nullptr);
  EXPECT_EQ(admiral->npcName.Value(), "Şampiyonlar Amirali");
  EXPECT_LE(std::hypot(admiral->transform().position().x - at.x, admiral->transform().position().y - at.y), 5.5f);
  EXPECT_TRUE(heard.Heard("Şampiyonlar Ligi! Şampiyonlar Amirali görüldü: 1/1"));

  Sink(w, FirstTeamShipOn(*ch, map), ship);
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), ChampionsLeagueEventManager::AdmiralAliveMark) << "kills while it lives count nothing";

  const int before = TeamSkinsOwned(skins);
  Sink(w, admiral, ship);
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), 0);
  EXPECT_EQ(TeamSkinsOwned(skins), before + 1);
  int won = 0;
  for (int id : ChampionsLeagueSkins::TeamSkinIds())
    if (skins->HasSpecialSkin(id)) won = id;
  EXPECT_TRUE(heard.Heard("Kaptan, " + ChampionsLeagueSkins::SkinName(skins, won) + " tasarımını kazandı!"));

  // The restart sequence: a damaged team ship and a damaged admiral explode for nothing.
  {
    engine::World::Scope s(w.world());
    NpcIdentityOnline* damaged = FirstTeamShipOn(*ch, map);
    damaged->ServerTakeDamage(10, ship);
    ASSERT_TRUE(damaged->ServerForceExplodeForRestart());
  }
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), 0);
  {
    engine::World::Scope s(w.world());
    ch->SetCounter(map, 49);
  }
  Sink(w, FirstTeamShipOn(*ch, map), ship);
  w.Sync();
  ASSERT_TRUE(ch->admirals[map].Get());
  {
    engine::World::Scope s(w.world());
    ch->admirals[map]->ServerTakeDamage(10, ship);
    ASSERT_TRUE(ch->admirals[map]->ServerForceExplodeForRestart());
  }
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), 0) << "the admiral's end returns the counter to 0";
  EXPECT_EQ(TeamSkinsOwned(skins), before + 1) << "no design for an explosion";

  // An admiral destroyed without dying.
  {
    engine::World::Scope s(w.world());
    ch->SetCounter(map, 49);
  }
  Sink(w, FirstTeamShipOn(*ch, map), ship);
  w.Sync();
  ASSERT_TRUE(ch->admirals[map].Get());
  {
    engine::World::Scope s(w.world());
    w.server().Destroy(&ch->admirals[map]->gameObject());
  }
  w.Step();
  EXPECT_EQ(ch->GetCounter(map), -1);
  {
    engine::World::Scope s(w.world());
    ch->ServerTick();
  }
  EXPECT_EQ(ch->GetCounter(map), 0);
  EXPECT_FALSE(ch->admirals.contains(map));

  // A killer who owns every team design gets none and no announcement.
  {
    engine::World::Scope s(w.world());
    for (int id : ChampionsLeagueSkins::TeamSkinIds()) skins->ServerUnlockSpecialSkin(id);
    ch->SetCounter(map, 49);
  }
  Sink(w, FirstTeamShipOn(*ch, map), ship);
  w.Sync();
  const size_t linesBefore = heard.lines.size();
  Sink(w, ch->admirals[map].Get(), ship);
  w.Sync();
  EXPECT_EQ(ch->GetCounter(map), 0);
  for (size_t i = linesBefore; i < heard.lines.size(); ++i)
    EXPECT_EQ(heard.lines[i].find("tasarımını kazandı"), std::string::npos) << heard.lines[i];
}

// Switching off with a damaged admiral: it pays its partial rewards, everything goes, the file
// reads "0" and the counters 0. Switching on again while on keeps what sails and zeroes the
// counters; the map whose admiral lives counts to 50 and raises no second one.
TEST(ChampionsEvent, SwitchingOffRemovesEverythingAndSwitchingOnAgainKeepsIt) {
  test::PlayerWorld w;
  auto& c = w.AddClient(92);
  auto* ship = w.ServerShipOf(c);
  auto* wallet = Part<PlayerWalletOnline>(ship);
  auto* ch = ChampionsOf(w);
  ASSERT_NE(ch, nullptr);
  const MapId map{1, 2};
  {
    engine::World::Scope s(w.world());
    ch->ServerSetActive(true);
    ch->ServerTick();
    ch->ServerTick();
    ch->SetCounter(map, 49);
  }
  Sink(w, FirstTeamShipOn(*ch, map), ship);
  w.Sync();
  ASSERT_TRUE(ch->admirals[map].Get());
  const size_t ships = ch->ships.Count(), balls = ch->balls.Count();
  {
    engine::World::Scope s(w.world());
    ch->ServerSetActive(true);
  }
  EXPECT_EQ(ch->ships.Count(), ships);
  EXPECT_EQ(ch->balls.Count(), balls);
  EXPECT_TRUE(ch->admirals[map].Get()) << "the living admiral stays";
  EXPECT_EQ(ch->GetCounter(map), 0);
  for (int i = 0; i < 50; ++i) {
    engine::World::Scope s(w.world());
    ch->SetCounter(map, std::min(ch->GetCounter(map) + 1, 50));
  }
  {
    engine::World::Scope s(w.world());
    ch->ServerTick();
  }
  int admiralsOnMap = 0;
  {
    engine::World::Scope s(w.world());
    for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>())
      if (npc->npcName.Value() == "Şampiyonlar Amirali" && !npc->Destroyed()) ++admiralsOnMap;
  }
  EXPECT_EQ(admiralsOnMap, 1) << "no second admiral while the first lives";

  NpcIdentityOnline* admiral = ch->admirals[map].Get();
  const int64_t goldBefore = wallet->gold.Value();
  {
    engine::World::Scope s(w.world());
    admiral->ServerTakeDamage(1000, ship);
    ch->ServerSetActive(false);
  }
  w.Sync();
  EXPECT_GT(wallet->gold.Value(), goldBefore) << "the damaged admiral paid its share";
  EXPECT_EQ(ch->ships.Count(), 0u);
  EXPECT_EQ(ch->balls.Count(), 0u);
  EXPECT_TRUE(ch->admirals.empty());
  EXPECT_EQ(w.ReadData("champions/champions_state.txt"), "0");
  EXPECT_EQ(std::count(ch->mapCounters.begin(), ch->mapCounters.end(), 0), 30);
  w.StepSeconds(1.0);  // the ship sunk before the switch leaves by itself
  engine::World::Scope s(w.world());
  int left = 0;
  for (auto* npc : w.world().FindObjectsOfType<NpcIdentityOnline>()) left += !npc->Destroyed();
  for (auto* m : w.world().FindObjectsOfType<MonsterIdentityOnline>()) left += !m->Destroyed();
  EXPECT_EQ(left, 0);
}

// The state file: "1" with white space is on, anything else off; a restart with the event on
// resumes it, its first tick 10 s after the start.
TEST(ChampionsEvent, TheStateFileResumesTheEventItsFirstTickTenSecondsAfterTheStart) {
  struct Row {
    const char* text;
    bool on;
  };
  for (const Row& r : std::vector<Row>{{"1", true}, {" 1\n", true}, {"\t1 \r\n", true}, {"0", false}, {"true", false},
                                       {"11", false}, {"", false}}) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ChampionsLeagueEventManager::ParseState(r.text), r.on);
  }
  test::PlayerWorld w;
  {
    std::filesystem::create_directories(w.dir().path() / "data" / "champions");
    std::ofstream(w.dir().path() / "data" / "champions" / "champions_state.txt") << " 1\n";
  }
  w.Restart();
  auto* ch = ChampionsOf(w);
  ASSERT_NE(ch, nullptr);
  EXPECT_TRUE(ch->eventActive.Value());
  EXPECT_EQ(ch->mapCounters.size(), 30u);
  w.StepSeconds(9.5, 0.25);
  EXPECT_EQ(ch->ships.Count(), 0u) << "no tick before 10 s";
  w.StepSeconds(1.0, 0.25);
  EXPECT_EQ(ch->ships.Count(), 20u);
  EXPECT_EQ(ch->balls.Count(), 20u);
}

// The team designs: the range, the 36th then the Champion Ship with the collection notice
// before the reward notice, the Champion Ship at the load, none without its definition, and
// the names of blank players and unknown designs.
TEST(ChampionsTeamDesigns, AFullCollectionWinsTheChampionShipAnnouncedBeforeTheReward) {
  for (auto [id, team] : std::vector<std::pair<int, bool>>{{144, false}, {145, true}, {180, true}, {181, false}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ChampionsLeagueSkins::IsTeamSkin(id), team);
  }
  const std::vector<int> ids = ChampionsLeagueSkins::TeamSkinIds();
  ASSERT_EQ(ids.size(), 36u);
  EXPECT_EQ(ids.front(), 145);
  EXPECT_EQ(ids.back(), 180);

  test::PlayerWorld w;
  // Account 94 owns all 36 when its designs load.
  {
    std::string all;
    for (int id : ids) all += (all.empty() ? "" : ",") + std::to_string(id);
    PlayerSaveUtility::SaveString(94, PlayerShipSkinOnline::SpecialSkinsKey, all);
    PlayerSaveUtility::Flush(94);
  }
  Notices heard93, heard94;
  auto& c93 = w.AddClient(93, heard93.Scene(), "Reis");
  auto& c94 = w.AddClient(94, heard94.Scene(), "Kaptan");
  w.Sync();
  auto* skins93 = Part<PlayerShipSkinOnline>(w.ServerShipOf(c93));
  auto* skins94 = Part<PlayerShipSkinOnline>(w.ServerShipOf(c94));
  auto* ch = ChampionsOf(w);
  ASSERT_FALSE(ch->eventActive.Value());
  EXPECT_TRUE(skins94->HasSpecialSkin(ChampionsLeagueSkins::ChampionShipSkinId)) << "at the load, the event off";
  const std::string ship = ChampionsLeagueSkins::SkinName(skins94, ChampionsLeagueSkins::ChampionShipSkinId);
  const std::string collected = "Kaptan 36 takımın hepsini topladı ve " + ship + " tasarımını kazandı!";
  EXPECT_TRUE(heard93.Heard(collected)) << "every client hears it";

  // Account 93 owns 35 and sinks an admiral.
  const MapId first{1, 1};
  {
    engine::World::Scope s(w.world());
    for (size_t i = 0; i + 1 < ids.size(); ++i) skins93->ServerUnlockSpecialSkin(ids[i]);
    ch->ServerSetActive(true);
    ch->ServerTick();
    ch->SetCounter(first, 49);
  }
  EXPECT_FALSE(skins93->HasSpecialSkin(ChampionsLeagueSkins::ChampionShipSkinId));
  Sink(w, FirstTeamShipOn(*ch, first), w.ServerShipOf(c93));
  w.Sync();
  ASSERT_TRUE(ch->admirals[first].Get());
  heard94.lines.clear();
  Sink(w, ch->admirals[first].Get(), w.ServerShipOf(c93));
  w.Sync();
  EXPECT_TRUE(skins93->HasSpecialSkin(ids.back()));
  EXPECT_TRUE(skins93->HasSpecialSkin(ChampionsLeagueSkins::ChampionShipSkinId));
  const std::vector<std::string> order{"Reis 36 takımın hepsini topladı ve " + ship + " tasarımını kazandı!",
                                       "Reis, " + ChampionsLeagueSkins::SkinName(skins93, ids.back()) +
                                           " tasarımını kazandı!"};
  EXPECT_EQ(heard94.lines, order);

  // Without a definition of 181 a full collection gets nothing more.
  engine::World::Scope s(w.world());
  std::erase_if(skins93->skins.Edit(), [](const auto& d) { return d && d->skinId == ChampionsLeagueSkins::ChampionShipSkinId; });
  skins93->unlockedSpecialSkins.Clear();
  for (int id : ids) skins93->ServerUnlockSpecialSkin(id);
  EXPECT_FALSE(skins93->HasSpecialSkin(ChampionsLeagueSkins::ChampionShipSkinId));
  EXPECT_EQ(ChampionsLeagueSkins::SkinName(skins93, ChampionsLeagueSkins::ChampionShipSkinId), "#181");
  EXPECT_EQ(ChampionsLeagueSkins::SkinName(nullptr, 150), "#150");
  Part<PlayerShipProfileOnline>(w.ServerShipOf(c93))->playerName = "  ";
  EXPECT_EQ(ChampionsLeagueSkins::PlayerName(skins93), "?");
  EXPECT_EQ(ChampionsLeagueSkins::PlayerName(nullptr), "?");
}

}  // namespace
}  // namespace tdw
