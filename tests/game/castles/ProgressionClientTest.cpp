// The skill tree and the castles between a server world and client worlds: the owner's client
// buys a skill point, saves a distribution, buys a castle slot and a skill and activates it;
// the synchronised lists and the result notices arrive, a non-owner is refused, and the values
// survive a restart of the server world.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/castles/CastleViewEvents.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;

// Commands go out from a client world and their effects are read in three places: the client's
// synchronised copies, the notices it heard and the components of the server's ship. Expected
// pearls are worked out from the castle database, while the crystal balance is only recorded and
// compared later. Balances must be saved before the client joins, and the subscriptions must stand
// before the first command.
TEST(ProgressionClient, TheOwnerBuysAndActivatesAndTheValuesSurviveARestart) {
  PlayerWorld w;
  {
    engine::World::Scope s(w.world());
    PlayerSaveUtility::SaveLong(51, "Wallet_Crystal", 5000);
    PlayerSaveUtility::SaveLong(51, "Wallet_Pearl", 500000);
  }
  auto& c = w.AddClient(51);
  std::vector<std::string> notices;
  int redraws = 0;
  // Declared after the vector and the counter their handlers capture by reference, so they are
  // destroyed before them.
  ViewSubscription heard, dirty;
  {
    engine::World::Scope s(*c.world);
    heard = ViewEvent<ShortNotice>::Subscribe(*c.world, [&](const ShortNotice& n) { notices.push_back(n.text); });
    dirty = ViewEvent<CastlePanelDirty>::Subscribe(*c.world, [&](const CastlePanelDirty&) { ++redraws; });
  }
  engine::GameObject* ship = w.ServerShipOf(c);
  auto* tree = c.localPlayer()->GetComponent<PlayerSkillTreeOnline>();
  auto* castle = c.localPlayer()->GetComponent<PlayerCastleOnline>();
  ASSERT_TRUE(tree && castle);
  // The client's world is current only while the command is issued; Sync then runs outside that
  // scope, so each later line sees the result.
  auto send = [&](const std::function<void()>& command) {
    {
      engine::World::Scope s(*c.world);
      command();
    }
    w.Sync();
  };
  send([&] { tree->CmdBuySkillPoint(); });
  std::vector<int32_t> levels(tree->skillLevels.size(), 0);
  ASSERT_FALSE(levels.empty()) << "the client holds the synchronised list";
  // The distribution is sent whole, one entry for each skill, with level 1 in entry 0 and 0
  // elsewhere.
  levels[0] = 1;
  send([&] { tree->CmdSaveSkills(levels); });
  send([&] { castle->CmdBuySlotLevel(0); });
  send([&] { castle->CmdBuySkillLevel(0); });
  send([&] { castle->CmdActivate(0, 0); });
  // Taken after the successful commands, so only the answer to the refused removal can account for
  // the one extra redraw.
  const int redrawsBefore = redraws;
  send([&] { castle->CmdRemove(5); });  // "CASTLE_BAD": it arrives, with no notice
  EXPECT_EQ(redraws, redrawsBefore + 1) << "the answer marks the panel";

  // Five notices for six commands, in the order sent: an exact match also proves the removal added
  // none.
  EXPECT_EQ(notices, (std::vector<std::string>{"1 skill puanı alındı.", "Skill'ler kaydedildi.", "Yuva seviyesi yükseldi.",
                                               "Yetenek seviyesi yükseldi.", "Yetenek etkinleştirildi."}));
  EXPECT_EQ(tree->purchasedPoints, 1);
  EXPECT_EQ(tree->skillLevels[0], 1);
  EXPECT_EQ(castle->GetSlotLevel(0), 1);
  EXPECT_EQ(castle->GetSkillLevel(0), 1);
  EXPECT_EQ(castle->GetSlotSkill(0), 0);
  int64_t pearls = 0;
  {
    engine::World::Scope cs(*c.world);
    const CastleDatabase* db = CastleDatabase::Load();
    ASSERT_TRUE(db);
    const CastleStat stat = db->skills[0].stat;
    // One skill is active at level 1, so the sum for its stat is that single value.
    EXPECT_FLOAT_EQ(castle->GetValue(stat), CastleDatabase::ValueAt(&db->skills[0], 1)) << "the client sums its copy";
    // Slot 0 and skill 0 each rose once from level 0, so entry 0 of each price list was paid.
    pearls = 500000 - db->slotCosts[0] - db->skills[0].costs[0];
  }
  auto* serverWallet = Part<PlayerWalletOnline>(ship);
  EXPECT_EQ(serverWallet->pearl, pearls);
  // Copied by value because the check after the restart needs it once this wallet is no longer
  // used.
  const int64_t crystals = serverWallet->crystal;
  EXPECT_LT(crystals, 5000);

  // Another player's client cannot command this ship's castles.
  auto& other = w.AddClient(52);
  // The second client's own copy of the first player's ship component.
  auto* foreign = test::On<PlayerCastleOnline>(other, ship);
  ASSERT_TRUE(foreign);
  {
    engine::World::Scope s(*other.world);
    foreign->CmdBuySlotLevel(1);
    test::On<PlayerSkillTreeOnline>(other, ship)->CmdBuySkillPoint();
  }
  w.Sync();
  // Slot 1 was never bought, so an accepted command would show here as level 1.
  EXPECT_EQ(Part<PlayerCastleOnline>(ship)->GetSlotLevel(1), 0);
  EXPECT_EQ(Part<PlayerSkillTreeOnline>(ship)->purchasedPoints, 1);
  EXPECT_EQ(serverWallet->pearl, pearls);

  heard.Reset();
  dirty.Reset();
  w.Restart();
  auto& again = w.AddClient(51);
  engine::GameObject* back = w.ServerShipOf(again);
  // Read from the server's ship, so these are the restored values and not a client's copy.
  auto* t2 = Part<PlayerSkillTreeOnline>(back);
  auto* c2 = Part<PlayerCastleOnline>(back);
  EXPECT_EQ(t2->purchasedPoints, 1);
  EXPECT_EQ(t2->skillLevels[0], 1);
  EXPECT_EQ(c2->GetSlotLevel(0), 1);
  EXPECT_EQ(c2->GetSlotSkill(0), 0);
  EXPECT_EQ(c2->GetSkillLevel(0), 1);
  EXPECT_EQ(Part<PlayerWalletOnline>(back)->pearl, pearls);
  EXPECT_EQ(Part<PlayerWalletOnline>(back)->crystal, crystals);
}

}  // namespace
}  // namespace tdw
