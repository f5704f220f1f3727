#pragma once
// The daily restart of the server. Its schedule and the save-all come with the rankings and
// daily restart; so far the scene object holds the restart time in UTC, at which a game day
// begins. A scene setting, not synchronised: a client reads its own scene copy.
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
