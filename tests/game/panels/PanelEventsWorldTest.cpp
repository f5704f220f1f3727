// The panels show what the local ship's components tell them: a dedicated server and client
// worlds over the real "Player" template and a real login, the panels built on each client.
// (The skill tree window's crystals and the bokor window's crates are checked on the windows
// the game scene makes.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/network/SessionRig.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {
namespace {

using test::SessionRig;

// Every panel a client world shows the own ship's figures on.
struct Panels {
  explicit Panels(engine::World& w) {
    engine::World::Scope scope(w);
    bar = w.CreateObject("TopBar")->AddComponent<TopCurrencyUI>();
    market = BuildMarketPanel(w);
    mojo = w.CreateObject("Mojo")->AddComponent<MojoPanelUI>();
    notice = w.CreateObject("Notice")->AddComponent<RewardMessageUI>();
    shipObject = w.CreateObject("ShipPanel");
    ship = shipObject->AddComponent<ShipPanelUI>();
  }
  TopCurrencyUI* bar;
  MarketPanelUI* market;
  MojoPanelUI* mojo;
  RewardMessageUI* notice;
  engine::GameObject* shipObject;
  ShipPanelUI* ship;
};

engine::GameObject* LogIn(SessionRig& rig, SessionRig::Client& c, int id) {
  EXPECT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ServerPlayerOf(c);
    return p && p->playerId.Value() == id && rig.ClientPlayerOf(c);
  }));
  rig.Step(10);
  auto* p = rig.ServerPlayerOf(c);
  return p ? p->Owner() : nullptr;
}

TEST(PanelEvents, TheOwnWalletReachesEveryPanelOfItsClientAndNoOtherClient) {
  SessionRig rig;
  auto& a = rig.Connect("A", "good-7");
  Panels pa(*a.world);
  auto& b = rig.Connect("B", "good-8");
  Panels pb(*b.world);
  engine::GameObject* shipA = LogIn(rig, a, 7);
  ASSERT_NE(shipA, nullptr);
  ASSERT_NE(LogIn(rig, b, 8), nullptr);
  {
    engine::World::Scope scope(*rig.server);
    auto* wallet = shipA->GetComponent<PlayerWalletOnline>();
    wallet->ServerAddGold(1200, TDW_CALLER);
    wallet->ServerAddPearl(30, TDW_CALLER);
    wallet->ServerAddCoin(4, TDW_CALLER);
    wallet->ServerAddCrystal(9, TDW_CALLER);
    wallet->ServerAddMojo(3, TDW_CALLER);
    wallet->ServerAddVoodooCrates(2, TDW_CALLER);
  }
  rig.Step(5);

  EXPECT_EQ(pa.bar->shownGold, 1200);
  EXPECT_EQ(pa.bar->shownPearl, 30);
  EXPECT_EQ(pa.bar->shownCoin, 4);
  EXPECT_EQ(pa.market->shownVipCoins, 4);
  EXPECT_EQ(pa.mojo->localMojoCount, 3);

  // B sees A's ship, but its panels follow B's own wallet only.
  EXPECT_EQ(pb.bar->shownGold, 0);
  EXPECT_EQ(pb.market->shownVipCoins, 0);
  EXPECT_EQ(pb.mojo->localMojoCount, 0);
}

TEST(PanelEvents, RewardsReachTheNoticeAndShipChangesTheShipPanelWhileItLives) {
  SessionRig rig;
  auto& a = rig.Connect("A", "good-7");
  Panels p(*a.world);
  engine::GameObject* ship = LogIn(rig, a, 7);
  ASSERT_NE(ship, nullptr);
  p.notice->shown.clear();
  {
    engine::World::Scope scope(*rig.server);
    auto* wallet = ship->GetComponent<PlayerWalletOnline>();
    wallet->TargetShowNpcRewardWithCrystal(wallet->connectionToClient(), std::string("Kara Korsan"), 50, 0, 12, 3);
  }
  rig.Step(3);
  EXPECT_EQ(p.notice->shown, (std::vector<std::string>{"Kara Korsan batırdın!", "+50 Altın +3 Kristal +12 EXP"}));

  const int redraws = p.ship->refreshCount;
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  {
    engine::World::Scope scope(*rig.server);
    stats->eliteLevel = stats->eliteLevel.Value() + 1;
  }
  rig.Step(3);
  EXPECT_EQ(p.ship->refreshCount, redraws + 1);

  // A closed panel is forgotten: the next change reaches nobody and harms nothing.
  a.world->Destroy(p.shipObject);
  rig.Step(1);
  {
    engine::World::Scope scope(*rig.server);
    stats->eliteLevel = stats->eliteLevel.Value() + 1;
  }
  rig.Step(3);
  EXPECT_FALSE(ViewEvent<LocalShipDetailsChanged>::HasSubscribers(*a.world));
}

}  // namespace
}  // namespace tdw
