// The showcase's presentation kit on a headless interface and the fake clock: the cursor's
// arcs and wiggle, hover and clicks through the event system, the overlay cards' timing, and
// pictures of the cards over the real top bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/HudRigs.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "render/Cursor.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;

// What an object of the test tree received.
struct Seen : engine::Component, ui::IPointerEnterHandler, ui::IPointerExitHandler, ui::IPointerDownHandler,
              ui::IPointerUpHandler, ui::IPointerClickHandler {
  // Kept in order of arrival, so the tests can compare the whole sequence and would notice a
  // repeated or surplus event.
  std::vector<std::string> events;
  void OnPointerEnter(ui::PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(ui::PointerEventData&) override { events.push_back("exit"); }
  void OnPointerDown(ui::PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(ui::PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(ui::PointerEventData&) override { events.push_back("click"); }
};
// Handles the release but not the press. Placed on a label, it shows whether the up goes to the
// object that took the press or to whatever lies on top.
struct SeesUp : engine::Component, ui::IPointerUpHandler {
  int ups = 0;
  void OnPointerUp(ui::PointerEventData&) override { ++ups; }
};

// A director on a HUD world with its parts built by hand, so that single routines can be run and
// measured in frames. The world owns the director and the canvas; the pointers here just refer to
// them and are valid as long as hud lives.
struct KitRig {
  test::HudWorld hud;
  ShowcaseDirector* d = nullptr;
  ui::Canvas* canvas = nullptr;
  explicit KitRig(bool graphics = false) : hud(graphics) {
    engine::World::Scope s(hud.w());
    hud.Build();
    canvas = ui::CreateCanvas(hud.w(), "TestPanel", 10);
    d = hud.w().CreateObject("[LoadTest]")->AddComponent<ShowcaseDirector>();
    // The pointer data and the event system must be in place before the first cursor move, since
    // hover and clicks are delivered through them.
    d->ped = std::make_unique<ui::PointerEventData>();
    d->ped->eventSystem = &ui::EventSystem::Of(hud.w());
    d->BuildCursor();
    d->BuildOverlay();
    // On the 1920 by 1080 screen this is (1056, 486), a little right of and below the middle.
    d->cursorPos = {0.55f * 1920, 0.45f * 1080};
    hud.Step();
  }
  engine::World& w() { return hud.w(); }
  // Runs a routine of the director to its end; the frames it took.
  int Run(engine::Routine r, int limit = 2000) {
    engine::World::Scope s(w());
    bool done = false;
    // The wrapper sets the flag once the inner routine has ended. It takes both as parameters and
    // captures nothing: parameters are kept in the coroutine's own frame, while captures would
    // vanish with the temporary lambda at its first suspension.
    d->StartRoutine([](engine::Routine inner, bool* flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    }(std::move(r), &done));
    // A routine that finishes inside StartRoutine, without waiting for a frame, gives 0. The limit
    // ends the loop for one that does not finish.
    int frames = 0;
    while (!done && frames < limit) hud.Step(), ++frames;
    return frames;
  }
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, Vec2 pos, Vec2 size) {
    engine::World::Scope s(w());
    auto* g = ui::CreateUiObject(w(), name, parent ? parent : &canvas->gameObject());
    auto* rt = ui::RectTransform::Of(g);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    // The image gives the pointer's raycast something to hit; an empty object would be looked
    // through.
    g->AddComponent<ui::Image>();
    return g;
  }
};

TEST(ShowcaseKit, MovesBendLeftByTwelvePercentUpToSeventyAndAStillMoveLastsItsTimePlusAFrame) {
  struct Case {
    Vec2 from, to;
    float bend;
  };
  // Twelve percent of 1000 is 120 and is cut to 70; of 300 it is 36, under the cap. A move of no
  // length has no bend and must not divide by its zero length.
  for (const Case& c : {Case{{0, 0}, {1000, 0}, 70}, Case{{0, 0}, {300, 0}, 36}, Case{{50, 50}, {50, 50}, 0}}) {
    const Vec2 mid = ShowcaseDirector::BendPoint(c.from, c.to);
    EXPECT_NEAR(mid.y - (c.from.y + c.to.y) / 2, c.bend, 1e-3) << c.to.x;  // upward when moving right
  }
  KitRig r;
  // Start and target are the same, so the move must take its full time and still leave the
  // position unchanged.
  r.d->cursorPos = {400, 300};
  std::vector<Vec2> seen;
  const int frames = r.Run(r.d->MoveCursorTo(Vec2{400, 300}, 0.5f));
  EXPECT_EQ(frames, 31);  // 30 frames of 1/60 s, then the one after the last step
  EXPECT_FLOAT_EQ(r.d->cursorPos.x, 400);
  EXPECT_FLOAT_EQ(r.d->cursorPos.y, 300);

  r.d->cursorPos = {100, 100};
  // The wiggle does not return to its start: from (100, 100) it ends near (102.1, 100.9).
  r.Run(r.d->Wiggle(0.35f));
  EXPECT_NEAR(r.d->cursorPos.x - 100, 2.1, 0.05);
  EXPECT_NEAR(r.d->cursorPos.y - 100, 0.9, 0.05);
  r.hud.Step(5);
  EXPECT_NEAR(r.d->cursorPos.x - 100, 2.1, 0.05);  // it stays where the wiggle left it
}

TEST(ShowcaseKit, ClicksReachTheButtonThroughItsLabelAndHoverGoesToEachObjectOfTheChain) {
  KitRig r;
  engine::World::Scope s(r.w());
  // The three boxes are nested around one centre, so a cursor on the label is over the button and
  // the panel too.
  auto* panel = r.Box("Panel", nullptr, {0, 0}, {400, 300});
  auto* button = r.Box("Button", panel, {0, 0}, {200, 80});
  auto* label = r.Box("Label", button, {0, 0}, {150, 40});
  auto* seenPanel = panel->AddComponent<Seen>();
  auto* seenButton = button->AddComponent<Seen>();
  auto* labelUps = label->AddComponent<SeesUp>();
  r.hud.Step();
  const ScreenRectF rect = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(label));
  r.Run(r.d->MoveCursorTo(ui::RectTransform::Of(label), 0.2f));
  // The cursor aims 4 pixels left of the centre, so the expected point carries the same offset.
  EXPECT_NEAR(r.d->cursorPos.x, rect.x + rect.width / 2 - 4, 0.5);
  EXPECT_EQ(r.d->TopUnderCursor(), label);
  // Each object of the chain had its own enter, none through a parent.
  EXPECT_EQ(seenButton->events, std::vector<std::string>{"enter"});
  EXPECT_EQ(seenPanel->events, std::vector<std::string>{"enter"});

  bool clicked = false;
  // This button spans 100 to 140 above the panel's middle. The panel reaches 150 and the first
  // button ends at 40, so moving here leaves that button while staying on the panel.
  auto* real = r.Box("RealButton", panel, {0, 120}, {200, 40})->AddComponent<ui::Button>();
  auto* realLabel = r.Box("Text", &real->gameObject(), {0, 0}, {150, 30});
  real->onClick.AddListener([&] { clicked = true; });
  r.hud.Step();

  // The cursor has not moved, so this click still lands on the first button through its label.
  r.Run(r.d->Click());
  // Down and up on the object that took the press, never on the label that only handles up.
  EXPECT_EQ(seenButton->events, (std::vector<std::string>{"enter", "down", "up", "click"}));
  EXPECT_EQ(labelUps->ups, 0);
  EXPECT_EQ(seenPanel->events, std::vector<std::string>{"enter"});

  r.Run(r.d->MoveCursorTo(ui::RectTransform::Of(realLabel), 0.1f));
  EXPECT_EQ(seenButton->events.back(), "exit");
  EXPECT_EQ(seenPanel->events, std::vector<std::string>{"enter"});  // still under the cursor
  // The press falls on the text child and has to travel up to the Button component for the
  // listener to run.
  r.Run(r.d->Click());
  EXPECT_TRUE(clicked);

  // The cards and the cursor are never hit, even shown over a control.
  for (auto* g : {r.d->chapterGroup.Get(), r.d->subGroup.Get(), r.d->titleGroup.Get(), r.d->endGroup.Get()}) g->alpha = 1;
  r.hud.Step();
  // RaycastAll returns whatever lies under the point, not just the topmost object, so a card
  // hidden behind another hit would be noticed too.
  for (const auto& hit : ui::EventSystem::Of(r.w()).RaycastAll(r.d->cursorPos)) {
    const std::string path = ShowcaseDirector::PathOf(hit.gameObject.Get());
    EXPECT_EQ(path.find("[Showcase"), std::string::npos) << path;
  }
  // The kit draws its own cursor, so the system's pointer has to be hidden or two would show.
  EXPECT_TRUE(render::Cursor::Of(r.w()).systemPointerHidden());
}

TEST(ShowcaseKit, HoversDwellOnTheSpreadCardsAndAVisibleItemNeedsNoScroll) {
  KitRig r;
  engine::World::Scope s(r.w());
  auto* page = r.Box("Page", nullptr, {0, 0}, {1600, 300});
  std::vector<Vec2> points;
  for (int i = 0; i < 7; ++i) {
    // Cards 180 wide at a spacing of 220 leave gaps of 40, so no two share a point. The seven run
    // from -660 to 660 within the 1600 of the page.
    auto* card = r.Box("Card" + std::to_string(i), page, {-660.0f + 220 * i, 0}, {180, 240});
    card->AddComponent<MarketItemCardUI>();
  }
  r.hud.Step();
  for (int i = 0; i < 7; ++i) {
    const ScreenRectF c = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(page->FindChild("Card" + std::to_string(i))));
    // The same aiming point the cursor uses, 4 left of and 4 above the centre. The comparison
    // below is exact, so any other offset would find no dwelling at all.
    points.push_back({c.x + c.width / 2 - 4, c.y + c.height / 2 + 4});
  }
  // The cards the cursor rests on: it arrives exactly on a card's point and wiggles there.
  const auto dwellings = [&](engine::Routine routine) {
    // A card is noted when the cursor first stands on its point. Further frames on it are skipped
    // by comparing with the last entry, so a long rest counts once.
    std::vector<int> seen;
    bool done = false;
    r.d->StartRoutine([](engine::Routine inner, bool* flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    }(std::move(routine), &done));
    // The position is looked at before each step, and the frame limit keeps a routine that never
    // ends from hanging the test.
    for (int f = 0; f < 2000 && !done; ++f) {
      for (int i = 0; i < 7; ++i)
        if (r.d->cursorPos.x == points[i].x && r.d->cursorPos.y == points[i].y && (seen.empty() || seen.back() != i))
          seen.push_back(i);
      r.hud.Step();
    }
    return seen;
  };
  // Seven cards for three hovers give a stride of 7 / 3 = 2, hence 0, 2 and 4.
  EXPECT_EQ(dwellings(r.d->HoverCards(page, 3, 0.2f)), (std::vector<int>{0, 2, 4}));
  // Without cards the page's controls are hovered, skipping the first.
  auto* bare = r.Box("Bare", nullptr, {0, -400}, {1600, 200});
  for (int i = 0; i < 7; ++i) r.Box("Button" + std::to_string(i), bare, {-660.0f + 220 * i, 0}, {180, 120})->AddComponent<ui::Button>();
  r.hud.Step();
  std::vector<Vec2> buttons;
  for (int i = 0; i < 7; ++i) {
    const ScreenRectF c = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(bare->FindChild("Button" + std::to_string(i))));
    buttons.push_back({c.x + c.width / 2 - 4, c.y + c.height / 2 + 4});
  }
  // The helper holds points by reference, so replacing them makes it watch the buttons instead of
  // the cards.
  points = buttons;
  // The plain controls are taken one after another from the second on, not spread out as the cards
  // are.
  EXPECT_EQ(dwellings(r.d->HoverCards(bare, 3, 0.2f)), (std::vector<int>{1, 2, 3}));

  // An item inside the viewport: nothing moves and the routine ends without a frame.
  auto* view = r.Box("View", nullptr, {0, 0}, {400, 300});
  auto* content = r.Box("Content", view, {0, 0}, {400, 900});
  // The content is 900 high in a view of 300, so there is room to scroll, but the item sits in the
  // middle, where the view already shows it.
  auto* item = r.Box("Item", content, {0, 0}, {200, 50});
  auto* sr = view->AddComponent<ui::ScrollRect>();
  sr->content = ui::RectTransform::Of(content);
  sr->horizontal = false;
  r.hud.Step();
  const Vec2 cursor = r.d->cursorPos;
  const float pos = sr->verticalNormalizedPosition();
  // Zero frames means the routine returned at once. The cursor and the scroll position are then
  // compared with the values saved before it.
  EXPECT_EQ(r.Run(r.d->ScrollIntoView(sr, ui::RectTransform::Of(item), 0.5f)), 0);
  EXPECT_EQ(r.d->cursorPos.x, cursor.x);
  EXPECT_EQ(r.d->cursorPos.y, cursor.y);
  EXPECT_EQ(sr->verticalNormalizedPosition(), pos);
}

TEST(ShowcaseKit, CardsHoldTheirTimeAndANewCardOrCaptionReplacesTheShownOne) {
  KitRig r;
  engine::World::Scope s(r.w());
  // Counts the frames at full opacity, which leaves out the fades. That makes it the time a viewer
  // can read the card, not the card's whole duration.
  const auto framesAtFull = [&](ui::CanvasGroup* g, engine::Routine routine) {
    int full = 0;
    bool done = false;
    r.d->StartRoutine([](engine::Routine inner, bool* flag) -> engine::Routine {
      co_await std::move(inner);
      *flag = true;
    }(std::move(routine), &done));
    for (int i = 0; i < 600 && !done; ++i) {
      r.hud.Step();
      if (g->alpha >= 1) ++full;
    }
    return full;
  };
  // Of the title's 1.2 s it is fully shown for 0.3 s, or 18 frames, and the rest goes to the
  // fades. The chapter's 0.8 s leave 0.5 s, or 30 frames. Two frames of tolerance cover the
  // rounding at the ends.
  EXPECT_NEAR(framesAtFull(r.d->titleGroup.Get(), r.d->Title("Tidewatch", "", 1.2f)), 0.3 * 60, 2);
  EXPECT_NEAR(framesAtFull(r.d->chapterGroup.Get(), r.d->ChapterCo("Bonus maps", "", 0.8f)), 0.5 * 60, 2);

  // A second chapter while one is fully shown: the old fades out within 0.15 s, then the new
  // slides in.
  auto* chapter = r.d->chapterGroup.Get();
  r.d->Chapter("The Sea", "one", 3);
  // 40 frames are about 0.67 s: past the slide in, yet well inside the 3 s, so the second call
  // meets a fully shown card.
  r.hud.Step(40);
  ASSERT_EQ(chapter->alpha, 1);
  r.d->Chapter("The Guild", "two", 3);
  // Fading out takes 0.15 s, or 9 frames, so the lowest opacity falls within the 10 frames
  // watched.
  float lowest = 1;
  for (int i = 0; i < 10; ++i) {
    r.hud.Step();
    lowest = std::min(lowest, chapter->alpha);
    // The text may change only once the old card has faded; an earlier swap would show the new
    // title on the outgoing card.
    if (i < 8) {
      EXPECT_EQ(r.d->chapterTitle->text, "The Sea") << i;
    }
  }
  EXPECT_LT(lowest, 0.1f);
  r.hud.Step(20);
  EXPECT_EQ(r.d->chapterTitle->text, "The Guild");
  EXPECT_EQ(chapter->alpha, 1);

  auto* sub = r.d->subGroup.Get();
  r.d->SubCaption("first");
  r.hud.Step(20);
  ASSERT_EQ(sub->alpha, 1);
  r.d->SubCaption("second");
  // Checked before any step: the opacity drops to zero within the call itself, without the fade
  // out a chapter gets.
  EXPECT_EQ(sub->alpha, 0);  // the caption blinks off and fades in again
  r.hud.Step();
  EXPECT_LT(sub->alpha, 0.2f);
  EXPECT_EQ(r.d->subText->text, "second");
}

// Needs the rig with graphics on, as the pictures are rendered. The three cards share one world,
// so each is hidden by hand before the next is shown.
TEST(ShowcaseKit, PicturesOfTheCardsOverTheTopBar) {
  KitRig r(true);
  engine::World::Scope s(r.w());
  r.d->Chapter("Bonus Maps", "Your own instanced hunting grounds", 4);
  r.d->SubCaption("Black Market");
  // About 0.67 s, enough for both fades to finish and still within the chapter's 4 s.
  r.hud.Step(40);
  EXPECT_TRUE(r.hud.Picture("showcase_chapter_caption.png"));
  r.d->chapterGroup->alpha = 0;
  r.d->subGroup->alpha = 0;
  r.d->StartRoutine(r.d->Title("TIDEWATCH", "Command the open sea", 3));
  r.hud.Step(40);
  EXPECT_TRUE(r.hud.Picture("showcase_title.png"));
  r.d->titleGroup->alpha = 0;
  // The end card is set directly instead of through a routine: black at 0.6 opacity dims the
  // scene, and the card lies over it at full opacity.
  r.d->fade->color = {0, 0, 0, 0.6f};
  r.d->endGroup->alpha = 1;
  r.hud.Step();
  EXPECT_TRUE(r.hud.Picture("showcase_end.png"));
  // The line must follow PublicWebsite(), so a changed address needs no change in the card or in
  // this test.
  EXPECT_EQ(r.d->webLine->text, r.d->PublicWebsite());
}

}  // namespace
}  // namespace tdw
