#pragma once
// The minimap's spy button: opens and closes the spy panel.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Button;
}

namespace tdw {

class SpyPanelUI;

class SpyButtonUI : public engine::Component {
 public:
  engine::Handle<ui::Button> button;
  engine::Handle<SpyPanelUI> spyPanel;

  // The spy button on the button object (its button component), wired to the panel.
  static SpyButtonUI* Attach(engine::GameObject* buttonObject, SpyPanelUI* panel);
  void OpenSpy();
};

}  // namespace tdw
