/*
 * Lets the player mark part of a chat line by dragging and copy it as plain text. The first press,
 * drag or Select call saves the line's rich text; each redraw then rebuilds the shown text from
 * that saved copy, so mark tags never pile up. The two indexes count shown characters, and drawing
 * maps them to offsets in the markup. Which line is selected is kept in one slot per world, shared
 * by all lines, and copying reads that slot.
 */
#include "game/panels/chat/ChatTextSelection.h"

#include <algorithm>

#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/InputField.h"
#include "ui/RectTransformUtility.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {
struct ActiveSelectionSlot {
  engine::Handle<ChatTextSelection> line;
};
}  // namespace

ChatTextSelection* ChatTextSelection::ActiveSelection() {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto* line = w->Service<ActiveSelectionSlot>().line.Get();
  return line && !line->Destroyed() ? line : nullptr;
}

// Switching off empties the slot only while it still holds this line, so clearing or destroying an
// old line leaves a newer selection on another line alone.
void ChatTextSelection::SetActive(bool on) {
  auto& active = world().Service<ActiveSelectionSlot>();
  if (on) active.line = this;
  else if (active.line.Get() == this) active.line = nullptr;
}

void ChatTextSelection::CaptureOriginal() {
  // Saving happens once per line: a later save could pick up text that already holds a mark tag.
  if (hasOriginal) return;
  if (auto* text = GetComponent<ui::Text>()) {
    originalRichText = text->text;
    hasOriginal = true;
  }
}

void ChatTextSelection::ClearSelection() {
  selectStartIndex = selectEndIndex = -1;
  if (hasSelection && hasOriginal)
    if (auto* text = GetComponent<ui::Text>()) text->text = originalRichText;
  hasSelection = false;
  SetActive(false);
}

void ChatTextSelection::DrawHighlight() {
  if (!hasOriginal || selectStartIndex < 0 || selectEndIndex < 0) return;
  auto* text = GetComponent<ui::Text>();
  if (!text) return;
  // Goes back to the saved text first, so the early returns below leave the line without a
  // highlight and hasSelection false.
  if (hasSelection) {
    text->text = originalRichText;
    hasSelection = false;
  }
  // Positions are read from the saved text: where each shown character sits in the markup.
  const ui::ParsedText shown = ui::RichText::Parse(originalRichText, ui::TextStyle{}, true);
  const int n = static_cast<int>(shown.chars.size());
  if (n == 0) return;
  const int low = std::clamp(std::min(selectStartIndex, selectEndIndex), 0, n - 1);
  const int high = std::clamp(std::max(selectStartIndex, selectEndIndex), 0, n - 1);
  // The end is the offset of the character after the last selected one, or the text's length at
  // the line's end. With "abcd" dragged from 3 to 1, low is 1 and high 3, so start is 1, end is 4
  // and the mark wraps "bcd".
  const int start = shown.chars[static_cast<size_t>(low)].markupOffset;
  const int end = high + 1 < n ? shown.chars[static_cast<size_t>(high + 1)].markupOffset
                               : static_cast<int>(originalRichText.size());
  if (start < 0 || end > static_cast<int>(originalRichText.size()) || start >= end) return;
  const auto s = static_cast<size_t>(start), e = static_cast<size_t>(end);
  text->text = originalRichText.substr(0, s) + "<mark=" + HighlightHex + ">" + originalRichText.substr(s, e - s) +
               "</mark>" + originalRichText.substr(e);
  hasSelection = true;
}

std::string ChatTextSelection::SelectedText() {
  if (!hasSelection || !hasOriginal || selectStartIndex < 0 || selectEndIndex < 0) return "";
  // Decoding to code points makes one index one character even where UTF-8 needs several bytes.
  // With "Hello" and indexes 3 and 1, a is 1, b is 3 and the result is "ell".
  const std::u32string plain = util::DecodeUtf8(ui::RichText::StripTags(originalRichText));
  const int n = static_cast<int>(plain.size());
  if (n == 0) return "";
  const int a = std::clamp(std::min(selectStartIndex, selectEndIndex), 0, n - 1);
  const int b = std::clamp(std::max(selectStartIndex, selectEndIndex), 0, n - 1);
  return util::EncodeUtf8(plain.substr(static_cast<size_t>(a), static_cast<size_t>(b - a + 1)));
}

void ChatTextSelection::Select(int from, int to) {
  CaptureOriginal();
  selectStartIndex = from;
  selectEndIndex = to;
  DrawHighlight();
  SetActive(hasSelection);
}

void ChatTextSelection::CopyActiveSelectionToClipboard() {
  ChatTextSelection* line = ActiveSelection();
  if (!line) return;
  const std::string s = line->SelectedText();
  if (!s.empty()) ui::Clipboard::Set(line->world(), s);
}

int ChatTextSelection::IndexAt(engine::Vec2 screen) {
  auto* text = GetComponent<ui::Text>();
  if (!text) return 0;
  ui::Canvas* c = text->canvas();
  auto local =
      ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(text->rectTransform(), screen, c ? c->eventCamera() : nullptr);
  // A point that can't be mapped into the text's rectangle counts as index 0, the first character.
  return local ? text->SourceIndexAt(*local) : 0;
}

void ChatTextSelection::OnPointerDown(ui::PointerEventData&) {
  CaptureOriginal();
  ClearSelection();
}

void ChatTextSelection::OnBeginDrag(ui::PointerEventData& e) {
  CaptureOriginal();
  selectStartIndex = selectEndIndex = IndexAt(e.position);
  DrawHighlight();
}

void ChatTextSelection::OnDrag(ui::PointerEventData& e) {
  if (!hasOriginal || selectStartIndex < 0) return;
  selectEndIndex = IndexAt(e.position);
  DrawHighlight();
}

void ChatTextSelection::OnEndDrag(ui::PointerEventData&) {
  // The slot is filled only here and in Select, so during a drag this line isn't yet the one that
  // gets copied.
  if (hasSelection) SetActive(true);
  else world().Service<ActiveSelectionSlot>().line = nullptr;
}

void ChatTextSelection::OnDestroy() { SetActive(false); }

}  // namespace tdw
