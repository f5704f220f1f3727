#pragma once
// The quest window. Only the open and close the top bar's button calls exist so far.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class QuestPanelUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> root;

  // Shows the window, or hides it when shown; nothing without its root.
  void Toggle();
  bool IsShown() const;
};

}  // namespace tdw
