// Hover tooltips and pointer dragging on a headless canvas, driven by pointer events.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/TooltipUI.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {
namespace {

using engine::Vec2;

// Builds an 800 by 600 screen with two hoverable slots and one tooltip. The slots are 80 wide and
// sit 200 left and right of the centre, so SlotA covers x 160 to 240 and SlotB x 560 to 640, both
// from y 260 to 340.
class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    scope = std::make_unique<engine::World::Scope>(*world);
    auto& screen = render::Screen::Of(*world);
    // Fixed before the canvas is made, since every pointer position in these tests is worked out
    // from this size.
    screen.width = 800;
    screen.height = 600;
    canvas = ui::CreateCanvas(*world, "Canvas");
    a = Element("SlotA", {-200, 0}, "Cannon", "Range 12");
    b = Element("SlotB", {200, 0}, "Sail", "Speed +2");
    auto* obj = ui::CreateUiObject(*world, "Tooltip", &canvas->gameObject());
    // The object stays inactive while it is put together and is switched on only once the tooltip
    // has its canvas group, so nothing that runs on activation meets a missing one.
    obj->SetActive(false);
    group = obj->AddComponent<ui::CanvasGroup>();
    tip = obj->AddComponent<TooltipUI>();
    tip->canvasGroup = group;
    obj->SetActive(true);
    Step(0.01);
  }
  // The scope refers to the world, so it has to go first.
  void TearDown() override {
    scope.reset();
    world.reset();
  }

  // Makes a slot placed from the canvas centre. The image gives the pointer something to hit; the
  // trigger alone has no area of its own.
  ItemTooltipTrigger* Element(const char* name, Vec2 pos, const char* title, const char* body) {
    auto* go = ui::CreateUiObject(*world, name, &canvas->gameObject());
    ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, pos, {80, 80});
    go->AddComponent<ui::Image>();
    auto* t = go->AddComponent<ItemTooltipTrigger>();
    t->SetContent(title, body);
    return t;
  }
  void Step(double dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(dt);
  }
  // Screen pixels: y up, origin bottom-left; canvas centre is (400, 300).
  void MoveTo(Vec2 p, double dt = 0.01) {
    // The move is only queued, and the step that follows handles it. That step's time already
    // counts towards the hover delay, which the timings in the tests include.
    render::Input::Of(*world).QueueMouseMove(p);
    Step(dt);
  }
  ui::RectTransform* BoxRt() { return ui::RectTransform::Of(&tip->box()->gameObject()); }
  // The box's corners in screen pixels (the canvas is a 1:1 overlay).
  ui::Rect BoxOnScreen() {
    // The corners start at the bottom-left and go round clockwise, so entries 0 and 2 are opposite
    // and are enough for the rectangle.
    engine::Vec3 c[4];
    BoxRt()->GetWorldCorners(c);
    return ui::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
  }
  // Shows a tooltip without hovering over a slot. The pointer goes first because the box is placed
  // from it, and the last step lets the box be laid out before it is measured. The delay stays at
  // 0 for the rest of the test.
  void ShowAt(Vec2 pointer, const std::string& title, const std::string& body) {
    render::Input::Of(*world).QueueMouseMove(pointer);
    Step(0.01);
    tip->showDelay = 0;
    tip->RequestShow(title, body);
    Step(0.01);
  }

  // Declared first and so destroyed last: the folder outlives the world that was given it as its
  // data path.
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  ui::Canvas* canvas = nullptr;
  ui::CanvasGroup* group = nullptr;
  TooltipUI* tip = nullptr;
  ItemTooltipTrigger* a = nullptr;
  ItemTooltipTrigger* b = nullptr;
};

// The bounds put the delay between 0.11 s and 0.13 s after entering. The fade is checked by
// ranges, because the exact frame on which the delay ends is not fixed by the test.
TEST_F(TooltipTest, ShowsAfterRealTimeDelayAndFadesIn) {
  ASSERT_EQ(TooltipUI::Instance(), tip);
  EXPECT_FALSE(tip->isVisible());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  world->time().timeScale = 0;  // a paused game still shows tooltips: the delay is real time

  MoveTo({200, 300});  // enters SlotA
  Step(0.01, 10);      // 0.11 s after entering
  EXPECT_FALSE(tip->isVisible());
  Step(0.01, 2);  // 0.13 s
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->newTitle()->text, "Cannon");
  EXPECT_EQ(tip->newBody()->text, "Range 12");
  EXPECT_LT(group->alpha, 0.25f);
  EXPECT_FALSE(group->blocksRaycasts);
  Step(0.01, 4);
  EXPECT_GT(group->alpha, 0.3f);
  EXPECT_LT(group->alpha, 0.7f);
  // Ten frames, 0.1 s, after the tooltip was first seen, the fade must have reached exactly 1.
  Step(0.01, 6);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // Top-left corner at the pointer plus (18, -18).
  EXPECT_FLOAT_EQ(BoxOnScreen().xMin(), 218);
  // y grows upward, so a box below the pointer has its top edge at 300 - 18 = 282, and its left
  // edge is at 200 + 18 = 218.
  EXPECT_FLOAT_EQ(BoxOnScreen().yMax(), 282);

  // A trigger with blank texts leaves the visible tooltip as it is.
  b->SetContent("  ", "");
  MoveTo({600, 300});  // leaves A (hides), enters B (blank: nothing)
  // Together with the move this is 0.21 s over SlotB, well past the delay, so a blank tooltip
  // would have appeared by now.
  Step(0.01, 20);
  EXPECT_FALSE(tip->isVisible());
  tip->showDelay = 0;
  tip->RequestShow("Keep", "me");
  // Text made only of spaces or line breaks counts as blank. No frame passes between the two
  // requests, so the first text must show at once and survive the second call.
  tip->RequestShow("", " \n");
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->newTitle()->text, "Keep");
}

TEST_F(TooltipTest, MovingOnWithinTheDelayShowsOnlyTheSecondAndDisablingHides) {
  MoveTo({200, 300});
  Step(0.01, 5);
  MoveTo({600, 300});  // onto SlotB before A's tooltip appeared
  // Now 0.09 s over SlotB but 0.15 s since SlotA was entered. A request from SlotA that was still
  // pending would be visible here, so this also shows that leaving the slot cancelled it.
  Step(0.01, 8);
  EXPECT_FALSE(tip->isVisible()) << "B's own delay has not passed";
  Step(0.01, 5);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->newTitle()->text, "Sail");
  EXPECT_EQ(tip->newBody()->text, "Speed +2");
  Step(0.01, 30);
  EXPECT_EQ(tip->newTitle()->text, "Sail") << "A's pending show was cancelled";

  // No frame is stepped before the checks: disabling the trigger must hide the tooltip
  // immediately, with alpha at 0 and no fade-out.
  b->gameObject().SetActive(false);  // its panel closes under the pointer
  EXPECT_FALSE(tip->isVisible());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(tip->box()->gameObject().activeSelf());
}

TEST_F(TooltipTest, BoxLayout) {
  ShowAt({100, 500}, "Title only", "");
  // A title alone gives a fixed height of 30 and switches the body object off, so the empty text
  // takes no space.
  EXPECT_FLOAT_EQ(BoxRt()->size().y, 30);
  EXPECT_GE(BoxRt()->size().x, TooltipUI::MinW);
  EXPECT_TRUE(tip->header()->gameObject().activeSelf());
  EXPECT_FALSE(tip->newBody()->gameObject().activeSelf());

  ShowAt({100, 500}, "", "Body only");
  EXPECT_FALSE(tip->header()->gameObject().activeSelf());
  auto* bodyRt = ui::RectTransform::Of(&tip->newBody()->gameObject());
  EXPECT_FLOAT_EQ(bodyRt->offsetMax().y, -12) << "text starts 12 below the top";
  EXPECT_FLOAT_EQ(BoxRt()->size().x, TooltipUI::MinW);
  // The height of one line depends on the font, so it is measured here and used as the unit for
  // the later checks instead of a fixed number.
  const float oneLine = bodyRt->size().y;
  EXPECT_GT(oneLine, 0);
  EXPECT_FLOAT_EQ(BoxRt()->size().y, 12 + oneLine + 12);

  ShowAt({100, 500}, "With title", "Body");
  // With a title the body starts 26 lower than without one, 38 instead of 12. The offset is
  // negative because it is measured from the top edge.
  EXPECT_FLOAT_EQ(bodyRt->offsetMax().y, -38);
  EXPECT_TRUE(tip->header()->gameObject().activeSelf());

  std::string longBody;
  // 30 times 11 characters make 330, far too long for one line at the greatest width, so the body
  // has to wrap.
  for (int i = 0; i < 30; ++i) longBody += "wide words ";
  ShowAt({100, 500}, "", longBody);
  EXPECT_FLOAT_EQ(BoxRt()->size().x, TooltipUI::MaxW);
  EXPECT_FLOAT_EQ(bodyRt->size().x, 302);
  EXPECT_GT(bodyRt->size().y, 2 * oneLine) << "the body wraps";
  EXPECT_FLOAT_EQ(BoxRt()->size().y, 12 + bodyRt->size().y + 12);
  // The box must grow with the wrapped text, so that none of it is cut off.
  EXPECT_FALSE(tip->newBody()->isTextOverflowing());
}

TEST_F(TooltipTest, StaysOnScreenByFlipping) {
  // The flags name the side of the pointer where the box must end up. Both false is the normal
  // place, to the right and below.
  struct Case {
    Vec2 pointer;
    bool left, above;
  };
  const Case cases[] = {
      {{100, 500}, false, false},
      {{750, 500}, true, false},  // right edge: left of the pointer
      {{100, 10}, false, true},   // bottom edge: above it
      {{790, 5}, true, true},
  };
  for (const auto& c : cases) {
    ShowAt(c.pointer, "Flip", "A body of some words");
    const ui::Rect r = BoxOnScreen();
    SCOPED_TRACE(testing::Message() << c.pointer.x << "," << c.pointer.y);
    // The gap of 18 is kept on the flipped side as well: at pointer x 750 the box's right edge is
    // at 750 - 18 = 732, and at pointer y 10 its lower edge is at 28.
    if (c.left) EXPECT_FLOAT_EQ(r.xMax(), c.pointer.x - 18);
    else EXPECT_FLOAT_EQ(r.xMin(), c.pointer.x + 18);
    if (c.above) EXPECT_FLOAT_EQ(r.yMin(), c.pointer.y + 18);
    else EXPECT_FLOAT_EQ(r.yMax(), c.pointer.y - 18);
    EXPECT_GE(r.xMin(), 0);
    EXPECT_LE(r.xMax(), 800);
    EXPECT_GE(r.yMin(), 0);
    EXPECT_LE(r.yMax(), 600);
  }
}

TEST_F(TooltipTest, LiteDragMovesCanvasUnitsOnAScaledCanvas) {
  // One canvas unit now covers two screen pixels. The window's centre is therefore at (400, 300 +
  // 2 * 100) = (400, 500) on screen, which is where the drag begins.
  canvas->gameObject().GetComponent<ui::CanvasScaler>()->scaleFactor = 2;
  auto* window = ui::CreateUiObject(*world, "Window", &canvas->gameObject());
  ui::RectTransform::Of(window)->Place({0.5f, 0.5f}, {0, 100}, {100, 50});  // screen 300..500 x 450..550
  window->AddComponent<ui::Image>();
  window->AddComponent<DraggablePanelLite>();
  Step(0.01);
  auto& input = render::Input::Of(*world);
  input.QueueMouseMove({400, 500});
  input.QueueMouseButton(0, true);
  Step(0.01);
  // Four moves of 25 pixels with the button held, 100 pixels in all. The full distance must count,
  // including the first move.
  for (int i = 1; i <= 4; ++i) MoveTo({400.0f + 25 * i, 500});
  input.QueueMouseButton(0, false);
  Step(0.01);
  // 100 screen pixels divided by the scale of 2 give 50 canvas units. Adding raw pixels would give
  // 100 here.
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(window)->anchoredPosition.x, 50);
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(window)->anchoredPosition.y, 100);
}

// Spot checks of the three generated sprites against their pixel rules, read back from the
// textures the tooltip shows.
TEST(TooltipSprites, PixelsBordersAndSharing) {
  using render::Color32;
  const auto& box = TooltipUI::sBox();
  const auto& header = TooltipUI::sHeader();
  const auto& ornament = TooltipUI::sOrnament();
  ASSERT_TRUE(box && header && ornament);
  EXPECT_EQ(box.get(), TooltipUI::sBox().get()) << "made once and shared";
  // Holds the sprite by reference, which works because the three references above stay valid for
  // the whole test.
  struct Case {
    const char* what;
    const std::shared_ptr<render::Sprite>& sprite;
    int x, y;
    Color32 want;
  };
  // In the box, row 2 gives t = 2.5 / 32 = 0.078 and row 29 gives 29.5 / 32 = 0.92, so the higher
  // one is lighter; alpha is 0.93 * 255 = 237. In the ornament c is the sum of the axis distances
  // from the centre: pixel (21, 12) gives 9.5 + 0.5 = 10, and alpha 0.5 becomes 128.
  const Case cases[] = {
      {"box corner", box, 0, 0, {170, 142, 84, 255}},
      {"box top edge", box, 16, 31, {170, 142, 84, 255}},
      {"box dark ring", box, 1, 10, {12, 10, 6, 245}},
      // fractions of full intensity with t = (y + 0.5) / 32, alpha 0.93
      {"box inside low", box, 10, 2, {9, 9, 10, 237}},
      {"box inside high", box, 10, 29, {19, 18, 17, 237}},
      {"header bottom row", header, 30, 0, {150, 124, 70, 255}},
      // a = 0.35 * (1 - 25.5/26) + 0.9 * 2 * |32.5/64 - 0.5| = 0.0207
      {"header top middle", header, 32, 25, {61, 49, 28, 245}},
      // a = 0.35 * (1 - 1.5/26) + 0.9 * 2 * |0.5/64 - 0.5| = 1.21 -> 1
      {"header low left", header, 0, 1, {16, 14, 10, 245}},
      {"ornament corner", ornament, 0, 0, {142, 106, 48, 0}},  // transparent
      // centre (c = 1): t = 12.5/24, a quarter of the way to white, opaque
      {"ornament heart", ornament, 12, 12, {210, 185, 133, 255}},
      // c = 10: alpha 0.5; t = 12.5/24
      {"ornament rim", ornament, 21, 12, {195, 161, 93, 128}},
  };
  for (const auto& c : cases) {
    const Color32 got = c.sprite->texture()->GetPixel32(c.x, c.y);
    // Each channel may be off by 1, which leaves room for rounding when the fractions are turned
    // into bytes.
    EXPECT_NEAR(got.r, c.want.r, 1) << c.what;
    EXPECT_NEAR(got.g, c.want.g, 1) << c.what;
    EXPECT_NEAR(got.b, c.want.b, 1) << c.what;
    EXPECT_NEAR(got.a, c.want.a, 1) << c.what;
  }
  EXPECT_EQ(box->border(), (render::Border{4, 4, 4, 4}));
  // 20 pixels at each end stay unstretched, which leaves 64 - 40 = 24 columns in the middle to be
  // widened.
  EXPECT_EQ(header->border(), (render::Border{20, 2, 20, 2}));
  EXPECT_TRUE(ornament->border().IsZero());
  EXPECT_EQ(header->texture()->width(), 64);
  EXPECT_EQ(header->texture()->height(), 26);
  EXPECT_FLOAT_EQ(box->pixelsPerUnit(), 100);
}

}  // namespace
}  // namespace tdw
