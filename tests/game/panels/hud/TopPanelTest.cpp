// The top bar on the owner's client of a real server: the logout countdown and its gate
// (premium length, drifting, attacking, being attacked, a second press, a dead ship), the
// automatic try, the admin button, and the end of the countdown: the server removes the ship
// at once and the client quits; a removal asked for mid-fight is refused and the ship stays
// at sea as an offline ship.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/TopBarMenu.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;

struct TopPanelWorld : ::testing::Test {
  test::PlayerWorld pw;
  test::PlayerWorld::Client* c = nullptr;
  GameObject* ship = nullptr;
  TopPanelUI* top = nullptr;
  static constexpr int kAccount = 616;

  void SetUp() override {
    c = &pw.AddClient(kAccount, [](engine::World& cw) {
      render::Screen::Of(cw).width = 1920;
      render::Screen::Of(cw).height = 1080;
      BuildGameHud(cw);
    });
    ship = pw.ServerShipOf(*c);
    top = TopPanelUI::Find(cw());
    ASSERT_NE(top, nullptr);
    // Past the network clock's first 10 s, which count as "under attack" for a ship never hit.
    pw.StepSeconds(10.5);
  }
  engine::World& cw() { return *c->world; }
  template <typename F>
  void OnClient(F&& f) {
    engine::World::Scope s(cw());
    f();
  }
  void PressLogout() { OnClient([&] { top->logoutButton->onClick.Invoke(); }); }
  std::string Countdown() { return top->countdownText->text; }
  std::string Message() { return top->messageText->text; }
  bool BoxShown() { return top->logoutCountdownPanel->activeSelf(); }
  // The server records a hit now: the ship is under attack for 10 s.
  void HitNow() {
    auto* stats = test::Part<PlayerStatsOnline>(ship);
    engine::World::Scope s(pw.world());
    stats->lastDamageTime = NetworkTimeNow();
  }
};

TEST_F(TopPanelWorld, APremiumCountdownStartsAtTenAnyOtherAtThirty) {
  PressLogout();
  pw.Step(2);
  EXPECT_TRUE(top->IsCountingDown());
  EXPECT_EQ(Countdown(), "30");
  OnClient([&] { top->CancelLogoutByButton(); });
  EXPECT_EQ(Message(), TopPanelUI::L("LOGOUT_CANCELLED_GENERIC", "Çıkış iptal edildi."));
  pw.StepSeconds(2.2);
  EXPECT_FALSE(BoxShown()) << "the warning goes after 2 s";

  test::Part<PlayerPremiumOnline>(ship)->premiumExpireUnix = test::PlayerWorld::kStartUnix + 86400;
  pw.Sync();
  top->logoutSeconds = 45;  // whatever the scene sets, premium is 10
  PressLogout();
  pw.Step(2);
  EXPECT_EQ(Countdown(), "10");
}

TEST(TopPanel, ADriftPastFiveHundredthsCountsAsMoving) {
  const engine::Vec3 start{10, -4, 0};
  struct Case {
    engine::Vec3 at;
    bool moved;
  };
  for (Case c : {Case{{10.05f, -4, 0}, false}, Case{{10, -4.05f, 0}, false}, Case{{10.06f, -4, 0}, true},
                 Case{{10, -3.94f, 0}, true}, Case{start, false}})
    EXPECT_EQ(TopPanelUI::MovedTooFar(start, c.at), c.moved) << c.at.x << "," << c.at.y;
}

TEST_F(TopPanelWorld, AttackingAndBeingAttackedBlockTheLogout) {
  // The client's copy of the flag: the server drops an attack without a target at once.
  auto* combat = test::Part<PlayerCombatOnline>(c->localPlayer());
  combat->autoAttacking = true;
  PressLogout();
  pw.Step();
  EXPECT_FALSE(top->IsCountingDown());
  EXPECT_TRUE(BoxShown());
  EXPECT_EQ(Message(), TopPanelUI::L("LOGOUT_BLOCKED_DURING_ATTACK", "Saldırı esnasında çıkış yapamazsın."));
  EXPECT_FALSE(top->cancelLogoutButton->Owner()->activeSelf());
  pw.StepSeconds(1.8);
  EXPECT_TRUE(BoxShown());
  pw.StepSeconds(0.4);
  EXPECT_FALSE(BoxShown()) << "the warning stays 2 s";

  combat->autoAttacking = false;
  HitNow();
  pw.Sync();
  OnClient([&] { EXPECT_FALSE(top->TryTriggerAutoLogout()) << "under attack"; });
  EXPECT_FALSE(BoxShown()) << "the automatic try shows no warning";
  PressLogout();
  EXPECT_EQ(Message(), TopPanelUI::L("LOGOUT_BLOCKED_UNDER_ATTACK", "Saldırı altındayken çıkış yapamazsın."));
  pw.StepSeconds(10.1);
  PressLogout();
  pw.Step();
  EXPECT_TRUE(top->IsCountingDown()) << "10 s after the last damage";

  // A countdown that runs is cancelled by an attack begun and by a hit taken.
  combat->autoAttacking = true;
  pw.Step(2);
  EXPECT_FALSE(top->IsCountingDown());
  EXPECT_EQ(Message(), TopPanelUI::L("LOGOUT_CANCELLED_ATTACKED", "Saldırı başlattığın için çıkış iptal edildi."));
  combat->autoAttacking = false;
  PressLogout();
  pw.Step();
  ASSERT_TRUE(top->IsCountingDown());
  HitNow();
  pw.Sync();
  EXPECT_FALSE(top->IsCountingDown());
  EXPECT_EQ(Message(),
            TopPanelUI::L("LOGOUT_CANCELLED_UNDER_ATTACK", "Saldırı altında olduğun için çıkış iptal edildi."));
}

TEST_F(TopPanelWorld, ASecondPressDoesNotRestartTheCountdown) {
  PressLogout();
  pw.StepSeconds(3);
  const int shown = std::stoi(Countdown());
  EXPECT_LE(shown, 28);
  PressLogout();
  OnClient([&] { EXPECT_TRUE(top->TryTriggerAutoLogout()) << "a running countdown counts as begun"; });
  pw.Step(2);
  EXPECT_LE(std::stoi(Countdown()), shown) << "not started again at 30";
}

TEST_F(TopPanelWorld, OnlyAnAdminSeesTheAdminButton) {
  GameObject* button = top->adminButton->Owner();
  EXPECT_FALSE(button->activeSelf());
  auto* staff = test::Part<AdminSystem>(ship);
  staff->role = StaffRole::Moderator;
  pw.StepSeconds(1.0, 1.0 / 60);
  EXPECT_FALSE(button->activeSelf()) << "a moderator never";
  staff->role = StaffRole::Admin;
  pw.StepSeconds(0.5, 1.0 / 60);
  EXPECT_TRUE(button->activeSelf());
  staff->role = StaffRole::Player;
  pw.Sync();
  EXPECT_FALSE(button->activeSelf()) << "the role's change hides it at once";
}

TEST_F(TopPanelWorld, TheCurrencyReadOutGroupsThousandsWithPoints) {
  auto* cur = cw().FindObjectOfType<TopCurrencyUI>(true);
  ASSERT_NE(cur, nullptr);
  OnClient([&] { cur->SetCurrencies(1234567, 0, 1000); });
  EXPECT_EQ(cur->goldText->text, "1.234.567");
  EXPECT_EQ(cur->pearlText->text, "0");
  EXPECT_EQ(cur->coinText->text, "1.000");
  OnClient([&] { cur->SetCurrencies(999, 1000000); });
  EXPECT_EQ(cur->goldText->text, "999");
  EXPECT_EQ(cur->pearlText->text, "1.000.000");
  EXPECT_EQ(cur->coinText->text, "1.000") << "the two-amount form leaves the coins";
}

TEST_F(TopPanelWorld, TheStripReadsTheMapAndTheShipsGridPlace) {
  {
    engine::World::Scope s(pw.world());
    test::Part<MapLocationOnline>(ship)->ServerSetMap(12, 2);
  }
  pw.Sync();
  OnClient([&] {
    // The scene's sea map names another map: the map part is the ship's own.
    auto* sea = cw().CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
    sea->mapNumber = 5;
    sea->mapLayer = 1;
    OnlineSeaMap::SetActiveInstance(sea);
  });
  pw.StepSeconds(0.3, 1.0 / 60);
  auto* menu = top->ButtonBar()->GetComponent<TopBarMenu>();
  ASSERT_NE(menu, nullptr);
  std::string col, row;
  OnClient([&] {
    const auto p = c->localPlayer()->transform().position();
    col = std::to_string(OnlineSeaMap::Instance()->GetColumnFromWorldX(p.x));
    row = OnlineSeaMap::Instance()->GetRowFromWorldY(p.y);
  });
  EXPECT_EQ(menu->locationText->text, "12/2 \u2013 " + col + " " + row);
}

// Notes the sunk state of the ship at the moment the server removes it.
struct SunkAtRemoval : engine::Component {
  bool* sunk = nullptr;
  bool* removed = nullptr;
  void OnDestroy() override {
    *removed = true;
    if (auto* s = GetComponent<PlayerStatsOnline>()) *sunk = s->isDead.Value();
  }
};

TEST_F(TopPanelWorld, TheEndOfTheCountdownRemovesTheShipAtOnceAndQuits) {
  bool sunk = true, removed = false;
  {
    engine::World::Scope s(pw.world());
    auto* probe = ship->AddComponent<SunkAtRemoval>();
    probe->sunk = &sunk;
    probe->removed = &removed;
    auto* stats = test::Part<PlayerStatsOnline>(ship);
    stats->currentHp = 0;
    stats->isDead = true;  // a sunk ship asks to respawn first
  }
  pw.Sync();
  PressLogout();
  pw.StepSeconds(29.5);
  EXPECT_FALSE(removed) << "still counting";
  pw.StepSeconds(0.8);
  EXPECT_TRUE(removed) << "the server removes the ship as soon as the countdown ran out";
  EXPECT_FALSE(sunk) << "the respawn request went before the removal";
  EXPECT_EQ(PlayerOfflineKeeper::ServerFindOfflineShip(kAccount), nullptr) << "no offline ship stays at sea";
  EXPECT_FALSE(cw().QuitRequested());
  pw.StepSeconds(1.2);
  EXPECT_TRUE(cw().QuitRequested()) << "the client quits a second later";
  EXPECT_FALSE(net::NetworkClient::For(cw()).isConnected());
}

TEST_F(TopPanelWorld, ARemovalAskedForMidFightIsRefusedAndTheShipStaysOffline) {
  pw.StepSeconds(31);  // long after the login: only the fight stands in the way
  HitNow();
  pw.Sync();
  // A modified client asks at once, without the countdown.
  OnClient([&] { test::Part<PlayerOfflineKeeper>(c->localPlayer())->CmdRequestImmediateDestroy(); });
  pw.Step(3);
  ASSERT_NE(pw.ServerShipOf(*c), nullptr) << "refused: the ship is still there";
  OnClient([&] { net::NetworkClient::For(cw()).Disconnect(); });
  pw.Step(3);
  engine::World::Scope s(pw.world());
  auto* keeper = PlayerOfflineKeeper::ServerFindOfflineShip(kAccount);
  ASSERT_NE(keeper, nullptr) << "left at sea like any dropped connection";
  EXPECT_TRUE(keeper->isOffline.Value());
  EXPECT_FALSE(keeper->Owner()->Destroyed());
}

}  // namespace
}  // namespace tdw
