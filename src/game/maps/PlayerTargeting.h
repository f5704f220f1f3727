#pragma once
// The local player's target selection: click and double-click on a target, cycling through
// the visible targets with the mouse wheel, the hover cursor, and the rules that drop a
// target gone out of sight or into smoke. Combat, harpoons, boarding, items and the head-up
// display read the selected target from here. Everything runs on the owning client only;
// combat re-checks its range on the server.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkBehaviour.h"
#include "physics/LayerMask.h"

namespace tdw {

class TargetableEntity;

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
  std::string normalCursor, targetCursor;  // picture paths; the target cursor may be missing
  engine::Vec2 cursorHotspot;
  float doubleClickWindow = 0.35f;
  bool scrollTargetCycleEnabled = true;

  // --- selection ---
  engine::Handle<engine::GameObject> currentTarget;
  engine::Handle<TargetableEntity> hoverTarget;
  engine::Handle<TargetableEntity> lastClickedTarget;
  double lastClickTime = -999;
  // The cursor last set (its picture path; empty before the local player started).
  std::string activeCursor;
  int cursorChanges = 0;

  TargetableEntity* CurrentTarget() const;
  void SelectTarget(TargetableEntity* target);
  void ClearTarget();
  // Within min(maxTargetDistance, the local visible distance) of the own ship.
  bool IsInTargetDistance(engine::Vec3 position) const;
  bool IsTargetInRange(const engine::GameObject* target) const;
  TargetableEntity* GetTargetUnderMouse();
  // Valid, in reach, in the camera's view and not invisible; nearest first.
  const std::vector<TargetableEntity*>& GetVisibleTargetsSortedByDistance();
  void SetNormalCursor();
  void SetTargetCursor();

  // The per-frame steps, in this order (public for tests that drive one step).
  void ApplyDeselectRules();
  void UpdateHover();
  void HandleClickSelection();
  void HandleWheelCycling();

  // Whether a ship's invisibility item runs.
  static bool IsInvisible(const engine::GameObject& ship);

 protected:
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  bool Usable(const TargetableEntity* t) const;
  float VisibleDistance() const;
  std::vector<TargetableEntity*> candidates_;  // reused by the wheel
};

}  // namespace tdw
