#pragma once
// Clipping of a subtree to an element's rectangle (its bounding box on screen). Mask also
// decides whether its own graphic is shown; RectMask2D clips without one.
#include "engine/Component.h"
#include "render/Rect.h"

namespace tdw::ui {

class Mask : public engine::Component {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D : public engine::Component {
 public:
  // The screen rectangle it clips to: its own rectangle's bounding box on the screen.
  render::Rect canvasRect();
};

}  // namespace tdw::ui
