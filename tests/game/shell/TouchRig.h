/*
 * Boots the overlay's controller in a world of its own and moves it on by fixed frames of 1/60 s.
 * A test normally calls BuildHud, then Boot, then Step, because the overlay is built during a step
 * once the bottom panel is found. The lookups search the world anew on each call, so they follow
 * objects that come and go.
 */
#pragma once
// A client world started with "-mobiletest" on a 1920 x 1080 screen, with the game scene's HUD
// and the controller of the touch overlay; optionally with a headless graphics device so the
// overlay can be rendered to a picture.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/shell/MobileControls.h"
#include "render/Graphics.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"

namespace tdw::test {

// Pictures go beside the test executable, or into the temporary directory when the link to it
// cannot be read.
inline std::filesystem::path TouchPictureDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto d = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "touch";
  std::filesystem::create_directories(d);
  return d;
}

struct TouchRig {
  // The order of these three members matters: the world reads the directory's path while it is
  // constructed, and destruction runs backwards, so the directory outlives the world.
  TempDir dir;
  engine::World w;
  engine::World::Scope scope{w};

  static engine::WorldOptions Options(const TempDir& dir, bool graphics) {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = !graphics;
    o.persistentDataPath = dir.path();
    o.args = engine::CommandLine(std::vector<std::string>{"-mobiletest"});
    return o;
  }
  explicit TouchRig(bool graphics = false, int width = 1920, int height = 1080) : w(Options(dir, graphics)) {
    if (graphics) render::Graphics::Open(w, {.width = width, .height = height, .headless = true});
    auto& screen = render::Screen::Of(w);
    screen.width = width;
    screen.height = height;
  }
  void BuildHud() { BuildGameHud(w); }
  MobileControls* Boot() {
    MobileControls::Boot(w);
    return MobileControls::Find(w);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Step(1.0 / 60);
  }
  BottomPanelUI* Panel() { return w.FindObjectOfType<BottomPanelUI>(true); }
  HotbarPanelUI* Hotbar() { return w.FindObjectOfType<HotbarPanelUI>(true); }
  engine::GameObject* Overlay() { return w.Find(MobileControls::CanvasName); }
  engine::GameObject* Named(const std::string& name) {
    auto* o = Overlay();
    return o ? o->FindInChildren(name) : nullptr;
  }
};

}  // namespace tdw::test
