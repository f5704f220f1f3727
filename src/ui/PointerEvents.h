#pragma once
// Pointer events as callbacks, for code that reacts to an element without a component
// class of its own. The component handles every pointer event (unset callbacks do
// nothing), so it also stops clicks and drags from reaching its parents.
#include <functional>

#include "engine/Component.h"
#include "ui/EventSystem.h"

namespace tdw::ui {

class PointerEvents : public engine::Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler,
                      public IScrollHandler {
 public:
  using Fn = std::function<void(PointerEventData&)>;
  Fn onEnter, onExit, onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag, onDrop, onScroll;

  void OnPointerEnter(PointerEventData& e) override { if (onEnter) onEnter(e); }
  void OnPointerExit(PointerEventData& e) override { if (onExit) onExit(e); }
  void OnPointerDown(PointerEventData& e) override { if (onDown) onDown(e); }
  void OnPointerUp(PointerEventData& e) override { if (onUp) onUp(e); }
  void OnPointerClick(PointerEventData& e) override { if (onClick) onClick(e); }
  void OnBeginDrag(PointerEventData& e) override { if (onBeginDrag) onBeginDrag(e); }
  void OnDrag(PointerEventData& e) override { if (onDrag) onDrag(e); }
  void OnEndDrag(PointerEventData& e) override { if (onEndDrag) onEndDrag(e); }
  void OnDrop(PointerEventData& e) override { if (onDrop) onDrop(e); }
  void OnScroll(PointerEventData& e) override { if (onScroll) onScroll(e); }
};

}  // namespace tdw::ui
