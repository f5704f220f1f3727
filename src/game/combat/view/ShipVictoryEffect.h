#pragma once
// The winner's flourish above a ship that sank another player's ship: its frames played once on
// the effect's own renderer, activating the effect's object when it is inactive.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

// The winner's flourish after sinking another player's ship.
class ShipVictoryEffect : public engine::Component {
 public:
  engine::Handle<render::SpriteRenderer> victoryRenderer;
  SpriteFrameList victoryFrames;
  float victoryFps = 24;
  engine::Vec2 victoryOffset{0, 0};
  int orderInLayerWhenPlaying = 202;

  render::SpriteRenderer* Renderer() const { return FindEffectRenderer(*this, victoryRenderer); }
  void PlayVictory();
  // Plays asked for (the kill credit's tests read it).
  int plays = 0;
  bool playing() const { return activeRoutine_ != 0; }

  void Awake() override;
  void OnDisable() override;

 private:
  uint64_t activeRoutine_ = 0;
};

}  // namespace tdw
