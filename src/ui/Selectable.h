#pragma once
// Base of the interactive controls: interactable flag (combined with canvas groups),
// colour tint of a target graphic by state (normal, highlighted, pressed, selected,
// disabled) and selection on press.
#include "engine/Handle.h"
#include "render/Color.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"

namespace tdw::ui {

struct ColorBlock {
  render::Color normalColor{1, 1, 1, 1};
  render::Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  render::Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  render::Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  render::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  // Seconds a change of state takes to blend into its colour (real time); 0: at once.
  float fadeDuration = 0;
};

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public engine::Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  engine::Handle<Graphic> targetGraphic;

  // Interactable and not locked by a canvas group above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return selected_; }
  void Select();

  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnSelect(BaseEventData&) override;
  void OnDeselect(BaseEventData&) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void UpdateVisual();

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  // The blend toward the tint of the current state (after a first tint given at once).
  bool tinted_ = false;
  render::Color fadeFrom_, fadeTo_;
  double fadeStart_ = 0;
};

}  // namespace tdw::ui
