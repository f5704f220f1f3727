// The shipped clips bound in the login and game scenes: one ambience for the whole run, the
// interface sounds of each scene, nothing on a headless server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/AudioSystem.h"
#include "engine/World.h"
#include "game/panels/login/LoginScene.h"
#include "game/shell/AudioManager.h"
#include "game/shell/SceneAudio.h"
#include "support/TempDir.h"
#include "game/network/ClientBoot.h"

namespace tdw {
namespace {

// The dummy driver is set before the world exists, so no sound device is needed when audio starts.
std::unique_ptr<engine::World> MakeWorld(const test::TempDir& dir, bool batch) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::WorldOptions o;
  o.batchMode = batch;
  o.persistentDataPath = dir.path();
  auto w = std::make_unique<engine::World>(o);
  // The client's start, also in the headless world, whose game scene must stay silent.
  StartClient(*w);
  return w;
}

// Counts looping entries in the play history, each flag adding 0 or 1. The history also keeps
// earlier sounds, so an ambience started a second time would raise the count even if one loop is
// heard.
size_t Loops(engine::World& w) {
  size_t n = 0;
  for (const auto& r : audio::AudioSystem::Of(w).History()) n += r.loop;
  return n;
}

TEST(SceneAudio, LoginAndGameScenesShareOneAmbienceAndHaveTheirOwnInterfaceSounds) {
  test::TempDir dir;
  auto w = MakeWorld(dir, false);
  engine::World::Scope s(*w);
  ASSERT_TRUE(w->LoadSceneImmediate(kLoginSceneName));
  w->Step(0.02);
  auto* manager = AudioManager::Instance();
  ASSERT_NE(manager, nullptr);
  // Equal sizes mean that no listed clip was dropped while loading.
  ASSERT_EQ(manager->ambianceClips.size(), kAmbienceClipPaths.size()) << "the shipped loops are in data/";
  EXPECT_TRUE(manager->ambianceSource->isPlaying());
  EXPECT_TRUE(manager->ambianceSource->loop);
  auto* loginUi = UIAudioManager::Instance();
  ASSERT_NE(loginUi, nullptr);
  ASSERT_TRUE(loginUi->menuOpenSound && loginUi->menuCloseSound && loginUi->buttonClickSound);
  EXPECT_EQ(loginUi->buttonClickSound->name(), "button_click");
  UIAudioManager::PlayClick();
  // The newest history entry is the last sound requested, which ties the static call to its clip.
  EXPECT_EQ(audio::AudioSystem::Of(*w).History().back().clip, "button_click");

  ASSERT_TRUE(w->LoadSceneImmediate(kGameSceneName));
  w->Step(0.02);
  // Comparing with the pointer taken in the login scene proves that the same object survived, not
  // an equal replacement.
  EXPECT_EQ(AudioManager::Instance(), manager) << "kept across the scene load; the game scene's copy went";
  EXPECT_EQ(w->FindObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_TRUE(manager->ambianceSource->isPlaying());
  EXPECT_EQ(Loops(*w), 1u) << "the ambience is not restarted";
  auto* gameUi = UIAudioManager::Instance();
  ASSERT_NE(gameUi, nullptr);
  EXPECT_EQ(w->FindObjectsOfType<UIAudioManager>().size(), 1u);
  // The game scene's own interface sounds must answer the static call now, after the login scene's
  // set has gone.
  UIAudioManager::PlayOpen();
  EXPECT_EQ(audio::AudioSystem::Of(*w).History().back().clip, "menu_open");
}

TEST(SceneAudio, HeadlessServerGameSceneKeepsNoAudioManager) {
  test::TempDir dir;
  auto w = MakeWorld(dir, true);
  engine::World::Scope s(*w);
  ASSERT_TRUE(w->LoadSceneImmediate(kGameSceneName));
  w->Step(0.02);
  // The null instance shows the manager itself is absent; the loop count below shows that nothing
  // started the ambience before it went.
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_EQ(Loops(*w), 0u);
}

}  // namespace
}  // namespace tdw
