/*
 * Builds a one-line input field as a small object tree: a dark background, a masked text area
 * inside it, and two labels in that area, one for the placeholder and one for the typed text. The
 * input component goes on the outer object last, when the parts it points at exist.
 */
#include "game/panels/common/StyledInput.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using ui::RectTransform;

ui::InputField* StyledInput::Make(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                                  int characterLimit, const ui::Text* style,
                                  std::function<void(const std::string&)> onSubmit) {
  if (!parent) return nullptr;
  engine::World& w = parent->world();
  engine::GameObject* go = ui::CreateUiObject(w, name, parent);
  RectTransform::Of(go)->sizeDelta = size;
  auto* bg = go->AddComponent<ui::Image>();
  bg->color = {0.05f, 0.04f, 0.03f, 0.85f};
  auto* area = RectTransform::Of(ui::CreateUiObject(w, "Text Area", go));
  area->Stretch(8, 2, 8, 2);
  area->gameObject().AddComponent<ui::RectMask2D>();
  // Both labels share this recipe, so the placeholder sits where the typed text will appear.
  // Wrapping is off and overflow allowed, so long text runs on past the label and the area's mask
  // cuts it. Rich text is off, so typed tags show as plain characters.
  auto make = [&](const char* n, render::Color color) {
    auto* rt = RectTransform::Of(ui::CreateUiObject(w, n, &area->gameObject()));
    rt->Stretch();
    auto* t = rt->gameObject().AddComponent<ui::Text>();
    if (style) t->font = style->font;
    t->fontSize = style ? style->fontSize : 14;
    t->color = color;
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->enableWordWrapping = false;
    t->richText = false;
    t->overflow = ui::TextOverflow::Overflow;
    t->raycastTarget = false;
    return t;
  };
  const render::Color textColor = style ? style->color : render::Color::White();
  auto* placeholder = make("Placeholder", {textColor.r, textColor.g, textColor.b, 0.45f});
  auto* text = make("Text", textColor);
  auto* f = go->AddComponent<ui::InputField>();
  f->targetGraphic = bg;
  f->textComponent = text;
  f->placeholder = placeholder;
  f->lineType = ui::LineType::SingleLine;
  f->characterLimit = characterLimit;
  // An empty function is not wired up, because calling an empty std::function throws.
  if (onSubmit) f->onSubmit.AddListener([onSubmit](const std::string& s) { onSubmit(s); });
  return f;
}

}  // namespace tdw
