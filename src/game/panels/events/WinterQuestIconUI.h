#pragma once
// 
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class WinterQuestIconUI : public engine::Component, public engine::WorldSingleton<WinterQuestIconUI> {
 public:
  // Makes the host "WinterQuestIconUI" over the top panel's canvas with this component unless one
  // exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
