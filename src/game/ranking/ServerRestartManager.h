#pragma once
// The daily restart of the server: the scene object holds the restart time in UTC, at which a
// game day begins. A scene setting, not synchronised: a client reads its own scene copy.
#include "engine/Component.h"
#include "engine/World.h"
#include "game/login_bonus/GameDayRestartTime.h"

namespace tdw {

class ServerRestartManager : public engine::Component,
                             public engine::WorldSingleton<ServerRestartManager>,
                             public GameDayRestartTime {
 public:
  int restartHourUtc = 9;
  int restartMinuteUtc = 0;

  static constexpr const char* kObjectName = "ServerRestartManager";
  // The scene's one manager: made on every start of a server or of the client's game scene,
  // so every reader of the game day sees the same restart time.
  static ServerRestartManager* EnsureSceneObject(engine::World& world) {
    engine::World::Scope scope(world);
    if (auto* existing = world.GetSingleton<ServerRestartManager>()) return existing;
    return world.CreateObject(kObjectName)->AddComponent<ServerRestartManager>();
  }

  int RestartHourUtc() const override { return restartHourUtc; }
  int RestartMinuteUtc() const override { return restartMinuteUtc; }

 protected:
  void Awake() override {
    world().SetSingleton<ServerRestartManager>(this);
    world().SetSingleton<GameDayRestartTime>(this);
  }
  void OnDestroy() override {
    world().ClearSingleton<ServerRestartManager>(this);
    world().ClearSingleton<GameDayRestartTime>(this);
  }
};

}  // namespace tdw
