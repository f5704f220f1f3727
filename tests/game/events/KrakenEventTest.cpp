// The kraken event's manager on a server of the real module list with logged-in clients of
// the game scene's event objects: the entry queue's tickets, refusals and dropped
// disconnects, and the poison display, as the clients' HUD hears them.
#include "game/events/KrakenEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/ChannelCountdown.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/events/EventsModule.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"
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
  std::vector<ViewSubscription> subs;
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
      subs.push_back(ViewEvent<BuffSlotHidden>::Subscribe(cw, [this, &cw](const BuffSlotHidden& e) {
        slots.push_back({e.key, "-", cw.time().unscaledTime});
      }));
    };
  }
  std::string LastNotice() const { return notices.empty() ? "" : notices.back(); }
  std::string LastSlot(const std::string& key) const {
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
      if (it->key == key) return it->text;
    return "";
  }
};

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
    int mapNumber, mapLayer, queueSize;
    std::string notice;
    size_t queued;
  };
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
      kraken->queueSize = c.queueSize;
      kraken->ServerJoinQueue(Part<net::NetworkIdentity>(c.ship));
    }
    w.Sync();
    EXPECT_EQ(c.heard->LastNotice(), c.notice);
    EXPECT_EQ(kraken->queue().size(), c.queued);
  }
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotQueue), "1/10");
  EXPECT_EQ(b.LastSlot(KrakenEventManager::SlotQueue), "2/10");
  // The first in the queue goes: within half a second the second is told it is first.
  ca.manager->StopClient();
  w.StepSeconds(0.6, 0.05);
  w.Sync();
  ASSERT_EQ(kraken->queue().size(), 1u);
  EXPECT_EQ(kraken->queue()[0].Get(), Part<net::NetworkIdentity>(shipB));
  EXPECT_EQ(b.LastSlot(KrakenEventManager::SlotQueue), "1/10");
}

// A full queue channels for 15 s, then its players sail together to the kraken map with the
// map they came from saved; one that moved to a special map meanwhile sees the countdown end
// and stays where it is.
TEST(KrakenEvent, AFullQueueChannelsAndSailsToTheKrakenMap) {
  test::PlayerWorld w;
  Heard a, b;
  auto& ca = w.AddClient(74, a.Scene());
  auto& cb = w.AddClient(75, b.Scene());
  auto* shipA = w.ServerShipOf(ca);
  auto* shipB = w.ServerShipOf(cb);
  KrakenEventManager* kraken = nullptr;
  {
    engine::World::Scope s(w.world());
    kraken = KrakenEventManager::Instance();
    ASSERT_NE(kraken, nullptr);
    kraken->queueSize = 2;
    Part<MapLocationOnline>(shipA)->ServerSetMap(4, 2);
    Part<MapLocationOnline>(shipB)->ServerSetMap(5, 1);
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipA));
    kraken->ServerJoinQueue(Part<net::NetworkIdentity>(shipB));
  }
  w.StepSeconds(1, 0.05);
  ASSERT_TRUE(kraken->channeling()) << "two of two queued: the channel starts";
  EXPECT_TRUE(kraken->queue().empty());
  EXPECT_EQ(kraken->channelGroup().size(), 2u);
  {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(shipB)->ServerSetMap(0, 0);  // the hunt map
  }
  w.StepSeconds(15, 0.05);
  w.Sync();
  EXPECT_FALSE(kraken->channeling());
  std::vector<std::string> expected{"show 15"};
  for (int s = 14; s >= 0; --s) expected.push_back("update " + std::to_string(s));
  expected.push_back("hide");
  EXPECT_EQ(a.channel, expected) << "not cancellable, one update a second, hidden at the trip";
  EXPECT_EQ(b.channel, expected);
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapNumber.Value(), 41);
  EXPECT_EQ(Part<MapLocationOnline>(shipA)->mapLayer.Value(), 1);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(74, "PreHuntMapNumber", 0), 4);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(74, "PreHuntMapLayer", 0), 2);
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotInside), "") << "the kraken map's slot shows";
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotTentacles), "-");
  EXPECT_EQ(a.LastSlot(KrakenEventManager::SlotQueue), "-");
  EXPECT_EQ(Part<MapLocationOnline>(shipB)->mapNumber.Value(), 0) << "the one on the hunt map stays";
  EXPECT_EQ(PlayerSaveUtility::LoadInt(75, "PreHuntMapNumber", 0), 0);
  bool bInside = false;
  for (const auto& s : b.slots) bInside |= s.key == KrakenEventManager::SlotInside;
  EXPECT_FALSE(bInside);
}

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
    EXPECT_DOUBLE_EQ(kraken->PoisonEndOf(id), net::NetworkTime::time() + 15);
  }
  w.StepSeconds(2, 0.05);
  {
    engine::World::Scope s(w.world());
    kraken->ServerApplyPoison(ship, 100, nullptr);
    second = net::NetworkTime::time();
    EXPECT_DOUBLE_EQ(kraken->PoisonEndOf(id), second + 15) << "the later end wins";
  }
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
      EXPECT_GE(poison[i].at - poison[i - 1].at, 0.9);
    }
  }
  // The last shown time left before the hide is 1 s, about 15 s after the second hit.
  ASSERT_GE(poison.size(), 2u);
  EXPECT_EQ(poison[poison.size() - 2].text, "1s");
}

TEST(KrakenEvent, ElitePointsAreWrittenWithDotsBetweenTheGroups) {
  struct Case {
    int amount;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{7, "7"}, {999, "999"}, {12345, "12.345"}, {1234567, "1.234.567"}, {-1500, "-1.500"}})
    EXPECT_EQ(KrakenEventManager::FormatElitePoints(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace tdw
