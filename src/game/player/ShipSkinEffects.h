#pragma once
// The skin effects the skin look switches on and off: the champion trail of design 181, the
// ghost look and the sparkles. They decorate ships on clients only and change nothing in the
// game state; the trail and the ghost switch themselves off where no client runs.
#include "engine/Component.h"
#include "render/Color.h"

namespace tdw {

struct ShipSkinDefinition;

class ChampionTrailEffect : public engine::Component {
 public:
  bool alwaysOn = false;
  float spawnInterval = 0.45f;
  float lifetime = 1.4f;
  float behindDistance = 0.55f;
  float sizeMultiplier = 0.7f;
  float fps = 8;
  float moveThreshold = 0.15f;

  // On: adds the trail to the ship when missing and enables it; off: disables it unless
  // it is always on.
  static void SetFor(engine::GameObject& ship, bool on);

 protected:
  void OnEnable() override;
};

class ShipSkinGhostEffect : public engine::Component {
 public:
  const ShipSkinDefinition* def = nullptr;

  // On: adds the ghost look when missing, gives it the skin and enables it; off: disables it.
  static void SetFor(engine::GameObject& ship, bool on, const ShipSkinDefinition* def);

 protected:
  void OnEnable() override;
};

// A child of the ship template; stays disabled until the skin switches it on.
class ShipSkinSparkleEffect : public engine::Component {
 public:
  bool active = false;
  render::Color currentColor = render::Color::White();
  float trailTimer = 0;
  float idleTimer = 0;

  void SetActive(bool on, render::Color color);

 protected:
  void Awake() override;
};

// True while a networking client runs in the component's world.
bool ClientRunsIn(const engine::Component& c);

}  // namespace tdw
