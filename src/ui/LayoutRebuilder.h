#pragma once
// Automatic layout in four passes over a tree: widths are computed bottom-up, then set
// top-down, then heights likewise (a wrapped text's height depends on the width it got).
#include "engine/GameObject.h"
#include "ui/Graphic.h"

namespace tdw::ui {

// A layout controller that sizes its own object (fitters); it runs before the group on
// the same object.
class ILayoutSelfController : public ILayoutController {};

// Elements that layout groups leave alone.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

struct LayoutRebuilder {
  // Rebuilds the layout of root and everything below it.
  static void Rebuild(engine::GameObject* root);
  static void ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (rt) Rebuild(&rt->gameObject());
  }
};

struct LayoutUtility {
  static float GetMinSize(RectTransform* rt, Axis axis);
  // At least the minimum size.
  static float GetPreferredSize(RectTransform* rt, Axis axis);
  static float GetFlexibleSize(RectTransform* rt, Axis axis);
  static float GetMinWidth(RectTransform* rt) { return GetMinSize(rt, Axis::Horizontal); }
  static float GetPreferredWidth(RectTransform* rt) { return GetPreferredSize(rt, Axis::Horizontal); }
  static float GetMinHeight(RectTransform* rt) { return GetMinSize(rt, Axis::Vertical); }
  static float GetPreferredHeight(RectTransform* rt) { return GetPreferredSize(rt, Axis::Vertical); }
  // True when a LayoutElement (or another ignorer) asks groups to skip the object.
  static bool IgnoresLayout(const engine::GameObject* go);
};

}  // namespace tdw::ui
