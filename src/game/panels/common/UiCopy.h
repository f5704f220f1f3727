#pragma once
// Copies a piece of a code-built interface: the object with its children, rectangles, images,
// texts, buttons, toggles and sliders (without their listeners or toggle group), localised
// labels, tooltip texts and layout elements, and the active state of each. Other components are not copied. Panels use it where one element is
// made from another (a dynamic buff slot from a fixed one, a bar from its neighbour).
#include <string>

namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct UiCopy {
  // The copy under `parent` (the source's own parent when null) named `name`; none without a source.
  static engine::GameObject* Copy(engine::GameObject* source, engine::GameObject* parent, const std::string& name);
};

}  // namespace tdw
