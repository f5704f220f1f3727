/*
 * Edits a line or block of text from key presses, typed characters and the pointer. The text lives
 * as code points in cps_, with text_ as its UTF-8 copy; caret_ and anchor_ are indexes into cps_,
 * and the selection is the span between them. Key edits alter cps_ and the caret, then call
 * Changed, which re-encodes, notifies and redraws. Activation and deactivation bracket an edit and
 * keep the world's list of focused fields up to date, while InputCaret draws from the same
 * indexes.
 */
#include "ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "render/Input.h"
#include "ui/Canvas.h"
#include "ui/RectTransformUtility.h"
#include "util/Text.h"

namespace tdw::ui {

namespace {
// Holds the last text set through Clipboard::Set, for when the system clipboard cannot be used or
// has no text.
struct ClipboardStore {
  std::string text;
};
// The world's input fields that have the keyboard, told by each field as its focus changes,
// so that asking whether one has it costs no search of the world.
struct FocusedFields {
  std::vector<engine::Handle<InputField>> list;

  // The field's old entry is removed before a new one is added, so it is listed at most once.
  void Note(InputField& field, bool focused) {
    const engine::Handle<InputField> h(&field);
    // Gone ones leave with any change.
    std::erase_if(list, [&](const engine::Handle<InputField>& f) { return f == h || !f.Alive(); });
    if (focused) list.push_back(h);
  }
};
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
}  // namespace

std::string Clipboard::Get(engine::World& world) {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* c = SDL_GetClipboardText();
    std::string s = c ? c : "";
    // SDL returns an allocated copy that the caller has to free.
    SDL_free(c);
    return s;
  }
  return world.Service<ClipboardStore>().text;
}

void Clipboard::Set(engine::World& world, std::string_view s) {
  // The copy in memory is written whether or not there is a video system, so Get has something to
  // fall back on.
  world.Service<ClipboardStore>().text = std::string(s);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(std::string(s).c_str());
}

bool InputField::AnyFocused(engine::World& world) {
  // The fields that took the keyboard, as they told it; one counts as a search of the world's
  // objects would count it: live, enabled, on an active object that is not a template.
  const FocusedFields* focused = world.FindService<FocusedFields>();
  if (!focused) return false;
  for (const engine::Handle<InputField>& h : focused->list)
    if (const InputField* f = h.Get(); f && f->focused_ && !f->Destroyed() && f->isActiveAndEnabled() && !f->Owner()->isTemplate)
      return true;
  return false;
}

void InputField::Awake() {
  Selectable::Awake();
  // An assigned text component is kept; otherwise the first text among the children that is not
  // the placeholder is taken.
  if (!textComponent.Assigned())
    for (Text* t : gameObject().GetComponentsInChildren<Text>(true))
      if (t != placeholder.Get()) {
        textComponent = t;
        break;
      }
}

void InputField::OnDestroy() {
  if (focused_)
    if (auto* focused = world().FindService<FocusedFields>()) focused->Note(*this, false);
  // The caret object hangs under the text's parent, which need not be this object, so it is
  // destroyed explicitly.
  if (engine::GameObject* g = caretObject_.Get()) world().Destroy(g);
}

// Returns the character to insert, or 0 to refuse it. The built-in rules run first, so
// onValidateInput sees only characters that passed them, and it may swap one for another.
char32_t InputField::Validate(char32_t c, int pos) const {
  if (c == U'\n') {
    if (lineType != LineType::MultiLineNewline) return 0;
  } else if (c < 0x20 || c == 0x7F) {
    return 0;
  }
  auto has = [&](char32_t x) { return std::find(cps_.begin(), cps_.end(), x) != cps_.end(); };
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: break;
    case ContentType::Pin:
      if (!IsDigit(c)) return 0;
      break;
    case ContentType::IntegerNumber:
      // A minus is taken only at the front and only once.
      if (!IsDigit(c) && !(c == U'-' && pos == 0 && !has(U'-'))) return 0;
      break;
    case ContentType::DecimalNumber:
      // Point and comma share one allowance: "1.5,2" set as text becomes "1.52".
      if (!IsDigit(c) && !(c == U'-' && pos == 0 && !has(U'-')) && !((c == U'.' || c == U',') && !has(U'.') && !has(U',')))
        return 0;
      break;
    case ContentType::Alphanumeric:
      if (!IsAsciiLetter(c) && !IsDigit(c)) return 0;
      break;
    case ContentType::Name:
      // From 0xC0 up only the multiplication and division signs are refused, so accented letters
      // pass.
      if (!(IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == U' ' || c == U'\'' || c == U'-')) return 0;
      break;
    case ContentType::EmailAddress: {
      static const std::u32string kExtra = U"!#$%&'*+-/=?^_`{|}~.";
      if (c == U'@') {
        if (has(U'@')) return 0;
      } else if (!IsAsciiLetter(c) && !IsDigit(c) && kExtra.find(c) == std::u32string::npos) {
        return 0;
      }
      break;
    }
  }
  if (onValidateInput) return onValidateInput(text_, pos, c);
  return c;
}

void InputField::Set(std::string_view s, bool notify) {
  std::u32string in = util::DecodeUtf8(s);
  // The old text is moved aside so that Validate judges each character against those already
  // accepted. With a limit of 3 and whole numbers, "12a34" gives "123": the letter is refused
  // without using up the limit.
  std::u32string keep = std::move(cps_);
  cps_.clear();
  for (char32_t c : in) {
    if (characterLimit > 0 && static_cast<int>(cps_.size()) >= characterLimit) break;
    char32_t v = Validate(c, static_cast<int>(cps_.size()));
    if (v) cps_.push_back(v);
  }
  // The comparison follows the filtering, so input that filters down to the present text notifies
  // nobody.
  bool changed = cps_ != keep;
  text_ = util::EncodeUtf8(cps_);
  // Both indexes are pulled inside the new text before listeners run, since they may ask for the
  // caret or the selection.
  caret_ = std::min(caret_, static_cast<int>(cps_.size()));
  anchor_ = std::min(anchor_, static_cast<int>(cps_.size()));
  if (changed && notify) onValueChanged.Invoke(text_);
  UpdateDisplay();
}

// Last step of each key edit. The caret must already be valid for the new cps_, because listeners
// and the display read it from here on.
void InputField::Changed() {
  text_ = util::EncodeUtf8(cps_);
  onValueChanged.Invoke(text_);
  UpdateDisplay();
}

// Leaves the caret at the low end: caret 5 and anchor 2 erase three code points and both become 2.
// It does not notify, so Insert can replace a selection with a single change event.
bool InputField::DeleteSelection() {
  if (caret_ == anchor_) return false;
  int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  cps_.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  caret_ = anchor_ = a;
  return true;
}

void InputField::Insert(char32_t c) {
  if (readOnly) return;
  int at = std::min(caret_, anchor_);
  char32_t v = Validate(c, at);
  if (!v) return;
  // Selected characters are about to be replaced, so they do not count: with a limit of 5, a full
  // field with 2 selected still accepts one. Every refusal comes before DeleteSelection, so a
  // refused character leaves the selection alone.
  int selected = std::abs(caret_ - anchor_);
  if (characterLimit > 0 && static_cast<int>(cps_.size()) - selected >= characterLimit) return;
  DeleteSelection();
  cps_.insert(cps_.begin() + caret_, v);
  caret_ = anchor_ = caret_ + 1;
  Changed();
}

void InputField::SetCaretPosition(int p) {
  caret_ = anchor_ = std::clamp(p, 0, static_cast<int>(cps_.size()));
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(cps_.size());
}

std::string InputField::selectedText() const {
  int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  // The indexes count code points, so a cut cannot split a UTF-8 sequence. substr throws if the
  // start lies past the end, which is why the caret and anchor must stay within cps_.
  return util::EncodeUtf8(std::u32string_view(cps_).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

std::string InputField::displayText() const {
  // One mask character per code point keeps positions in the shown text equal to positions in
  // cps_.
  if (contentType == ContentType::Password || contentType == ContentType::Pin)
    return util::EncodeUtf8(std::u32string(cps_.size(), asteriskChar));
  return text_;
}

bool InputField::caretVisible() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0) return true;
  double period = 1.0 / caretBlinkRate;
  // The phase counts from the moment of focus, so the caret starts visible. At 0.85 blinks per
  // second the period is about 1.18 s, and the caret shows for the first 0.59 s of it.
  return std::fmod(world().time().unscaledTime - focusTime_, period) < period / 2;
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled()) return;
  // Set before the object is selected below: if that leads back here through OnSelect, the guard
  // above returns at once.
  focused_ = true;
  world().Service<FocusedFields>().Note(*this, true);
  canceled_ = false;
  // Kept so that Cancel can put it back.
  original_ = text_;
  focusTime_ = world().time().unscaledTime;
  if (onFocusSelectAll) SelectAll();
  else SetCaretPosition(static_cast<int>(cps_.size()));
  EventSystem::Of(world()).SetSelectedGameObject(Owner());
  UpdateDisplay();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a listener that deactivates the field again does not raise
  // the event twice.
  focused_ = false;
  world().Service<FocusedFields>().Note(*this, false);
  anchor_ = caret_;
  onEndEdit.Invoke(text_);
  UpdateDisplay();
}

void InputField::Submit() {
  // Listeners of onEndEdit run first and may change the text; onSubmit still gets what was there
  // when the edit was submitted.
  std::string t = text_;
  DeactivateInputField();
  onSubmit.Invoke(t);
}

void InputField::Cancel() {
  // Set before the edit ends so that onEndEdit listeners can tell a cancel from a normal end. It
  // stays set until the next activation.
  canceled_ = true;
  if (restoreOriginalTextOnEscape) Set(original_, true);
  DeactivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

// Without a text component the answer is the end of the text; a point that cannot be mapped leaves
// the caret where it is.
int InputField::IndexAt(Vec2 screen, render::Camera* cam) {
  Text* t = textComponent.Get();
  if (!t) return static_cast<int>(cps_.size());
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, cam);
  if (!local) return caret_;
  return std::clamp(t->SourceIndexAt(*local), 0, static_cast<int>(cps_.size()));
}

void InputField::OnPointerDown(PointerEventData& e) {
  // Read before the base call, which may select this object and so focus it; afterwards a first
  // press could not be told from a later one.
  bool hadFocus = focused_;
  Selectable::OnPointerDown(e);
  if (e.button != InputButton::Left) return;
  // Still selected after an edit ended: a new press focuses again.
  if (!focused_ && IsInteractable()) ActivateInputField();
  if (!focused_) return;
  // The first press focuses (and may select everything); later ones place the caret.
  if (hadFocus || !onFocusSelectAll) SetCaretPosition(IndexAt(e.position, e.pressEventCamera()));
}

void InputField::OnBeginDrag(PointerEventData& e) { OnDrag(e); }

void InputField::OnDrag(PointerEventData& e) {
  if (!focused_ || e.button != InputButton::Left) return;
  // Only the caret moves; the anchor stays behind, and the span between them becomes the
  // selection.
  caret_ = IndexAt(e.position, e.pressEventCamera());
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  render::Input& in = render::Input::Of(world());
  using render::Key;
  for (const render::KeyPress& k : in.keyPresses()) {
    // Return, Escape or a listener may end the edit partway through; the remaining keys are then
    // dropped.
    if (!focused_) break;
    // Read again for every key, as the one before may have changed the length.
    const int size = static_cast<int>(cps_.size());
    switch (k.key) {
      case Key::Backspace:
        if (readOnly) break;
        if (DeleteSelection()) Changed();
        else if (caret_ > 0) {
          cps_.erase(static_cast<size_t>(caret_ - 1), 1);
          caret_ = anchor_ = caret_ - 1;
          Changed();
        }
        break;
      case Key::Delete:
        if (readOnly) break;
        if (DeleteSelection()) Changed();
        else if (caret_ < size) {
          cps_.erase(static_cast<size_t>(caret_), 1);
          Changed();
        }
        break;
      case Key::LeftArrow:
        // Shift moves the caret alone. Otherwise a selection collapses to its edge without a
        // further step: with anchor 2 and caret 5, Left gives 2 and Right gives 5.
        if (k.shift) caret_ = std::max(0, caret_ - 1);
        else if (caret_ != anchor_) caret_ = anchor_ = std::min(caret_, anchor_);
        else caret_ = anchor_ = std::max(0, caret_ - 1);
        break;
      case Key::RightArrow:
        if (k.shift) caret_ = std::min(size, caret_ + 1);
        else if (caret_ != anchor_) caret_ = anchor_ = std::max(caret_, anchor_);
        else caret_ = anchor_ = std::min(size, caret_ + 1);
        break;
      // These go to the ends of the whole text, not of the current line.
      case Key::Home:
      case Key::UpArrow:
        caret_ = 0;
        if (!k.shift) anchor_ = caret_;
        break;
      case Key::End:
      case Key::DownArrow:
        caret_ = size;
        if (!k.shift) anchor_ = caret_;
        break;
      case Key::Return:
      case Key::KeypadEnter:
        // With Control held, Return submits even where it would otherwise add a line.
        if (lineType == LineType::MultiLineNewline && !k.control) Insert(U'\n');
        else Submit();
        break;
      case Key::Escape: Cancel(); break;
      case Key::A:
        if (k.control) SelectAll();
        break;
      case Key::C:
      case Key::X:
        // Masked content is never copied out. In a read-only field a cut acts as a copy.
        if (k.control && contentType != ContentType::Password && contentType != ContentType::Pin && caret_ != anchor_) {
          Clipboard::Set(world(), selectedText());
          if (k.key == Key::X && !readOnly && DeleteSelection()) Changed();
        }
        break;
      case Key::V:
        if (k.control && !readOnly)
          for (char32_t c : util::DecodeUtf8(Clipboard::Get(world())))
            if (c != U'\r') Insert(c);
        break;
      default: break;
    }
  }
  // Skipped while Control is held, so that a shortcut does not also type its letter.
  if (focused_ && !in.inputString().empty() && !in.control())
    for (char32_t c : util::DecodeUtf8(in.inputString())) Insert(c);
  e.Use();
}

void InputField::UpdateDisplay() {
  Text* t = textComponent.Get();
  if (t) {
    // What players type is never read as markup.
    t->richText = false;
    t->text = displayText();
    if (!caretObject_.Assigned()) {
      engine::GameObject* parent = t->gameObject().parent();
      auto* go = CreateUiObject(world(), gameObject().name() + " Input Caret", parent);
      // Taking the text's sibling index puts the caret object just before it, and so behind it.
      go->SetSiblingIndex(t->gameObject().GetSiblingIndex());
      auto* c = go->AddComponent<InputCaret>();
      c->field = this;
      // Presses pass through the caret object instead of stopping at it.
      c->raycastTarget = false;
      caretObject_ = go;
    }
    if (engine::GameObject* go = caretObject_.Get()) {
      // The caret lies exactly over the text.
      RectTransform* src = t->rectTransform();
      RectTransform* dst = RectTransform::Of(go);
      dst->anchorMin = src->anchorMin;
      dst->anchorMax = src->anchorMax;
      dst->anchoredPosition = src->anchoredPosition;
      dst->sizeDelta = src->sizeDelta;
      dst->pivot = src->pivot;
      go->transform().localScale = t->transform().localScale;
      go->transform().localEulerAngles = t->transform().localEulerAngles;
    }
  }
  if (Graphic* p = placeholder.Get()) p->SetEnabled(cps_.empty());
}

void InputField::LateUpdate() {
  // Edits refresh the display themselves; this per-frame pass makes the caret follow a text that
  // moves or resizes, which matters only when something is drawn.
  if (!world().hasGraphicsDevice()) return;
  UpdateDisplay();
}

void InputCaret::PopulateMesh(UiMesh& mesh) {
  InputField* f = field.Get();
  if (!f || !f->focused_) return;
  Text* t = f->textComponent.Get();
  if (!t) return;
  int a = std::min(f->caret_, f->anchor_), b = std::max(f->caret_, f->anchor_);
  for (int i = a; i < b; ++i) {
    Rect r0 = t->CaretRect(i), r1 = t->CaretRect(i + 1);
    // The quad reaches to the next caret position on the same line. At a line's end there is none,
    // so a stub of 0.3 of the font size shows instead, 6 units at size 20.
    float x1 = r1.y == r0.y && r1.x > r0.x ? r1.x : r0.x + t->fontSize * 0.3f;
    mesh.AddQuad({r0.x, r0.y}, {x1, r0.yMax()}, {0, 0, 1, 1}, f->selectionColor);
  }
  if (f->caretVisible()) {
    Rect r = t->CaretRect(f->caret_);
    mesh.AddQuad({r.x, r.y}, {r.x + std::max(1.0f, f->caretWidth), r.yMax()}, {0, 0, 1, 1}, f->caretColor);
  }
}

}  // namespace tdw::ui
