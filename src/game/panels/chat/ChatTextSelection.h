#pragma once
// Put on every chat line: dragging over the line selects its characters; the world keeps one
// active selection, which Control+C copies as plain text.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/EventSystem.h"

namespace tdw {

class ChatTextSelection : public engine::Component,
                          public ui::IPointerDownHandler,
                          public ui::IBeginDragHandler,
                          public ui::IDragHandler,
                          public ui::IEndDragHandler {
 public:
  // Visible character indices of the selection, [start, end); empty when equal.
  int selectionStart = 0, selectionEnd = 0;

  // The plain characters selected on this line.
  std::string SelectedText();
  // Selects visible characters [from, to) of the line and makes it the active selection.
  void Select(int from, int to);
  void Clear();
  // Puts the active selection's plain characters on the clipboard; nothing without one.
  static void CopyActiveSelectionToClipboard();

  void OnPointerDown(ui::PointerEventData& e) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData&) override {}

 protected:
  void OnDestroy() override;

 private:
  int IndexAt(engine::Vec2 screen);
  int anchor_ = 0;
};

}  // namespace tdw
