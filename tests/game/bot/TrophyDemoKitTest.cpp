// The trophy film's drawn pointer on a headless interface and the fake clock: clicks with
// either button, drags through the event system, hover paused by a drag and renewed after
// the drop, the trophy hover panel kept beside the pointer, and panels enlarged once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/panels/HudRigs.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyDefinitions.h"
#include "render/Cursor.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"

namespace tdw {
namespace {

using engine::Vec2;

// What an object of the test tree received, with the button of each press event.
struct Seen : engine::Component, ui::IPointerEnterHandler, ui::IPointerExitHandler, ui::IPointerDownHandler,
              ui::IPointerUpHandler, ui::IPointerClickHandler {
  // Events are logged in arrival order as plain strings, so a test can compare the whole sequence
  // at once, and an extra or missing event fails as surely as a wrong one.
  std::vector<std::string> events;
  // Every button other than the right one is logged as ":L".
  static std::string B(const ui::PointerEventData& e) { return e.button == ui::InputButton::Right ? ":R" : ":L"; }
  void OnPointerEnter(ui::PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(ui::PointerEventData&) override { events.push_back("exit"); }
  void OnPointerDown(ui::PointerEventData& e) override { events.push_back("down" + B(e)); }
  void OnPointerUp(ui::PointerEventData& e) override { events.push_back("up" + B(e)); }
  void OnPointerClick(ui::PointerEventData& e) override { events.push_back("click" + B(e)); }
};
// The begin handler also records whether the event data was already marked as dragging when it
// ran, since "begin-not-dragging" fails the comparison with "begin". Drag calls are counted
// instead of logged, because their number depends on the frames the drag takes.
struct Dragged : engine::Component, ui::IBeginDragHandler, ui::IDragHandler, ui::IEndDragHandler {
  std::vector<std::string> events;
  int drags = 0;
  void OnBeginDrag(ui::PointerEventData& e) override { events.push_back(e.dragging ? "begin" : "begin-not-dragging"); }
  void OnDrag(ui::PointerEventData&) override { ++drags; }
  void OnEndDrag(ui::PointerEventData&) override { events.push_back("end"); }
};
struct Dropped : engine::Component, ui::IDropHandler {
  int drops = 0;
  void OnDrop(ui::PointerEventData&) override { ++drops; }
};

// The director and the canvas are created inside the rig's own world, so both raw pointers are
// good only as long as the rig. Tests set cursorPos directly and then step a frame to let the
// hover logic catch up.
struct KitRig {
  test::HudWorld hud;
  TrophyDemoDirector* d = nullptr;
  ui::Canvas* canvas = nullptr;
  KitRig() {
    // This scope ends with the constructor, which is why Run, Box and each test open one of their
    // own.
    engine::World::Scope s(hud.w());
    hud.Build();
    canvas = ui::CreateCanvas(hud.w(), "TestPanel", 10);
    d = hud.w().CreateObject("[LoadTest]")->AddComponent<TrophyDemoDirector>();
    d->ped = std::make_unique<ui::PointerEventData>();
    d->ped->eventSystem = &ui::EventSystem::Of(hud.w());
    d->BuildCursor();
    d->cursorPos = {1500, 900};  // over nothing
    hud.Step();
  }
  engine::World& w() { return hud.w(); }
  // Runs a routine of the director to its end; the frames it took.
  int Run(engine::Routine r, int limit = 2000) {
    engine::World::Scope s(w());
    bool done = false;
    // The wrapper awaits the given routine and raises the flag after it. Both arrive as parameters
    // because a coroutine keeps its parameters in its own frame, while captures would stay in the
    // temporary lambda, which is gone after this statement.
    d->StartRoutine([](engine::Routine inner, bool* flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    }(std::move(r), &done));
    // The flag is tested before each step, so a routine that finishes while being started gives 0.
    // The limit keeps a routine that never ends from hanging the test; the checks after a Run then
    // fail on the state it left.
    int frames = 0;
    while (!done && frames < limit) hud.Step(), ++frames;
    return frames;
  }
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
    engine::World::Scope s(w());
    // Without a parent the box goes directly on the test canvas.
    auto* g = ui::CreateUiObject(w(), name, parent ? parent : &canvas->gameObject());
    auto* rt = ui::RectTransform::Of(g);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    // The click test expects a label with no graphic but this image to be the topmost object under
    // the pointer.
    g->AddComponent<ui::Image>();
    return g;
  }
  Vec2 Centre(engine::GameObject* g) {
    // Measured on the screen, so the result can be assigned to cursorPos as it is: a rectangle at
    // x 100 with width 50 gives x 125.
    const ScreenRectF r = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(g));
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST(TrophyDemoKit, ClicksWithEitherButtonReachTheButtonThroughItsLabelAndNothingUnderThePointerOnlyRipples) {
  KitRig r;
  engine::World::Scope s(r.w());
  auto* button = r.Box("Button", nullptr, {0, 0}, {200, 80});
  auto* label = r.Box("Label", button, {0, 0}, {150, 40});
  // The log sits on the button while the pointer will hit the label, so its entries prove that the
  // press climbed from the child to its parent.
  auto* seen = button->AddComponent<Seen>();
  bool clicked = false;
  auto* real = button->AddComponent<ui::Button>();
  real->onClick.AddListener([&] { clicked = true; });
  r.hud.Step();

  // Over empty space: the ripple grows and fades, no object is pressed.
  ASSERT_EQ(r.d->TopUnderCursor(), nullptr);
  // Started without Run, because the ripple and the squeeze have to be looked at halfway, after
  // three frames.
  r.d->StartRoutine(r.d->Click(0));
  r.hud.Step(3);
  EXPECT_GT(r.d->ripple->color.a, 0.3f);
  EXPECT_LT(r.d->cursorRt->gameObject().transform().localScale.x, 1);  // the squeeze
  r.hud.Step(30);
  // Compared exactly, so the effect must finish on its resting values and not merely come close to
  // them.
  EXPECT_EQ(r.d->ripple->color.a, 0);
  EXPECT_EQ(r.d->cursorRt->gameObject().transform().localScale.x, 1);
  EXPECT_TRUE(seen->events.empty());
  EXPECT_FALSE(clicked);

  r.d->cursorPos = r.Centre(label);
  r.hud.Step();
  ASSERT_EQ(r.d->TopUnderCursor(), label);
  // Drops what the hover frame above logged, leaving only the press events to compare.
  seen->events.clear();
  r.Run(r.d->Click(0));
  EXPECT_EQ(seen->events, (std::vector<std::string>{"down:L", "up:L", "click:L"}));
  EXPECT_TRUE(clicked);
  seen->events.clear();
  r.Run(r.d->Click(1));
  EXPECT_EQ(seen->events, (std::vector<std::string>{"down:R", "up:R", "click:R"}));
  EXPECT_EQ(r.d->ped->button, ui::InputButton::Left) << "reset after the right click";
  // The pressed object must be let go after the click, so that the next press starts without an
  // old target.
  EXPECT_FALSE(r.d->ped->pointerPress.Get());
  EXPECT_TRUE(render::Cursor::Of(r.w()).systemPointerHidden());
}

TEST(TrophyDemoKit, ADragPausesHoverDropsOnTheTargetAndRenewsHoverAfterTheDrop) {
  KitRig r;
  engine::World::Scope s(r.w());
  auto* row = r.Box("Row", nullptr, {-400, 0}, {200, 60});
  auto* icon = r.Box("Icon", row, {0, 0}, {50, 50});
  // Covers x from -100 to 100, on the straight way from the icon at -400 to the slot at 400, so a
  // hover that kept running during the drag would be logged here.
  auto* between = r.Box("Between", nullptr, {0, 0}, {200, 200});
  auto* slot = r.Box("Slot", nullptr, {400, 0}, {120, 120});
  auto* dragged = row->AddComponent<Dragged>();
  auto* hoverBetween = between->AddComponent<Seen>();
  auto* seenSlot = slot->AddComponent<Seen>();
  auto* dropped = slot->AddComponent<Dropped>();
  r.d->cursorPos = r.Centre(icon);
  r.hud.Step();

  r.Run(r.d->Drag(icon, ui::RectTransform::Of(slot), 0.5f));
  // The begin-drag handler above the icon took the drag; the object on the way saw nothing.
  EXPECT_EQ(dragged->events, (std::vector<std::string>{"begin", "end"}));
  // At 60 frames a second, a drag of 0.5 s spans 30 frames, with at least one drag call for each.
  EXPECT_GE(dragged->drags, 30);
  EXPECT_EQ(dropped->drops, 1);
  EXPECT_TRUE(hoverBetween->events.empty());
  // The director's own flag and the event data are separate state, and both have to be cleared
  // when the drag ends.
  EXPECT_FALSE(r.d->dragging);
  EXPECT_FALSE(r.d->ped->pointerDrag.Get());
  EXPECT_FALSE(r.d->ped->dragging);
  const Vec2 at = r.Centre(slot);
  EXPECT_FLOAT_EQ(r.d->cursorPos.x, at.x);
  EXPECT_FLOAT_EQ(r.d->cursorPos.y, at.y);

  // The frame after the drop hovers the slot; 0.45 s on it is left and, a frame later, entered.
  r.hud.Step();
  // A single "enter" also shows that the pointer's arrival over the slot during the drag went
  // unreported.
  EXPECT_EQ(seenSlot->events, std::vector<std::string>{"enter"});
  // At 60 frames a second, the 26 frames since the drop make about 0.43 s, just short of 0.45 s.
  // The four below bring it to 0.5 s, enough for the exit and the new enter.
  r.hud.Step(25);
  EXPECT_EQ(seenSlot->events, std::vector<std::string>{"enter"});
  r.hud.Step(4);
  EXPECT_EQ(seenSlot->events, (std::vector<std::string>{"enter", "exit", "enter"}));
}

TEST(TrophyDemoKit, MovesBendUpToEightyPixelsAndAMoveToThePointerItselfStaysPut) {
  struct Case {
    Vec2 from, to;
    float bend;
  };
  // The expected values fit 12 percent of the distance with a ceiling of 80: 600 gives 72, while
  // 1000 would give 120 and is cut to 80. The last case has no length and so no direction, and
  // must still yield the point itself.
  for (const Case& c : {Case{{0, 0}, {1000, 0}, 80}, Case{{0, 0}, {600, 0}, 72}, Case{{50, 50}, {50, 50}, 0}}) {
    const Vec2 mid = TrophyDemoDirector::BendPoint(c.from, c.to);
    // Start and end share the same y in each case, so the distance from their midpoint in y is the
    // whole bend.
    EXPECT_NEAR(mid.y - (c.from.y + c.to.y) / 2, c.bend, 1e-3) << c.to.x;  // to the left of travel
  }
  KitRig r;
  r.d->cursorPos = {400, 300};
  std::vector<Vec2> seen;
  engine::World::Scope s(r.w());
  r.d->StartRoutine(r.d->MoveCursorTo(Vec2{400, 300}, 0.5f));
  // Forty frames outlast the 0.5 s move at 60 frames a second. Each position is kept, since a
  // detour that returns to its start would not show in the last one.
  for (int i = 0; i < 40; ++i) {
    r.hud.Step();
    seen.push_back(r.d->cursorPos);
  }
  for (const Vec2& p : seen) {
    EXPECT_FLOAT_EQ(p.x, 400);
    EXPECT_FLOAT_EQ(p.y, 300);
  }
}

TEST(TrophyDemoKit, TheHoverPanelOpensWhereItFitsAndStaysOnTheCanvas) {
  KitRig r;
  engine::World::Scope s(r.w());
  TrophyRoomPanelUI::InstallClientScene(r.w());
  r.hud.Step();
  auto* panel = TrophyInfoPanelUI::Find(r.w());
  ASSERT_NE(panel, nullptr);
  TrophyDefinition def;
  def.trophyId = "t_test";
  def.displayName = "Test";
  panel->ShowImmediate(&def, {}, 0);
  r.hud.Step();
  // The placement checks below mean something only while the panel is showing.
  ASSERT_GE(panel->canvasGroup->alpha, 0.5f);
  auto* rect = panel->panelRect.Get();
  const auto* canvas = rect->gameObject().GetComponentInParent<ui::Canvas>();
  const ScreenRectF area = ShowcaseDirector::ScreenRect(canvas->GetComponent<ui::RectTransform>());
  // The pivot is the panel corner held towards the pointer: {0, 0} is the lower left, so the panel
  // opens right and up, and {1, 1} is the upper right, so it opens left and down.
  struct Case {
    Vec2 pointer;
    Vec2 pivot;
  };
  const Case cases[] = {
      {{300, 300}, {0, 0}},                                // room right and above
      {{area.width - 20, 300}, {1, 0}},                    // too wide for the right: left
      {{300, area.height - 10}, {0, 1}},                   // near the top: below
      {{area.width - 5, area.height - 5}, {1, 1}},         // the corner
  };
  for (const Case& c : cases) {
    r.d->cursorPos = c.pointer;
    // One frame has to be enough for the panel to choose its side again after the pointer jumps.
    r.hud.Step();
    EXPECT_EQ(rect->pivot.x, c.pivot.x) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(rect->pivot.y, c.pivot.y) << c.pointer.x << "," << c.pointer.y;
    // The right pivot alone does not prove that the panel fits, so its edges are checked too, with
    // half a pixel allowed for rounding.
    const ScreenRectF shown = ShowcaseDirector::ScreenRect(rect);
    EXPECT_GE(shown.x, area.x - 0.5f);
    EXPECT_GE(shown.y, area.y - 0.5f);
    EXPECT_LE(shown.x + shown.width, area.x + area.width + 0.5f);
    EXPECT_LE(shown.y + shown.height, area.y + area.height + 0.5f);
  }
}

TEST(TrophyDemoKit, TheWheelBringsARowIntoTheListsViewAndLeavesARowInViewWhereItIs) {
  KitRig r;
  engine::World::Scope s(r.w());
  ASSERT_TRUE(TrophyDatabase::Ensure(r.w()));
  TrophyRoomPanelUI::InstallClientScene(r.w());
  auto* room = TrophyRoomPanelUI::Find(r.w());
  ASSERT_NE(room, nullptr);
  room->Show();
  room->RefreshTrophyList();
  for (int i = 0; i < 3; ++i) r.hud.Step();  // the list's layout settles
  const auto& all = TrophyDatabase::Instance()->allTrophies;
  // The list must be longer than its view, or the last row would need no scrolling.
  ASSERT_GT(all.size(), 12u);
  auto* scroll = room->trophyListContent->gameObject().GetComponentInParent<ui::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // A row counts only when it is wholly inside the viewport, give or take half a pixel. With a
  // view from 100 to 500, a row from 470 to 510 is out.
  const auto inView = [&](const std::string& id) {
    const ScreenRectF v = ShowcaseDirector::ScreenRect(scroll->viewport.Get());
    const ScreenRectF row = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(&TrophyDemoDirector::Row(room, id)->gameObject()));
    return row.y >= v.y - 0.5f && row.y + row.height <= v.y + v.height + 0.5f;
  };
  const std::string first = all.front().trophyId, last = all.back().trophyId;
  ASSERT_TRUE(inView(first));
  ASSERT_FALSE(inView(last));
  engine::Handle<TrophyRoomPanelUI> h(room);
  // A row in view: neither the list nor the pointer moves.
  const Vec2 pointer = r.d->cursorPos, content = room->trophyListContent->anchoredPosition;
  r.Run(r.d->ScrollIntoView(h, first));
  EXPECT_EQ(r.d->cursorPos.x, pointer.x);
  EXPECT_EQ(room->trophyListContent->anchoredPosition.y, content.y);
  // Down to the last row and back up to the first, a notch of the wheel at a time.
  r.Run(r.d->ScrollIntoView(h, last));
  EXPECT_TRUE(inView(last));
  // The content's y grows as the list is scrolled down, because the content moves up behind the
  // viewport.
  EXPECT_GT(room->trophyListContent->anchoredPosition.y, content.y);
  r.Run(r.d->ScrollIntoView(h, first));
  EXPECT_TRUE(inView(first));
  // With the last row out of view again, the list has really travelled back, and the view is not
  // simply showing everything.
  EXPECT_FALSE(inView(last));
}

TEST(TrophyDemoKit, APanelIsEnlargedOnceAndAChildOfAnEnlargedPanelNever) {
  KitRig r;
  engine::World::Scope s(r.w());
  auto* panel = r.Box("Panel", nullptr, {0, 0}, {400, 300});
  auto* child = r.Box("Child", panel, {0, 0}, {100, 100});
  auto scale = [](engine::GameObject* g) { return g->transform().localScale.x; };
  // The first factor stays: the later 1.5 is ignored. The child keeps its own scale of 1 because
  // it already grows with its parent; another 1.4 would show it at 1.3 × 1.4 = 1.82. A null
  // rectangle is passed over.
  r.d->ScaleUp(ui::RectTransform::Of(panel), 1.3f);
  r.d->ScaleUp(ui::RectTransform::Of(panel), 1.5f);
  r.d->ScaleUp(ui::RectTransform::Of(child), 1.4f);
  r.d->ScaleUp(nullptr, 2);
  EXPECT_FLOAT_EQ(scale(panel), 1.3f);
  EXPECT_FLOAT_EQ(panel->transform().localScale.z, 1.3f);
  EXPECT_FLOAT_EQ(scale(child), 1);
  // Only the panel is recorded; the refused calls add no entry.
  ASSERT_EQ(r.d->scaled.size(), 1u);
}

}  // namespace
}  // namespace tdw
