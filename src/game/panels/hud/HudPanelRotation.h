#pragma once
// Panels that turn as a whole between a horizontal and a vertical arrangement (the bottom
// action bar and the hotbars): the panel turns by -90 degrees and its children turn back, so
// icons and texts stay upright. A point-anchored child swaps its width and height and moves
// its kids to match; the first vertical turn remembers its layout and every horizontal turn
// puts it back exactly.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "ui/RectTransform.h"

namespace tdw {

struct HudPanelRotation {
  static constexpr const char* ControlsName = "HotbarControls";
  static constexpr const char* ToggleSuffix = "_OrientationToggle";

  static bool IsRotatable(std::string_view id);
  static void Apply(ui::RectTransform* panel, bool vertical);
  static void PlaceToggle(ui::RectTransform* toggle, bool vertical);
  static void PlaceControls(ui::RectTransform* controls, bool vertical);
  static void FitRotatedChild(ui::RectTransform* child, bool vertical);
  // Lower and upper anchors coincide: the element has a size of its own.
  static bool HasPointAnchors(const ui::RectTransform* rt);
};

// A panel child's layout before its first vertical turn.
class HudRotationMemory : public engine::Component {
 public:
  engine::Vec2 size{0, 0};
  std::vector<engine::Handle<ui::RectTransform>> kids;
  std::vector<engine::Vec2> kidPos, kidSize;

  void Capture(ui::RectTransform* child);
  void Restore(ui::RectTransform* child);
  // Drops a kid (and its captured values) that is moved elsewhere; the rest keep their order.
  void Forget(ui::RectTransform* kid);
};

}  // namespace tdw
