#pragma once
// Whether the pointer or any touch is over an interface element, so that a click on a
// panel does not also steer the ship or pick a target.
namespace tdw::ui {

class UiPointer {
 public:
  // False without an interface event system; true when the mouse pointer is over an
  // element, else when any current touch is; else false. Reads the current world.
  static bool IsOverUI();
};

}  // namespace tdw::ui
