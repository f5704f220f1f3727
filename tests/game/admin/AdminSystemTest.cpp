// The staff role a login gets: the host account is an administrator only on its host's own
// connection.
#include "game/admin/AdminSystem.h"

#include <gtest/gtest.h>

#include "game/network/HostWorld.h"
#include "game/player/LoginRules.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

TEST(AdminSystem, TheHostAccountIsAdminOnlyOnTheHostsOwnConnection) {
  {
    test::TempDir dir;
    auto hostWorld = test::MakeHostWorld(dir.path());
    engine::World& host = *hostWorld;
    engine::World::Scope scope(host);
    ASSERT_NE(test::StartTestHost(host), nullptr);
    for (int i = 0; i < 10; ++i) host.Step(1.0 / 60);
    auto players = host.FindObjectsOfType<PlayerIdentityOnline>();
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(players[0]->playerId.Value(), login::kHostAccountId);
    EXPECT_EQ(players[0]->GetComponent<AdminSystem>()->role.Value(), StaffRole::Admin);
  }
  // A website account with the same id, logging in to a dedicated server.
  test::PlayerWorld w;
  auto& c = w.AddClient(login::kHostAccountId);
  auto* ship = w.ServerShipOf(c);
  EXPECT_EQ(test::Part<AdminSystem>(ship)->role.Value(), StaffRole::Player);
  auto* seen = test::On<AdminSystem>(c, ship);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(seen->IsAdmin()) << "nor does the client take it for one";
}

}  // namespace
}  // namespace tdw
