#pragma once
// The local player's target selection: the selected target, which targets may be selected,
// and the rules that drop a target gone out of sight or into smoke. Combat, harpoons,
// boarding, items and the head-up display read the selected target from here. The pointer
// (hover, click, double-click, wheel and cursor) is the client's view of it
// (`PlayerTargetingInput`), run each frame after the rules. Everything runs on the owning
// client only; combat re-checks its range on the server.
#include <functional>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkBehaviour.h"
#include "physics/LayerMask.h"

namespace tdw {

class TargetableEntity;

// The local player's pointer over the targets (the client's view of the targeting implements
// it, on the same ship).
class TargetPointer {
 public:
  // The local player started: the normal cursor shows.
  virtual void OnLocalPlayerStarted() = 0;
  // One frame of the pointer, after the deselect rules: hover, click selection, wheel.
  virtual void TickPointer() = 0;

 protected:
  ~TargetPointer() = default;
};

// The local player's visible distance, which the client shell's lookout vision knows; it
// installs the source per world. Without one the base sight counts.
struct LocalVisibleDistanceSource {
  static constexpr float BaseDistance = 10.0f;
  std::function<float(engine::World&)> get;
  static float In(engine::World& world);
};

// A double click on the selected target: the bottom bar starts the attack when it is in
// attack range.
struct TargetDoubleClicked {
  engine::GameObject* target = nullptr;
};
// The selection was cleared: the combat information panel forgets its target.
struct TargetSelectionCleared {};
// A ship became the selection (its selection circle shows), or stopped being it: the combat
// information panel hides its attacker ring meanwhile.
struct TargetSelected {
  engine::GameObject* target = nullptr;
};
struct TargetDeselected {
  engine::GameObject* target = nullptr;
};

class PlayerTargeting : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerTargeting);

 public:
  static constexpr float VisionDeselectMargin = 0.5f;

  // --- tuning (scene data) ---
  physics::LayerMask targetLayerMask;
  float maxTargetDistance = 35.0f;

  // --- selection ---
  engine::Handle<engine::GameObject> currentTarget;

  TargetableEntity* CurrentTarget() const;
  void SelectTarget(TargetableEntity* target);
  void ClearTarget();
  // Within min(maxTargetDistance, the local visible distance) of the own ship.
  bool IsInTargetDistance(engine::Vec3 position) const;
  bool IsTargetInRange(const engine::GameObject* target) const;
  // Enabled, not invisible, a valid target for the own ship and within target distance.
  bool Usable(const TargetableEntity* t) const;

  // The deselect step of each frame (public for tests that drive one step).
  void ApplyDeselectRules();

  // Whether a ship's invisibility item runs.
  static bool IsInvisible(const engine::GameObject& ship);

 protected:
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  float VisibleDistance() const;
  TargetPointer* Pointer();
};

}  // namespace tdw
