#pragma once
// The daily restart time at which a game day begins, as the daily-restart service of a world
// tells it. That service comes later in the module order, so it registers itself here
// (`world.SetSingleton<GameDayRestartTime>`) while it exists.
namespace tdw {

class GameDayRestartTime {
 public:
  virtual int RestartHourUtc() const = 0;
  virtual int RestartMinuteUtc() const = 0;

 protected:
  ~GameDayRestartTime() = default;
};

}  // namespace tdw
