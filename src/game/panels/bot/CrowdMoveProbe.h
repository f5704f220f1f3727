#pragma once
// Makes a headless bot a ship that wanders around where it started ("-crowdmove"), with the
// client's ordinary move requests, so that many such bots form a moving crowd for another
// client to watch. It measures nothing and writes no file.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace tdw {

class ShipMovement;

class CrowdMoveProbe : public engine::Component {
 public:
  static constexpr int FrameRate = 30;
  static constexpr float WaitBeforeSeconds = 8;
  static constexpr float MinPause = 1, MaxPause = 2.5f;

  float radius = 6;
  void Init(float r) { radius = r; }
  // A wander target: a random point of the disc of `radius` round home, as the nearest water.
  engine::Vec2 PickTarget(engine::Vec2 home);
  engine::Vec2 home() const { return home_; }
  // The last target sent (for the bot's tests).
  engine::Vec2 lastTarget() const { return last_; }
  int clicks() const { return clicks_; }

 protected:
  void Start() override;

 private:
  engine::Routine Wander();
  engine::Handle<ShipMovement> ship_;
  engine::Vec2 home_{}, last_{};
  int clicks_ = 0;
};

}  // namespace tdw
