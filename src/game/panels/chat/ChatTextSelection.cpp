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
struct ActiveSelection {
  engine::Handle<ChatTextSelection> line;
};
}  // namespace

std::string ChatTextSelection::SelectedText() {
  auto* text = GetComponent<ui::Text>();
  if (!text || selectionEnd <= selectionStart) return "";
  const std::u32string plain = util::DecodeUtf8(ui::RichText::StripTags(text->text));
  const int n = static_cast<int>(plain.size());
  const int a = std::clamp(selectionStart, 0, n), b = std::clamp(selectionEnd, 0, n);
  return util::EncodeUtf8(plain.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

void ChatTextSelection::Select(int from, int to) {
  selectionStart = std::min(from, to);
  selectionEnd = std::max(from, to);
  auto& active = world().Service<ActiveSelection>();
  if (auto* other = active.line.Get(); other && other != this) other->Clear();
  active.line = this;
}

void ChatTextSelection::Clear() { selectionStart = selectionEnd = 0; }

void ChatTextSelection::CopyActiveSelectionToClipboard() {
  auto* w = engine::World::Current();
  if (!w) return;
  auto* line = w->Service<ActiveSelection>().line.Get();
  if (!line || line->Destroyed()) return;
  const std::string s = line->SelectedText();
  if (!s.empty()) ui::Clipboard::Set(*w, s);
}

int ChatTextSelection::IndexAt(engine::Vec2 screen) {
  auto* text = GetComponent<ui::Text>();
  if (!text) return 0;
  ui::Canvas* c = text->canvas();
  auto local =
      ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(text->rectTransform(), screen, c ? c->eventCamera() : nullptr);
  return local ? text->SourceIndexAt(*local) : 0;
}

void ChatTextSelection::OnPointerDown(ui::PointerEventData& e) {
  anchor_ = IndexAt(e.position);
  Select(anchor_, anchor_);
}

void ChatTextSelection::OnBeginDrag(ui::PointerEventData& e) { Select(anchor_, IndexAt(e.position)); }

void ChatTextSelection::OnDrag(ui::PointerEventData& e) { Select(anchor_, IndexAt(e.position)); }

void ChatTextSelection::OnDestroy() {
  auto& active = world().Service<ActiveSelection>();
  if (active.line.Get() == this) active.line = nullptr;
}

}  // namespace tdw
