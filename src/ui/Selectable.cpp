/*
 * Collects pointer and selection flags from event callbacks and turns them into a tint on the
 * target graphic. The flags are reduced to one state, the state picks a colour, and the tint
 * blends to it over time. Besides the events, the tint is recomputed each frame while there is a
 * graphics device, so changes to interactability or colours made elsewhere also show.
 */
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
  // The order is a priority: a selected control does not show the hover colour, and a pressed one
  // keeps its pressed colour when the pointer leaves, since leaving clears only pointerInside_.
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
  // The multiplier scales brightness only; alpha is passed through.
  const render::Color target{c.r * m, c.g * m, c.b * m, c.a};
  const double now = world().time().unscaledTime;
  if (colors.fadeDuration <= 0 || !tinted_) {
    // No fade, or the first tint since the control came on: at once.
    tinted_ = colors.fadeDuration > 0;
    fadeFrom_ = fadeTo_ = target;
    fadeStart_ = now;
    g->tint = target;
    return;
  }
  if (!(fadeTo_ == target)) {
    // A new state: blend from whatever shows now.
    fadeFrom_ = g->tint;
    fadeTo_ = target;
    fadeStart_ = now;
  }
  const double t = (now - fadeStart_) / colors.fadeDuration;
  g->tint = t >= 1 ? fadeTo_ : render::Color::Lerp(fadeFrom_, fadeTo_, static_cast<float>(t));
}

void Selectable::Update() {
  if (world().hasGraphicsDevice()) UpdateVisual();
}

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  // Selection is given up only if it is still this object's, so another control's is left alone.
  // The tint is reset last, because a call to OnDeselect on the way would tint the graphic again.
  if (selected_)
    if (auto* es = world().FindService<EventSystem>(); es && es->currentSelectedGameObject() == Owner())
      es->SetSelectedGameObject(nullptr);
  selected_ = false;
  tinted_ = false;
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
  // Interactability is not checked, so a control disabled during a press still leaves the pressed
  // state.
  pointerDown_ = false;
  UpdateVisual();
}

void Selectable::OnSelect(BaseEventData&) { selected_ = true; UpdateVisual(); }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; UpdateVisual(); }

}  // namespace tdw::ui
