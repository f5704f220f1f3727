#pragma once
// The marker of an object the local player can select: player ships, computer ships, sea
// monsters and towers. Every live marker is listed per world; the selection circle under the
// object shows while it is the local player's target.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

// The combat information panel draws no enemy-attack ring for a ship whose selection circle
// shows: selecting hides it, deselecting brings it back while the ship still attacks us.
struct EnemyRingHidden {
  uint32_t netId;
};
struct EnemyRingReshown {
  uint32_t netId;
};

class TargetableEntity : public engine::Component {
 public:
  // The physics layer of targetable colliders.
  static constexpr int Layer = 9;
  static constexpr const char* LayerName = "Targetable";

  bool canBeTargeted = true;
  // The circle shown under the object while it is selected (scene data; may be missing).
  engine::Handle<engine::GameObject> selectionCircle;
  bool selectionShown = false;

  // Every enabled marker of the world, in the order they were enabled.
  static const std::vector<TargetableEntity*>& All(engine::World& world);

  // False when targeting is off or the object is smoked; true for no requester; otherwise
  // true unless the object is the requester itself.
  bool IsValidTargetFor(const engine::GameObject* requester) const;
  void ShowSelection();
  void HideSelection();

 protected:
  void Awake() override;
  void HideSelectionCircle();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tdw
