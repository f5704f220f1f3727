#pragma once
// The pointer side of the local player's targeting: the target under the mouse and the hover
// cursor, click and double-click selection, and cycling through the targets in the camera's
// view with the mouse wheel. The ship's targeting runs it each frame after its deselect rules
// and keeps the selection.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/PlayerTargeting.h"

namespace tdw {

class PlayerTargetingInput : public engine::Component, public TargetPointer {
 public:
  // --- tuning (scene data) ---
  std::string normalCursor, targetCursor;  // picture paths; the target cursor may be missing
  engine::Vec2 cursorHotspot;
  float doubleClickWindow = 0.35f;
  bool scrollTargetCycleEnabled = true;

  // --- pointer state ---
  engine::Handle<TargetableEntity> hoverTarget;
  engine::Handle<TargetableEntity> lastClickedTarget;
  double lastClickTime = -999;
  // The cursor last set (its picture path; empty before the local player started).
  std::string activeCursor;
  int cursorChanges = 0;

  TargetableEntity* GetTargetUnderMouse();
  // Valid, in reach, in the camera's view and not invisible; nearest first.
  const std::vector<TargetableEntity*>& GetVisibleTargetsSortedByDistance();
  void SetNormalCursor();
  void SetTargetCursor();

  // The per-frame steps, in this order (public for tests that drive one step).
  void UpdateHover();
  void HandleClickSelection();
  void HandleWheelCycling();

  void OnLocalPlayerStarted() override;
  void TickPointer() override;

 protected:
  void Awake() override;

 private:
  PlayerTargeting* Targeting();
  engine::Handle<PlayerTargeting> targeting_;
  std::vector<TargetableEntity*> candidates_;  // reused by the wheel
};

}  // namespace tdw
