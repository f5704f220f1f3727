/*
 * Turns left clicks and Press calls into onClick while the button is enabled and interactable.
 */
#include "ui/Button.h"

namespace tdw::ui {

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace tdw::ui
