// Turning the bottom bar and the hotbars upright and back.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/HudPanelRotation.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

using engine::Vec2;
using ui::RectTransform;

// Checks which panel ids may turn, then takes one small panel tree through upright, upright again,
// back and upright once more. The steps build on each other: the first turn records sizes and
// positions in a HudRotationMemory on the child, and later turns are checked against that record.
// Forgetting an entry between the last two turns shows that the record decides which grandchildren
// move.
TEST(HudRotation, WhichPanelsTurn) {
  struct Case {
    const char* id;
    bool rotatable;
  };
  // The underscore decides: "hotbar_" passes with nothing after it, while "hotbar2" and "hotbars"
  // do not. Matching is case-sensitive, and the empty id is refused.
  for (const Case& c : {Case{"bottom_action_panel", true}, Case{"hotbar", true}, Case{"hotbar_2", true},
                        Case{"hotbar_", true}, Case{"hotbar2", false}, Case{"hotbars", false}, Case{"hp_bar", false},
                        Case{"Hotbar", false}, Case{"", false}})
    EXPECT_EQ(HudPanelRotation::IsRotatable(c.id), c.rotatable) << c.id;
}

TEST(HudRotation, ChildrenSwapTheirSizeAndComeBackExactly) {
  // Declared before the world, so the directory is removed only after the world that uses it is
  // gone.
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope s(w);
  auto* canvas = ui::CreateCanvas(w, "Canvas");
  auto* panel = RectTransform::Of(ui::CreateUiObject(w, "Panel", &canvas->gameObject()));
  panel->sizeDelta = {600, 60};
  auto make = [&](const char* name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
    auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  };
  RectTransform* child = make("Cell", &panel->gameObject(), {-100, 0}, {200, 50});
  // Wider than the 50 its parent keeps once turned, so this one has to shrink, while "Count" at 30
  // fits as it is.
  RectTransform* kid = make("Icon", &child->gameObject(), {40, 10}, {80, 30});
  RectTransform* small = make("Count", &child->gameObject(), {-20, -5}, {30, 20});
  RectTransform* fill = make("Fill", &child->gameObject(), {0, 0}, {0, 0});
  fill->Stretch(2, 2, 2, 2);
  RectTransform* stretched = make("Background", &panel->gameObject(), {0, 0}, {0, 0});
  stretched->Stretch();
  RectTransform* slider = make("HotbarPanelSlider", &panel->gameObject(), {320, 0}, {30, 50});
  RectTransform* toggle = make("hotbar_OrientationToggle", &panel->gameObject(), {0, 0}, {26, 13});
  RectTransform* controls = make("HotbarControls", &panel->gameObject(), {0, 0}, {24, 52});
  // Read before the first turn, so both later comparisons are against the untouched layout.
  const Vec2 fillMin = fill->offsetMin(), fillMax = fill->offsetMax();

  HudPanelRotation::Apply(panel, true);
  EXPECT_FLOAT_EQ(panel->transform().localEulerAngles.z, -90);
  // The child's 90 cancels the panel's -90, so the cell's content still reads upright while the
  // row runs vertically.
  EXPECT_FLOAT_EQ(child->transform().localEulerAngles.z, 90);
  EXPECT_EQ(child->sizeDelta, (Vec2{50, 200}));
  EXPECT_EQ(child->anchoredPosition, (Vec2{-100, 0})) << "the child keeps its place";
  // The offset has its axes exchanged inside the turned cell: (40, 10) becomes (10, 40).
  EXPECT_FLOAT_EQ(kid->anchoredPosition.x, 10);
  EXPECT_FLOAT_EQ(kid->anchoredPosition.y, 40);
  EXPECT_EQ(kid->sizeDelta, (Vec2{50, 30})) << "80 wide shrinks to the new width";
  EXPECT_EQ(small->sizeDelta, (Vec2{30, 20}));
  EXPECT_EQ(fill->offsetMin(), fillMin) << "stretched kids keep their layout";
  EXPECT_EQ(stretched->offsetMin(), (Vec2{0, 0}));
  EXPECT_EQ(stretched->offsetMax(), (Vec2{0, 0}));
  EXPECT_EQ(slider->sizeDelta, (Vec2{30, 50}));
  EXPECT_FLOAT_EQ(slider->transform().localEulerAngles.z, 0) << "sliders are left alone";
  EXPECT_EQ(toggle->pivot, (Vec2{1, 1}));
  EXPECT_EQ(toggle->anchoredPosition, (Vec2{0, -2}));
  EXPECT_EQ(controls->pivot, (Vec2{0.5f, 1}));
  EXPECT_EQ(controls->anchoredPosition, (Vec2{4, 0}));
  EXPECT_FLOAT_EQ(controls->transform().localEulerAngles.z, 90);

  // A second vertical turn reuses the first capture.
  HudPanelRotation::Apply(panel, true);
  // A fresh capture here would take 50 by 200 for the original size, and the turn back below would
  // then restore the wrong one.
  EXPECT_EQ(child->sizeDelta, (Vec2{50, 200}));
  EXPECT_FLOAT_EQ(kid->anchoredPosition.x, 10);

  HudPanelRotation::Apply(panel, false);
  EXPECT_FLOAT_EQ(panel->transform().localEulerAngles.z, 0);
  EXPECT_EQ(child->sizeDelta, (Vec2{200, 50}));
  EXPECT_EQ(kid->anchoredPosition, (Vec2{40, 10}));
  EXPECT_EQ(kid->sizeDelta, (Vec2{80, 30}));
  EXPECT_EQ(small->anchoredPosition, (Vec2{-20, -5}));
  EXPECT_EQ(fill->offsetMin(), fillMin);
  EXPECT_EQ(fill->offsetMax(), fillMax);
  EXPECT_EQ(toggle->pivot, (Vec2{0, 0.5f}));
  EXPECT_EQ(controls->pivot, (Vec2{0, 0.5f}));

  // A forgotten kid is no longer put back; the others keep their order.
  auto* memory = child->GetComponent<HudRotationMemory>();
  ASSERT_NE(memory, nullptr);
  // "Icon" and "Count" only: "Fill" is a child of the same cell, but stretched kids are not
  // recorded.
  ASSERT_EQ(memory->kids.size(), 2u);
  memory->Forget(kid);
  ASSERT_EQ(memory->kids.size(), 1u);
  // kids and kidPos run in parallel, so an entry must leave both at the same index; otherwise
  // "Count" would inherit the (40, 10) of "Icon".
  EXPECT_EQ(memory->kids[0].Get(), small);
  EXPECT_EQ(memory->kidPos[0], (Vec2{-20, -5}));
  // Forgetting a kid that is no longer recorded changes nothing.
  memory->Forget(kid);
  EXPECT_EQ(memory->kids.size(), 1u);
  HudPanelRotation::Apply(panel, true);
  // Still recorded, it would have gone to (10, 40) as on the first turn.
  EXPECT_EQ(kid->anchoredPosition, (Vec2{40, 10}));
  HudPanelRotation::Apply(nullptr, true);
}

}  // namespace
}  // namespace tdw
