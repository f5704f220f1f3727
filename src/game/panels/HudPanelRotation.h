#pragma once
// Panels that turn as a whole between a horizontal and a vertical arrangement (the bottom
// action bar and the hotbars): the panel turns by -90 degrees and its children turn back.
#include <string_view>

#include "ui/RectTransform.h"

namespace tdw {

struct HudPanelRotation {
  static bool IsRotatable(std::string_view id);
  static void Apply(ui::RectTransform* panel, bool vertical);
  static void PlaceToggle(ui::RectTransform* toggle, bool vertical);
};

}  // namespace tdw
