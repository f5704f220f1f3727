#pragma once
// Several client panels are built in code on the game scene's top-panel canvas, so they go
// away with that scene. This hidden object, kept across scene loads from the client's start,
// makes sure they exist while the player is in the game: twice a second, once a local player
// exists, it builds whichever of them is missing.
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class SocialUiBootstrap : public engine::Component, public engine::WorldSingleton<SocialUiBootstrap> {
 public:
  static constexpr float CheckSeconds = 0.5f;
  float next = 0;

  // Makes the one bootstrap of the current world unless it exists.
  static void Ensure();

 protected:
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tdw
