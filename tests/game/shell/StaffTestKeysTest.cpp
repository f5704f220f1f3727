// The staff role reaches the owning client; the staff test keys act for an administrator
// only, and the server checks the sender's role again.
#include <gtest/gtest.h>

#include "game/admin/AdminSystem.h"
#include "game/network/SessionRig.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/PlayerStatsTestInput.h"
#include "render/Input.h"

namespace tdw {
namespace {

using test::SessionRig;

PlayerIdentityOnline* LogIn(SessionRig& rig, SessionRig::Client& c, int id) {
  EXPECT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ServerPlayerOf(c);
    auto* mine = rig.ClientPlayerOf(c);
    return p && p->playerId.Value() == id && mine && mine->playerId.Value() == id;
  }));
  rig.Step(10);
  return rig.ServerPlayerOf(c);
}

void Press(SessionRig& rig, SessionRig::Client& c, render::Key k) {
  render::Input::Of(*c.world).QueueKey(k, true);
  rig.Step(2);
  render::Input::Of(*c.world).QueueKey(k, false);
  rig.Step(2);
}

TEST(StaffTestKeys, OnlyAnAdministratorsKeysChangeTheShip) {
  SessionRig rig;
  {
    engine::World::Scope scope(*rig.server);
    PlayerSaveUtility::SaveInt(8, "StaffRole", 2);
    PlayerSaveUtility::SaveInt(9, "StaffRole", 1);  // a moderator is no administrator
  }
  auto& admin = rig.Connect("Adm", "good-8:Adm");
  auto& mod = rig.Connect("Mod", "good-9:Mod");
  PlayerIdentityOnline* a = LogIn(rig, admin, 8);
  PlayerIdentityOnline* m = LogIn(rig, mod, 9);
  ASSERT_TRUE(a && m);

  // The owning clients know their roles.
  EXPECT_EQ(rig.ClientPlayerOf(admin)->GetComponent<AdminSystem>()->role.Value(), StaffRole::Admin);
  EXPECT_EQ(rig.ClientPlayerOf(mod)->GetComponent<AdminSystem>()->role.Value(), StaffRole::Moderator);

  auto* aStats = a->GetComponent<PlayerStatsOnline>();
  auto* mStats = m->GetComponent<PlayerStatsOnline>();
  const int aHp = aStats->currentHp, mHp = mStats->currentHp;
  const int64_t aXp = aStats->totalXp, mXp = mStats->totalXp;

  // The moderator's keys send nothing; a modified client's commands are refused.
  Press(rig, mod, render::Key::H);
  Press(rig, mod, render::Key::J);
  {
    engine::World::Scope scope(*mod.world);
    auto* keys = rig.ClientPlayerOf(mod)->GetComponent<PlayerStatsTestInput>();
    keys->CmdTestDamage();
    keys->CmdTestXp();
  }
  rig.Step(5);
  EXPECT_EQ(mStats->currentHp.Value(), mHp);
  EXPECT_EQ(mStats->totalXp.Value(), mXp);
  EXPECT_TRUE(rig.ServerLogged("CmdTestDamage: yetkisiz istek reddedildi"));
  EXPECT_TRUE(rig.ServerLogged("CmdTestXp: yetkisiz istek reddedildi"));

  // The administrator's keys act on the server.
  Press(rig, admin, render::Key::H);
  EXPECT_EQ(aStats->currentHp.Value(), aHp - PlayerStatsTestInput::TestDamage);
  Press(rig, admin, render::Key::J);
  EXPECT_EQ(aStats->totalXp.Value(), aXp + PlayerStatsTestInput::TestXp);
}

}  // namespace
}  // namespace tdw
