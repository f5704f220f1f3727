/*
 * Builds a label from two objects, a scaled-down world-space canvas and a text child stretched to
 * fill it, and returns the child's text component.
 */
#include "game/maps/view/WorldLabel.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace tdw {

namespace {
constexpr float kCanvasUnit = 0.01f;
}

ui::Text* MakeWorldLabel(engine::World& world, std::string name, engine::GameObject* parent,
                         const WorldLabelStyle& style) {
  engine::GameObject* g = world.CreateObject(std::move(name), parent);
  g->transform().localScale = {kCanvasUnit, kCanvasUnit, 1};
  // Dividing by the canvas unit cancels the object's scale: the default box of 4 by 0.4 becomes
  // 400 by 40 canvas units, and a font size of 0.2 becomes 20.
  const engine::Vec2 box{style.box.x / kCanvasUnit, style.box.y / kCanvasUnit};
  auto* rt = ui::RectTransform::Ensure(g);
  rt->sizeDelta = box;
  rt->pivot = style.pivot;
  auto* canvas = g->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::WorldSpace;
  canvas->sortingOrder = style.sortingOrder;
  engine::GameObject* label = world.CreateObject("Text", g);
  ui::RectTransform::Ensure(label)->Stretch();
  auto* text = label->AddComponent<ui::Text>();
  text->fontSize = style.fontSize / kCanvasUnit;
  text->enableWordWrapping = false;
  text->fontStyle = style.bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  text->alignment = style.alignment;
  text->color = style.color;
  text->outlineWidth = style.outlineWidth / kCanvasUnit;
  text->outlineColor = style.outlineColor;
  text->raycastTarget = false;
  // Markup in a label, such as a name containing tags, is shown as typed.
  text->richText = false;
  return text;
}

}  // namespace tdw
