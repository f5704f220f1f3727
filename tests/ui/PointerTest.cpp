// Pointer routing: the topmost element under the pointer gets the events.
#include <gtest/gtest.h>

#include "ui/PointerEvents.h"
#include "ui/UiSystem.h"
#include "UiFixture.h"

using namespace tdw;
using engine::Vec2;

namespace {

// The image is the surface that catches the pointer, and the button on the same object reacts to
// it.
struct Clickable {
  ui::Image* image;
  ui::Button* button;
  int clicks = 0;
};

// The button goes on the image's own object, so a ray that hits the image finds its handler there
// without climbing to a parent. A null parent means the fixture's canvas. pos is measured from the
// parent's centre: {100, 0} on the 800 x 600 screen puts the middle at (500, 300).
Clickable MakeButton(test::UiWorld& u, const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
  Clickable c;
  c.image = u.ImageBox(name, parent, pos, size);
  c.button = c.image->gameObject().AddComponent<ui::Button>();
  return c;
}

// Refuses every point, whatever the camera, so an image with this component on its object drops
// out of the raycast and the element below gets the pointer.
class Veto : public engine::Component, public ui::ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2, render::Camera*) override { return false; }
};

}  // namespace

// The cases share one world and build on each other: from the fifth on, each setup first undoes
// the change of the case before it. Reordering or removing one alters what later ones see; the
// filter case, for instance, looks up the CanvasGroup that the group case added.
TEST(PointerTest, ClicksReachTheTopmostElementThatTakesThem) {
  test::UiWorld u;
  // A spans 300..500, B (drawn later, on top) spans 400..600; both 250..350 high.
  auto a = MakeButton(u, "A", nullptr, {0, 0}, {200, 100});
  auto b = MakeButton(u, "B", nullptr, {100, 0}, {200, 100});
  int aClicks = 0, bClicks = 0;
  a.button->onClick.AddListener([&] { ++aClicks; });
  b.button->onClick.AddListener([&] { ++bClicks; });
  // x 450 lies in both spans, 350 only in A's, and y 300 is the middle of both; (100, 100) is
  // outside both.
  const Vec2 overlap{450, 300}, onlyA{350, 300}, nothing{100, 100};

  struct Case {
    const char* what;
    std::function<void()> setup;
    Vec2 at;
    int a, b;
  } cases[] = {
      {"overlap goes to the top", [] {}, overlap, 0, 1},
      {"only A below", [] {}, onlyA, 1, 0},
      {"empty space", [] {}, nothing, 0, 0},
      {"top ignores raycasts", [&] { b.image->raycastTarget = false; }, overlap, 1, 0},
      {"group lets the pointer through",
       [&] {
         // Turned off by the case before; it has to be on again so that only the group can explain
         // why the pointer passes through.
         b.image->raycastTarget = true;
         b.image->gameObject().AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
       },
       overlap, 1, 0},
      {"filter vetoes the top",
       [&] {
         b.image->gameObject().GetComponent<ui::CanvasGroup>()->blocksRaycasts = true;
         b.image->gameObject().AddComponent<Veto>();
       },
       overlap, 1, 0},
      {"order of siblings decides", [&] {
         // With the filter still in place B would be passed over because of it, and the sibling
         // order would prove nothing.
         u.world.Destroy(b.image->gameObject().GetComponent<Veto>());
         b.image->gameObject().SetAsFirstSibling();
       }, overlap, 1, 0},
      {"a disabled button still blocks", [&] {
         b.image->gameObject().SetAsLastSibling();
         // B is on top again and still catches the ray, so the click is used up there: neither
         // button counts it.
         b.button->interactable = false;
       }, overlap, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    u.Step();
    // The listeners stay attached through all cases, so the counts restart just before each click.
    aClicks = bClicks = 0;
    u.Click(c.at);
    EXPECT_EQ(aClicks, c.a);
    EXPECT_EQ(bClicks, c.b);
  }
}

// Both buttons lie under (400, 300): A covers 300..500 x 250..350 on the fixture's canvas, C
// covers 375..425 x 275..325 on the popup. The four clicks go to that same point and differ only
// in the state of the popup; the running totals show who got each one.
TEST(PointerTest, HigherCanvasesComeFirstAndCanvasesNeedARaycaster) {
  test::UiWorld u;
  auto a = MakeButton(u, "A", nullptr, {0, 0}, {200, 100});
  int aClicks = 0, cClicks = 0;
  a.button->onClick.AddListener([&] { ++aClicks; });
  auto* top = ui::CreateCanvas(u.world, "Popup", 10);
  // With a null parent C would land on the fixture's canvas, and the sorting order would play no
  // part.
  auto c = MakeButton(u, "C", &top->gameObject(), {0, 0}, {50, 50});
  c.button->onClick.AddListener([&] { ++cClicks; });
  u.Click({400, 300});
  EXPECT_EQ(cClicks, 1);
  EXPECT_EQ(aClicks, 0);
  top->sortingOrder = -5;
  u.Click({400, 300});
  EXPECT_EQ(aClicks, 1);
  top->sortingOrder = 10;
  // The popup is in front again, but with its raycaster off its elements are no candidates, so A
  // goes to 2 and C stays at 1.
  top->gameObject().GetComponent<ui::GraphicRaycaster>()->SetEnabled(false);
  u.Click({400, 300});
  EXPECT_EQ(aClicks, 2);
  EXPECT_EQ(cClicks, 1);
  // A switched-off canvas neither draws nor catches.
  top->gameObject().GetComponent<ui::GraphicRaycaster>()->SetEnabled(true);
  // The raycaster is on again, so only the inactive object can explain why A gets this click.
  top->gameObject().SetActive(false);
  u.Click({400, 300});
  EXPECT_EQ(aClicks, 3);
}

// The label covers the whole button and is the topmost hit. With no handler of its own, its events
// go up to the parent, where the button and the probe sit on one object.
TEST(PointerTest, ClicksOnChildrenReachTheButtonAndHoverFollowsThePointer) {
  test::UiWorld u;
  auto a = MakeButton(u, "A", nullptr, {0, 0}, {200, 100});
  auto* label = ui::CreateUiObject(u.world, "Label", &a.image->gameObject());
  ui::RectTransform::Of(label)->Stretch();
  label->AddComponent<ui::Text>()->text = "OK";  // catches raycasts, has no handler
  int clicks = 0, enters = 0, exits = 0;
  a.button->onClick.AddListener([&] { ++clicks; });
  auto* probe = a.image->gameObject().AddComponent<ui::PointerEvents>();
  probe->onEnter = [&](ui::PointerEventData&) { ++enters; };
  probe->onExit = [&](ui::PointerEventData&) { ++exits; };

  u.MoveTo({400, 300});
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(a.button->isPointerInside());
  EXPECT_EQ(a.button->currentSelectionState(), ui::SelectionState::Highlighted);
  EXPECT_TRUE(ui::EventSystem::Of(u.world).IsPointerOverGameObject());
  u.MoveTo({420, 310});  // still inside: no new enter
  EXPECT_EQ(enters, 1);
  u.Press({420, 310});
  EXPECT_EQ(a.button->currentSelectionState(), ui::SelectionState::Pressed);
  // The selection is the button's object, not the label that the ray hit.
  EXPECT_EQ(ui::EventSystem::Of(u.world).currentSelectedGameObject(), &a.image->gameObject());
  u.Release({420, 310});
  EXPECT_EQ(clicks, 1);
  u.MoveTo({10, 10});
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(a.button->isPointerInside());
  EXPECT_FALSE(ui::EventSystem::Of(u.world).IsPointerOverGameObject());
  // Pressing on empty space clears the selection.
  u.Click({10, 10});
  EXPECT_EQ(ui::EventSystem::Of(u.world).currentSelectedGameObject(), nullptr);
  // Press on the button, release elsewhere: no click.
  u.Press({400, 300});
  u.Release({10, 10});
  // Still the one click from the release at (420, 310).
  EXPECT_EQ(clicks, 1);
}

// The log keeps events in order of arrival, so one comparison checks both which fire and in what
// sequence. The handle covers x 350..450 and the drop zone 600..700, both at y 250..350.
TEST(PointerTest, DragsStartPastTheThresholdAndReplaceTheClick) {
  test::UiWorld u;
  auto* handle = u.ImageBox("Handle", nullptr, {0, 0}, {100, 100});
  auto* ev = handle->gameObject().AddComponent<ui::PointerEvents>();
  std::vector<std::string> log;
  Vec2 lastDelta;
  ev->onDown = [&](ui::PointerEventData&) { log.push_back("down"); };
  ev->onUp = [&](ui::PointerEventData&) { log.push_back("up"); };
  ev->onClick = [&](ui::PointerEventData&) { log.push_back("click"); };
  ev->onBeginDrag = [&](ui::PointerEventData&) { log.push_back("begin"); };
  ev->onDrag = [&](ui::PointerEventData& e) { log.push_back("drag"); lastDelta = e.delta; };
  ev->onEndDrag = [&](ui::PointerEventData&) { log.push_back("end"); };
  auto* target = u.ImageBox("DropZone", nullptr, {250, 0}, {100, 100});
  auto* drop = target->gameObject().AddComponent<ui::PointerEvents>();
  drop->onDrop = [&](ui::PointerEventData&) { log.push_back("drop"); };

  u.Press({400, 300});
  u.MoveTo({405, 300});  // under the 10-pixel threshold
  EXPECT_EQ(log, (std::vector<std::string>{"down"}));
  // Now 20 pixels from the press point: the drag begins, and its first drag event comes in the
  // same frame.
  u.MoveTo({420, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "drag"}));
  u.MoveTo({650, 310});
  // Measured from the previous pointer position, not from the press: 650 - 420 = 230 and 310 - 300
  // = 10.
  EXPECT_EQ(lastDelta, (Vec2{230, 10}));
  u.Release({650, 310});
  // The release at an unchanged position adds no third drag, and the finished drag leaves no
  // click.
  EXPECT_EQ(log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "drop", "end"}));
  log.clear();
  u.Click({400, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST(PointerTest, TouchesClickLikeTheMouse) {
  test::UiWorld u;
  auto a = MakeButton(u, "A", nullptr, {0, 0}, {200, 100});
  int clicks = 0;
  a.button->onClick.AddListener([&] { ++clicks; });
  u.input().QueueTouch(3, {400, 300}, render::TouchPhase::Began);
  u.Step();
  EXPECT_TRUE(a.button->isPointerDown());
  // The same finger id as the Began event, lifted 2 pixels across and 1 up from where it landed:
  // close enough to stay a click.
  u.input().QueueTouch(3, {402, 301}, render::TouchPhase::Ended);
  u.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(a.button->isPointerInside());  // a lifted finger hovers nothing
}

TEST(PointerTest, NoRoutingOnWorldsWithoutGraphics) {
  engine::WorldOptions o;
  // The canvas, the button and the queued press and release are like those of an ordinary click;
  // this option is what keeps the count at 0.
  o.batchMode = true;
  engine::World w(o);
  auto* c = ui::CreateCanvas(w, "Canvas");
  auto* go = ui::CreateUiObject(w, "B", &c->gameObject());
  go->AddComponent<ui::Image>();
  int clicks = 0;
  go->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
  auto& in = render::Input::Of(w);
  in.QueueMouseMove({640, 360});
  in.QueueMouseButton(0, true);
  w.Step(0.1);
  render::Input::Of(w).QueueMouseButton(0, false);
  w.Step(0.1);
  EXPECT_EQ(clicks, 0);
  // The layout rebuild is still on the hook, for the server to take.
  EXPECT_FALSE(ui::CanvasUpdateRegistry::Of(w).willRenderCanvases.empty());
}

// A button with a fade blends its tint into the new state's colour over the fade's real time,
// from wherever the blend stood; without one the tint changes at once.
TEST(PointerTest, TintsBlendOverTheFadeAndChangeAtOnceWithoutOne) {
  test::UiWorld u;
  auto fading = MakeButton(u, "Fading", nullptr, {-200, 0}, {100, 100});
  auto instant = MakeButton(u, "Instant", nullptr, {200, 0}, {100, 100});
  // Alphas of 0 and 1 at the two ends let the tint's alpha be read directly as the progress of the
  // blend.
  for (auto* b : {fading.button, instant.button}) {
    b->colors.normalColor = {1, 1, 1, 0};
    b->colors.highlightedColor = {1, 1, 1, 1};
  }
  fading.button->colors.fadeDuration = 0.1f;  // six frames of 1/60 s
  u.Step();
  EXPECT_FLOAT_EQ(fading.image->tint.a, 0);

  u.MoveTo({600, 300});  // over the instant one
  EXPECT_FLOAT_EQ(instant.image->tint.a, 1);
  u.MoveTo({200, 300});  // over the fading one: its first frame of the blend
  EXPECT_FLOAT_EQ(instant.image->tint.a, 0);
  u.Step();
  u.Step();
  // The blend's first frame still shows the start, so two more of the six give 2/6, about 0.33.
  // The bounds leave out 1/6 and 3/6.
  const float midway = fading.image->tint.a;
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 0.5f);
  for (int i = 0; i < 5; ++i) u.Step();
  EXPECT_FLOAT_EQ(fading.image->tint.a, 1);

  // Leaving halfway through the way back starts the next blend from there.
  u.MoveTo({10, 10});
  for (int i = 0; i < 2; ++i) u.Step();
  // The same count on the way back: 1 - 2/6, about 0.67.
  const float leaving = fading.image->tint.a;
  EXPECT_GT(leaving, 0.5f);
  EXPECT_LT(leaving, 0.8f);
  u.MoveTo({200, 300});
  EXPECT_NEAR(fading.image->tint.a, leaving, 0.01f) << "no jump back to the start";
  for (int i = 0; i < 7; ++i) u.Step();
  EXPECT_FLOAT_EQ(fading.image->tint.a, 1);
}
