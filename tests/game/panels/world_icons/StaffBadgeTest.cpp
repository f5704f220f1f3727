// The staff badges under the nameplates, drawn headless to PNG for a person to look at: the own
// ship an administrator ("ADMIN" in red), the other a moderator ("MOD" in yellow); a lowered
// role takes the badge away.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/admin/AdminSystem.h"
#include "game/combat/CombatRig.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/panels/world_icons/StaffBadgeWorldUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "ui/Text.h"

namespace tdw {
namespace {

TEST(StaffBadgePicture, AdminAndModeratorShipsWearTheirBadgesAndALoweredRoleLosesIt) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no calendar over the ships
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  // With the fog off, nothing but the badge's own text colour should decide the pixels that are
  // sampled further down.
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::GameObject* other = nullptr;
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(test::CombatRig::kPvpMap, 1);
    const engine::Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(test::CombatRig::kPvpMap, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    // Both ships must lie still. The movement target is put on the ship's own position, so no
    // earlier course carries it out of the picture.
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    other = rig.SpawnOtherShip(test::CombatRig::kPvpMap, 1, {open.x + 2.6f, open.y + 0.4f});
    ASSERT_TRUE(other);
    other->GetComponent<PlayerShipProfileOnline>()->ServerApplyLoginInfo("Gozcu", 302);
    // Roles are written on the server's ships only. The client has to learn them during the steps
    // that follow, so the text checks cover the whole path from server role to drawn badge.
    rig.ServerShip()->GetComponent<AdminSystem>()->role = StaffRole::Admin;
    other->GetComponent<AdminSystem>()->role = StaffRole::Moderator;
  }
  rig.Step(60);
  engine::GameObject* otherOnClient = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    // The other ship exists twice, once in each world. Its net id is the link between the two, and
    // a null result here means the spawn has not reached the client.
    auto* id = rig.C().FindSpawned(other->GetComponent<net::NetworkIdentity>()->netId());
    ASSERT_TRUE(id) << "the second ship reaches the client";
    otherOnClient = id->Owner();
  }
  // Gives null both when the badge object is missing and when it carries no text, so the one
  // assertion below covers either case.
  auto badgeOf = [](engine::GameObject* ship) -> ui::Text* {
    engine::GameObject* g = ship->FindChild("Nameplate/StaffBadge");
    return g ? g->GetComponent<ui::Text>() : nullptr;
  };
  ui::Text* own = badgeOf(rig.ClientShip());
  ui::Text* theirs = badgeOf(otherOnClient);
  ASSERT_TRUE(own && theirs);
  EXPECT_EQ(own->text, "ADMIN");
  EXPECT_EQ(own->color, StaffBadgeWorldUI::AdminColor);
  EXPECT_EQ(theirs->text, "MOD");
  EXPECT_EQ(theirs->color, StaffBadgeWorldUI::ModColor);
  EXPECT_EQ(rig.ServerShip()->FindChild("Nameplate"), nullptr) << "the dedicated server draws no badge";

  auto* g = render::Graphics::Of(*rig.client);
  ASSERT_TRUE(g);
  std::shared_ptr<render::Texture> shot;
  {
    engine::World::Scope scope(*rig.client);
    rig.Cam().orthographicSize = 3.2f;
    const engine::Vec3 at = rig.ClientShip()->transform().position();
    // The ships are 2.6 units apart, so 1.3 puts the camera midway between them. The drop of 0.8
    // makes room for the plates below, and z is kept so that the camera's depth does not change.
    rig.Cam().transform().SetPosition({at.x + 1.3f, at.y - 0.8f, rig.Cam().transform().position().z});
    g->RenderFrame();
    auto dir = std::filesystem::temp_directory_path() / "tidewatch-world-icons";
    std::filesystem::create_directories(dir);
    std::printf("picture: %s\n", (dir / "staff-badges.png").string().c_str());
    EXPECT_TRUE(g->SaveScreenshot(dir / "staff-badges.png"));
    shot = g->renderer().Capture();
  }
  ASSERT_TRUE(shot);
  // Somewhere on each badge's line the badge's own colour is drawn: red under the admin's
  // ship, yellow (red and green high, blue low) under the moderator's.
  auto drawn = [&](ui::Text* badge, bool admin) {
    const engine::Vec2 p = rig.Cam().WorldToScreenPoint(badge->transform().position());
    // A text's centre can fall in a gap between letters, so an area of 81 by 13 pixels around it
    // is searched and one matching pixel is enough.
    for (int dx = -40; dx <= 40; ++dx)
      for (int dy = -6; dy <= 6; ++dy) {
        const auto c = shot->GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        // The green limits leave a gap, so no pixel passes for both badges: 255, 140, 0 is neither
        // red nor yellow here. White letters fail both through their high blue.
        if (admin ? (c.r > 200 && c.g < 110 && c.b < 110) : (c.r > 200 && c.g > 170 && c.b < 110)) return true;
      }
    return false;
  };
  EXPECT_TRUE(drawn(own, true)) << "ADMIN in red";
  EXPECT_TRUE(drawn(theirs, false)) << "MOD in yellow";

  // The moderator is lowered to Player: its badge goes.
  {
    engine::World::Scope scope(*rig.server);
    other->GetComponent<AdminSystem>()->role = StaffRole::Player;
  }
  rig.Step(30);
  // The pointer from before the change is still used, so this relies on the badge being switched
  // off and kept, not destroyed.
  EXPECT_FALSE(theirs->gameObject().activeSelf());
  EXPECT_TRUE(own->gameObject().activeSelf());
}

}  // namespace
}  // namespace tdw
