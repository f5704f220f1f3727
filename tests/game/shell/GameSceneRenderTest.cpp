// The game scene at sea drawn headless to PNG files for a person to look at: the own ship on
// its map seen through the sea camera, with its zoom slider on the HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/shell/CameraRig.h"
#include "render/Graphics.h"
#include "ui/Slider.h"

namespace tdw {
namespace {

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-camera";
  std::filesystem::create_directories(d);
  return d;
}

bool Render(test::CameraRig& rig, const std::string& file) {
  engine::World::Scope scope(*rig.client);
  auto* g = render::Graphics::Of(*rig.client);
  if (!g) return false;
  g->RenderFrame();
  const auto path = PictureDir() / file;
  std::printf("picture: %s\n", path.string().c_str());
  return g->SaveScreenshot(path);
}

TEST(GameSceneRender, SeaViewToPng) {
  test::CameraRig rig;
  rig.StartClient(1920, 1080);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.LoggedIn(); }));
  rig.Step(30);
  ASSERT_TRUE(Render(rig, "game-sea.png"));

  // The view is over the own ship: the picture's centre shows what the camera shows there.
  auto* g = render::Graphics::Of(*rig.client);
  const auto& cam = rig.Cam();
  const engine::Vec2 ship = cam.WorldToScreenPoint(rig.ClientShip()->transform().position());
  EXPECT_GT(ship.x, 0);
  EXPECT_LT(ship.x, g->width());
  EXPECT_GT(ship.y, 0);
  EXPECT_LT(ship.y, g->height());
}

}  // namespace
}  // namespace tdw
