// The game scene at sea drawn headless to PNG files for a person to look at: the own ship on
// its map seen through the sea camera under the fog, with the zoom slider on the HUD, once
// full screen and once inside the first screen frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/maps/WorldBlocker.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ScreenFrameManager.h"
#include "render/Graphics.h"

namespace tdw {
namespace {

using engine::Vec2;

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-camera";
  std::filesystem::create_directories(d);
  return d;
}

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, const std::string& file) {
  engine::World::Scope scope(*rig.client);
  auto* g = render::Graphics::Of(*rig.client);
  if (!g) return nullptr;
  g->RenderFrame();
  const auto path = PictureDir() / file;
  std::printf("picture: %s\n", path.string().c_str());
  EXPECT_TRUE(g->SaveScreenshot(path));
  return g->renderer().Capture();
}

float Brightness(render::Color32 c) { return (c.r + c.g + c.b) / (3.0f * 255); }

TEST(GameSceneRender, SeaUnderTheFogWithAndWithoutAFrame) {
  test::CameraRig rig;
  rig.StartClient(1920, 1080);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.LoggedIn(); }));
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  rig.Step(120);
  ASSERT_TRUE(FogOfWar::EnabledIn(*rig.client)) << "the fog is on by default";

  auto full = Render(rig, "game-sea-fog.png");
  ASSERT_TRUE(full);
  const auto& cam = rig.Cam();
  const Vec2 ship = cam.WorldToScreenPoint(rig.ClientShip()->transform().position());
  ASSERT_GT(ship.x, 0);
  ASSERT_LT(ship.x, full->width());
  ASSERT_GT(ship.y, 0);
  ASSERT_LT(ship.y, full->height());
  // Open sea beside the ship (the hull itself sits on the centre).
  const float clear = Brightness(full->GetPixel32(static_cast<int>(ship.x) + 80, static_cast<int>(ship.y)));
  const float fogged = Brightness(full->GetPixel32(20, 20));
  EXPECT_GT(clear, fogged + 0.05f) << "a clear circle around the ship, fog at the edge of the view";

  auto* frames = [&] {
    engine::World::Scope scope(*rig.client);
    return ScreenFrameManager::Instance();
  }();
  ASSERT_TRUE(frames) << "the game scene has its screen frames";
  {
    engine::World::Scope scope(*rig.client);
    frames->ApplyFrame(1);
  }
  rig.Step(30);
  auto framed = Render(rig, "game-sea-fog-frame1.png");
  ASSERT_TRUE(framed);
  const auto view = cam.pixelRect();
  EXPECT_LT(view.width, framed->width());
  const Vec2 shipFramed = cam.WorldToScreenPoint(rig.ClientShip()->transform().position());
  EXPECT_TRUE(view.Contains(shipFramed)) << "the camera keeps the ship in its framed view";
  const render::Color32 besideShip =
      framed->GetPixel32(static_cast<int>(shipFramed.x) + 40, static_cast<int>(shipFramed.y));
  EXPECT_NEAR(Brightness(besideShip), clear, 0.05f) << "the clear circle in the framed view";
  EXPECT_LT(Brightness(framed->GetPixel32(static_cast<int>(view.x) + 10, static_cast<int>(view.y) + 10)), clear - 0.05f)
      << "and the fog at its edge";
}

}  // namespace
}  // namespace tdw
