/*
 * Builds the basic parts of code-made windows: CentredRect makes a rectangle, Paint colours an
 * object, and Label puts a text on a new rectangle. Callers get the object or component back to
 * adjust it further.
 */
#include "game/panels/common/CodeBuiltUi.h"

#include "ui/Image.h"
#include "ui/Shadow.h"
#include "ui/RectTransform.h"

namespace tdw::CodeBuiltUi {

namespace {
constexpr render::Color kOutline{0.6f, 0.45f, 0.22f, 0.75f};
}

engine::GameObject* CentredRect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, pos, size);
  return go;
}

// Adds a new Image on each call, so it is meant to run once per object.
ui::Image* Paint(engine::GameObject* go, render::Color color, bool outline) {
  auto* img = go->AddComponent<ui::Image>();
  img->color = color;
  if (outline) {
    auto* o = go->AddComponent<ui::Outline>();
    o->effectColor = kOutline;
    o->effectDistance = {1.5f, -1.5f};
  }
  return img;
}

ui::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                const std::shared_ptr<const ui::Font>& font, float fontSize, render::Color color, ui::TextAnchor align,
                bool bold) {
  auto* t = CentredRect(parent, name, pos, size)->AddComponent<ui::Text>();
  if (font) t->font = font;
  t->fontSize = fontSize;
  t->color = color;
  t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  t->alignment = align;
  // Tags in the caller's string are read as markup, not shown.
  t->richText = true;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  // Keeps the label from catching clicks meant for the button or plate under it.
  t->raycastTarget = false;
  return t;
}

}  // namespace tdw::CodeBuiltUi
