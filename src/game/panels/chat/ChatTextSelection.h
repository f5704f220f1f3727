#pragma once
// Put on every chat line: dragging over the line highlights its characters (the saved rich
// text with a mark tag inserted); the world keeps one active selection, which Control+C copies
// as plain text. A highlight stays drawn until its line is pressed again, even after another
// line was selected; only the newest is copied.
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
  static constexpr const char* HighlightHex = "#3399FF55";

  // The line's rich text before any highlight.
  std::string originalRichText;
  bool hasOriginal = false;
  // Shown-character indexes where the drag began and where it is now; -1: nothing selected.
  // The selection runs from the smaller to the larger, both included.
  int selectStartIndex = -1, selectEndIndex = -1;
  bool hasSelection = false;

  // The plain characters selected on this line (empty without a highlight).
  std::string SelectedText();
  // Highlights shown characters from..to (both included) as a drag would and makes the line
  // the active selection.
  void Select(int from, int to);
  // Back to the saved text, no indexes.
  void ClearSelection();
  // Puts the active selection's plain characters on the clipboard; nothing without one.
  static void CopyActiveSelectionToClipboard();
  static ChatTextSelection* ActiveSelection();

  void OnPointerDown(ui::PointerEventData& e) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData&) override;

 protected:
  void OnDestroy() override;

 private:
  void CaptureOriginal();
  void DrawHighlight();
  void SetActive(bool on);
  int IndexAt(engine::Vec2 screen);
};

}  // namespace tdw
