#pragma once
// The harpoon bag: every harpoon of the harpoon table with the player's count; a click on an
// owned one selects it for the ship and closes the bag. Opened by its button on the action
// bar and by the harpoon key.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Button;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

class PlayerHarpoonOnline;

class HarpoonPanelUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Button> openButton, closeButton;

  void TogglePanel();
  void ClosePanel();
  void Refresh();

 protected:
  void Start() override;
};

}  // namespace tdw
