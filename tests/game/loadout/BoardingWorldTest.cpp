// Boarding and the spy between real clients: a server and two logged-in clients of the
// real template over the in-memory transport.
#include <gtest/gtest.h>

#include "ui/Image.h"
#include "ui/Text.h"

#include <string>
#include <vector>

#include "game/combat/CombatRig.h"
#include "game/common/ShortNotice.h"
#include "game/maps/PlayerTargeting.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/InputBlocker.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Input.h"
#include "ui/Button.h"

namespace tdw {
namespace {

using test::PlayerWorld;
using Client = PlayerWorld::Client;

using test::On;

// The notices one client's world showed.
struct Notices {
  std::vector<std::string> lines;
  // The subscription lives as long as this struct, and its callback holds the struct's address, so
  // a Notices must stay where it is after Listen. As the later member, sub is destroyed before the
  // lines its callback writes to.
  ViewSubscription sub;
  void Listen(engine::World& w) {
    sub = ViewEvent<ShortNotice>::Subscribe(w, [this](const ShortNotice& n) { lines.push_back(n.text); });
  }
};

// The members are built in the order they are declared, whatever the constructor's list names: the
// rig first, then barA and the login bonus marks, and only then the two clients. The notices
// subscribe in the constructor's body, ahead of anything a test does, so their line counts cover
// the whole test.
class BoardingWorld : public ::testing::Test {
 protected:
  BoardingWorld() : a(rig.w.AddClient(501, rig.Scene(&barA))), v(rig.w.AddClient(502, rig.Scene())) {
    na.Listen(*a.world);
    nv.Listen(*v.world);
    sa = rig.w.ServerShipOf(a);
    sv = rig.w.ServerShipOf(v);
    rig.Veteran(sa);
    rig.Veteran(sv);
    rig.Place(test::CombatOf(sa), {0, 0});
    rig.Place(test::CombatOf(sv), {2, 0});
    // Names are set on the server's ships, with the server's world current; the boarding notices
    // quote them.
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerShipProfileOnline>(sa)->playerName = "Barbaros";
    test::Part<PlayerShipProfileOnline>(sv)->playerName = "Kadırga";
  }

  // Holds the key down for one step and releases it for the next, so client a's world runs a step
  // with the key down before the release is queued. Each call therefore moves all worlds on by two
  // steps.
  void PressKey(render::Key k) {
    auto& in = render::Input::Of(*a.world);
    in.QueueKey(k, true);
    rig.w.Step();
    in.QueueKey(k, false);
    rig.w.Step();
  }

  test::CombatRig rig;
  // Must stay above the clients: the scene of client a is given this pointer's address, and an
  // initialiser running after that would set it back to null.
  BottomPanelUI* barA = nullptr;
  // Both accounts had the day's login bonus in an earlier session: the gold read here is the
  // boarding's alone.
  bool countedToday = (test::CountedToday(rig.w.world(), 501), test::CountedToday(rig.w.world(), 502), true);
  Client& a;
  Client& v;
  Notices na, nv;
  engine::GameObject* sa = nullptr;
  engine::GameObject* sv = nullptr;
};

TEST_F(BoardingWorld, TheScanLightsTheButtonAndTheAttemptReachesBothPlayers) {
  auto* crewA = test::Part<PlayerPirateInventoryOnline>(sa);
  auto* crewV = test::Part<PlayerPirateInventoryOnline>(sv);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(crewA->ServerAddPirateToDepot("pirate_boardmaster", 4));  // 100
    crewA->ServerEquipPirate("pirate_boardmaster", 4);
    ASSERT_TRUE(crewV->ServerAddPirateToDepot("pirate_deckhand", 5));     // 50
    crewV->ServerEquipPirate("pirate_deckhand", 5);
    test::Part<PlayerWalletOnline>(sv)->ServerSetCurrencies(2000, 0, "Test", __FILE__);
    auto* stats = test::Part<PlayerStatsOnline>(sv);
    // 301 of 1000 is 30.1 %, one point over the limit. The later value of 300 is exactly 30 % and
    // already allows boarding, so the limit itself is included.
    stats->maxHp = 1000;
    stats->currentHp = 301;
  }
  rig.w.Sync();
  auto* mine = On<PlayerBoardingOnline>(a, sa);
  ASSERT_NE(mine, nullptr);
  {
    engine::World::Scope s(*a.world);
    // The target has to be client a's own copy of the victim. The pointer sv belongs to the
    // server's world, and only the net id is common to both.
    mine->GetComponent<PlayerTargeting>()->currentTarget = On<net::NetworkIdentity>(a, sv)->Owner();
  }
  rig.w.StepSeconds(0.4, 1.0 / 60);
  EXPECT_FALSE(barA->boardButton->interactable) << "30.1 % of the hit points cannot be boarded";
  {
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerStatsOnline>(sv)->currentHp = 300;
  }
  // The new hit points have to reach the client before its scan can act on them, hence the sync
  // first and then another 0.4 s.
  rig.w.Sync();
  rig.w.StepSeconds(0.4, 1.0 / 60);
  EXPECT_TRUE(barA->boardButton->interactable);
  EXPECT_EQ(mine->currentBoardTarget, sv->GetComponent<net::NetworkIdentity>()->netId());
  EXPECT_FALSE(barA->boardCooldownImage && barA->boardCooldownImage->gameObject().activeSelf()) << "no cooldown yet";

  // The boarding key does nothing while the player types; the bar's board button boards.
  InputBlocker::SetTypingIn(*a.world, true);
  PressKey(render::Key::R);
  rig.w.Sync();
  // The sync before this line would have delivered a boarding command, so the untouched 2000 shows
  // that none took effect.
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 2000) << "typing in a field";
  InputBlocker::SetTypingIn(*a.world, false);
  {
    engine::World::Scope s(*a.world);
    barA->boardButton->onClick.Invoke();
  }
  rig.w.Sync();
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sa)->gold, 200);
  // A tenth of the victim's gold changes hands: 2000 / 10 = 200, which leaves 1800.
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 1800);
  ASSERT_EQ(na.lines.size(), 1u);
  EXPECT_EQ(na.lines[0], "Kadırga oyuncusunu ele geçirdin! 200 altın kazandın!\n2 korsanın çatışmada öldü.");
  ASSERT_EQ(nv.lines.size(), 1u);
  EXPECT_EQ(nv.lines[0], "Barbaros oyuncusu tarafından ele geçirildin!\n5 korsanın çatışmada öldü.");
  // The cooldown is shown from the synchronised time on the owner's client.
  rig.w.StepSeconds(0.4, 1.0 / 60);
  EXPECT_FALSE(barA->boardButton->interactable);
  ASSERT_TRUE(barA->boardCooldownImage);
  EXPECT_TRUE(barA->boardCooldownImage->gameObject().activeSelf());
  // A little over 0.4 s of the 30 s has passed, so the fill is near 29.6 / 30. The bound of 28 /
  // 30 leaves room for the steps of the sync. The label still reads 30 because the begun second is
  // not cut off.
  EXPECT_GT(barA->boardCooldownImage->fillAmount, 28.0f / 30);
  EXPECT_EQ(barA->boardCooldownLabel->text, "30");
  // Both crews are stored.
  EXPECT_EQ(PlayerSaveUtility::LoadIntDictionary(501, "PirateEquipped")["pirate_boardmaster"], 2);
  // A crew that is wiped out loses its entry in the save; it is not kept with a count of 0.
  EXPECT_EQ(PlayerSaveUtility::LoadIntDictionary(502, "PirateEquipped").count("pirate_deckhand"), 0u);

  // After the cooldown, with the victim's immunity over, the key "Boarding" (R) boards again.
  {
    engine::World::Scope s(rig.w.world());
    // Moves the victim's last boarding far into the past, so that only the attacker's own cooldown
    // is left to wait for.
    test::Part<PlayerBoardingOnline>(sv)->lastBoardedTime = -99999.0;
  }
  rig.w.StepSeconds(30.5, 0.1);
  PressKey(render::Key::R);
  rig.w.Sync();
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 1620) << "a tenth of 1800";
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sa)->gold, 380);
}

// Each refused round sends commands that succeed in the last block, where the sender is the owner
// and logged in. The refusals therefore come from the sender, the id or the login, and not from a
// ship that could not be boarded or a spy that could not be paid.
TEST_F(BoardingWorld, CommandsFromANonOwnerOrBeforeTheLoginAreRefused) {
  auto* crewA = test::Part<PlayerPirateInventoryOnline>(sa);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(crewA->ServerAddPirateToDepot("pirate_boardmaster", 4));
    crewA->ServerEquipPirate("pirate_boardmaster", 4);
    test::Part<PlayerWalletOnline>(sv)->ServerSetCurrencies(1000, 0, "Test", __FILE__);
    test::Part<PlayerStatsOnline>(sv)->currentHp = 100;
    test::Part<PlayerWalletOnline>(sa)->ServerSetCurrencies(0, 500, "Test", __FILE__);
  }
  rig.w.Sync();
  const uint32_t victimId = sv->GetComponent<net::NetworkIdentity>()->netId();
  const uint32_t attackerId = sa->GetComponent<net::NetworkIdentity>()->netId();
  // The victim's client sends through its copy of the attacker's ship: not its owner.
  {
    engine::World::Scope s(*v.world);
    On<PlayerBoardingOnline>(v, sa)->CmdAttemptBoard(victimId);
    On<PlayerSpyOnline>(v, sa)->CmdSpyTarget("502");
  }
  rig.w.Sync();
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 1000);
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sa)->pearl, 500);

  // Ids that name no other player ship.
  {
    engine::World::Scope s(*a.world);
    On<PlayerBoardingOnline>(a, sa)->CmdAttemptBoard(attackerId);
    On<PlayerBoardingOnline>(a, sa)->CmdAttemptBoard(987654);
  }
  rig.w.Sync();
  // The time stays negative until an attempt counts. Had a bad id started the cooldown, the
  // boarding at the end of this test would be refused as well.
  EXPECT_LT(test::Part<PlayerBoardingOnline>(sa)->lastBoardAttemptTime, 0) << "no fight, no cooldown";

  // A login that has not finished.
  {
    engine::World::Scope s(rig.w.world());
    // A player id of 0 on the server stands for the unfinished login; the client's side is left as
    // it was.
    test::Part<PlayerIdentityOnline>(sa)->playerId = 0;
  }
  {
    engine::World::Scope s(*a.world);
    On<PlayerBoardingOnline>(a, sa)->CmdAttemptBoard(victimId);
    On<PlayerSpyOnline>(a, sa)->CmdSpyTarget("502");
  }
  rig.w.Sync();
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 1000);
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sa)->pearl, 500);

  // The owner, logged in: both go through, and the spy's answer reaches the owner's top bar.
  {
    engine::World::Scope s(rig.w.world());
    test::Part<PlayerIdentityOnline>(sa)->playerId = 501;
  }
  std::vector<WalletShown> shown;
  // Declared outside the block so that the subscription is still alive during the steps below, and
  // after the vector its callback fills, so that it goes first.
  ViewSubscription wallet;
  {
    engine::World::Scope s(*a.world);
    wallet = ViewEvent<WalletShown>::Subscribe(*a.world, [&](const WalletShown& e) { shown.push_back(e); });
    On<PlayerBoardingOnline>(a, sa)->CmdAttemptBoard(victimId);
    On<PlayerSpyOnline>(a, sa)->CmdSpyTarget("502");
  }
  // Two single steps instead of a sync, to look at the first wallet event soon after the commands.
  // The boarding takes 1000 / 10 = 100 gold and the spy costs 100 pearls.
  rig.w.Step(2);
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sv)->gold, 900);
  EXPECT_EQ(test::Part<PlayerWalletOnline>(sa)->pearl, 400);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().pearl, 400) << "ahead of the wallet's own synchronisation";
}

}  // namespace
}  // namespace tdw
