/*
 * Starts a client world on a dummy audio driver, loads the game scene and runs one frame, so a
 * test begins with a settings window that has had its first step. The constructor holds the
 * world's scope only while it runs: a test that touches the window directly opens its own, while
 * Step and Picture open theirs. Sounds are counted from the audio history, which ClearSounds
 * empties between checks.
 */
#pragma once
// A client world in the game scene with its settings window, drawn headless at 1920 x 1080,
// preferences in a temporary folder; counts the interface sounds it plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "render/Graphics.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "game/network/ClientBoot.h"

namespace tdw::test {

struct SettingsWorld {
  // Declared before the world, so the folder is destroyed after it. Passing one pointer to two
  // worlds gives them the same preferences folder.
  std::shared_ptr<TempDir> dir;
  std::unique_ptr<engine::World> world;
  SettingsPanelUI* window = nullptr;

  explicit SettingsWorld(std::shared_ptr<TempDir> folder = std::make_shared<TempDir>()) : dir(std::move(folder)) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::WorldOptions o;
    o.name = "client";
    o.persistentDataPath = dir->path();
    world = std::make_unique<engine::World>(o);
    world->EnableLogCapture(true);
    engine::World::Scope scope(*world);
    render::Graphics::Open(*world, {.width = 1920, .height = 1080, .headless = true});
    render::Screen::Of(*world).width = 1920;
    render::Screen::Of(*world).height = 1080;
    StartClient(*world);
    EXPECT_TRUE(world->LoadSceneImmediate(kGameSceneName));
    world->Step(1.0 / 60);
    window = world->FindObjectOfType<SettingsPanelUI>(true);
  }
  engine::World& w() { return *world; }
  // Null when the scene had no window, as is Find, so a test checks the window first.
  SettingsPanelSkin* skin() const { return window ? window->skin.Get() : nullptr; }
  void Step(int frames = 1, double dt = 1.0 / 60) {
    engine::World::Scope scope(*world);
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  // Whole frames, rounded to the nearest: 0.2 s is 12 frames, 0.4 s is 24.
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
  // Plays of a clip since the last ClearSounds.
  int Plays(std::string_view clip) const {
    int n = 0;
    for (const auto& r : audio::AudioSystem::Of(*world).History()) n += r.clip == clip;
    return n;
  }
  void ClearSounds() { audio::AudioSystem::Of(*world).ClearHistory(); }
  engine::GameObject* Find(std::string_view name) const {
    return window ? window->gameObject().FindInChildren(name) : nullptr;
  }
  bool Picture(const std::string& file) {
    engine::World::Scope scope(*world);
    auto* g = render::Graphics::Of(*world);
    if (!g) return false;
    g->RenderFrame();
    std::error_code ec;
    // Pictures go beside the test program. Where the link can't be read, the temporary folder
    // takes its place.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto d = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "settings";
    std::filesystem::create_directories(d);
    std::cout << "picture: " << (d / file).string() << "\n";
    return g->SaveScreenshot(d / file);
  }
};

}  // namespace tdw::test
