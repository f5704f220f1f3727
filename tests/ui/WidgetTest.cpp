// Input fields, sliders, toggles, dropdowns and scroll views driven by pointer and keys.
#include <gtest/gtest.h>

#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/ScrollRect.h"
#include "ui/Slider.h"
#include "ui/Toggle.h"
#include "UiFixture.h"

using namespace tdw;
using engine::Vec2;
using render::Key;

namespace {

// The field together with the two texts it drives: text shows the content, placeholder is enabled
// only while there is none.
struct Field {
  ui::InputField* field;
  ui::Text* text;
  ui::Text* placeholder;
};

// A 300 x 40 field at the centre (250..550 x 280..320).
Field MakeField(test::UiWorld& u) {
  auto* bg = u.ImageBox("NameInput", nullptr, {0, 0}, {300, 40});
  auto* textGo = ui::CreateUiObject(u.world, "Text", &bg->gameObject());
  ui::RectTransform::Of(textGo)->Stretch(8, 4, 8, 4);
  auto* text = textGo->AddComponent<ui::Text>();
  text->enableWordWrapping = false;
  auto* phGo = ui::CreateUiObject(u.world, "Placeholder", &bg->gameObject());
  // The same insets as the text, so the hint sits just where typed characters will appear.
  ui::RectTransform::Of(phGo)->Stretch(8, 4, 8, 4);
  auto* ph = phGo->AddComponent<ui::Text>();
  ph->text = "Kullanıcı adı";
  // Placed on the background's object, whose image catches the clicks that give the field focus.
  auto* f = bg->gameObject().AddComponent<ui::InputField>();
  f->textComponent = text;
  f->placeholder = ph;
  return {f, text, ph};
}

// All characters arrive in one frame. They reach a field only if it has focus, so callers click or
// activate it first.
void Type(test::UiWorld& u, std::string_view s) {
  u.input().QueueText(s);
  u.Step();
}

// Modifiers go down before the key and up after it, all within one frame. By the end of that frame
// nothing is held any more, so shift and ctrl work only because the field takes the queued events
// in order.
void Press(test::UiWorld& u, Key k, bool shift = false, bool ctrl = false) {
  if (shift) u.input().QueueKey(Key::LeftShift, true);
  if (ctrl) u.input().QueueKey(Key::LeftControl, true);
  u.input().QueueKey(k, true);
  u.input().QueueKey(k, false);
  if (shift) u.input().QueueKey(Key::LeftShift, false);
  if (ctrl) u.input().QueueKey(Key::LeftControl, false);
  u.Step();
}

}  // namespace

TEST(WidgetTest, InputFieldTypesOnlyWhileFocused) {
  test::UiWorld u;
  Field f = MakeField(u);
  std::vector<std::string> changes, ends, submits;
  f.field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  f.field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  f.field->onSubmit.AddListener([&](const std::string& s) { submits.push_back(s); });

  Type(u, "ignored");
  EXPECT_EQ(f.field->text(), "");
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_TRUE(f.placeholder->enabled());

  // The centre of the field. The text typed before this click is lost, not held back: the next
  // check finds "Merhaba" alone.
  u.Click({400, 300});
  EXPECT_TRUE(f.field->isFocused());
  EXPECT_TRUE(ui::InputField::AnyFocused(u.world));
  EXPECT_EQ(ui::EventSystem::Of(u.world).currentSelectedGameObject(), &f.field->gameObject());
  Type(u, "Merhaba");
  EXPECT_EQ(f.field->text(), "Merhaba");
  EXPECT_EQ(f.text->text, "Merhaba");
  EXPECT_FALSE(f.placeholder->enabled());
  // One change per character, even though the seven came in a single frame.
  EXPECT_EQ(changes.size(), 7u);
  Press(u, Key::Backspace);
  EXPECT_EQ(f.field->text(), "Merhab");
  Press(u, Key::LeftArrow);
  Press(u, Key::LeftArrow);
  Type(u, "ş");
  EXPECT_EQ(f.field->text(), "Merhşab");
  // Two steps left from the end of "Merhab" put the caret at 4, and the inserted letter moves it
  // to 5. Positions count characters: "ş" takes two bytes but one place.
  EXPECT_EQ(f.field->caretPosition(), 5);
  // Removes the "a" after the caret, where Backspace would have taken the "ş" before it.
  Press(u, Key::Delete);
  EXPECT_EQ(f.field->text(), "Merhşb");
  // Selecting with shift, then typing replaces the selection.
  Press(u, Key::Home);
  Press(u, Key::RightArrow, true);
  Press(u, Key::RightArrow, true);
  EXPECT_EQ(f.field->selectedText(), "Me");
  Type(u, "K");
  EXPECT_EQ(f.field->text(), "Krhşb");
  // Copy and paste through the clipboard.
  Press(u, Key::A, false, true);
  Press(u, Key::C, false, true);
  // Drops the selection and puts the caret last. Without it the paste would replace the selected
  // text with itself and the field would not grow.
  Press(u, Key::End);
  Press(u, Key::V, false, true);
  EXPECT_EQ(f.field->text(), "KrhşbKrhşb");
  // Markup typed by a player stays text.
  Type(u, "<b>");
  EXPECT_FALSE(f.text->richText);
  EXPECT_EQ(f.text->renderedText(), "KrhşbKrhşb<b>");
  // Caret and selection are drawn while focused.
  EXPECT_TRUE(f.field->caretVisible());
  EXPECT_NE(u.root()->FindInChildren("NameInput Input Caret"), nullptr);

  // Return ends the edit and submits.
  Press(u, Key::Return);
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_FALSE(ui::InputField::AnyFocused(u.world));
  EXPECT_FALSE(f.field->caretVisible());
  EXPECT_EQ(ends, (std::vector<std::string>{"KrhşbKrhşb<b>"}));
  // Return fires each event once, with the same text.
  EXPECT_EQ(submits, ends);
  Type(u, "x");
  EXPECT_EQ(f.field->text(), "KrhşbKrhşb<b>");

  // Escape restores the text it had when focused.
  f.field->ActivateInputField();
  Type(u, "zz");  // replaces all: focusing selects everything
  EXPECT_EQ(f.field->text(), "zz");
  Press(u, Key::Escape);
  EXPECT_TRUE(f.field->wasCanceled());
  EXPECT_EQ(f.field->text(), "KrhşbKrhşb<b>");
  // Clicking elsewhere ends the edit.
  u.Click({400, 300});
  // The click that gives focus back after Escape; without it the next one would have no edit to
  // end.
  EXPECT_TRUE(f.field->isFocused());
  u.Click({10, 10});
  EXPECT_FALSE(f.field->isFocused());
}

// One click focuses the field and that focus lasts through the whole test, since Type reaches only
// a focused field. Content type, limit and line type are changed under it as the test goes on.
TEST(WidgetTest, InputFieldLimitsMasksAndValidates) {
  test::UiWorld u;
  Field f = MakeField(u);
  f.field->characterLimit = 5;
  f.field->contentType = ui::ContentType::Password;
  u.Click({400, 300});
  Type(u, "şifre123");
  EXPECT_EQ(f.field->text(), "şifre");  // five code points, not bytes
  // One mask character for each code point; text() still returns the real content.
  EXPECT_EQ(f.text->text, "*****");
  // Copying a password gives nothing away.
  ui::Clipboard::Set(u.world, "before");
  Press(u, Key::A, false, true);
  Press(u, Key::C, false, true);
  EXPECT_EQ(ui::Clipboard::Get(u.world), "before");
  // Setting text from code is cut to the limit as well.
  f.field->SetText("abcdefgh");
  EXPECT_EQ(f.field->text(), "abcde");

  // Typed characters that the type refuses are dropped one by one and the rest stay. "-12a3-4"
  // keeps its leading minus and loses the letter and the second minus; "1.5.2x" keeps only the
  // first point; the e-mail address loses its space and its second "@".
  struct Case {
    ui::ContentType type;
    const char* typed;
    const char* kept;
  } cases[] = {
      {ui::ContentType::IntegerNumber, "-12a3-4", "-1234"},
      {ui::ContentType::DecimalNumber, "1.5.2x", "1.52"},
      {ui::ContentType::Alphanumeric, "ab_c 9!", "abc9"},
      {ui::ContentType::Pin, "12-34", "1234"},
      {ui::ContentType::EmailAddress, "a b@c@d.e", "ab@cd.e"},
      {ui::ContentType::Standard, "tab\there", "tabhere"},
  };
  // Zero means no limit. With 5 still set, "tabhere" would be cut to "tabhe".
  f.field->characterLimit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.field->contentType = c.type;
    // Empties the field between cases, so each result comes from its own typed text alone.
    f.field->SetTextWithoutNotify("");
    Type(u, c.typed);
    EXPECT_EQ(f.field->text(), c.kept);
  }
  // A single line refuses new lines, also when set from code.
  f.field->contentType = ui::ContentType::Standard;
  f.field->SetText("a\nb");
  EXPECT_EQ(f.field->text(), "ab");
  // From here Return inserts a line break and the field keeps its focus, where on a single line it
  // ends the edit.
  f.field->lineType = ui::LineType::MultiLineNewline;
  Press(u, Key::Return);
  EXPECT_TRUE(f.field->isFocused());
  EXPECT_NE(f.field->text().find('\n'), std::string::npos);
  // A custom validator.
  f.field->lineType = ui::LineType::SingleLine;
  // Called with the text, a position and the new character; the returned character is inserted,
  // and 0 drops it. "xyx" therefore leaves "y".
  f.field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == U'x' ? 0 : c; };
  f.field->SetTextWithoutNotify("");
  Type(u, "xyx");
  EXPECT_EQ(f.field->text(), "y");
}

TEST(WidgetTest, SliderFollowsThePointer) {
  test::UiWorld u;
  // Track 200 wide at 300..500 x 290..310 with a fill area and a handle area.
  auto* track = u.ImageBox("Zoom", nullptr, {0, 0}, {200, 20});
  auto* fillArea = ui::CreateUiObject(u.world, "Fill Area", &track->gameObject());
  ui::RectTransform::Of(fillArea)->Stretch();
  auto* fill = ui::CreateUiObject(u.world, "Fill", fillArea);
  ui::RectTransform::Of(fill)->sizeDelta = {0, 0};
  // The fill lies over the track, so it must let the pointer through to the slider's own image.
  fill->AddComponent<ui::Image>()->raycastTarget = false;
  auto* handleArea = ui::CreateUiObject(u.world, "Handle Slide Area", &track->gameObject());
  ui::RectTransform::Of(handleArea)->Stretch();
  auto* handle = ui::CreateUiObject(u.world, "Handle", handleArea);
  ui::RectTransform::Of(handle)->sizeDelta = {10, 20};
  handle->AddComponent<ui::Image>();
  auto* s = track->gameObject().AddComponent<ui::Slider>();
  s->fillRect = ui::RectTransform::Of(fill);
  s->handleRect = ui::RectTransform::Of(handle);
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  // The value is the pointer's share of the track: (450 - 300) / 200 = 0.75. The fill's right
  // anchor and the handle's anchors are set to the same share.
  u.Click({450, 300});
  EXPECT_NEAR(s->value(), 0.75f, 1e-3);
  EXPECT_NEAR(ui::RectTransform::Of(fill)->anchorMax.x, 0.75f, 1e-3);
  EXPECT_NEAR(ui::RectTransform::Of(handle)->anchorMin.x, 0.75f, 1e-3);
  // Dragging by the handle, past the end: clamped.
  u.Press({450, 300});
  u.MoveTo({350, 300});
  EXPECT_NEAR(s->value(), 0.25f, 1e-3);
  u.MoveTo({100, 300});
  u.Release({100, 300});
  EXPECT_EQ(s->value(), 0);
  // 0.75 from the click, 0.25 and 0 from the drag. Pressing the handle at its present value and
  // releasing at the end report nothing.
  EXPECT_EQ(values.size(), 3u);
  // Whole numbers over a range.
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  // 151 / 200 of the range 0..10 is 7.55, rounded to 8.
  u.Click({451, 300});
  EXPECT_EQ(s->value(), 8);
  s->SetValueWithoutNotify(3);
  // Only the click at 451 was added; the silent set to 3 left no entry.
  EXPECT_EQ(values.size(), 4u);
  s->direction = ui::SliderDirection::RightToLeft;
  // Measured from the right end now: (500 - 350) / 200 = 0.75 of 10, or 7.5, which becomes 8.
  u.Click({350, 300});
  EXPECT_EQ(s->value(), 8);
  s->interactable = false;
  u.Click({450, 300});
  EXPECT_EQ(s->value(), 8);
}

TEST(WidgetTest, TogglesInAGroupAreExclusive) {
  test::UiWorld u;
  auto* groupGo = u.Box("Tabs", nullptr, {0, 0}, {300, 40});
  auto* group = groupGo->AddComponent<ui::ToggleGroup>();
  std::vector<ui::Toggle*> t;
  for (int i = 0; i < 3; ++i) {
    auto* img = u.ImageBox("Tab" + std::to_string(i), groupGo, {-100.0f + 100 * i, 0}, {90, 40});
    auto* tg = img->gameObject().AddComponent<ui::Toggle>();
    auto* check = ui::CreateUiObject(u.world, "Checkmark", &img->gameObject());
    auto* ci = check->AddComponent<ui::Image>();
    // The checkmark sits on top of the tab and must not take the clicks meant for it.
    ci->raycastTarget = false;
    tg->graphic = ci;
    tg->SetGroup(group);
    t.push_back(tg);
  }
  // Set before the listener is added and without notice, so the count below starts at 0. The frame
  // after it brings the checkmarks in line with the state.
  t[0]->SetIsOnWithoutNotify(true);
  u.Step();
  EXPECT_TRUE(t[0]->graphic->enabled());
  EXPECT_FALSE(t[1]->graphic->enabled());
  int changes = 0;
  t[0]->onValueChanged.AddListener([&](bool) { ++changes; });
  u.Click({400, 300});  // the middle tab
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_FALSE(t[0]->graphic->enabled());
  // The listener is on the first tab, which was never clicked: the group switched it off and that
  // was reported once.
  EXPECT_EQ(changes, 1);
  u.Click({400, 300});  // the one that is on stays on
  EXPECT_TRUE(t[1]->isOn());
  // Now the group may be left with nothing on, so the same click that had no effect before turns
  // the tab off.
  group->allowSwitchOff = true;
  u.Click({400, 300});
  EXPECT_FALSE(group->AnyTogglesOn());
}

// The choice is followed through three places: the value, the caption and the change event. The
// list itself is an object under the canvas, found by name.
TEST(WidgetTest, DropdownOpensAListAndChoosesAnItem) {
  test::UiWorld u;
  auto* img = u.ImageBox("Language", nullptr, {0, 100}, {200, 30});  // 300..500 x 385..415
  auto* d = img->gameObject().AddComponent<ui::Dropdown>();
  auto* cap = ui::CreateUiObject(u.world, "Label", &img->gameObject());
  ui::RectTransform::Of(cap)->Stretch(8, 0, 8, 0);
  d->captionText = cap->AddComponent<ui::Text>();
  d->captionText->raycastTarget = false;
  d->itemHeight = 30;
  d->AddOptions({"Türkçe", "English", "Português"});
  // Adding options to an empty dropdown shows the first one at once, before any choice.
  EXPECT_EQ(d->captionText->text, "Türkçe");
  std::vector<int> picked;
  d->onValueChanged.AddListener([&](int v) { picked.push_back(v); });

  u.Click({400, 400});
  ASSERT_TRUE(d->IsExpanded());
  auto* list = u.root()->FindInChildren("Dropdown List");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->FindInChildren("Item 1: English"), nullptr);
  // Items lie under the dropdown: item 1 spans about 323..353 in y.
  u.Click({400, 338});
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->captionText->text, "English");
  EXPECT_EQ(picked, (std::vector<int>{1}));
  // The dropdown counts as closed right after the click, but its list object is looked for only
  // after one more frame.
  u.Step();
  EXPECT_EQ(u.root()->FindInChildren("Dropdown List"), nullptr);
  // A press anywhere else closes it without a choice.
  u.Click({400, 400});
  EXPECT_TRUE(d->IsExpanded());
  u.Click({50, 50});
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->value(), 1);
  d->SetValue(7);  // out of range: the last one
  // Three options have the indices 0..2, so 7 becomes 2.
  EXPECT_EQ(d->value(), 2);
}

TEST(WidgetTest, ScrollViewMovesContentWithinItsViewport) {
  test::UiWorld u;
  // Viewport 200 x 100 (300..500 x 250..350), content 500 high anchored at its top.
  auto* view = u.ImageBox("Scroll View", nullptr, {0, 0}, {200, 100});
  view->gameObject().AddComponent<ui::RectMask2D>();
  auto* content = ui::CreateUiObject(u.world, "Content", &view->gameObject());
  auto* crt = ui::RectTransform::Of(content);
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  // With the pivot on the top edge, anchoredPosition.y is how far the content has been scrolled: 0
  // at the top and 500 - 100 = 400 at the end.
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 500};
  // A button far down in the content, hidden by the mask at first.
  auto* item = u.ImageBox("Row9", content, {0, 0}, {200, 50});
  auto* irt = item->rectTransform();
  irt->anchorMin = irt->anchorMax = {0.5f, 1};
  // The row's middle is 475 under the content's top, so it fills the last 50 of the 500.
  irt->anchoredPosition = {0, -475};
  int clicks = 0;
  item->gameObject().AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
  auto* sr = view->gameObject().AddComponent<ui::ScrollRect>();
  sr->content = crt;
  sr->horizontal = false;
  sr->movementType = ui::MovementType::Clamped;
  // Without inertia the content stops where the drag leaves it, which the exact positions below
  // depend on.
  sr->inertia = false;
  u.Step();
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-3);
  u.Click({400, 120});  // below the viewport: masked away
  EXPECT_EQ(clicks, 0);

  // Dragging up by 100 pixels shows what is below.
  u.Press({400, 260});
  u.MoveTo({400, 300});
  u.MoveTo({400, 360});
  u.Release({400, 360});
  EXPECT_NEAR(crt->anchoredPosition.y, 100, 1e-3);
  // 1 is the top and 0 the end: 1 - 100 / 400 = 0.75.
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.75f, 1e-3);
  // Clamped at the end.
  u.Press({400, 260});
  u.MoveTo({400, 300});
  u.MoveTo({400, 900});
  u.Release({400, 900});
  // The drag of 640 on top of the 100 already scrolled would give 740; the end is at 400.
  EXPECT_NEAR(crt->anchoredPosition.y, 400, 1e-3);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-3);
  // Scrolled by 400, the row's middle is at 350 + 400 - 475 = 275.
  u.Click({400, 275});  // the last row is now in view
  EXPECT_EQ(clicks, 1);
  // The wheel scrolls back up, and code can jump.
  u.input().QueueMouseMove({400, 300});
  u.input().QueueScroll({0, 2});
  u.Step();
  EXPECT_NEAR(crt->anchoredPosition.y, 400 - 2 * sr->scrollSensitivity, 1e-3);
  // Takes effect at once: the position is checked with no frame in between.
  sr->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(crt->anchoredPosition.y, 0, 1e-3);
}
