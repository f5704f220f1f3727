#pragma once
// A text entry box. Selecting it (a press, or ActivateInputField) gives it the keyboard:
// typed text is inserted at the caret, subject to the content type and the character
// limit (code points), keys move the caret and the selection, Return submits a single
// line, Escape cancels. Its text component shows the text (masked for passwords, never
// read as markup); a placeholder shows while it is empty; a caret and the selection are
// drawn behind the text in their colours.
#include <functional>
#include <string>

#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

enum class ContentType { Standard, Password, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Pin };
enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  engine::Handle<Text> textComponent;
  engine::Handle<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // code points; 0 for none
  char32_t asteriskChar = U'*';
  render::Color caretColor{0.2f, 0.2f, 0.2f, 1};
  render::Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps it on
  float caretWidth = 1;
  bool readOnly = false;
  bool restoreOriginalTextOnEscape = true;
  bool onFocusSelectAll = true;
  // Returns the character to insert, or 0 to refuse it.
  std::function<char32_t(const std::string& text, int position, char32_t c)> onValidateInput;

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  UiEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit and the content type's characters) and notifies.
  void SetText(std::string_view s) { Set(s, true); }
  void SetTextWithoutNotify(std::string_view s) { Set(s, false); }

  bool isFocused() const { return focused_; }
  bool wasCanceled() const { return canceled_; }
  void ActivateInputField();
  void DeactivateInputField();
  int caretPosition() const { return caret_; }
  int selectionAnchorPosition() const { return anchor_; }
  void SetCaretPosition(int p);
  void SelectAll();
  std::string selectedText() const;
  // What the text component shows (masked for passwords).
  std::string displayText() const;
  bool caretVisible() const;

  // A focused input field in the world (typing keeps game keys from acting).
  static bool AnyFocused(engine::World& world);

  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend class InputCaret;
  void Set(std::string_view s, bool notify);
  void Insert(char32_t c);
  bool DeleteSelection();
  void Changed();
  void Submit();
  void Cancel();
  int IndexAt(Vec2 screen, render::Camera* cam);
  void UpdateDisplay();
  char32_t Validate(char32_t c, int pos) const;

  std::u32string cps_;
  std::string text_;
  std::string original_;
  bool focused_ = false;
  bool canceled_ = false;
  int caret_ = 0, anchor_ = 0;
  double focusTime_ = 0;
  engine::Handle<engine::GameObject> caretObject_;
};

// Draws an input field's caret and selection (a sibling placed behind its text).
class InputCaret : public Graphic {
 public:
  engine::Handle<InputField> field;
  void PopulateMesh(UiMesh& mesh) override;
};

// The world's clipboard: the system's when a window exists, else kept in memory.
struct Clipboard {
  static std::string Get(engine::World& world);
  static void Set(engine::World& world, std::string_view s);
};

}  // namespace tdw::ui
