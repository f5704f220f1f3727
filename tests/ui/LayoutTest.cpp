// Rect transforms, canvas scaling and reparenting.
#include <gtest/gtest.h>

#include "ui/RectTransformUtility.h"
#include "UiFixture.h"

using namespace tdw;
using engine::Vec2;
using engine::Vec3;

namespace {
// Takes the bottom-left and top-right corners only, so it is right for upright elements and not
// for rotated ones.
ui::Rect WorldRect(engine::GameObject* go) {
  Vec3 c[4];
  ui::RectTransform::Of(go)->GetWorldCorners(c);
  return ui::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}
void ExpectRect(ui::Rect r, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(r.xMin(), x0, 1e-3);
  EXPECT_NEAR(r.yMin(), y0, 1e-3);
  EXPECT_NEAR(r.xMax(), x1, 1e-3);
  EXPECT_NEAR(r.yMax(), y1, 1e-3);
}
}  // namespace

TEST(LayoutTest, AnchorsPivotAndPositionPlaceElementsInTheirParent) {
  test::UiWorld u;  // 800 x 600, scale 1
  ui::Canvas::ForceUpdateCanvases(u.world);
  ExpectRect(WorldRect(u.root()), 0, 0, 800, 600);

  // Position is where the pivot lies from its anchor, and size is added to the span between the
  // anchors. In the centre case the pivot is at 410, 320, so a width of 100 covers 360 to 460. In
  // the stretched case 800 - 20 = 780, which covers 10 to 790.
  struct Case {
    const char* name;
    Vec2 aMin, aMax, pivot, pos, size;
    float x0, y0, x1, y1;
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, 360, 295, 460, 345},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, 690, 540, 790, 590},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 30}, 5, 5, 25, 35},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, 10, 20, 790, 580},
      {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 26}, 0, 574, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = u.Box(c.name, nullptr, c.pos, c.size);
    auto* rt = ui::RectTransform::Of(go);
    // The anchors replace the ones the box was made with, and the rectangle is read without
    // another layout pass, so it has to follow the fields at once.
    rt->anchorMin = c.aMin;
    rt->anchorMax = c.aMax;
    rt->pivot = c.pivot;
    ExpectRect(WorldRect(go), c.x0, c.y0, c.x1, c.y1);
  }

  // Offsets, inset-from-edge and nested parents.
  auto* panel = u.Box("Panel", nullptr, {0, 0}, {400, 300});  // 200..600 x 150..450
  auto* child = ui::CreateUiObject(u.world, "Child", panel);
  auto* rt = ui::RectTransform::Of(child);
  // The order is left, bottom, right, top: 200 + 10, 150 + 20, 600 - 30 and 450 - 40 give the
  // rectangle below.
  rt->Stretch(10, 20, 30, 40);
  ExpectRect(WorldRect(child), 210, 170, 570, 410);
  EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
  // The right and top offsets are negative because they point inwards from the parent's upper
  // corner.
  EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
  // Only the vertical axis changes: the top edge is at 450 - 5 = 445 and the bottom 50 below it,
  // while left and right stay stretched.
  rt->SetInsetAndSizeFromParentEdge(ui::Edge::Top, 5, 50);
  ExpectRect(WorldRect(child), 210, 395, 570, 445);
  // The anchors stay stretched, so a width of 100 in a parent of 400 is stored as a difference of
  // -300. That is why a parent of 600 gives 300 further down.
  rt->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 100);
  EXPECT_NEAR(rt->rect().width, 100, 1e-4);
  // The parent grows by 200: the stretched width follows, the fixed height does not.
  ui::RectTransform::Of(panel)->sizeDelta = {600, 300};
  EXPECT_NEAR(WorldRect(child).width, 300, 1e-3);
  EXPECT_NEAR(WorldRect(child).height, 50, 1e-3);
}

TEST(LayoutTest, CanvasScalerMatchesWidthOrHeight) {
  // The scaler stands alone here, without a canvas or world: the factor comes from its fields and
  // the screen size passed in.
  ui::CanvasScaler s;
  s.uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {1920, 1080};
  // For 1920 x 540 the width ratio is 1 and the height ratio 0.5. Match 0 takes the width, 1 the
  // height, and 0.5 their geometric mean, the root of 0.5. Expand takes the smaller ratio, Shrink
  // the larger.
  struct Case {
    Vec2 screen;
    ui::ScreenMatchMode mode;
    float match;
    float expected;
  } cases[] = {
      {{960, 540}, ui::ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {{1920, 540}, ui::ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f},
      {{1920, 540}, ui::ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f},
      {{1920, 540}, ui::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.70710678f},
      {{1920, 540}, ui::ScreenMatchMode::Expand, 0, 0.5f},
      {{1920, 540}, ui::ScreenMatchMode::Shrink, 0, 1.0f},
      {{3840, 2160}, ui::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.0f},
  };
  for (const Case& c : cases) {
    s.screenMatchMode = c.mode;
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-4) << c.screen.x << "x" << c.screen.y;
  }
  s.uiScaleMode = ui::ScaleMode::ConstantPixelSize;
  s.scaleFactor = 1.5f;
  // In this mode the screen size has no influence on the result.
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({100, 100}), 1.5f);

  // On a canvas: canvas units are screen pixels divided by the scale.
  test::UiWorld u(960, 540);
  auto* sc = u.root()->GetComponent<ui::CanvasScaler>();
  sc->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
  sc->referenceResolution = {1920, 1080};
  // The canvas takes up the new scaler settings in this pass, so its factor is read only
  // afterwards.
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_FLOAT_EQ(u.canvas->scaleFactor(), 0.5f);
  EXPECT_NEAR(ui::RectTransform::Of(u.root())->rect().width, 1920, 1e-3);
  auto* box = u.Box("Box", nullptr, {0, 0}, {200, 100});
  auto* brt = ui::RectTransform::Of(box);
  // Anchors and pivot all at the bottom right put the box's corner exactly on the screen's corner.
  brt->anchorMin = brt->anchorMax = brt->pivot = {1, 0};
  ExpectRect(WorldRect(box), 860, 0, 960, 50);  // 200 x 100 canvas units = 100 x 50 pixels
}

TEST(LayoutTest, ReparentingKeepsTheScreenRectangleOrTheLocalLayout) {
  test::UiWorld u;
  auto* a = u.Box("A", nullptr, {-200, 0}, {200, 200});
  auto* b = u.Box("B", nullptr, {200, 100}, {300, 100});
  auto* item = u.Box("Item", a, {10, 10}, {50, 40});
  // Taken before the move, since the old place cannot be worked out once the parent has changed.
  ui::Rect before = WorldRect(item);
  ui::RectTransform::Of(item)->SetParent(b, true);
  EXPECT_EQ(item->parent(), b);
  ui::Rect after = WorldRect(item);
  ExpectRect(after, before.xMin(), before.yMin(), before.xMax(), before.yMax());
  // Stretched anchors keep the size on screen too.
  auto* s = ui::CreateUiObject(u.world, "Stretch", a);
  // This element is 190 x 190 inside A. Keeping the same offsets under B, which is 300 x 100,
  // would make it 290 x 90, so the move has to rewrite them.
  ui::RectTransform::Of(s)->Stretch(5, 5, 5, 5);
  before = WorldRect(s);
  ui::RectTransform::Of(s)->SetParent(b, true);
  after = WorldRect(s);
  ExpectRect(after, before.xMin(), before.yMin(), before.xMax(), before.yMax());
  // Without keeping the world position the local layout stays as it is.
  auto* other = u.Box("Other", b, {10, 10}, {50, 40});
  ui::RectTransform::Of(other)->SetParent(a, false);
  EXPECT_EQ(ui::RectTransform::Of(other)->anchoredPosition, (Vec2{10, 10}));
  // A's centre is at 200, 300. Adding 10, 10 and half of 50 x 40 on each side gives these edges.
  ExpectRect(WorldRect(other), 185, 290, 235, 330);
}

TEST(LayoutTest, ScreenPointsConvertToLocalPoints) {
  test::UiWorld u;
  auto* box = u.Box("Box", nullptr, {100, 0}, {200, 100});  // 400..600 x 250..350, pivot centre
  auto* rt = ui::RectTransform::Of(box);
  auto p = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {450, 260}, nullptr);
  // An assertion that stops the test, because the result is dereferenced next.
  ASSERT_TRUE(p);
  // Local points are measured from the pivot, here the centre at 500, 300: 450 - 500 and 260 -
  // 300.
  EXPECT_NEAR(p->x, -50, 1e-3);
  EXPECT_NEAR(p->y, -40, 1e-3);
  EXPECT_TRUE(ui::RectTransformUtility::RectangleContainsScreenPoint(rt, {599, 349}, nullptr));
  EXPECT_FALSE(ui::RectTransformUtility::RectangleContainsScreenPoint(rt, {601, 300}, nullptr));
  // A rotated element: the point is taken into its turned frame.
  box->transform().localEulerAngles.z = 90;
  // Turned by 90 degrees the box covers 450 to 550 by 200 to 400. This point was outside before
  // and is inside now; the next one is the reverse.
  EXPECT_TRUE(ui::RectTransformUtility::RectangleContainsScreenPoint(rt, {500, 390}, nullptr));
  EXPECT_FALSE(ui::RectTransformUtility::RectangleContainsScreenPoint(rt, {590, 300}, nullptr));
  box->transform().localScale = {0, 1, 1};
  // With no width left the turn and scale cannot be undone, so the result must be empty instead of
  // a meaningless point.
  EXPECT_FALSE(ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {500, 300}, nullptr));
}

TEST(LayoutTest, FindByNameReachesBuiltControls) {
  test::UiWorld u;
  auto* panel = u.Box("SettingsPanel", nullptr, {0, 0}, {300, 200});
  auto* row = u.Box("Row", panel, {0, 0}, {300, 30});
  auto* btn = u.ImageBox("SaveButton", row, {0, 0}, {80, 30});
  btn->gameObject().AddComponent<ui::Button>();
  auto* label = ui::CreateUiObject(u.world, "Label", &btn->gameObject());
  label->AddComponent<ui::Text>()->text = "Kaydet";
  // Both the search by name and the path must still find objects below an inactive parent.
  row->SetActive(false);
  auto* found = u.root()->FindInChildren("SaveButton");
  ASSERT_EQ(found, &btn->gameObject());
  EXPECT_NE(found->GetComponent<ui::Button>(), nullptr);
  // The path starts below the panel, so the panel's own name is not part of it.
  auto* l = panel->FindChild("Row/SaveButton/Label");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetComponent<ui::Text>()->text, "Kaydet");
  EXPECT_EQ(panel->FindChild("Row/Missing"), nullptr);
}
