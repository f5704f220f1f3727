#pragma once
// The HUD button shown while the own ship is at a map edge it may cross (MapEdgeButtonShown,
// every frame); hidden when a jump ends (MapJumpFinished). A click, or the map-change hotkey
// through TriggerIfVisible, starts the map change.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
}

namespace tdw {

class MapTransitionOnline;

class MapChangeButtonUI : public engine::Component {
 public:
  engine::GameObject* root = nullptr;  // shown and hidden as the button
  ui::Button* changeButton = nullptr;

  // The map change that last made the button visible, or none.
  MapTransitionOnline* currentTransition() const { return currentTransition_.Get(); }

  // The own ship's map change's edge decision.
  void SetVisible(bool visible, MapTransitionOnline* transition);
  void ClickChange();
  // Presses the button when it shows for a map change; false (and nothing sent) otherwise.
  bool TriggerIfVisible();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Handle<MapTransitionOnline> currentTransition_;
  ViewSubscription edge_, jumpFinished_;
};

}  // namespace tdw
