#pragma once
// 
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class InvadersQuestIconUI : public engine::Component, public engine::WorldSingleton<InvadersQuestIconUI> {
 public:
  // Makes the host "InvadersQuestIconUI" over the top panel's canvas with this component unless one
  // exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
