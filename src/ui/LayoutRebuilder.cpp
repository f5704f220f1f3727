/*
 * Runs layout over a tree of objects and answers size queries for single rectangles. A rebuild
 * alternates children-first walks, where elements work out their sizes, with parents-first walks,
 * where controllers apply them. The walks share no data of their own: results stay in the
 * components, so each walk relies on the one before it. Size queries merge what the active layout
 * elements on one object report.
 */
#include "ui/LayoutRebuilder.h"

#include <algorithm>
#include <functional>

namespace tdw::ui {

namespace {

// Components are reached through dynamic_cast because the layout interfaces do not derive from
// Component. The pointers are borrowed from the object.
template <typename T>
std::vector<T*> Active(engine::GameObject* go) {
  std::vector<T*> out;
  for (const auto& c : go->components())
    if (c && !c->Destroyed() && c->isActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

// An inactive object cuts off its whole subtree, here and in PreOrder.
void PostOrder(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  if (!go->activeInHierarchy()) return;
  auto kids = go->children();
  for (auto* ch : kids) PostOrder(ch, fn);
  fn(go);
}

void PreOrder(engine::GameObject* go, const std::function<void(engine::GameObject*)>& fn) {
  if (!go->activeInHierarchy()) return;
  fn(go);
  auto kids = go->children();
  for (auto* ch : kids) PreOrder(ch, fn);
}

void RunControllers(engine::GameObject* go, bool horizontal) {
  auto ctl = Active<ILayoutController>(go);
  // Self controllers first, so a group sees the size its fitter gave it.
  std::stable_partition(ctl.begin(), ctl.end(), [](ILayoutController* c) { return dynamic_cast<ILayoutSelfController*>(c) != nullptr; });
  for (auto* c : ctl) {
    if (horizontal) c->SetLayoutHorizontal();
    else c->SetLayoutVertical();
  }
}

// The highest priority wins, and a tie takes the larger value. With 50 and 80 at priority 0 the
// result is 80; adding 30 at priority 1 makes it 30. Negative values mean no opinion and are
// skipped, whatever their priority.
float Property(RectTransform* rt, float (ILayoutElement::*get)(), float fallback) {
  if (!rt) return fallback;
  float best = fallback;
  // Starts far below ordinary priorities, so the first usable value replaces the fallback.
  int bestPriority = -1 << 30;
  for (ILayoutElement* e : Active<ILayoutElement>(&rt->gameObject())) {
    float v = (e->*get)();
    if (v < 0) continue;
    int p = e->layoutPriority();
    if (p > bestPriority) {
      bestPriority = p;
      best = v;
    } else if (p == bestPriority && v > best) {
      best = v;
    }
  }
  return best;
}

// Whether an active object of the tree holds an enabled layout controller. Without one the
// passes below change nothing (elements only report sizes; the groups that gather them are
// controllers), so the many canvases that hold a label alone are passed over at this cost.
bool HasController(engine::GameObject* go) {
  if (!go->activeInHierarchy()) return false;
  for (const auto& c : go->components())
    if (c && !c->Destroyed() && c->isActiveAndEnabled() && dynamic_cast<ILayoutController*>(c.get())) return true;
  for (auto* ch : go->children())
    if (HasController(ch)) return true;
  return false;
}

}  // namespace

void LayoutRebuilder::Rebuild(engine::GameObject* root) {
  if (!root || !HasController(root)) return;
  PostOrder(root, [](engine::GameObject* g) {
    for (auto* e : Active<ILayoutElement>(g)) e->CalculateLayoutInputHorizontal();
  });
  // Parents go first because a child with stretched anchors takes its width from its parent.
  PreOrder(root, [](engine::GameObject* g) { RunControllers(g, true); });
  PostOrder(root, [](engine::GameObject* g) {
    for (auto* e : Active<ILayoutElement>(g)) e->CalculateLayoutInputVertical();
  });
  PreOrder(root, [](engine::GameObject* g) { RunControllers(g, false); });
}

float LayoutUtility::GetMinSize(RectTransform* rt, Axis axis) {
  return axis == Axis::Horizontal ? Property(rt, &ILayoutElement::minWidth, 0) : Property(rt, &ILayoutElement::minHeight, 0);
}

// The two sizes may come from different components, so a minimum of 120 beats a preferred size of
// 80.
float LayoutUtility::GetPreferredSize(RectTransform* rt, Axis axis) {
  float pref = axis == Axis::Horizontal ? Property(rt, &ILayoutElement::preferredWidth, 0)
                                        : Property(rt, &ILayoutElement::preferredHeight, 0);
  return std::max(GetMinSize(rt, axis), pref);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, Axis axis) {
  return axis == Axis::Horizontal ? Property(rt, &ILayoutElement::flexibleWidth, 0)
                                  : Property(rt, &ILayoutElement::flexibleHeight, 0);
}

// One enabled ignorer that answers true is enough; disabled ones have no say. The object must not
// be null.
bool LayoutUtility::IgnoresLayout(const engine::GameObject* go) {
  for (const auto& c : go->components())
    if (c && !c->Destroyed() && c->isActiveAndEnabled())
      if (auto* i = dynamic_cast<ILayoutIgnorer*>(c.get()); i && i->ignoreLayout()) return true;
  return false;
}

}  // namespace tdw::ui
