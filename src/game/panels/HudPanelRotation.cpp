/*
 * Turns a panel by -90 degrees and its direct children by +90, which adds up to 0 and keeps them
 * upright. Angles are set, not added, so repeating a call changes nothing.
 */
#include "game/panels/HudPanelRotation.h"

#include <string>

#include "engine/GameObject.h"

namespace tdw {

bool HudPanelRotation::IsRotatable(std::string_view id) {
  // "hotbar" and "hotbar_2" pass, "hotbar2" does not.
  return id == "bottom_action_panel" || id == "hotbar" || id.starts_with("hotbar_");
}

void HudPanelRotation::PlaceToggle(ui::RectTransform* toggle, bool vertical) {
  if (!toggle) return;
  // Turning the panel clockwise brings its bottom left corner to the top left, so the toggle stays
  // at the corner seen there.
  toggle->anchorMin = toggle->anchorMax = vertical ? engine::Vec2{0, 0} : engine::Vec2{0, 1};
  toggle->pivot = vertical ? engine::Vec2{1, 1} : engine::Vec2{0, 0.5f};
  toggle->anchoredPosition = vertical ? engine::Vec2{0, -2} : engine::Vec2{2, 0};
  toggle->transform().localEulerAngles.z = vertical ? 90.0f : 0.0f;
}

void HudPanelRotation::Apply(ui::RectTransform* panel, bool vertical) {
  if (!panel) return;
  panel->transform().localEulerAngles.z = vertical ? -90.0f : 0.0f;
  for (engine::GameObject* child : panel->gameObject().children()) {
    auto* rt = ui::RectTransform::Of(child);
    if (!rt) continue;
    const std::string& name = child->name();
    if (name.ends_with("_OrientationToggle")) {
      PlaceToggle(rt, vertical);
    } else if (name == "HotbarControls") {
      // Sits at the panel's right end; its angle is left alone, so it turns with the panel, as
      // sliders do.
      rt->anchorMin = rt->anchorMax = {1, 0.5f};
      rt->pivot = {0, 0.5f};
      rt->anchoredPosition = {0, 0};
    } else if (name.find("Slider") == std::string::npos) {
      // Turned back so that icons and texts stay upright inside the turned panel.
      rt->transform().localEulerAngles.z = vertical ? 90.0f : 0.0f;
    }
  }
}

}  // namespace tdw
