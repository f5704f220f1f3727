// Arrange mode of the touch overlay: the clamp of both groups, stored places pulled inside a
// smaller screen, reset while arranging, and the texts following the language.
#include <gtest/gtest.h>

#include "game/data/LocalizationManager.h"
#include "TouchRig.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;

// Gives the attack button's centre measured from the left and bottom of the area. The cluster
// hangs off the right edge, so its x is negative until the width is added: offset 0 on a width of
// 1920 gives 1920 - 280 = 1640.
Vec2 AttackCentreIn(Vec2 offset, float w) { return {w + MobileControls::AttackCentre.x + offset.x, MobileControls::AttackCentre.y + offset.y}; }

// The limits apply to the attack button's centre, not to the offset itself: at least 290 from the
// left and the top, at least 180 from the right and the bottom. On 1920 x 1080 that leaves x from
// 290 to 1740 and y from 180 to 790.
TEST(TouchLayout, ClampTable) {
  struct Row {
    float w, h;
    Vec2 offset;
    Vec2 centre;  // the attack button's centre after the clamp
  };
  // Where both side limits cannot hold, the left one wins: a width of 400 would need x between 290
  // and 220, and the result is 290 whatever the offset.
  const Row rows[] = {
      {1920, 1080, {0, 0}, {1640, 270}},        // the default lies inside the margins
      {1920, 1080, {-5000, 0}, {290, 270}},     // far left
      {1920, 1080, {0, 5000}, {1640, 790}},     // the top
      {1920, 1080, {5000, -5000}, {1740, 180}}, // right and bottom margins
      {400, 1080, {0, 0}, {290, 270}},          // narrower than 470
      {400, 1080, {-900, 0}, {290, 270}},
  };
  for (const Row& r : rows) {
    const Vec2 c = AttackCentreIn(MobileControls::ClampClusterOffset(r.offset, r.w, r.h), r.w);
    EXPECT_NEAR(c.x, r.centre.x, 1e-3f) << r.w << " " << r.offset.x << "," << r.offset.y;
    EXPECT_NEAR(c.y, r.centre.y, 1e-3f) << r.w << " " << r.offset.x << "," << r.offset.y;
  }
  struct JoyRow {
    float w, h;
    Vec2 pos, expected;
  };
  // The joystick keeps 140 to each side. On a height of 200 the range would run from 140 to 60, so
  // the lower limit wins and y becomes 140.
  const JoyRow joys[] = {{1920, 1080, {270, 300}, {270, 300}},
                         {1920, 1080, {-50, 5000}, {140, 940}},
                         {1920, 200, {270, 300}, {270, 140}},
                         {200, 1080, {5000, 50}, {140, 140}}};
  for (const JoyRow& j : joys) EXPECT_EQ(MobileControls::ClampJoystick(j.pos, j.w, j.h), j.expected) << j.w << "x" << j.h;
}

TEST(TouchLayout, DraggingStopsAtTheMarginsAndStoredPlacesComeInsideASmallerScreen) {
  test::TouchRig r;
  r.w.prefs().SetFloat(MobileControls::JoyXKey, 1800);
  r.w.prefs().SetFloat(MobileControls::JoyYKey, 1000);
  r.w.prefs().SetFloat(MobileControls::ActionsXKey, -2000);
  r.BuildHud();
  render::Screen::Of(r.w) = {1280, 720, 0};
  // The HUD was built while the screen was still 1920 x 1080, so the canvases take the new size
  // before the overlay measures its area.
  for (auto* c : r.w.FindObjectsOfType<ui::Canvas>(true)) c->UpdateRootRect();
  MobileControls* mc = r.Boot();
  r.Step(2);
  ASSERT_NE(mc->areaRect(), nullptr);
  const Vec2 area = mc->areaRect()->size();
  ASSERT_GT(area.x, 1);
  const Vec2 joy = mc->joystickRect()->anchoredPosition;
  EXPECT_EQ(joy, MobileControls::ClampJoystick({1800, 1000}, area.x, area.y)) << "pulled inside on the first frame";
  EXPECT_LE(joy.x, area.x - 140);
  // The stored -2000 would put the centre far beyond the left edge, so it rests on the left limit
  // of 290.
  EXPECT_NEAR(AttackCentreIn(mc->actionsRect()->anchoredPosition, area.x).x, 290, 1e-3f);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::JoyXKey), 1800) << "stored only at the next save";

  // A drag of the cluster's handle far up stops at the top margin.
  mc->ToggleArrange();
  engine::GameObject* handle = mc->actionsRect()->gameObject().FindChild("MoveHandle");
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->activeSelf());
  handle->GetComponent<MobileControls::DragHandle>()->MoveBy({0, 5000});
  EXPECT_NEAR(AttackCentreIn(mc->actionsRect()->anchoredPosition, area.x).y, area.y - 290, 1e-3f);
}

// Two separate saves are checked: the one ResetLayout makes while arrange mode stays on, and the
// one made on leaving that mode.
TEST(TouchLayout, ResetWhileArrangingStoresAtOnceAndLeavingStoresAgain) {
  test::TouchRig r;
  r.BuildHud();
  MobileControls* mc = r.Boot();
  r.Step(2);
  mc->ToggleArrange();
  ASSERT_TRUE(mc->IsArranging());
  EXPECT_TRUE(mc->arrangeBarObject()->activeSelf());
  mc->joystickRect()->anchoredPosition = {600, 600};
  mc->actionsRect()->anchoredPosition = {-300, 100};
  mc->ResetLayout();
  EXPECT_TRUE(mc->IsArranging());
  // The fallback of -1 tells a stored 0 from a key that was never written, which matters for the
  // two cluster offsets below.
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::JoyXKey, -1), 270);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::JoyYKey, -1), 300);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::ActionsXKey, -1), 0);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::ActionsYKey, -1), 0);
  mc->joystickRect()->anchoredPosition = {400, 500};
  mc->ToggleArrange();
  EXPECT_FALSE(mc->arrangeBarObject()->activeSelf());
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::JoyXKey, -1), 400);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat(MobileControls::JoyYKey, -1), 500);
}

TEST(TouchLayout, ALanguageChangeRelabelsTheFourTexts) {
  test::TouchRig r;
  ASSERT_TRUE(LocalizationManager::Boot(r.w));
  r.BuildHud();
  MobileControls* mc = r.Boot();
  r.Step(2);
  ASSERT_NE(mc->editText(), nullptr);
  EXPECT_EQ(mc->editText()->text, "Düzen");
  EXPECT_EQ(mc->hintText()->text, "Kontrolleri sürükleyerek istediğin yere taşı");
  // No frame is stepped after this call, so the labels have to change within SetLanguage itself.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(mc->editText()->text, "Layout");
  EXPECT_EQ(mc->doneText()->text, "Done");
  EXPECT_EQ(mc->resetText()->text, "Reset");
  EXPECT_EQ(mc->hintText()->text, "Drag the controls to where you want them");
}

}  // namespace
}  // namespace tdw
