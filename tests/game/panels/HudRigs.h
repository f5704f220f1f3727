#pragma once
// A client world for the head-up display's panels: the game scene's HUD built by its own
// builder, a fixed 1920 x 1080 screen, preferences in a temporary folder (a second world on the
// same folder plays a restart), and optionally a headless graphics device to draw it to PNG.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/HudConfigManager.h"
#include "render/Graphics.h"
#include "render/Screen.h"
#include "support/TempDir.h"

namespace tdw::test {

struct HudWorld {
  std::shared_ptr<TempDir> dir;
  std::unique_ptr<engine::World> world;

  explicit HudWorld(bool graphics = false, std::shared_ptr<TempDir> folder = std::make_shared<TempDir>())
      : dir(std::move(folder)) {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = !graphics;
    o.persistentDataPath = dir->path();
    world = std::make_unique<engine::World>(o);
    world->EnableLogCapture(true);
    engine::World::Scope scope(*world);
    if (graphics) render::Graphics::Open(*world, {.width = 1920, .height = 1080, .headless = true});
    render::Screen::Of(*world).width = 1920;
    render::Screen::Of(*world).height = 1080;
  }
  engine::World& w() { return *world; }
  void Build() { BuildGameHud(*world); }
  void Step(int frames = 1, double dt = 1.0 / 60) {
    engine::World::Scope scope(*world);
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  // Draws a frame and writes it under the test program's "pictures/hud" folder.
  bool Picture(const std::string& file) {
    engine::World::Scope scope(*world);
    auto* g = render::Graphics::Of(*world);
    if (!g) return false;
    g->RenderFrame();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto d = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "hud";
    std::filesystem::create_directories(d);
    std::cout << "picture: " << (d / file).string() << "\n";
    return g->SaveScreenshot(d / file);
  }
};

}  // namespace tdw::test
