#include "game/player/PlayerSessionSaveOnline.h"

#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerStatsOnline.h"

using namespace tdw;
using PSU = PlayerSaveUtility;

namespace {

class SessionSaveTest : public ::testing::Test {
 protected:
  static constexpr int kAcc = 4242;
  SessionSaveTest() {
    engine::World::Scope s(w_.world());
    w_.world().CreateObject("MapGridLayout")->AddComponent<MapGridLayout>();
  }
  engine::GameObject* Ship(int accountId) {
    auto* g = w_.NewShip();
    g->AddComponent<PlayerStatsOnline>();
    g->AddComponent<MapLocationOnline>();
    g->AddComponent<PlayerInviteOnline>();
    g->AddComponent<PlayerPremiumOnline>();
    session_ = g->AddComponent<PlayerSessionSaveOnline>();
    w_.Spawn(g, accountId);
    return g;
  }
  MapBox Bounds(int n, int l) { return MapGridLayout::Instance()->GetMapBounds(n, l); }
  void Load() {
    session_->ServerLoadSession();
    ASSERT_TRUE(session_->IsSessionLoaded());
  }

  test::PlayerWorld w_;
  PlayerSessionSaveOnline* session_ = nullptr;
};

TEST_F(SessionSaveTest, NewAccountStartsInsideTheStartingMap) {
  auto* ship = Ship(kAcc);
  Load();
  auto* loc = ship->GetComponent<MapLocationOnline>();
  EXPECT_EQ(loc->mapNumber, 1);
  EXPECT_EQ(loc->mapLayer, 1);
  auto p = ship->transform().position();
  MapBox b = Bounds(1, 1);
  EXPECT_GE(p.x, b.min().x + 1);
  EXPECT_LE(p.x, b.max().x - 1);
  EXPECT_GE(p.y, b.min().y + 1);
  EXPECT_LE(p.y, b.max().y - 1);
  EXPECT_EQ(ship->GetComponent<PlayerInviteOnline>()->newAccountId, kAcc);
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadInt(kAcc, "HasSave", 0), 1);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), p.x);
}

TEST_F(SessionSaveTest, ExistingAccountReturnsClampedIntoItsMapWithItsPremium) {
  MapBox b3 = MapGridLayout::Instance() ? Bounds(3, 1) : MapBox{};
  PSU::SaveInt(kAcc, "HasSave", 1);
  PSU::SaveFloat(kAcc, "PosX", b3.max().x + 500);
  PSU::SaveFloat(kAcc, "PosY", b3.center.y);
  PSU::SaveInt(kAcc, "MapNumber", 3);
  PSU::SaveInt(kAcc, "MapLayer", 1);
  PSU::SaveLong(kAcc, "PremiumExpire", test::PlayerWorld::kStartUnix + 3600);
  auto* ship = Ship(kAcc);
  Load();
  EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapNumber, 3);
  auto p = ship->transform().position();
  EXPECT_FLOAT_EQ(p.x, b3.max().x - 0.5f);
  EXPECT_FLOAT_EQ(p.y, b3.center.y);
  EXPECT_EQ(ship->GetComponent<PlayerPremiumOnline>()->premiumExpireUnix, test::PlayerWorld::kStartUnix + 3600);
  EXPECT_FALSE(ship->GetComponent<PlayerPremiumOnline>()->premiumLoadGuardActive);
}

TEST_F(SessionSaveTest, HitPointsComeBackAfloatAndASunkShipSavesATenth) {
  struct Case {
    int saved;
    int restored;
  };
  for (const Case c : {Case{250, 250}, Case{0, 1}, Case{-5, 1}}) {
    PSU::SaveInt(kAcc, "HasSave", 1);
    PSU::SaveInt(kAcc, "Hp", c.saved);
    auto* ship = Ship(kAcc);
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    stats->isDead = true;
    Load();
    EXPECT_EQ(stats->currentHp, c.restored) << c.saved;
    EXPECT_FALSE(stats->isDead);
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
    w_.Step();
  }
  // Sunk at the save: a tenth of the maximum, halves to even.
  for (const Case c : {Case{1005, 100}, Case{1015, 102}, Case{5, 1}}) {
    auto* ship = Ship(kAcc);
    Load();
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    stats->maxHp = c.saved;
    stats->currentHp = 0;
    stats->isDead = true;
    session_->ServerSaveNow();
    EXPECT_EQ(PSU::LoadInt(kAcc, "Hp", -1), c.restored) << c.saved;
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
    w_.Step();
  }
}

TEST_F(SessionSaveTest, SpecialMapsReturnToTheMapBeforeTheHunt) {
  struct Case {
    int n, l, preN, preL, wantN, wantL;
  };
  const Case cases[] = {{0, 0, 5, 2, 5, 2}, {0, 0, 0, -3, 1, 1}, {41, 1, 7, 1, 7, 1}, {22, 1, 2, 2, 2, 2}, {4, 2, 9, 1, 4, 2}};
  int acc = 500;
  for (const Case& c : cases) {
    ++acc;
    PSU::SaveInt(acc, "HasSave", 1);
    PSU::SaveInt(acc, "MapNumber", c.n);
    PSU::SaveInt(acc, "MapLayer", c.l);
    PSU::SaveInt(acc, "PreHuntMapNumber", c.preN);
    PSU::SaveInt(acc, "PreHuntMapLayer", c.preL);
    auto* ship = Ship(acc);
    Load();
    EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapNumber, c.wantN) << c.n << "/" << c.l;
    EXPECT_EQ(ship->GetComponent<MapLocationOnline>()->mapLayer, c.wantL) << c.n << "/" << c.l;
  }
}

TEST_F(SessionSaveTest, SaveInsideTheThrottleIsMadeWhenTheWindowEnds) {
  auto* ship = Ship(kAcc);
  Load();
  ship->transform().SetPosition({10, 20, 0});
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), 10.0f);
  w_.Step(6, 0.1 / 6);  // 0.1 s later
  ship->transform().SetPosition({11, 21, 0});
  session_->ServerSaveNow();
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), 10.0f) << "inside the 0.25 s window";
  w_.StepSeconds(0.2, 0.02);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), 11.0f) << "one trailing save with the newest state";
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosY", 0), 21.0f);
}

TEST_F(SessionSaveTest, NothingIsWrittenBeforeTheLoadOrWithoutAnAccount) {
  PSU::SaveInt(kAcc, "HasSave", 1);
  PSU::SaveFloat(kAcc, "PosX", 77);
  PSU::SaveInt(kAcc, "MapNumber", 6);
  PSU::FlushAllAndWait(10000);
  auto* noAccount = Ship(0);
  noAccount->transform().SetPosition({1, 2, 0});
  session_->ServerSaveNow();
  EXPECT_FALSE(session_->IsSessionLoaded());

  // The map layout is missing: the load waits, and a save meanwhile must not write the
  // ship's not-yet-restored state over the stored session.
  {
    engine::World::Scope s(w_.world());
    w_.world().DestroyImmediate(w_.world().Find("MapGridLayout"));
  }
  auto* ship = Ship(kAcc);
  session_->ServerLoadSession();
  EXPECT_FALSE(session_->IsSessionLoaded());
  ship->transform().SetPosition({3, 4, 0});
  session_->ServerSaveNow();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), 77.0f);
  EXPECT_EQ(PSU::LoadInt(kAcc, "MapNumber", 0), 6);
}

TEST_F(SessionSaveTest, TimerAndStopSaveAndAReloginRestores) {
  auto* ship = Ship(kAcc);
  Load();
  const auto c = Bounds(2, 1).center;
  ship->transform().SetPosition({c.x + 12.5f, c.y - 7.25f, 0});
  ship->GetComponent<MapLocationOnline>()->ServerSetMap(2, 1);
  w_.StepSeconds(30.2, 0.5);
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), c.x + 12.5f) << "the 30 s timer saved";
  EXPECT_EQ(PSU::LoadInt(kAcc, "MapNumber", 0), 2);
  session_->ServerSaveNow();
  ship->transform().SetPosition({c.x + 14.5f, c.y - 9.25f, 0});
  {
    engine::World::Scope s(w_.world());
    w_.world().Destroy(ship);
  }
  w_.Step();
  EXPECT_EQ(PSU::LoadFloat(kAcc, "PosX", 0), c.x + 14.5f) << "the stop save is never throttled away";
  w_.Restart();
  {
    engine::World::Scope s(w_.world());
    w_.world().CreateObject("MapGridLayout")->AddComponent<MapGridLayout>();
  }
  auto* again = Ship(kAcc);
  Load();
  EXPECT_FLOAT_EQ(again->transform().position().x, c.x + 14.5f);
  EXPECT_FLOAT_EQ(again->transform().position().y, c.y - 9.25f);
  EXPECT_EQ(again->GetComponent<MapLocationOnline>()->mapNumber, 2);
}

TEST_F(SessionSaveTest, FallbackLoadsAfterEightSeconds) {
  Ship(kAcc);
  w_.StepSeconds(7.5, 0.5);
  EXPECT_FALSE(session_->IsSessionLoaded());
  w_.StepSeconds(1.0, 0.5);
  EXPECT_TRUE(session_->IsSessionLoaded());
}

}  // namespace
