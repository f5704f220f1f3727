// The ship's buff and status-effect objects drawn headless to PNG files for a person to look
// at: the own ship in the game scene, plain, then frozen under the crystal blessing, the mojo
// deck and a repair.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/maps/WorldBlocker.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "render/Graphics.h"

namespace tdw {
namespace {

using engine::Vec2;

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, const std::string& file) {
  // Close up on the ship: its effects are small at the game's zoom.
  return rig.RenderView(rig.ShipPos(), 1.6f, "tidewatch-buffs", file);
}

TEST(BuffRender, IceCrystalMojoAndRepairOverTheShip) {
  test::CameraRig rig;
  rig.StartClient(640, 400);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  rig.Step(90);
  auto plain = Render(rig, "ship-plain.png");
  ASSERT_TRUE(plain);
  {
    engine::World::Scope scope(*rig.server);
    auto* ship = rig.ServerShip();
    auto* buffs = ship->GetComponent<PlayerTimedBuffOnline>();
    buffs->ServerAddCrystalBlessingDays(1);
    buffs->ServerAddMojoDeckDays(1);
    // Damaged enough to repair, not enough for the skin's damaged hull or the flames (which
    // would hide the ice): well above 40 % of the maximum the blessing raised.
    auto* stats = ship->GetComponent<PlayerStatsOnline>();
    stats->currentHp = stats->maxHp - 300;
    ship->GetComponent<PlayerRepairOnline>()->ServerStartRepair();
    ship->GetComponent<PlayerFreezeEffectOnline>()->ServerApplyFreeze(30);
  }
  rig.Step(90);
  auto frozen = Render(rig, "ship-frozen-crystal-mojo-repair.png");
  ASSERT_TRUE(frozen);
  const Vec2 at = rig.Cam().WorldToScreenPoint(rig.ClientShip()->transform().position());
  const auto before = plain->GetPixel32(static_cast<int>(at.x), static_cast<int>(at.y));
  const auto after = frozen->GetPixel32(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(after.b - after.r, before.b - before.r) << "the ice tints the hull blue";
}

}  // namespace
}  // namespace tdw
