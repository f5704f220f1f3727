// The kraken event's manager on a server of the real module list with logged-in clients of
// the game scene's event objects: the entry queue's tickets, refusals and dropped
// disconnects, and the poison display, as the clients' HUD hears them.
#include "game/events/KrakenEventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/common/ChannelCountdown.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/events/EventsModule.h"
#include "game/events/KrakenViewEvents.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkTime.h"

namespace tdw {
namespace {

using test::Part;

// What one client's HUD was told: its notices and the kraken slots shown (key and text) or
// hidden (key and "-"), with the client's clock.
struct Heard {
  std::vector<std::string> notices;
  struct Slot {
    std::string key, text;
    double at = 0;
  };
  std::vector<Slot> slots;
  std::vector<std::string> channel;  // "show 15", "update 14", ..., "hide"
  std::vector<int> finalCountdown;     // the seconds shown; -1 for the end
  std::vector<ViewSubscription> subs;
  // The subscribed lambdas capture `this`, so a Heard must stay at its address once Scene() has
  // been handed to a client: moving or copying it would leave them writing to the old object. Two
  // of them also hold the client's world by reference to stamp the slots with its clock.
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& e) { notices.push_back(e.text); }));
      subs.push_back(ViewEvent<BuffSlotShown>::Subscribe(cw, [this, &cw](const BuffSlotShown& e) {
        slots.push_back({e.key, e.shortText, cw.time().unscaledTime});
      }));
      subs.push_back(ViewEvent<ChannelCountdownShown>::Subscribe(cw, [this](const ChannelCountdownShown& e) {
        channel.push_back("show " + std::to_string(e.seconds) + (e.cancellable ? " cancellable" : ""));
      }));
      subs.push_back(ViewEvent<ChannelCountdownUpdated>::Subscribe(
          cw, [this](const ChannelCountdownUpdated& e) { channel.push_back("update " + std::to_string(e.seconds)); }));
      subs.push_back(
          ViewEvent<ChannelCountdownHidden>::Subscribe(cw, [this](const ChannelCountdownHidden&) { channel.push_back("hide"); }));
      subs.push_back(ViewEvent<KrakenFinalCountdownShown>::Subscribe(
          cw, [this](const KrakenFinalCountdownShown& e) { finalCountdown.push_back(e.seconds); }));
      subs.push_back(ViewEvent<KrakenFinalCountdownHidden>::Subscribe(
          cw, [this](const KrakenFinalCountdownHidden&) { finalCountdown.push_back(-1); }));
      subs.push_back(ViewEvent<BuffSlotHidden>::Subscribe(cw, [this, &cw](const BuffSlotHidden& e) {
        slots.push_back({e.key, "-", cw.time().unscaledTime});
      }));
    };
  }
  std::string LastNotice() const { return notices.empty() ? "" : notices.back(); }
  // Searches from the newest entry back, so the result is the slot's present state. "-" means
  // hidden last; "" means either shown with an empty text or never heard of, and a caller who must
  // tell those two apart has to look through `slots`.
  std::string LastSlot(const std::string& key) const {
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if (it->key == key) return it->text;
    return "";
  }
};

// The six rows run in order against one manager, and each builds on the queue the earlier ones
// left. A's first ticket makes the size 1, four refusals keep it there, and B's last ticket makes
// it 2, so reordering the rows would break the `queued` column.
TEST(KrakenEvent, TicketsQueueOrAreRefusedAndADisconnectedPlayerLeavesTheQueue) {
  test::PlayerWorld w;
  Heard a, b;
  auto& ca = w.AddClient(71, a.Scene());
  auto& cb = w.AddClient(72, b.Scene());
  auto* shipA = w.ServerShipOf(ca);
  auto* shipB = w.ServerShipOf(cb);
  KrakenEventManager* kraken = nullptr;
  {
    engine::World::Scope s(w.world());
    kraken = KrakenEventManager::Instance();
  }
  ASSERT_NE(kraken, nullptr) << "the server's events module places the manager";
  struct Case {
    const char* what;
    engine::GameObject* ship;
    Heard* heard;
    // Applied just before the row's ticket: the map the ship stands on and the queue size in force
    // for that ticket.
    int mapNumber, mapLayer, queueSize;
    std::string notice;
    size_t queued;
  };
  // One text serves three different refusals (kraken map, hunt map, full queue), so the notice
  // alone does not tell them apart; only the row's map and queue size do.
  const std::string joined = "Kraken sırasına girdin!", already = "Zaten Kraken sırasındasın.",
                    unavailable = "Şu an Kraken sırasına giremezsin.";
  const std::vector<Case> cases = {
      {"a first ticket", shipA, &a, 2, 1, 10, joined, 1},
      {"a second ticket of the queued player", shipA, &a, 2, 1, 10, already, 1},
      {"on the kraken map", shipB, &b, 41, 1, 10, unavailable, 1},
      {"on the hunt map", shipB, &b, 0, 0, 10, unavailable, 1},
      {"on a full queue", shipB, &b, 3, 2, 1, unavailable, 1},
      {"on the open sea", shipB, &b, 3, 2, 10, joined, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      engine::World::Scope s(w.world());
      Part<MapLocationOnline>(c.ship)->ServerSetMap(c.mapNumber, c.mapLayer);
      // In the full-queue row A already waits, so a size of 1 leaves no room and B is refused on
      // 3/2. The next row repeats the same ship and map with size 10 and succeeds, which pins the
      // refusal on the size alone.
      kraken->queueSize = c.queueSize;
      kraken->ServerJoinQueue(Part<net::NetworkIdentity>(c.ship));
      EXPECT_EQ(kraken->queue().size(), c.queued);
      // A queue at its size sails at the manager's next check, whenever that falls: the small
      // size lasts only for the ticket it refuses.
      kraken->queueSize = 10;
    }
    w.Sync();
    EXPECT_EQ(c.heard->LastNotice(), c.notice);
  }
  // The slot's text is the player's place over the queue size. The size was put back to 10 after
  // each ticket, hence 1/10 and 2/10 and not the 1 of the refused row.
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotQueue), "1/10");
  EXPECT_EQ(b.LastSlot(KrakenEventManager::SlotQueue), "2/10");
  // The first in the queue goes: within half a second the second is told it is first.
  ca.manager->StopClient();
  // Twelve steps of 0.05 s, just past the half second within which the queue must notice the lost
  // client. No leave call is made for A.
  w.StepSeconds(0.6, 0.05);
  w.Sync();
  ASSERT_EQ(kraken->queue().size(), 1u);
  EXPECT_EQ(kraken->queue()[0].Get(), Part<net::NetworkIdentity>(shipB));
  EXPECT_EQ(b.LastSlot(KrakenEventManager::SlotQueue), "1/10");
}

// A full queue channels for 15 s, then its players sail together to the kraken map with the
// map they came from saved; one that moved to a special map meanwhile and one that sank see
// the countdown end and stay where they are.
TEST(KrakenEvent, AFullQueueChannelsAndSailsToTheKrakenMap) {
  test::PlayerWorld w;
  Heard a, b, d;
  auto& ca = w.AddClient(74, a.Scene());
  auto& cb = w.AddClient(75, b.Scene());
  auto& cd = w.AddClient(79, d.Scene());
  auto* shipA = w.ServerShipOf(ca);
  auto* shipB = w.ServerShipOf(cb);
  auto* shipD = w.ServerShipOf(cd);
  KrakenEventManager* kraken = nullptr;
  {
    engine::World::Scope s(w.world());
    kraken = KrakenEventManager::Instance();
    ASSERT_NE(kraken, nullptr);
    kraken->queueSize = 3;
    // Each ship starts on a map of its own, so the numbers saved or kept later can be traced to
    // one ship and differ from the default of 0 that the save lookups use.
    Part<MapLocationOnline>(shipA)->ServerSetMap(4, 2);
    Part<MapLocationOnline>(shipB)->ServerSetMap(5, 1);
    Part<MapLocationOnline>(shipD)->ServerSetMap(7, 1);
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipA));
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipB));
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipD));
  }
  w.StepSeconds(1, 0.05);
  ASSERT_TRUE(kraken->channeling()) << "three of three queued: the channel starts";
  // The players have moved from the queue to the channel group, so a ticket taken during the
  // channel would meet an empty queue.
  EXPECT_TRUE(kraken->queue().empty());
  EXPECT_EQ(kraken->channelGroup().size(), 3u);
  {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(shipB)->ServerSetMap(0, 0);  // the hunt map
  }
  // The channel began somewhere within the first second, so it ends between 15 and 16 s after the
  // tickets. At 14.5 s it still runs and D sinks during it; the last 1.5 s then reach 16 s, when
  // it must be over.
  w.StepSeconds(13.5, 0.05);
  {
    engine::World::Scope s(w.world());
    // Twice the full hit points, so that the hit sinks the ship even if part of the damage were
    // held back; the assert below makes sure of it.
    Part<PlayerStatsOnline>(shipD)->ServerTakeDamage(Part<PlayerStatsOnline>(shipD)->maxHp * 2);
    ASSERT_TRUE(Part<PlayerStatsOnline>(shipD)->isDead);
  }
  w.StepSeconds(1.5, 0.05);
  w.Sync();
  EXPECT_FALSE(kraken->channeling());
  // Seventeen entries in all: the show, the updates from 14 down to 0, and the hide. The recorder
  // appends " cancellable" to the show when that flag is set, so the bare "show 15" also checks
  // the flag. B and D must hear the same list although they do not sail.
  std::vector<std::string> expected{"show 15"};
  for (int s = 14; s >= 0; --s) expected.push_back("update " + std::to_string(s));
  expected.push_back("hide");
  EXPECT_EQ(a.channel, expected) << "not cancellable, one update a second, hidden at the trip";
  EXPECT_EQ(b.channel, expected);
  EXPECT_EQ(d.channel, expected);
  EXPECT_EQ(Part<MapLocationOnline>(shipD)->mapNumber.Value(), 7) << "the sunk one stays";
  // The lookup falls back to 0. D stood on map 7, so a save made for it would read 7, and 0 shows
  // that none was written.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(79, "PreHuntMapNumber", 0), 0);
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapNumber.Value(), 41);
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapLayer.Value(), 1);
  // The save is looked up by the number the client was added with, and holds the 4/2 that A stood
  // on when it queued.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(74, "PreHuntMapNumber", 0), 4);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(74, "PreHuntMapLayer", 0), 2);
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotInside), "") << "the kraken map's slot shows";
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotTentacles), "-");
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotQueue), "-");
  EXPECT_EQ(Part<MapLocationOnline>(shipB)->mapNumber.Value(), 0) << "the one on the hunt map stays";
  EXPECT_EQ(PlayerSaveUtility::LoadInt(75, "PreHuntMapNumber", 0), 0);
  // Looks through the raw slots because LastSlot answers "" both for a slot shown with an empty
  // text and for one never shown, and B must never have been shown this one.
  bool bInside = false;
  for (const auto& s : b.slots) bInside |= s.key == KrakenEventManager::SlotInside;
  EXPECT_FALSE(bInside);
}

// Each hit runs its own three ticks, while both share one display with a single end. From 5000 hit
// points two hits take 2 x 3 x 10 = 60 and leave 4940; the display's end moves from 15 s to 17 s
// after the first hit.
TEST(KrakenEvent, TwoPoisonHitsTickSixTimesAndTheDisplayEndsFifteenSecondsAfterTheSecond) {
  test::PlayerWorld w;
  Heard h;
  auto& c = w.AddClient(73, h.Scene());
  auto* ship = w.ServerShipOf(c);
  auto* stats = Part<PlayerStatsOnline>(ship);
  auto* id = Part<net::NetworkIdentity>(ship);
  KrakenEventManager* kraken = nullptr;
  double second = 0;
  int start = 0;
  {
    engine::World::Scope s(w.world());
    kraken = KrakenEventManager::Instance();
    ASSERT_NE(kraken, nullptr);
    stats->currentHp = start = 5000;
    kraken->ServerApplyPoison(ship, 100, nullptr);  // ticks of 10
    // Compared inside the same scope with no step in between, so the network clock has not moved
    // since the hit and the end can be checked exactly.
    EXPECT_DOUBLE_EQ(kraken->PoisonEndOf(id), net::NetworkTime::time() + 15);
  }
  w.StepSeconds(2, 0.05);
  {
    engine::World::Scope s(w.world());
    kraken->ServerApplyPoison(ship, 100, nullptr);
    second = net::NetworkTime::time();
    EXPECT_DOUBLE_EQ(kraken->PoisonEndOf(id), second + 15) << "the later end wins";
  }
  // Brings the clock to 20 s after the first hit, past the display's end at 17 s, so both the last
  // ticks and the hiding of the slot have happened.
  w.StepSeconds(18, 0.05);
  w.Sync();
  EXPECT_EQ(stats->currentHp.Value(), start - 6 * 10) << "three ticks of each hit, unreduced";
  EXPECT_EQ(kraken->PoisonEndOf(id), 0) << "the display's entry is gone";
  std::vector<Heard::Slot> poison;
  for (const auto& s : h.slots)
    if (s.key == KrakenEventManager::SlotPoison) poison.push_back(s);
  ASSERT_GE(poison.size(), 15u) << "about one refresh a second";
  EXPECT_EQ(poison.back().text, "-") << "the slot is hidden at the end";
  EXPECT_EQ(poison[0].text, "15s");
  for (size_t i = 1; i < poison.size(); ++i) {
    SCOPED_TRACE(i);
    // The second hit refreshes at once; otherwise at most once a second.
    if (poison[i].text != "15s") {
      // The margin below one second leaves room for the 0.05 s steps. The closing "-" passes
      // through this check too, so the slot may not be hidden right after its last refresh.
      EXPECT_GE(poison[i].at - poison[i - 1].at, 0.9);
    }
  }
  // The last shown time left before the hide is 1 s, about 15 s after the second hit.
  ASSERT_GE(poison.size(), 2u);
  EXPECT_EQ(poison[poison.size() - 2].text, "1s");
}

KrakenEventManager* ManagerOf(test::PlayerWorld& w) {
  engine::World::Scope s(w.world());
  return KrakenEventManager::Instance();
}

// The set-up's tentacles by map ("2/1" -> count).
std::map<std::string, int> TentaclesByMap(KrakenEventManager& kraken) {
  // Maps without a live tentacle get no entry, so comparing the whole result with an expected map
  // also catches tentacles in a place where none belong. Handles whose tentacle is gone or
  // destroyed are skipped, as the manager's list may still hold them.
  std::map<std::string, int> out;
  for (const auto& h : kraken.tentacles())
    if (auto* t = h.Get(); t && !t->Destroyed()) {
      auto* loc = t->GetComponent<MapLocationOnline>();
      ++out[std::to_string(loc->mapNumber.Value()) + "/" + std::to_string(loc->mapLayer.Value())];
    }
  return out;
}

// Sinks a creature with one hit of its hit points from `by`, and steps until its death was heard.
void Sink(test::PlayerWorld& w, NpcIdentityOnline* npc, engine::GameObject* by) {
  // The creature may be destroyed while the world steps, so the wait below asks the handle and not
  // the raw pointer.
  engine::Handle<NpcIdentityOnline> h(npc);
  {
    engine::World::Scope s(w.world());
    npc->ServerTakeDamage(npc->currentHp, by);
  }
  // A failed ASSERT leaves only this helper, not the calling test. The order of the conditions
  // matters: `deathHandled` is read only once the handle is known to lead to a live object.
  ASSERT_TRUE(w.StepUntil([&] { return !h.Get() || h.Get()->Destroyed() || h.Get()->deathHandled; }));
  // Two more steps let what follows a death take place, since callers read loot, counts and the
  // phase straight after this returns.
  w.Step(2);
}

TEST(KrakenEvent, SetUpFloatsTentaclesOnTheOpenSeaAndTheKrakenMapEightSpawnsAFrame) {
  test::PlayerWorld w(test::PlayerWorld::Sea::QuietWithKraken);
  KrakenEventManager* kraken = ManagerOf(w);
  ASSERT_NE(kraken, nullptr);
  size_t last = kraken->tentacles().size();
  // The whole set-up is 12 x 2 x 5 + 12 = 132 spawns, or 17 frames at eight each. The limit of 100
  // frames ends the loop if the set-up never finishes, and the assert after it then fails.
  for (int frame = 0; frame < 100 && !kraken->setUpDone; ++frame) {
    w.Step();
    // The subtraction is unsigned, so a list that shrank during the set-up would wrap to a huge
    // number and fail here as well.
    EXPECT_LE(kraken->tentacles().size() - last, 8u) << "a pause after every eight spawns";
    last = kraken->tentacles().size();
  }
  ASSERT_TRUE(kraken->setUpDone);
  EXPECT_FALSE(kraken->eventOff);
  const auto byMap = TentaclesByMap(*kraken);
  std::map<std::string, int> expected;
  for (int n = 1; n <= 12; ++n)
    for (int l = 1; l <= 2; ++l) expected[std::to_string(n) + "/" + std::to_string(l)] = 5;
  expected["41/1"] = 12;
  EXPECT_EQ(byMap, expected);
  for (const auto& h : kraken->tentacles()) {
    auto* loc = h.Get()->GetComponent<MapLocationOnline>();
    auto* gun = h.Get()->GetComponent<NpcCombatController>();
    ASSERT_TRUE(loc && gun);
    if (loc->mapNumber == 41) {
      EXPECT_GT(gun->detectionRange, 0) << "the kraken map's tentacles seek ships";
    } else {
      EXPECT_EQ(gun->detectionRange, 0) << "open-sea tentacles only answer attacks";
    }
    EXPECT_TRUE(gun->appliesKrakenPoison) << "the shipped tentacle poisons";
  }
  NpcIdentityOnline* boss = kraken->kraken();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->maxHp.Value(), 30000000);
  EXPECT_EQ(boss->currentHp.Value(), 30000000);
  EXPECT_EQ(boss->GetComponent<MapLocationOnline>()->mapNumber.Value(), 41);
  // The first threshold lies 10,000,000 below full strength; the fight test further down follows
  // it through 10,000,000 to 0.
  EXPECT_EQ(kraken->nextThreshold, 20000000);
  EXPECT_EQ(kraken->designSkinId, 52) << "the shipped tuning names the kraken design of the skin table";
}

TEST(KrakenEvent, MissingTemplatesLogTheErrorAndLeaveTheEventOff) {
  test::PlayerWorld w(test::PlayerWorld::Sea::QuietWithKraken, [](engine::World& world) {
    engine::World::Scope s(world);
    KrakenEventManager::Instance()->lootPrefab = "";
  });
  KrakenEventManager* kraken = ManagerOf(w);
  // Twenty frames. At eight spawns a frame a full set-up needs 17, so the empty list below does
  // not come from looking too early.
  w.StepSeconds(1, 0.05);
  EXPECT_TRUE(kraken->eventOff);
  EXPECT_TRUE(kraken->tentacles().empty());
  EXPECT_EQ(kraken->kraken(), nullptr);
  bool logged = false;
  for (const auto& e : w.world().CapturedLogs()) logged |= e.message.find("[Kraken]") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A tentacle sunk on the open sea drops two loot items on water lattice nodes 1.5 from it,
// which go after 120 s; a new tentacle comes 60 s after the sinking.
TEST(KrakenEvent, ASunkOpenSeaTentacleDropsLootAndComesBackAMinuteLater) {
  test::PlayerWorld w(test::PlayerWorld::Sea::QuietWithKraken);
  Heard h;
  auto& c = w.AddClient(76, h.Scene());
  auto* ship = w.ServerShipOf(c);
  KrakenEventManager* kraken = ManagerOf(w);
  ASSERT_TRUE(w.StepUntil([&] { return kraken->setUpDone; }));
  NpcIdentityOnline* tentacle = nullptr;
  for (const auto& t : kraken->tentacles())
    if (t.Get()->GetComponent<MapLocationOnline>()->mapNumber == 2 &&
        t.Get()->GetComponent<MapLocationOnline>()->mapLayer == 1)
      tentacle = t.Get();
  ASSERT_NE(tentacle, nullptr);
  // Copied before the sinking, because the tentacle may be gone by the time its loot is measured.
  const engine::Vec3 at = tentacle->gameObject().transform().position();
  // Counts only pickups of the open-sea loot's kind, so other glitter in the world does not
  // disturb the count.
  const auto liveLoot = [&] {
    std::vector<GlitterPickupOnline*> out;
    engine::World::Scope s(w.world());
    for (auto* g : w.world().FindObjectsOfType<GlitterPickupOnline>())
      if (!g->Destroyed() && g->definition && g->definition->glitterId == "kraken_shell") out.push_back(g);
    return out;
  };
  Sink(w, tentacle, ship);
  const auto loot = liveLoot();
  ASSERT_EQ(loot.size(), 2u);
  for (auto* g : loot) {
    engine::World::Scope s(w.world());
    const engine::Vec3 p = g->transform().position();
    EXPECT_NEAR(std::hypot(p.x - at.x, p.y - at.y), 1.5, 0.8) << "1.5 out, snapped to the lattice";
    EXPECT_FALSE(WorldBlocker::IsSpawnBlocked({p.x, p.y}));
    // Snapping a point that already lies on a lattice node must not move it, so the two
    // comparisons below prove that the loot sits on a node.
    const engine::Vec2 snapped = IsoSeaGrid::Snap({p.x, p.y});
    EXPECT_NEAR(snapped.x, p.x, 1e-4);
    EXPECT_NEAR(snapped.y, p.y, 1e-4);
    EXPECT_TRUE(g->noSpawner);
    EXPECT_FALSE(g->holdsKrakenDesign);
    EXPECT_EQ(g->GetComponent<MapLocationOnline>()->mapNumber.Value(), 2);
  }
  EXPECT_EQ(TentaclesByMap(*kraken)["2/1"], 4);
  w.StepSeconds(59.5, 0.25);
  EXPECT_EQ(TentaclesByMap(*kraken)["2/1"], 4);
  w.StepSeconds(1, 0.25);
  EXPECT_EQ(TentaclesByMap(*kraken)["2/1"], 5) << "a new tentacle 60 s later";
  EXPECT_EQ(liveLoot().size(), 2u);
  // 59.5 + 1 + 60 = 120.5 s since the sinking, just past the loot's 120 s.
  w.StepSeconds(60, 0.25);
  EXPECT_TRUE(liveLoot().empty()) << "unpicked loot goes after 120 s";
}

// Loot that would land on an island of the shipped sea is moved to the nearest water and onto a
// free lattice node within six rings.
TEST(KrakenEvent, LootThatWouldLandOnAnIslandLandsOnAFreeLatticeNodeInTheWater) {
  test::PlayerWorld w(test::PlayerWorld::Sea::Shipped);
  engine::World::Scope s(w.world());
  std::vector<engine::Vec2> onLand;
  const MapBox box = MapGridLayout::Instance()->GetMapBounds(2, 1);
  // Walks the map's box in a coarse raster and keeps at most twelve blocked points, which bounds
  // the test's work however much land the map has.
  for (float x = box.min().x; x < box.max().x && onLand.size() < 12; x += 1.7f)
    for (float y = box.min().y; y < box.max().y && onLand.size() < 12; y += 1.9f)
      if (WorldBlocker::IsSpawnBlocked({x, y})) onLand.push_back({x, y});
  ASSERT_FALSE(onLand.empty()) << "the shipped map 2/1 has islands";
  for (const engine::Vec2 p : onLand) {
    // LootPoint is called directly with each blocked point, so no tentacle has to be sunk beside
    // an island to reach this case.
    const engine::Vec2 at = KrakenEventManager::LootPoint(p);
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_FALSE(WorldBlocker::IsSpawnBlocked(at));
    const engine::Vec2 node = IsoSeaGrid::Snap(at);
    EXPECT_NEAR(node.x, at.x, 1e-4);
    EXPECT_NEAR(node.y, at.y, 1e-4);
  }
}

// The fight: one hit from 30,000,000 to 5,000,000 makes the kraken vanish once; tentacles sunk
// while it is alive do not count; ten sunk on its map bring it back with 20,000,000 and its
// damage table; its sinking spreads 100 loot items with exactly two designs; a group that
// channelled meanwhile waits; after the countdown every ship goes back to its map.
TEST(KrakenEvent, TheKrakenVanishesReturnsSinksAndTheMapClosesAfterTheCountdown) {
  test::PlayerWorld w(test::PlayerWorld::Sea::QuietWithKraken);
  Heard a, b;
  auto& ca = w.AddClient(77, a.Scene());
  auto& cb = w.AddClient(78, b.Scene());
  auto* shipA = w.ServerShipOf(ca);
  auto* shipB = w.ServerShipOf(cb);
  KrakenEventManager* kraken = ManagerOf(w);
  ASSERT_TRUE(w.StepUntil([&] { return kraken->setUpDone; }));
  {
    engine::World::Scope s(w.world());
    // A came from a map stored as 0 with no layer: it goes back to 1/1.
    PlayerSaveUtility::SaveInt(77, "PreHuntMapNumber", 0);
    // A is put on the kraken map by hand and not by a trip, so nothing saved the map it came from;
    // that is why the test writes the saved number itself.
    Part<MapLocationOnline>(shipA)->ServerSetMap(41, 1);
    Part<MapLocationOnline>(shipB)->ServerSetMap(6, 2);
  }
  // A sunk tentacle can still be in the list, so those whose death was handled are passed over;
  // otherwise the same one could be picked twice.
  const auto krakenMapTentacle = [&]() -> NpcIdentityOnline* {
    for (const auto& t : kraken->tentacles())
      if (t.Get() && !t.Get()->Destroyed() && !t.Get()->deathHandled &&
          t.Get()->GetComponent<MapLocationOnline>()->mapNumber == 41)
        return t.Get();
    return nullptr;
  };
  Sink(w, krakenMapTentacle(), shipA);  // while alive: no count
  EXPECT_EQ(kraken->reviveKills, 0);
  NpcIdentityOnline* boss = kraken->kraken();
  ASSERT_NE(boss, nullptr);
  {
    engine::World::Scope s(w.world());
    // The 5,000,000 left lie below both the 20,000,000 and the 10,000,000 threshold, yet only the
    // first one counts: the hit points go back up to 20,000,000 and the second threshold stays
    // ahead.
    boss->ServerTakeDamage(25000000, shipA);
  }
  w.Sync();
  EXPECT_EQ(kraken->phase, KrakenEventManager::Phase::Hidden);
  EXPECT_EQ(kraken->kraken(), nullptr);
  EXPECT_EQ(kraken->krakenHp, 20000000) << "back with exactly the threshold";
  EXPECT_EQ(kraken->nextThreshold, 10000000) << "one vanish for the one hit";
  EXPECT_EQ(a.LastNotice(), "Kraken kayboldu! Geri gelmesi için tentacle'ları batırın.");
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotTentacles), "0/10");
  // The map starts with twelve tentacles. One went before the vanish and ten go here, so at least
  // one is left for the second revival without waiting for a replacement.
  for (int i = 0; i < 10; ++i) {
    NpcIdentityOnline* t = krakenMapTentacle();
    ASSERT_NE(t, nullptr) << i;
    Sink(w, t, shipA);
  }
  w.Sync();
  EXPECT_EQ(kraken->phase, KrakenEventManager::Phase::Alive);
  // Fetched again, since the earlier pointer belongs to the kraken that vanished; the manager
  // returned null in between.
  boss = kraken->kraken();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->currentHp.Value(), 20000000);
  EXPECT_EQ(boss->maxHp.Value(), 30000000);
  const int32_t* dealt = boss->damageTable.Find(engine::Handle<engine::GameObject>(shipA));
  ASSERT_NE(dealt, nullptr) << "the damage of its first life came back with it";
  // The hit is credited in full, although the kraken came back only 10,000,000 below its full
  // strength.
  EXPECT_GE(*dealt, 25000000);
  EXPECT_EQ(a.LastNotice(), "Kraken geri döndü!");
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotTentacles), "-");

  // A hit that would empty it at the second threshold vanishes it without sinking it.
  const int64_t goldBefore = Part<PlayerWalletOnline>(shipA)->gold;
  {
    engine::World::Scope s(w.world());
    boss->ServerTakeDamage(boss->currentHp, shipA);
  }
  // Three seconds of stepping, so that a reward paid with some delay would also show in the
  // wallet.
  w.StepSeconds(3, 0.05);
  EXPECT_EQ(kraken->phase, KrakenEventManager::Phase::Hidden);
  EXPECT_EQ(kraken->krakenHp, 10000000);
  EXPECT_EQ(kraken->nextThreshold, 0) << "after the second vanish it no longer vanishes";
  EXPECT_LT(Part<PlayerWalletOnline>(shipA)->gold.Value() - goldBefore, 400000)
      << "no sinking rewards (the kraken's 400,000 gold) for a vanish";
  kraken->tentaclesToRevive = 1;  // the scene's tuning may ask for fewer
  Sink(w, krakenMapTentacle(), shipA);
  boss = kraken->kraken();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->currentHp.Value(), 10000000);

  // B queues alone (a trip of one) and channels; the kraken sinks during the channel.
  {
    engine::World::Scope s(w.world());
    kraken->queueSize = 1;
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipB));
  }
  w.StepSeconds(1, 0.05);
  ASSERT_TRUE(kraken->channeling());
  {
    engine::World::Scope s(w.world());
    // The threshold is 0 by now, so the same kind of emptying hit that only made it vanish before
    // really sinks it and starts the final phase.
    boss->ServerTakeDamage(boss->currentHp, shipA);
  }
  ASSERT_TRUE(w.StepUntil([&] { return kraken->phase == KrakenEventManager::Phase::Final && kraken->finalLeft > 0; }));
  ASSERT_EQ(kraken->finalLoot().size(), 100u);
  int designs = 0;
  for (const auto& g : kraken->finalLoot()) {
    auto* pickup = g.Get()->GetComponent<GlitterPickupOnline>();
    designs += pickup->holdsKrakenDesign ? 1 : 0;
    EXPECT_EQ(pickup->definition->glitterId, "kraken_treasure");
    EXPECT_EQ(g.Get()->GetComponent<MapLocationOnline>()->mapNumber.Value(), 41);
  }
  EXPECT_EQ(designs, 2);
  // Longer than the 15 s channel, so without the wait B would already have sailed.
  w.StepSeconds(20, 0.1);
  EXPECT_TRUE(kraken->channeling()) << "the group waits through the final phase";
  EXPECT_EQ(Part<MapLocationOnline>(shipB)->mapNumber.Value(), 6);
  // The handles are copied now because the manager's own list is emptied when the map closes, and
  // each item must still be checked afterwards.
  std::vector<engine::Handle<engine::GameObject>> loot(kraken->finalLoot().begin(), kraken->finalLoot().end());
  ASSERT_TRUE(w.StepUntil([&] { return kraken->phase == KrakenEventManager::Phase::Alive; }));
  w.StepSeconds(1, 0.05);
  w.Sync();
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapNumber.Value(), 1) << "a stored map of 0 means map 1";
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapLayer.Value(), 1) << "a missing layer means layer 1";
  // Sixty shown seconds, 60 down to 1, and the -1 the recorder adds for the end; index 59
  // therefore holds the 1.
  EXPECT_EQ(a.finalCountdown.size(), 61u);
  EXPECT_EQ(a.finalCountdown.front(), 60);
  EXPECT_EQ(a.finalCountdown[59], 1);
  EXPECT_EQ(a.finalCountdown.back(), -1);
  for (const auto& g : loot) EXPECT_TRUE(!g.Get() || g.Get()->Destroyed()) << "unpicked loot goes";
  EXPECT_TRUE(kraken->finalLoot().empty());
  ASSERT_NE(kraken->kraken(), nullptr) << "the next fight starts at full strength";
  EXPECT_EQ(kraken->kraken()->currentHp.Value(), 30000000);
  EXPECT_FALSE(kraken->channeling());
  EXPECT_EQ(Part<MapLocationOnline>(shipB)->mapNumber.Value(), 41) << "the group enters the new fight";
  EXPECT_EQ(PlayerSaveUtility::LoadInt(78, "PreHuntMapNumber", 0), 6);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(78, "PreHuntMapLayer", 0), 2);
}

TEST(KrakenEvent, TheFinalLootHoldsExactlyTheDesignsAtSeededPlaces) {
  engine::Random r1(7), r2(7), r3(8);
  const auto f1 = KrakenEventManager::DesignFlags(100, 2, r1);
  const auto f2 = KrakenEventManager::DesignFlags(100, 2, r2);
  const auto f3 = KrakenEventManager::DesignFlags(100, 2, r3);
  EXPECT_EQ(std::count(f1.begin(), f1.end(), true), 2);
  EXPECT_EQ(f1, f2) << "the same seed, the same places";
  EXPECT_NE(f1, f3);
  struct Case {
    int count, perHundred;
    long designs;
  };
  // The share is count x perHundred / 100, rounded half to even and capped at the count. 50 x 5%
  // and 10 x 25% both give 2.5 and become 2, 10 x 35% gives 3.5 and becomes 4, 3 x 500% gives 15
  // and is cut to 3, and no items give no designs.
  for (const Case& c : std::vector<Case>{{100, 2, 2}, {50, 5, 2}, {10, 25, 2}, {10, 35, 4}, {3, 500, 3}, {0, 2, 0}}) {
    engine::Random r(1);
    const auto f = KrakenEventManager::DesignFlags(c.count, c.perHundred, r);
    EXPECT_EQ(static_cast<int>(f.size()), c.count);
    EXPECT_EQ(std::count(f.begin(), f.end(), true), c.designs) << c.count << " x " << c.perHundred << "%, half to even";
  }
}

TEST(KrakenEvent, ElitePointsAreWrittenWithDotsBetweenTheGroups) {
  struct Case {
    int amount;
    const char* text;
  };
  // Groups of three are counted from the right, so 999 gets no dot and 1234567 gets two. The minus
  // sign is not counted as a digit: -1500 becomes -1.500.
  for (const Case& c : std::vector<Case>{{7, "7"}, {999, "999"}, {12345, "12.345"}, {1234567, "1.234.567"}, {-1500, "-1.500"}})
    EXPECT_EQ(KrakenEventManager::FormatElitePoints(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace tdw
