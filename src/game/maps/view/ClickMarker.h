#pragma once
// The short-lived marker where the player clicked the sea; it removes itself.
#include "engine/Component.h"

namespace tdw {

class ClickMarker : public engine::Component {
 public:
  float lifeTime = 0.2f;
  // Name of the marker template the owner's input makes its markers from.
  static constexpr const char* kPrefabName = "ClickMarker";
  // Registers the click marker's template in a world; the module list calls it.
  static void InstallTemplates(engine::World& world);
  // Name of the scene's kept target marker.
  static constexpr const char* kTargetMarkerName = "TargetMarker";
  // The game scene's kept target marker, hidden until a click shows it.
  static void BuildTargetMarker(engine::World& world);

 protected:
  void Start() override;
};

}  // namespace tdw
