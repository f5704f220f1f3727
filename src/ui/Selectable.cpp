#include "ui/Selectable.h"

#include "engine/World.h"
#include "ui/Canvas.h"

namespace tdw::ui {

void Selectable::Awake() {
  if (!targetGraphic.Assigned())
    if (auto* g = GetComponent<Graphic>()) targetGraphic = g;
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::IsInteractable(Owner()); }

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateVisual() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  render::Color c;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  g->tint = {c.r * m, c.g * m, c.b * m, c.a};
}

void Selectable::Update() {
  if (world().hasGraphicsDevice()) UpdateVisual();
}

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  if (selected_)
    if (auto* es = world().FindService<EventSystem>(); es && es->currentSelectedGameObject() == Owner())
      es->SetSelectedGameObject(nullptr);
  selected_ = false;
  if (Graphic* g = targetGraphic.Get()) g->tint = render::Color::White();
}

void Selectable::Select() {
  if (!IsInteractable()) return;
  EventSystem::Of(world()).SetSelectedGameObject(Owner());
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; UpdateVisual(); }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; UpdateVisual(); }

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  Select();
  pointerDown_ = true;
  UpdateVisual();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  pointerDown_ = false;
  UpdateVisual();
}

void Selectable::OnSelect(BaseEventData&) { selected_ = true; UpdateVisual(); }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; UpdateVisual(); }

}  // namespace tdw::ui
