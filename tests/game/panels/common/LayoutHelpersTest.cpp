// Panels that follow their content's height, scrolling-list repair and pointer dragging.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/LayoutHelpers.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/LayoutGroup.h"
#include "ui/ScrollRect.h"

namespace tdw {
namespace {

// Checks three layout helpers on a real canvas without drawing: a panel sized to its content, the
// repair of scrolling lists, and a pointer drag. The fixture keeps one world current for the whole
// test, and Panel builds a panel whose sizer has already run once when it is returned. Later
// content changes need a world step before the new height can be read.
class LayoutHelpersTest : public ::testing::Test {
 protected:
  LayoutHelpersTest() {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    scope.emplace(*world);
    canvas = ui::CreateCanvas(*world, "Canvas");
  }
  ui::RectTransform* Rt(engine::GameObject* o) { return o->GetComponent<ui::RectTransform>(); }
  // A panel with a fixed-size content child; the sizer is added last so it wakes with both set.
  PanelAutoSizeToContent* Panel(float contentHeight, float pivotY, float anchorLo = 0.5f, float anchorHi = 0.5f) {
    auto* panel = ui::CreateUiObject(*world, "Panel", &canvas->gameObject());
    auto* rt = Rt(panel);
    rt->anchorMin = {0.5f, anchorLo};
    rt->anchorMax = {0.5f, anchorHi};
    rt->pivot = {0.5f, pivotY};
    rt->sizeDelta = {200, 100};
    rt->anchoredPosition = {0, 0};
    auto* content = ui::CreateUiObject(*world, "Content", panel);
    Rt(content)->sizeDelta = {180, contentHeight};
    panel->SetActive(false);
    auto* sizer = panel->AddComponent<PanelAutoSizeToContent>();
    sizer->content = Rt(content);
    // The first fit happens inside this call, so tests may read the new height without stepping.
    panel->SetActive(true);
    return sizer;
  }
  // Members are destroyed in reverse order: the scope ends first, then the world goes, then its
  // folder. The scope is optional because the world it needs is made in the constructor's body.
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::optional<engine::World::Scope> scope;
  ui::Canvas* canvas = nullptr;
};

TEST_F(LayoutHelpersTest, PanelFollowsContentWithinLimits) {
  // The panel adds 29 to the content's height and keeps the result between 60 and 800: 300 gives
  // 329, 10 would give 39 and is raised to 60, 1000 would give 1029 and is cut to 800.
  const std::pair<float, float> cases[] = {{300, 329}, {10, 60}, {1000, 800}};
  for (auto [contentH, want] : cases) {
    auto* sizer = Panel(contentH, 1);
    auto* rt = sizer->GetComponent<ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->rect().height, want) << contentH;
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0) << "a top pivot keeps its place";
    EXPECT_FLOAT_EQ(sizer->lastAppliedHeight, want);
  }
}

TEST_F(LayoutHelpersTest, CentredPivotMovesDownByHalfTheGrowthAndStretchedPanelsStay) {
  auto* centred = Panel(300, 0.5f);  // 100 -> 329
  // The top edge stays put. The panel grows by 229, and half of that moves the centred pivot down
  // by 114.5.
  EXPECT_FLOAT_EQ(centred->GetComponent<ui::RectTransform>()->anchoredPosition.y, -114.5f);

  // Content changes later are picked up after the frame's updates.
  auto* content = centred->content.Get();
  content->sizeDelta.y = 100;  // 329 -> 129
  world->Step(0.02);
  EXPECT_FLOAT_EQ(centred->GetComponent<ui::RectTransform>()->rect().height, 129);
  // Shrinking by 200 raises the pivot by 100, from -114.5 to -14.5, so the top edge is again
  // unmoved.
  EXPECT_FLOAT_EQ(centred->GetComponent<ui::RectTransform>()->anchoredPosition.y, -14.5f);

  // With anchors at 0 and 1, sizeDelta.y is a difference from the parent's height and not a
  // height, so the sizer must leave it alone. A last applied height of -1 shows that it never set
  // one, not even on waking.
  auto* stretched = Panel(300, 0.5f, 0, 1);
  auto* rt = stretched->GetComponent<ui::RectTransform>();
  const float before = rt->sizeDelta.y;
  world->Step(0.02);
  EXPECT_FLOAT_EQ(rt->sizeDelta.y, before);
  EXPECT_FLOAT_EQ(stretched->lastAppliedHeight, -1);
}

TEST_F(LayoutHelpersTest, EnsureRaisesPaddingAddsFitterAndRaisesSlowWheels) {
  struct Case {
    float padding;
    int minimum;
    float sensitivity;
    float wantPadding, wantSensitivity;
  };
  // Both values are only ever raised: padding 4 with minimum 12 becomes 12, while 20 stays. A
  // sensitivity of 10 becomes 25, while 40 stays.
  const Case cases[] = {{4, 12, 10, 12, 25}, {4, 0, 40, 4, 40}, {20, 12, 25, 20, 25}};
  for (const auto& c : cases) {
    auto* view = ui::CreateUiObject(*world, "Scroll", &canvas->gameObject());
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->scrollSensitivity = c.sensitivity;
    view->SetActive(false);  // inactive views are repaired too
    auto* content = ui::CreateUiObject(*world, "Content", view);
    auto* group = content->AddComponent<ui::VerticalLayoutGroup>();
    group->padding.bottom = c.padding;
    // The scroll view's content field is not set here, so the repair has to find the view from the
    // content's place in the hierarchy.
    ScrollListFix::Ensure(Rt(content), c.minimum);
    EXPECT_FLOAT_EQ(group->padding.bottom, c.wantPadding);
    auto* fitter = content->GetComponent<ui::ContentSizeFitter>();
    ASSERT_NE(fitter, nullptr);
    EXPECT_EQ(fitter->verticalFit, ui::FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(scroll->scrollSensitivity, c.wantSensitivity);
  }
  ScrollListFix::Ensure(nullptr, 10);  // nothing to repair
}

TEST_F(LayoutHelpersTest, DragFollowsPointerAtCanvasScale) {
  canvas->SetScaleFactor(2);
  auto* window = ui::CreateUiObject(*world, "Window", &canvas->gameObject());
  auto* drag = window->AddComponent<DraggablePanelLite>();
  Rt(window)->anchoredPosition = {10, 10};
  ui::PointerEventData e;
  e.delta = {100, -40};
  drag->OnDrag(e);
  // Pointer movement is in screen pixels and positions are in canvas units, so it is divided by
  // the scale: 10 + 100 / 2 = 60 and 10 - 40 / 2 = -10.
  EXPECT_FLOAT_EQ(Rt(window)->anchoredPosition.x, 60);
  EXPECT_FLOAT_EQ(Rt(window)->anchoredPosition.y, -10);
}

}  // namespace
}  // namespace tdw
