#pragma once
// The pieces every code-built window is made of: rectangles centred on their parent, plain
// colour plates with the panels' thin brown outline, and one-line labels.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "render/Color.h"
#include "ui/Text.h"

namespace tdw {
namespace ui {
class Image;
}

namespace CodeBuiltUi {

// A new child rectangle of `size`, its centre `pos` from the parent's centre.
engine::GameObject* CentredRect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
// A plate of `color` on `go`, with the panels' outline when asked.
ui::Image* Paint(engine::GameObject* go, render::Color color, bool outline);
// A one-line label in `font` (kept when null): rich text, cut with an ellipsis, not clickable.
ui::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                const std::shared_ptr<const ui::Font>& font, float fontSize, render::Color color, ui::TextAnchor align,
                bool bold = false);

}  // namespace CodeBuiltUi
}  // namespace tdw
