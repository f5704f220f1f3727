/*
 * Each function adds one component with a fixed look and returns it, so the caller can set its
 * text or fill amount. Neither piece is a raycast target, so pointer hits are not caught by it.
 */
#include "game/panels/hud/HudWidgets.h"

#include "engine/GameObject.h"
#include "render/Color.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

ui::Text* AddHudLabel(engine::GameObject& go, float size, ui::TextAnchor align) {
  auto* t = go.AddComponent<ui::Text>();
  t->fontSize = size;
  t->alignment = align;
  t->color = render::Color::White();
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  t->outlineWidth = 1;
  t->outlineColor = render::Color::FromBytes(10, 8, 4);
  return t;
}

ui::Image* AddCooldownFill(engine::World& w, const std::string& name, engine::GameObject* parent) {
  auto* rt = ui::RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->Stretch();
  auto* fill = rt->gameObject().AddComponent<ui::Image>();
  fill->color = {0, 0, 0, 0.6f};
  fill->type = ui::ImageType::Filled;
  fill->fillMethod = ui::FillMethod::Radial360;
  fill->fillOrigin = ui::FillOrigin::Top360;
  fill->fillClockwise = false;
  // Zero shows no shade; 0.25 would darken a quarter, running counter-clockwise from the top.
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  return fill;
}

}  // namespace tdw
