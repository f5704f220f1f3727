// The pearl-pack promotion: its window and multiplier as a table, the missing asset's single
// warning, the shipped asset; and on a server of the real module list with a client, the
// seconds left arriving about every 5 s of network time, the local countdown and the HUD slot.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/common/ViewEvent.h"
#include "game/market/PearlEventManager.h"
#include "game/market/PearlEventNetworkOnline.h"
#include "game/market/StarterPackDefinition.h"
#include "game/market/MarketModule.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using namespace std::chrono;
using TP = system_clock::time_point;

// Builds the time point straight from calendar parts with no time zone step, so it is UTC like the
// window's start fields.
TP At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

PearlEventConfig Window(int y, int mo, int d, int h, int mi, float hours, int multiplier = 3) {
  PearlEventConfig c;
  c.startYear = y;
  c.startMonth = mo;
  c.startDay = d;
  c.startHourUtc = h;
  c.startMinuteUtc = mi;
  c.durationHours = hours;
  c.pearlMultiplier = multiplier;
  return c;
}

TEST(PearlEventWindow, StartInclusiveEndExclusiveAndInvalidDates) {
  engine::World world;
  world.EnableLogCapture(true);
  engine::World::Scope scope(world);
  struct Case {
    const char* what;
    PearlEventConfig config;
    TP now;
    float expected;
    bool error;
  };
  // Runs from 12:30 to 14:30, that is 7200 s. The end itself is outside, so 14:29:59 leaves 1 s
  // and 14:30 leaves 0.
  const PearlEventConfig twoHours = Window(2027, 3, 10, 12, 30, 2);
  // For 31 April and hour 24 the clock is set inside the window that a rolled-over date would
  // give: 31 April would become 1 May 00:00 and the time is 01:00. A result of 0 thus shows that
  // the date was refused, not shifted.
  const std::vector<Case> cases = {
      {"at the start", twoHours, At(2027, 3, 10, 12, 30), 7200, false},
      {"inside", twoHours, At(2027, 3, 10, 13, 30), 3600, false},
      {"a second before the end", twoHours, At(2027, 3, 10, 14, 29, 59), 1, false},
      {"at the end", twoHours, At(2027, 3, 10, 14, 30), 0, false},
      {"before the start", twoHours, At(2027, 3, 10, 12, 29, 59), 0, false},
      {"a fraction of an hour", Window(2027, 3, 10, 12, 30, 0.5f), At(2027, 3, 10, 12, 40), 1200, false},
      {"duration 0", Window(2027, 3, 10, 12, 30, 0), At(2027, 3, 10, 12, 30), 0, false},
      {"negative duration", Window(2027, 3, 10, 12, 30, -5), At(2027, 3, 10, 12, 30), 0, false},
      {"month 13", Window(2027, 13, 1, 0, 0, 24), At(2027, 12, 31), 0, true},
      {"31 April", Window(2027, 4, 31, 0, 0, 24), At(2027, 5, 1, 1), 0, true},
      {"hour 24", Window(2027, 4, 1, 24, 0, 24), At(2027, 4, 2, 1), 0, true},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty log, otherwise the error of one invalid date would count for
    // the next case.
    world.ClearCapturedLogs();
    EXPECT_FLOAT_EQ(PearlEventManager::GetSecondsRemaining(c.config, c.now), c.expected) << c.what;
    EXPECT_EQ(world.LogContains("[PearlEventManager] Yapılandırılan tarih veya saat geçersiz"), c.error) << c.what;
  }
}

TEST(PearlEventWindow, MultiplierOnlyForPearlPacksInsideTheWindowAndAboveOne) {
  engine::World world;
  // The clock stands at 13:00. A two-hour window from 12:00 contains it, while the one from 10:00
  // ended at 12:00.
  world.utc().SetFixed(At(2027, 3, 10, 13, 0));
  engine::World::Scope scope(world);
  StarterPackDefinition pearl, capitals, gold;
  pearl.packId = "pearl_pack_100";
  capitals.packId = "PEARL_PACK_500";
  gold.packId = "gold_pack";
  EXPECT_TRUE(PearlEventManager::IsPearlPack("PEARL_PACK_500"));
  EXPECT_FALSE(PearlEventManager::IsPearlPack("gold_pack"));
  EXPECT_FALSE(PearlEventManager::IsPearlPack("  "));
  // The prefix must stand at the very start of the id; only its letter case is ignored.
  EXPECT_FALSE(PearlEventManager::IsPearlPack("my_pearl_pack_1"));
  struct Case {
    const char* what;
    std::optional<PearlEventConfig> config;
    const StarterPackDefinition* pack;
    int expected;
  };
  const std::vector<Case> cases = {
      {"inside, x3", Window(2027, 3, 10, 12, 0, 2, 3), &pearl, 3},
      {"capitals", Window(2027, 3, 10, 12, 0, 2, 3), &capitals, 3},
      {"not a pearl pack", Window(2027, 3, 10, 12, 0, 2, 3), &gold, 1},
      {"no pack", Window(2027, 3, 10, 12, 0, 2, 3), nullptr, 1},
      {"multiplier 1", Window(2027, 3, 10, 12, 0, 2, 1), &pearl, 1},
      {"multiplier 0", Window(2027, 3, 10, 12, 0, 2, 0), &pearl, 1},
      {"outside", Window(2027, 3, 10, 10, 0, 2, 3), &pearl, 1},
      {"no asset", std::nullopt, &pearl, 1},
  };
  for (const auto& c : cases) {
    // Replaces the config directly, so no file is read. An empty optional stands for the missing
    // asset.
    PearlEventManager::SetConfig(world, c.config);
    // 1 is the neutral answer, given also for a null pack and for a configured multiplier of 0, so
    // a reward multiplied by it is never wiped out.
    EXPECT_EQ(PearlEventManager::GetPearlMultiplierFor(c.pack), c.expected) << c.what;
  }
}

TEST(PearlEventAsset, MissingAssetWarnsOnceAndShippedAssetIsOff) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.dataPath = dir.path();  // an empty data folder: no asset
  engine::World world(o);
  world.EnableLogCapture(true);
  engine::World::Scope scope(world);
  // A missing asset is no install failure: the call returns true and the promotion simply stays
  // off.
  EXPECT_TRUE(PearlEventManager::Install(world));
  EXPECT_EQ(PearlEventManager::GetActiveEventSecondsRemaining(), 0);
  EXPECT_EQ(PearlEventManager::GetActiveEventSecondsRemaining(), 0);
  int warnings = 0;
  // Each matching line adds 1. The seconds were asked for twice above, so a warning on every query
  // would make the count more than 1.
  for (const auto& e : world.CapturedLogs()) warnings += e.message.find("\"PearlEventConfig\" bulunamadı") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  engine::World shipped;
  // Opened on top of the first scope, so that the static calls below read the shipped world and
  // not the one with the empty folder.
  engine::World::Scope s2(shipped);
  ASSERT_TRUE(PearlEventManager::Install(shipped));
  const PearlEventConfig* c = PearlEventManager::Config();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->pearlMultiplier, 3);
  EXPECT_EQ(PearlEventManager::GetActiveEventSecondsRemaining(), 0) << "off until an operator sets a window";
}

TEST(PearlEventWorld, ClientsReceiveTheSecondsLeftCountDownLocallyAndShowTheSlot) {
  test::PlayerWorld w;
  engine::World& server = w.world();
  // A window with 600 s left at the server's pinned clock (2027-01-15 08:00:00).
  PearlEventManager::SetConfig(server, Window(2027, 1, 15, 7, 10, 1));
  std::vector<float> received;
  ActiveBuffUI* hud = nullptr;
  // Declared outside the setup callback because the subscription has to outlive it. It is also
  // declared after w, so it is released while the client's world still exists.
  ViewSubscription heard;
  // Subscribing during setup, before the world is stepped, means the first value from the server
  // cannot be missed.
  auto& c = w.AddClient(41, [&](engine::World& cw) {
    MarketModule::InstallClientScene(cw);
    BuildGameHud(cw);
    hud = ActiveBuffUI::Instance();
    heard = ViewEvent<PearlEventShown>::Subscribe(cw, [&](const PearlEventShown& e) { received.push_back(e.secondsRemaining); });
  });
  ASSERT_NE(hud, nullptr);
  // The server's next refresh (at most 5 s away) publishes the window.
  w.StepSeconds(5.5);
  ASSERT_FALSE(received.empty());
  EXPECT_NEAR(received.back(), 600, 0.01);
  auto* slot = hud->pearlEventIcon.Get();
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->activeSelf());

  // The clock stands still on the server: nothing new is sent, the client counts down itself
  // from the last value it received.
  const size_t before = received.size();
  {
    engine::World::Scope s(*c.world);
    // Restarts the countdown at a known moment, so that 10 s of stepping must leave 590.
    PearlEventNetworkOnline::Instance()->ApplyToLocalUI(600);
  }
  w.StepSeconds(10);
  EXPECT_EQ(received.size(), before + 1);
  {
    engine::World::Scope s(*c.world);
    EXPECT_NEAR(PearlEventNetworkOnline::ClientSecondsLeft(), 590, 0.05);
  }

  // With the clock running, a fresh value arrives about every 5 s of network time.
  received.clear();
  // 200 steps of 0.1 s make 20 s, with the server's clock and network time moving together. One
  // value per 5 s gives about four; three to five are accepted because the refresh may fall
  // anywhere in its cycle.
  for (int i = 0; i < 200; ++i) {
    server.utc().Advance(milliseconds(100));
    w.Step(1, 0.1);
  }
  ASSERT_GE(received.size(), 3u);
  ASSERT_LE(received.size(), 5u);
  // Successive values must differ by the 5 s that passed between them, which shows that each is
  // computed anew from the clock.
  for (size_t i = 1; i < received.size(); ++i) EXPECT_NEAR(received[i - 1] - received[i], 5, 0.3);

  // Past the end the value drops to 0 and the slot goes; the local countdown never goes below 0.
  server.utc().Advance(minutes(20));
  w.StepSeconds(6);
  EXPECT_EQ(received.back(), 0);
  EXPECT_FALSE(slot->activeSelf());
  engine::World::Scope s(*c.world);
  EXPECT_EQ(PearlEventNetworkOnline::ClientSecondsLeft(), 0);
}

}  // namespace
}  // namespace tdw
