/*
 * Exercises the small helpers around a player's session: address normalising and lookup, shared
 * wait objects, a throttled object search, login data kept across scene loads, and the reconnect
 * after a phone resumes. Apart from the address table, each test builds its own World and enters a
 * Scope before calling the helpers, since most of their static calls name no world. Time moves
 * through World::Step, so waits and time windows pass in simulated seconds without sleeping.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/CachedFind.h"
#include "game/player/ClientLoginData.h"
#include "game/player/ConnectionIp.h"
#include "game/player/MobileSession.h"
#include "game/common/WaitCache.h"

using namespace tdw;
using tdw::engine::World;

TEST(ConnectionIp, NormalizeTable) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"::ffff:192.0.2.5", "192.0.2.5"}, {"fe80::1%3", "fe80::1"}, {" 198.51.100.7 ", "198.51.100.7"},
      {"127.0.0.1", nullptr}, {"localhost", nullptr}, {"::1", nullptr}, {"0.0.0.0", nullptr},
      {"::", nullptr}, {"demo", nullptr}, {"", nullptr}, {"   ", nullptr}, {"%eth0", "%eth0"},
      {"::ffff:127.0.0.1", nullptr},
  };
  for (const auto& c : cases) {
    auto got = ConnectionIp::Normalize(c.in);
    // The placeholder turns a missing result into a readable mismatch.
    if (c.out) EXPECT_EQ(got.value_or("<none>"), c.out) << c.in;
    else EXPECT_FALSE(got) << c.in;
  }
}

TEST(ConnectionIp, RememberOfAndSameIp) {
  World w;
  World::Scope scope(w);
  // The mapped form goes in and the plain IPv4 address comes back out below, so both spellings
  // count as one address.
  ConnectionIp::Remember(7, "::ffff:203.0.113.9");
  ConnectionIp::Remember(0, "203.0.113.1");  // no account: not kept
  EXPECT_EQ(ConnectionIp::Of(7, "").value_or(""), "203.0.113.9");  // remembered
  EXPECT_EQ(ConnectionIp::Of(7, "203.0.113.10").value_or(""), "203.0.113.10");  // live address wins
  EXPECT_FALSE(ConnectionIp::Of(0, ""));
  EXPECT_FALSE(ConnectionIp::Of(8, "127.0.0.1"));

  EXPECT_TRUE(ConnectionIp::SameIp(7, "203.0.113.9", 8, "203.0.113.9"));   // two accounts, one address
  EXPECT_FALSE(ConnectionIp::SameIp(7, "203.0.113.9", 7, "203.0.113.9"));  // same account twice
  EXPECT_FALSE(ConnectionIp::SameIp(8, "127.0.0.1", 9, "127.0.0.1"));      // no address known
  EXPECT_FALSE(ConnectionIp::SameIp(7, "203.0.113.9", 8, "203.0.113.8"));

  ConnectionIp::Current()->TestOverride = [](int acc) { return acc == 9 ? std::string("10.0.0.1") : std::string(); };
  EXPECT_EQ(ConnectionIp::Of(9, "203.0.113.9").value_or(""), "10.0.0.1");
  EXPECT_EQ(ConnectionIp::Of(8, "203.0.113.9").value_or(""), "203.0.113.9");
}

TEST(WaitCache, SharesObjectsPerLengthUpTo256Lengths) {
  World w;
  World::Scope scope(w);
  auto a = WaitCache::Seconds(0.3f);
  EXPECT_EQ(a, WaitCache::Seconds(0.3f));
  EXPECT_NE(a, WaitCache::Seconds(0.5f));
  // 0.3 and 0.5 already hold two entries, so the lengths from 10 up to 263 fill the other 254.
  // None of them is 999, which must be new to the full cache.
  for (int i = 0; WaitCache::CachedCount() < WaitCache::MaxEntries; ++i) WaitCache::Seconds(10.0f + static_cast<float>(i));
  auto fresh1 = WaitCache::Seconds(999.0f);
  auto fresh2 = WaitCache::Seconds(999.0f);
  EXPECT_NE(fresh1, fresh2);  // the 257th length is served uncached
  EXPECT_EQ(WaitCache::CachedCount(), WaitCache::MaxEntries);
  EXPECT_FLOAT_EQ(fresh1->seconds(), 999.0f);
  EXPECT_EQ(a, WaitCache::Seconds(0.3f));  // earlier entries stay
}

TEST(WaitCache, RoutinesAwaitTheSharedObject) {
  World w;
  World::Scope scope(w);
  struct Waiter : engine::Component {
    int done = 0;
    engine::Routine Run() {
      // One object serves both waits, so the second co_await has to time its half second afresh.
      auto wait = WaitCache::Seconds(0.5f);
      co_await *wait;
      ++done;
      co_await *wait;
      ++done;
    }
  };
  auto* c = w.CreateObject("w")->AddComponent<Waiter>();
  c->StartRoutine(c->Run());
  // Four steps reach 0.4 s, short of 0.5. Three more reach 0.7 s and end the first wait only; a
  // wait that stayed elapsed would have let `done` reach 2 here. Six more reach 1.3 s, past the
  // second wait.
  for (int i = 0; i < 4; ++i) w.Step(0.1);
  EXPECT_EQ(c->done, 0);
  for (int i = 0; i < 3; ++i) w.Step(0.1);
  EXPECT_EQ(c->done, 1);
  for (int i = 0; i < 6; ++i) w.Step(0.1);
  EXPECT_EQ(c->done, 2);
}

namespace {
// A type private to this file, so no other code can search for it and disturb SearchCount.
struct PanelProbe : engine::Component {};
}  // namespace

TEST(CachedFind, SearchesAtMostOncePerSecondWhileMissing) {
  World w;
  World::Scope scope(w);
  EXPECT_EQ(CachedFind<PanelProbe>::Get(), nullptr);
  EXPECT_EQ(CachedFind<PanelProbe>::SearchCount(), 1);
  w.Step(0.25);
  auto* go = w.CreateObject("Panel");
  go->SetActive(false);  // inactive ones are found too
  auto* probe = go->AddComponent<PanelProbe>();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(CachedFind<PanelProbe>::Get(), nullptr);  // still inside the retry second
    w.Step(0.25);
  }
  EXPECT_EQ(CachedFind<PanelProbe>::SearchCount(), 1);
  // The miss was at t = 0 and the loop ended at 0.75 s. This step reaches 1.05 s, so the next Get
  // may search again.
  w.Step(0.3);
  EXPECT_EQ(CachedFind<PanelProbe>::Get(), probe);
  EXPECT_EQ(CachedFind<PanelProbe>::SearchCount(), 2);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CachedFind<PanelProbe>::Get(), probe);
  EXPECT_EQ(CachedFind<PanelProbe>::SearchCount(), 2);  // cached: no further search
  // The cached pointer must not outlive its object: Get has to notice the destruction instead of
  // returning the old address.
  w.DestroyImmediate(go);
  EXPECT_EQ(CachedFind<PanelProbe>::Get(), nullptr);
}

TEST(ClientLoginData, FirstInstanceSurvivesSceneLoadsAndDuplicatesGo) {
  World w;
  World::Scope scope(w);
  w.RegisterScene("Login", [](World& world) { world.CreateObject("LoginData")->AddComponent<ClientLoginData>(); });
  ASSERT_TRUE(w.LoadSceneImmediate("Login"));
  auto* first = ClientLoginData::Instance();
  ASSERT_NE(first, nullptr);
  first->token = "tok";
  first->accountId = 42;
  ASSERT_TRUE(w.LoadSceneImmediate("Login"));  // the login scene comes back after a drop
  // A frame passes before counting, so the duplicate made by the second load has had time to go.
  w.Step(0.016);
  EXPECT_EQ(ClientLoginData::Instance(), first);
  EXPECT_EQ(w.FindObjectsOfType<ClientLoginData>(true).size(), 1u);
  EXPECT_EQ(ClientLoginData::Instance()->accountId, 42);
}

TEST(MobileSession, ReconnectsOnlyShortlyAfterAResumeAndAtMostThreeTimes) {
  World w;
  World::Scope scope(w);
  MobileSession::StateOf(w).mobilePlatform = true;
  MobileSession::EnsureWatcher(w);
  w.CreateObject("LoginData")->AddComponent<ClientLoginData>()->token = "tok";
  w.Step(1.0);
  w.SetPaused(true);
  w.SetPaused(false);  // resumed at t = 1
  for (int i = 0; i < 10; ++i) w.Step(1.0);
  MobileSession::OnClientDisconnected();  // 10 s after the resume
  EXPECT_TRUE(MobileSession::IsReconnecting());
  EXPECT_TRUE(MobileSession::ConsumePendingReconnect());
  EXPECT_FALSE(MobileSession::ConsumePendingReconnect());
  MobileSession::OnClientDisconnected();
  // Second attempt. Each disconnect arms one reconnect and each consume uses it up.
  MobileSession::ConsumePendingReconnect();
  MobileSession::OnClientDisconnected();
  EXPECT_TRUE(MobileSession::ConsumePendingReconnect());  // third attempt
  MobileSession::OnClientDisconnected();
  EXPECT_FALSE(MobileSession::ConsumePendingReconnect());  // a fourth is not tried
  // A successful connection clears the count of attempts, so the same resume allows another one.
  MobileSession::MarkConnected();
  MobileSession::OnClientDisconnected();
  EXPECT_TRUE(MobileSession::ConsumePendingReconnect());
  MobileSession::MarkConnected();
  // The count was just cleared, so only the age of the resume can refuse this one.
  for (int i = 0; i < 30; ++i) w.Step(1.0);
  MobileSession::OnClientDisconnected();  // 40 s after the resume
  EXPECT_FALSE(MobileSession::IsReconnecting());

  // Without a token nothing is armed, even right after a resume.
  w.SetPaused(true);
  // This resume is fresh, which leaves the missing token as the only reason to refuse.
  w.SetPaused(false);
  ClientLoginData::Instance()->token.clear();
  MobileSession::OnClientDisconnected();
  EXPECT_FALSE(MobileSession::IsReconnecting());
}

TEST(MobileSession, DoesNothingOffPhones) {
  World w;
  World::Scope scope(w);
  w.CreateObject("LoginData")->AddComponent<ClientLoginData>()->token = "tok";
  // Token and resume are both in place; only `mobilePlatform`, left at its default, differs from
  // the test above.
  MobileSession::OnResumed();
  MobileSession::OnClientDisconnected();
  EXPECT_FALSE(MobileSession::ConsumePendingReconnect());
}
