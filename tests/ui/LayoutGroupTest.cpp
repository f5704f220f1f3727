// Layout groups, fitters and the rebuild hook.
#include <gtest/gtest.h>

#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/UiSystem.h"
#include "UiFixture.h"

using namespace tdw;
using engine::Vec2;
using engine::Vec3;

namespace {
// Rectangle relative to the parent's top-left corner, y downwards: x, y, w, h.
struct Box { float x, y, w, h; };
// Corner 0 is the bottom left, 1 the top left and 2 the top right. World y grows upwards, so y is
// the parent's top minus the child's: tops at 450 and 440 give 10. The object must have a parent,
// and the numbers equal canvas units only at scale 1.
Box InParent(engine::GameObject* go) {
  Vec3 c[4], p[4];
  ui::RectTransform::Of(go)->GetWorldCorners(c);
  ui::RectTransform::Of(go->parent())->GetWorldCorners(p);
  return {c[1].x - p[1].x, p[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
}
void ExpectBox(engine::GameObject* go, Box e) {
  // The object's name goes into each message because one test checks several boxes.
  Box b = InParent(go);
  EXPECT_NEAR(b.x, e.x, 0.01f) << go->name();
  EXPECT_NEAR(b.y, e.y, 0.01f) << go->name();
  EXPECT_NEAR(b.w, e.w, 0.01f) << go->name();
  EXPECT_NEAR(b.h, e.h, 0.01f) << go->name();
}
// With the default of -1 an element asks for no spare room itself: in the first test A and B stay
// 30 and 40 high while C, given 1, takes what is left.
ui::LayoutElement* Elem(engine::GameObject* go, float prefW, float prefH, float flexW = -1, float flexH = -1) {
  auto* e = go->AddComponent<ui::LayoutElement>();
  e->preferredWidthValue = prefW;
  e->preferredHeightValue = prefH;
  e->flexibleWidthValue = flexW;
  e->flexibleHeightValue = flexH;
  return e;
}
}  // namespace

TEST(LayoutGroupTest, VerticalGroupStacksControlledChildren) {
  test::UiWorld u;
  auto* list = u.Box("List", nullptr, {0, 0}, {200, 300});
  auto* g = list->AddComponent<ui::VerticalLayoutGroup>();
  g->padding = {10, 10, 10, 10};
  g->spacing = 5;
  g->childControlWidth = g->childControlHeight = true;
  // Widens the children from their preferred 50 to the 180 left between the paddings.
  g->childForceExpandWidth = true;
  // With this off, spare height goes only to children that ask for it, here C alone.
  g->childForceExpandHeight = false;
  // The children start at 1 x 1, so the sizes checked below can only come from the group.
  auto* a = u.Box("A", list, {}, {1, 1});
  auto* b = u.Box("B", list, {}, {1, 1});
  auto* hidden = u.Box("Hidden", list, {}, {1, 1});
  auto* c = u.Box("C", list, {}, {1, 1});
  auto* skipped = u.Box("Skipped", list, {3, 3}, {7, 7});
  Elem(a, 50, 30);
  Elem(b, 50, 40);
  Elem(hidden, 50, 40);
  // An inactive child must take neither a slot nor a spacing: C is expected at 10 + 30 + 5 + 40 +
  // 5 = 90, and counting this one would push it to 135.
  hidden->SetActive(false);
  Elem(c, 50, 20, -1, 1);  // takes the spare height
  // Ignored by the group, so it must keep its own 7 x 7 and add nothing to the sizes the group
  // reports.
  Elem(skipped, 50, 50)->ignore = true;
  ui::Canvas::ForceUpdateCanvases(u.world);
  ExpectBox(a, {10, 10, 180, 30});
  ExpectBox(b, {10, 45, 180, 40});
  // 300 - 20 padding - 30 - 40 - 10 spacing = 200 left for C.
  ExpectBox(c, {10, 90, 180, 200});
  EXPECT_EQ(ui::RectTransform::Of(skipped)->sizeDelta, (Vec2{7, 7}));
  // The group reports what it needs.
  EXPECT_NEAR(g->preferredHeight(), 10 + 30 + 5 + 40 + 5 + 20 + 10, 1e-3);
  // Across the stacking direction the widest child counts, not the sum: 10 + 50 + 10.
  EXPECT_NEAR(g->preferredWidth(), 70, 1e-3);
  // Reversed order.
  g->reverseArrangement = true;
  // A changed setting shows only after another pass. C then comes first, right below the top
  // padding, instead of at 90.
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(InParent(c).y, 10, 0.01f);
}

TEST(LayoutGroupTest, HorizontalGroupAlignsUncontrolledChildren) {
  test::UiWorld u;
  auto* row = u.Box("Row", nullptr, {0, 0}, {300, 100});
  auto* g = row->AddComponent<ui::HorizontalLayoutGroup>();
  g->spacing = 10;
  // Without expansion the spare 170 stays outside the children as one block, which is what the
  // alignment then shares out. The children's sizes are not controlled, so each keeps its own.
  g->childForceExpandWidth = g->childForceExpandHeight = false;
  g->childAlignment = ui::TextAnchor::MiddleCenter;
  auto* a = u.Box("A", row, {}, {50, 20});
  auto* b = u.Box("B", row, {}, {70, 40});
  ui::Canvas::ForceUpdateCanvases(u.world);
  // 130 wide in 300: starts at 85; each centred vertically.
  ExpectBox(a, {85, 40, 50, 20});
  // x is 85 + 50 + 10, y is (100 - 40) / 2.
  ExpectBox(b, {145, 30, 70, 40});
  g->childAlignment = ui::TextAnchor::LowerRight;
  ui::Canvas::ForceUpdateCanvases(u.world);
  // The row now ends at the right edge, 300 - 70 = 230, and each child stands on the bottom, 100 -
  // 40 = 60.
  ExpectBox(b, {230, 60, 70, 40});
}

TEST(LayoutGroupTest, GridFillsRowsAndFitterSizesToIt) {
  test::UiWorld u;
  auto* grid = u.Box("Grid", nullptr, {0, 0}, {400, 10});
  auto* rt = ui::RectTransform::Of(grid);
  rt->pivot = {0.5f, 1};
  auto* g = grid->AddComponent<ui::GridLayoutGroup>();
  g->cellSize = {50, 40};
  g->spacing = {10, 5};
  // The first two numbers are the horizontal paddings, the last two the vertical ones, as the sums
  // below use them.
  g->padding = {4, 4, 6, 6};
  g->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  auto* fit = grid->AddComponent<ui::ContentSizeFitter>();
  fit->verticalFit = ui::FitMode::PreferredSize;
  fit->horizontalFit = ui::FitMode::PreferredSize;
  std::vector<engine::GameObject*> cells;
  // Seven cells in three columns leave a last row with one cell. Their own 1 x 1 must give way to
  // the cell size.
  for (int i = 0; i < 7; ++i) cells.push_back(u.Box("Cell" + std::to_string(i), grid, {}, {1, 1}));
  ui::Canvas::ForceUpdateCanvases(u.world);
  // 3 columns: 4 + 3*50 + 2*10 + 4 = 178 wide; 3 rows: 6 + 3*40 + 2*5 + 6 = 142 high.
  EXPECT_NEAR(rt->rect().width, 178, 1e-3);
  EXPECT_NEAR(rt->rect().height, 142, 1e-3);
  ExpectBox(cells[0], {4, 6, 50, 40});
  // One column step is 50 + 10, so the third column starts at 4 + 2 * 60.
  ExpectBox(cells[2], {124, 6, 50, 40});
  // One row step is 40 + 5, which puts the second row at 51 and the third at 96.
  ExpectBox(cells[3], {4, 51, 50, 40});
  ExpectBox(cells[6], {4, 96, 50, 40});
  // Flexible columns from the width; start at the lower right.
  g->constraint = ui::GridLayoutGroup::Constraint::Flexible;
  g->startCorner = ui::GridLayoutGroup::Corner::LowerRight;
  // The fitter has to let go of the width first, or it would replace the 300 set next, from which
  // the columns are counted.
  fit->horizontalFit = ui::FitMode::Unconstrained;
  rt->sizeDelta.x = 300;  // (300 - 8 + 10) / 60 = 5 columns, 2 rows
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(rt->rect().height, 6 + 2 * 40 + 5 + 6, 1e-3);
  // Filling from the lower right puts the first cell in the fifth column of the bottom row: x =
  // 244, y = 6 + 45.
  ExpectBox(cells[0], {4 + 4 * 60, 51, 50, 40});
}

TEST(LayoutGroupTest, TextsAndNestedGroupsReportTheirSizes) {
  test::UiWorld u;
  // A column of a title and a row of two labels, sized to fit.
  auto* col = u.Box("Column", nullptr, {0, 0}, {10, 10});
  auto* vg = col->AddComponent<ui::VerticalLayoutGroup>();
  vg->childControlWidth = vg->childControlHeight = true;
  vg->childForceExpandWidth = vg->childForceExpandHeight = false;
  vg->spacing = 4;
  // The column starts at 10 x 10, so its final size has to travel up from the labels through the
  // row's reported size to this fitter.
  auto* fit = col->AddComponent<ui::ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ui::FitMode::PreferredSize;
  auto* title = u.Box("Title", col, {}, {1, 1})->AddComponent<ui::Text>();
  title->text = "Liman";
  title->fontSize = 24;
  auto* row = u.Box("Row", col, {}, {1, 1});
  auto* hg = row->AddComponent<ui::HorizontalLayoutGroup>();
  hg->childControlWidth = hg->childControlHeight = true;
  hg->childForceExpandWidth = hg->childForceExpandHeight = false;
  hg->spacing = 8;
  auto* l1 = u.Box("L1", row, {}, {1, 1})->AddComponent<ui::Text>();
  l1->text = "Altın";
  auto* l2 = u.Box("L2", row, {}, {1, 1})->AddComponent<ui::Text>();
  l2->text = "1.250.000";
  ui::Canvas::ForceUpdateCanvases(u.world);
  // Expected sizes are built from the texts' own preferred sizes, so the test does not depend on
  // the measures of a particular font.
  float rowW = l1->preferredWidth() + 8 + l2->preferredWidth();
  float w = std::max(title->preferredWidth(), rowW);
  auto* rt = ui::RectTransform::Of(col);
  EXPECT_NEAR(rt->rect().width, w, 0.01f);
  // Heights add up down the column, while the row counts only its taller label.
  EXPECT_NEAR(rt->rect().height, title->preferredHeight() + 4 + std::max(l1->preferredHeight(), l2->preferredHeight()), 0.01f);
  EXPECT_NEAR(InParent(&l2->gameObject()).x, l1->preferredWidth() + 8, 0.01f);
  // A label sized by a fitter grows with its text.
  auto* grow = u.Box("Grow", nullptr, {0, 0}, {10, 10})->AddComponent<ui::Text>();
  grow->text = "kısa";
  auto* gf = grow->gameObject().AddComponent<ui::ContentSizeFitter>();
  gf->horizontalFit = ui::FitMode::PreferredSize;
  ui::Canvas::ForceUpdateCanvases(u.world);
  // Read before the text changes, since the next pass resizes the same rectangle.
  float shortW = grow->rectTransform()->rect().width;
  grow->text = "çok daha uzun bir metin";
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_GT(grow->rectTransform()->rect().width, shortW * 2);
}

TEST(LayoutGroupTest, TheRebuildHookCanBeTakenAwayAndRunElsewhere) {
  test::UiWorld u;
  auto* list = u.Box("List", nullptr, {0, 0}, {100, 100});
  auto* g = list->AddComponent<ui::VerticalLayoutGroup>();
  // Keeps the children packed from the top, so B's y equals A's height in every check below.
  g->childForceExpandHeight = false;
  auto* a = u.Box("A", list, {}, {20, 20});
  auto* b = u.Box("B", list, {}, {20, 20});
  u.Step();  // the frame rebuilds layouts
  EXPECT_NEAR(InParent(b).y, 20, 0.01f);
  // Whoever owns the loop takes the handlers: frames no longer rebuild.
  auto& reg = ui::CanvasUpdateRegistry::Of(u.world);
  // The handlers are moved out of the registry and kept here, as the test runs them by hand and
  // later registers them again.
  auto taken = ui::CanvasUpdateRegistry::TakeHandlers(u.world);
  EXPECT_FALSE(taken.empty());
  EXPECT_TRUE(reg.willRenderCanvases.empty());
  ui::RectTransform::Of(a)->sizeDelta.y = 50;
  u.Step();
  // A is 50 high by now, but B stays at 20 because the frame had no handler left to run.
  EXPECT_NEAR(InParent(b).y, 20, 0.01f);
  for (auto& h : taken) h();
  EXPECT_NEAR(InParent(b).y, 50, 0.01f);
  // A throwing handler is logged; the others still run.
  reg.willRenderCanvases.push_back([] { throw std::runtime_error("boom"); });
  // Added behind the throwing handler, so B can reach 10 only if the pass goes on after the
  // exception.
  for (auto& h : taken) reg.willRenderCanvases.push_back(h);
  ui::RectTransform::Of(a)->sizeDelta.y = 10;
  // Capture must be on before the pass, or the message could not be found afterwards.
  u.world.EnableLogCapture(true);
  {
    // The pass is called directly and not by a frame, so the test enters the world's scope itself.
    engine::World::Scope s(u.world);
    reg.PerformUpdate();
  }
  EXPECT_NEAR(InParent(b).y, 10, 0.01f);
  EXPECT_TRUE(u.world.LogContains("boom"));
  // Switching every canvas off, as the dedicated server does.
  EXPECT_EQ(ui::DisableAllCanvases(u.world), 1);
  // The count of 1 is the fixture's own canvas, the only one in this world.
  EXPECT_FALSE(u.canvas->enabled());
}

// The pass visits only canvases holding an enabled group or fitter: one switched on, added,
// moved under another canvas or destroyed is followed at once.
TEST(LayoutGroupTest, GroupsSwitchedOnMovedOrDestroyedAreFollowedByThePass) {
  test::UiWorld u;
  auto* list = u.Box("List", nullptr, {0, 0}, {100, 100});
  auto* a = u.Box("A", list, {}, {20, 20});
  auto* b = u.Box("B", list, {}, {20, 20});
  // The group is added while its object is inactive, and a pass runs in that state, so the later
  // activation alone must bring it into the next pass.
  list->SetActive(false);
  auto* g = list->AddComponent<ui::VerticalLayoutGroup>();
  g->childForceExpandHeight = false;
  ui::Canvas::ForceUpdateCanvases(u.world);
  list->SetActive(true);
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(InParent(b).y, 20, 0.01f) << "activated with its group";
  g->SetEnabled(false);
  // Changed while the group is off. B must keep 20 now and move to 30 only once the group is
  // enabled again.
  ui::RectTransform::Of(a)->sizeDelta.y = 30;
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(InParent(b).y, 20, 0.01f) << "a disabled group places nothing";
  g->SetEnabled(true);
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(InParent(b).y, 30, 0.01f) << "enabled again";
  // Under a second canvas that held no group until now, the first one switched off.
  ui::Canvas* other = ui::CreateCanvas(u.world, "Other", 5);
  ui::RectTransform::Of(list)->SetParent(&other->gameObject(), false);
  // With the old canvas off, a pass that still looked for the group there would leave B at 30
  // instead of 40.
  u.canvas->SetEnabled(false);
  ui::RectTransform::Of(a)->sizeDelta.y = 40;
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_NEAR(InParent(b).y, 40, 0.01f) << "moved under another canvas";
  // A fitter alone on a canvas of its own is a controller too.
  auto* label = ui::CreateUiObject(u.world, "Label", &ui::CreateCanvas(u.world, "Plate", 6)->gameObject());
  auto* text = label->AddComponent<ui::Text>();
  text->text = "bir";
  auto* fit = label->AddComponent<ui::ContentSizeFitter>();
  fit->horizontalFit = ui::FitMode::PreferredSize;
  ui::Canvas::ForceUpdateCanvases(u.world);
  // A copy of the width, because the same rectangle is measured again after the longer text.
  const float shortW = ui::RectTransform::Of(label)->rect().width;
  text->text = "bir, iki, üç, dört";
  ui::Canvas::ForceUpdateCanvases(u.world);
  EXPECT_GT(ui::RectTransform::Of(label)->rect().width, shortW * 2);
  // Destroyed groups leave the pass (the sanitizer build would catch a stale one).
  u.world.DestroyImmediate(list);
  // The label sits on another canvas than the list, so it is destroyed separately. From here on
  // the pointers to both objects, their children and components are dead.
  u.world.DestroyImmediate(label);
  // Nothing is compared afterwards: the check is that this pass completes without touching the
  // destroyed groups.
  ui::Canvas::ForceUpdateCanvases(u.world);
}
