// The own ship wearing the sparkle, ghost and champion skins in the game scene, drawn headless
// to PNG files for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/data/LoadoutTables.h"
#include "game/maps/WorldBlocker.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/shell/CameraRig.h"
#include "render/Graphics.h"

namespace tdw {
namespace {

using engine::Vec2;

// Puts the own ship on open water, has the server select one skin after another, and draws the
// client's view of each to a file. Every change goes through the server and needs stepped frames
// to reach the client, so the selected skin is checked on the client before its effect is. This
// function draws one picture close up on the ship and gives false when the client has no graphics,
// without trying to draw.
bool Render(test::CameraRig& rig, const std::string& file) {
  return render::Graphics::Of(*rig.client) && rig.RenderView(rig.ShipPos(), 2.2f, "tidewatch-skins", file);
}

TEST(ShipSkinRender, SparkleGhostAndChampionTrail) {
  test::CameraRig rig;
  ASSERT_TRUE(EnsureLoadoutTables(*rig.server)) << "the server's ships take the skin catalogue";
  rig.StartClient(640, 400);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  Vec2 open;
  {
    engine::World::Scope scope(*rig.server);
    open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    auto* skins = rig.ServerShip()->GetComponent<PlayerShipSkinOnline>();
    // Unlocked once for all three shots, ahead of the ServerSelectSkin calls in the loop.
    for (int id : {50, 51, 181}) skins->ServerUnlockSpecialSkin(id);
  }
  rig.Step(90);
  struct Shot {
    int skin;
    const char* file;
    bool sail;
  };
  // Only the champion skin sails, since its trail drops nothing while the ship rests. It comes
  // last, so the other two are drawn with the ship at rest.
  const Shot shots[] = {{50, "skin-sparkle.png", false}, {51, "skin-ghost.png", false},
                        {181, "skin-champion-trail.png", true}};
  for (const auto& shot : shots) {
    Vec2 to;
    {
      engine::World::Scope scope(*rig.server);
      rig.ServerShip()->GetComponent<PlayerShipSkinOnline>()->ServerSelectSkin(shot.skin);
      // The point 6 right and 3 up of the start may be land, so the nearest water to it is taken.
      to = WorldBlocker::GetNearestWater(open + Vec2{6, 3});
    }
    if (shot.sail) {
      engine::World::Scope scope(*rig.client);
      auto* mover = rig.ClientShip()->GetComponent<ShipMovement>();
      // The order is given on the client's own ship, as a player's would be, and not set on the
      // server.
      mover->CmdMoveToWorld(engine::Vec3{to.x, to.y, 0}, mover->basePos.Value(), uint16_t{1});
    }
    // Gives the skin time to arrive and its effect time to show. The sailing shot gets 15 frames
    // more to get under way and leave drops.
    rig.Step(shot.sail ? 75 : 60);
    engine::World::Scope scope(*rig.client);
    auto* own = rig.ClientShip();
    ASSERT_EQ(own->GetComponent<PlayerShipSkinOnline>()->selectedSkinId.Value(), shot.skin);
    if (shot.skin == 50) {
      EXPECT_FALSE(rig.client->FindObjectsOfType<SparkleParticle>().empty());
    }
    if (shot.skin == 51) {
      auto* ghost = own->GetComponent<ShipSkinGhostEffect>();
      ASSERT_TRUE(ghost && ghost->enabled());
      EXPECT_LT(ghost->shipSr->color.a, 0.8f) << "the ghost is see-through";
    }
    if (shot.skin == 181) {
      EXPECT_FALSE(rig.client->FindObjectsOfType<ChampionTrailDrop>().empty());
    }
    EXPECT_TRUE(Render(rig, shot.file));
  }
}

}  // namespace
}  // namespace tdw
