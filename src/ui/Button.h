#pragma once
// A control that reports left clicks while interactable.
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code (as a submit key would).
  void Press();
};

}  // namespace tdw::ui
