// The client's part of the load-test harness: a test bot ("-bot N", N above 0) is silent, never
// starts a server of its own (its network managers' headless start does nothing, again after
// every scene load); the bot component itself comes from the client's bot/ module.
#include "audio/AudioSystem.h"
#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/LoadTestModule.h"

namespace tdw::LoadTestModule {

void InstallClient(engine::World& world) {
  engine::World::Scope scope(world);
  const bool bot = LoadTestMode::IsBot();
  if (!bot && !LoadTestMode::ServerEnabled()) return;
  if (bot) {
    auto& sound = audio::AudioSystem::Of(world);
    sound.SetMasterVolume(0);
    sound.SetPaused(true);
    LoadTestMode::DisableHeadlessAutoStart(world);
    world.AddSceneLoadedHook([&world](const std::string&) { LoadTestMode::DisableHeadlessAutoStart(world); });
  }
  ApplyKcpTimeout(world);
}

}  // namespace tdw::LoadTestModule
