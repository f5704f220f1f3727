/*
 * Picks the world's target frame rate from what the process is doing: serving, playing in the
 * foreground or waiting in the background. Awake sets the first rate, and focus and pause events
 * both go through Apply, so the latest event decides. Update steps in only while a game server is
 * active and puts its rate back if something else changed it.
 */
#include "game/shell/BackgroundRunManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/MobileSession.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {
bool ServerRunning(engine::World& w) {
  auto* s = w.FindService<net::NetworkServer>();
  return s && s->active();
}
}  // namespace

int BackgroundRunManager::ForegroundFpsFor(bool phone, bool serverProcess, int foregroundTargetFps, int limitEnabled,
                                           int limit) {
  // Only a phone client gets past this line. There a limit that is not enabled gives 60, and an
  // enabled one is clamped: 20 becomes 30, 300 becomes 240.
  if (!phone || serverProcess) return foregroundTargetFps;
  if (limitEnabled != 1) return MobileDefaultFps;
  return std::clamp(limit, 30, 240);
}

int BackgroundRunManager::ForegroundFps() const {
  auto& w = world();
  return ForegroundFpsFor(MobileSession::StateOf(w).mobilePlatform, IsServerProcess(), foregroundTargetFps,
                          w.prefs().GetInt(kFpsLimitEnabledKey, 0), w.prefs().GetInt(kFpsLimitKey, 60));
}

int BackgroundRunManager::ServerFps() const {
  const auto& w = world();
  // A start-up rate of 0 or less counts as not given, so the foreground rate is used instead.
  return w.isBatchMode() && w.options().frameRate > 0 ? w.options().frameRate : foregroundTargetFps;
}

bool BackgroundRunManager::IsServerProcess() const { return world().isBatchMode() || ServerRunning(world()); }

void BackgroundRunManager::Awake() {
  world().DontDestroyOnLoad(&gameObject());
  world().SetRunInBackground(true);
  world().SetTargetFrameRate(IsServerProcess() ? ServerFps() : ForegroundFps());
}

void BackgroundRunManager::Apply(bool foreground) {
  world().SetRunInBackground(true);
  // Focus makes no difference to a server: losing it must not slow the game for connected players.
  if (IsServerProcess()) world().SetTargetFrameRate(ServerFps());
  else world().SetTargetFrameRate(foreground ? ForegroundFps() : backgroundTargetFps);
}

void BackgroundRunManager::OnApplicationFocus(bool focused) { Apply(focused); }

void BackgroundRunManager::OnApplicationPause(bool paused) { Apply(!paused); }

void BackgroundRunManager::Update() {
  // A running game server keeps its pace whatever else touched the setting.
  if (ServerRunning(world()) && world().targetFrameRate() != ServerFps()) world().SetTargetFrameRate(ServerFps());
}

BackgroundRunManager* BackgroundRunManager::Boot(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* m = world.FindObjectOfType<BackgroundRunManager>(true)) return m;
  return world.CreateObject(kObjectName)->AddComponent<BackgroundRunManager>();
}


}  // namespace tdw
