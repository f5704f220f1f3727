// Whether an input field has the keyboard, as the fields tell it when their focus changes:
// the answer must always be what a search of every field of the world finds, never a field
// destroyed, switched off or deactivated since it was focused, nor one of another world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/InputField.h"
#include "UiFixture.h"

using namespace tdw;

namespace {

// The rule by a search of the world's components, as the answer must stay.
bool SearchedAnyFocused(engine::World& w) {
  for (ui::InputField* f : w.FindObjectsOfType<ui::InputField>())
    if (f->isFocused()) return true;
  // Reached when no field is focused, and also when the world holds no field at all.
  return false;
}

ui::InputField* MakeField(test::UiWorld& u, const std::string& name, float y) {
  // The three fields of one world sit at 100, 0 and -100 and are 40 high, so they do not overlap.
  // The text object has to exist before the field is pointed at it.
  auto* bg = u.ImageBox(name, nullptr, {0, y}, {300, 40});
  auto* textGo = ui::CreateUiObject(u.world, "Text", &bg->gameObject());
  auto* f = bg->gameObject().AddComponent<ui::InputField>();
  f->textComponent = textGo->AddComponent<ui::Text>();
  return f;
}

// The world is declared first because members are initialised in order and each field is built
// inside it. The pointers own nothing: once a step destroys a field, no later step may use its
// pointer.
struct Fields {
  test::UiWorld u;
  ui::InputField* a = MakeField(u, "A", 100);
  ui::InputField* b = MakeField(u, "B", 0);
  ui::InputField* c = MakeField(u, "C", -100);
};

// The expected answer is given twice: right after the action, and again once a frame has run. A
// destroyed field must be gone at the first check, not only at the second.
struct Step {
  const char* what;
  std::function<void(Fields&)> act;
  bool now;
  bool afterFrame;
};

}  // namespace

TEST(InputFocusTest, FollowsEveryChangeOfTheFocusedFieldAsASearchWould) {
  // The steps share one set of fields and each starts from the state the last one left, so their
  // order matters. A is destroyed first, then B, then C, and no row touches a field after its end.
  const std::vector<Step> steps = {
      {"nothing focused", [](Fields&) {}, false, false},
      {"a field focused", [](Fields& s) { s.a->ActivateInputField(); }, true, true},
      {"another focused: the first loses it", [](Fields& s) { s.b->ActivateInputField(); }, true, true},
      {"the focused one's edit ended", [](Fields& s) { s.b->DeactivateInputField(); }, false, false},
      {"focused again", [](Fields& s) { s.a->ActivateInputField(); }, true, true},
      {"its object destroyed while focused: gone at once, before its end of frame",
       [](Fields& s) { s.u.world.Destroy(&s.a->gameObject()); }, false, false},
      {"another focused", [](Fields& s) { s.b->ActivateInputField(); }, true, true},
      {"its object deactivated", [](Fields& s) { s.b->gameObject().SetActive(false); }, false, false},
      {"active again: its edit never ended, so it has the keyboard again",
       [](Fields& s) { s.b->gameObject().SetActive(true); }, true, true},
      {"focused and switched off",
       [](Fields& s) {
         s.b->ActivateInputField();
         s.b->SetEnabled(false);
       },
       false, false},
      {"switched on and focused", [](Fields& s) {
         // Both calls come before the check, so this row does not settle whether switching on
         // alone would bring the focus back.
         s.b->SetEnabled(true);
         s.b->ActivateInputField();
       },
       true, true},
      {"destroyed at once while focused", [](Fields& s) { s.u.world.DestroyImmediate(&s.b->gameObject()); }, false, false},
      {"the last one focused, then its object made a template",
       [](Fields& s) {
         // Focusing first makes the template flag the only reason for the answer to turn false.
         // The next row clears the flag and expects true with no new focus call.
         s.c->ActivateInputField();
         s.c->gameObject().isTemplate = true;
       },
       false, false},
      {"a template no more", [](Fields& s) { s.c->gameObject().isTemplate = false; }, true, true},
      {"its component alone destroyed", [](Fields& s) { s.u.world.Destroy(s.c); }, false, false},
  };
  Fields s;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(s);
    // The search alone could agree with a wrong answer if both erred alike, so the value written
    // in the step is checked as well.
    EXPECT_EQ(ui::InputField::AnyFocused(s.u.world), SearchedAnyFocused(s.u.world));
    EXPECT_EQ(ui::InputField::AnyFocused(s.u.world), step.now);
    s.u.Step();
    EXPECT_EQ(ui::InputField::AnyFocused(s.u.world), SearchedAnyFocused(s.u.world));
    EXPECT_EQ(ui::InputField::AnyFocused(s.u.world), step.afterFrame);
  }
}

TEST(InputFocusTest, AFieldFocusedInOneWorldDoesNotCountInAnother) {
  test::UiWorld first, second;
  ui::InputField* inFirst = MakeField(first, "Chat", 0);
  // The second world holds a field of the same name that is never focused, so an answer kept for
  // all worlds together would show up here.
  MakeField(second, "Chat", 0);
  inFirst->ActivateInputField();
  EXPECT_TRUE(ui::InputField::AnyFocused(first.world));
  EXPECT_FALSE(ui::InputField::AnyFocused(second.world));
  first.world.Destroy(&inFirst->gameObject());
  first.Step();
  EXPECT_FALSE(ui::InputField::AnyFocused(first.world));
}
