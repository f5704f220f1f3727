/*
 * A turn starts in Apply, which sets the panel's angle and then sorts its direct children by name:
 * the toggle and the controls get fixed places, sliders are left to turn with the panel, and the
 * rest are turned back and refitted. FitRotatedChild keeps the horizontal layout in a
 * HudRotationMemory on the child itself. Vertical sizes are worked out from those captured
 * numbers, not from the current ones, so repeated turns do not add up.
 */
#include "game/panels/hud/HudPanelRotation.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "game/panels/hud/HotbarExtraManager.h"
#include "game/panels/hud/HotbarPanelUI.h"

namespace tdw {

using engine::Vec2;
using ui::RectTransform;

bool HudPanelRotation::IsRotatable(std::string_view id) {
  // The underscore counts: "hotbar_2" passes, "hotbar2" does not.
  return id == "bottom_action_panel" || id == "hotbar" || id.starts_with("hotbar_");
}

bool HudPanelRotation::HasPointAnchors(const RectTransform* rt) {
  const Vec2 d{rt->anchorMax.x - rt->anchorMin.x, rt->anchorMax.y - rt->anchorMin.y};
  return d.x * d.x + d.y * d.y < 1e-10f;
}

void HudPanelRotation::PlaceToggle(RectTransform* toggle, bool vertical) {
  if (!toggle) return;
  // With the panel turned by -90, its own lower left corner shows at the upper left, so the toggle
  // keeps to the same visible corner both ways.
  toggle->anchorMin = toggle->anchorMax = vertical ? Vec2{0, 0} : Vec2{0, 1};
  toggle->pivot = vertical ? Vec2{1, 1} : Vec2{0, 0.5f};
  toggle->anchoredPosition = vertical ? Vec2{0, -2} : Vec2{2, 0};
  toggle->transform().localEulerAngles.z = vertical ? 90.0f : 0.0f;
}

void HudPanelRotation::PlaceControls(RectTransform* controls, bool vertical) {
  if (!controls) return;
  controls->anchorMin = controls->anchorMax = {1, 0.5f};
  controls->anchoredPosition = HotbarExtraManager::ControlsOffset;
  // The panel's right end points down once turned; the top-centre pivot then makes the upright
  // controls hang below it.
  controls->pivot = vertical ? Vec2{0.5f, 1} : Vec2{0, 0.5f};
  controls->transform().localEulerAngles.z = vertical ? 90.0f : 0.0f;
}

void HudPanelRotation::FitRotatedChild(RectTransform* child, bool vertical) {
  if (!child || !HasPointAnchors(child)) return;
  auto* memory = child->GetComponent<HudRotationMemory>();
  if (!memory) {
    // No memory means the child has never been vertical, so there is nothing to put back.
    if (!vertical) return;
    memory = child->gameObject().AddComponent<HudRotationMemory>();
    memory->Capture(child);
  } else if (!vertical) {
    memory->Restore(child);
    return;
  }
  const float w = memory->size.x, h = memory->size.y;
  // Both sides are divisors below.
  if (w <= 0 || h <= 0) return;
  child->sizeDelta = {h, w};
  for (size_t i = 0; i < memory->kids.size(); ++i) {
    RectTransform* kid = memory->kids[i].Get();
    if (!kid) continue;
    // Offsets scale with the side they lie along: in a 200x50 child turned to 50x200, a kid at
    // (40, 10) goes to (10, 40), and a 60 wide kid is cut to 50.
    kid->anchoredPosition = {memory->kidPos[i].x * h / w, memory->kidPos[i].y * w / h};
    kid->sizeDelta = {std::min(memory->kidSize[i].x, h), memory->kidSize[i].y};
  }
}

void HudPanelRotation::Apply(RectTransform* panel, bool vertical) {
  if (!panel) return;
  panel->transform().localEulerAngles.z = vertical ? -90.0f : 0.0f;
  // A copy: re-placing children does not reorder them, but a slot's badge may be made.
  const std::vector<engine::GameObject*> children = panel->gameObject().children();
  for (engine::GameObject* child : children) {
    auto* rt = RectTransform::Of(child);
    if (!rt) continue;
    const std::string& name = child->name();
    if (name.ends_with(ToggleSuffix)) {
      PlaceToggle(rt, vertical);
    } else if (name == ControlsName) {
      PlaceControls(rt, vertical);
    } else if (name.find("Slider") == std::string::npos) {
      rt->transform().localEulerAngles.z = vertical ? 90.0f : 0.0f;
      FitRotatedChild(rt, vertical);
      if (auto* slot = child->GetComponent<HotbarSlot>()) slot->PlaceKeyBadge(vertical);
    }
  }
}

void HudRotationMemory::Capture(RectTransform* child) {
  kids.clear();
  kidPos.clear();
  kidSize.clear();
  if (!child) return;
  size = child->sizeDelta;
  for (engine::GameObject* k : child->gameObject().children()) {
    auto* rt = RectTransform::Of(k);
    // Stretched kids are left out, as their size follows the child's.
    if (!rt || !HudPanelRotation::HasPointAnchors(rt)) continue;
    kids.emplace_back(rt);
    kidPos.push_back(rt->anchoredPosition);
    kidSize.push_back(rt->sizeDelta);
  }
}

void HudRotationMemory::Restore(RectTransform* child) {
  if (!child) return;
  child->sizeDelta = size;
  for (size_t i = 0; i < kids.size(); ++i) {
    if (RectTransform* kid = kids[i].Get()) {
      kid->anchoredPosition = kidPos[i];
      kid->sizeDelta = kidSize[i];
    }
  }
}

void HudRotationMemory::Forget(RectTransform* kid) {
  for (size_t i = 0; i < kids.size(); ++i) {
    if (kids[i].Get() == kid) {
      // The three lists share one index, so all must lose the same element; a kid left in would be
      // moved by the next turn.
      kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i));
      kidPos.erase(kidPos.begin() + static_cast<std::ptrdiff_t>(i));
      kidSize.erase(kidSize.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

}  // namespace tdw
