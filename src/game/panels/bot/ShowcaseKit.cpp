// The showcase's drawn cursor: moves along eased arcs, hovers and clicks the real controls
// with synthetic pointer events sent through the event system, so buttons, toggles and
// tooltips react as they do for a real pointer. The cursor and overlay canvases hold no
// raycast target, so the events never land on them.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/DemoPointer.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/common/WebsiteSettings.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

using engine::Vec2;

float ShowcaseDirector::Ease(float t) { return demo::Ease(t); }

// The last argument caps the bow. A move of 200 pixels bows by 24, while one of 1000 would bow by
// 120 and is held to 70; the cap takes over from about 583 pixels.
Vec2 ShowcaseDirector::BendPoint(Vec2 from, Vec2 to) { return demo::BendPoint(from, to, 70); }

// `cursorPos` is the one source of the cursor's place, and the drawn arrow copies it here once per
// frame. Hover is updated even while the cursor rests, since a panel may open or close beneath it.
void ShowcaseDirector::LateUpdate() {
  if (auto* rt = cursorRt.Get()) rt->anchoredPosition = cursorPos;
  UpdateHover();
}

// Without pointer data there is no target, and UpdateHover does nothing either.
engine::GameObject* ShowcaseDirector::TopUnderCursor() { return ped ? demo::TopAt(cursorPos, ped.get()) : nullptr; }

void ShowcaseDirector::UpdateHover() {
  if (ped) demo::UpdateHover(cursorPos, *ped, hovered);
}

// The limit of 70 is the same as in BendPoint and MoveCursorWorld; change all three together, or
// the paths will differ.
engine::Routine ShowcaseDirector::MoveCursorTo(Vec2 to, float dur) {
  co_await demo::BentMove(world(), cursorPos, to, dur, 70, true);
}

// The aim point is taken once, before the move starts, so a control that shifts during the travel
// is not followed.
engine::Routine ShowcaseDirector::MoveCursorTo(ui::RectTransform* rt, float dur) {
  if (!rt) co_return;
  co_await MoveCursorTo(demo::AimPoint(rt), dur);
}

engine::Routine ShowcaseDirector::MoveCursorWorld(engine::Vec3 worldPoint, float dur) {
  co_await demo::BentMoveWorld(world(), cursorPos, worldPoint, dur, 70);
}

engine::Routine ShowcaseDirector::Wiggle(float dur) { co_await demo::Wiggle(world(), cursorPos, dur); }

engine::Routine ShowcaseDirector::Click() {
  // The target is fixed before the ripple starts. This local hides the member `top`, the handle of
  // the top bar.
  engine::GameObject* top = TopUnderCursor();
  // Started as a routine of its own, so the ring plays beside the click and the caller waits only
  // for the click.
  StartRoutine(ClickRipple());
  co_await demo::Click(top, cursorPos, ped, ui::InputButton::Left, 0.08);
}

// --- cursor canvas ---

void ShowcaseDirector::BuildCursor() {
  const demo::PointerCanvas canvas = demo::BuildPointerCanvas(world(), "[ShowcaseCursor]", cursorPos);
  cursorRt = canvas.arrow;
  ripple = canvas.ring;
}

engine::Routine ShowcaseDirector::ClickRipple() {
  // Read at each click, so the ripple size follows the current screen height.
  const float screenH = static_cast<float>(render::Screen::Of(world()).height);
  co_await demo::Ripple(world(), ripple, cursorRt, cursorPos, demo::ScreenRipple(0.3f, 0.1f, screenH));
}

// --- overlay canvas ---

std::string ShowcaseDirector::PublicWebsite() const { return StrArg("-publicwebsite", WebsiteBaseUrl(world())); }

// Makes a full-size layer whose single alpha fades all its children together. Cards are hidden by
// alpha and stay active in the scene, so both flags are switched off to keep them out of the
// pointer's way.
ui::CanvasGroup* ShowcaseDirector::Group(engine::GameObject* parent, std::string_view name) {
  engine::GameObject* g = ui::CreateUiObject(world(), std::string(name), parent);
  g->GetComponent<ui::RectTransform>()->Stretch();
  auto* group = g->AddComponent<ui::CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  return group;
}

// The image has no placement yet; the caller gives it one with Place or Stretch.
ui::Image* ShowcaseDirector::Img(engine::GameObject* parent, render::Color c) {
  engine::GameObject* g = ui::CreateUiObject(parent->world(), "img", parent);
  auto* img = g->AddComponent<ui::Image>();
  img->color = c;
  img->raycastTarget = false;
  return img;
}

ui::Text* ShowcaseDirector::Txt(engine::GameObject* parent, float size, render::Color c, ui::TextAnchor align,
                                ui::FontStyle style) {
  engine::GameObject* g = ui::CreateUiObject(world(), "txt", parent);
  auto* t = g->AddComponent<ui::Text>();
  // Only a font found by BuildOverlay is set; otherwise the text keeps the one it was created
  // with.
  if (font) t->font = font;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->fontStyle = style;
  t->raycastTarget = false;
  // A text wider than its box runs on past the edge instead of breaking into a second line.
  t->enableWordWrapping = false;
  t->outlineShare = 0.15f;
  t->outlineColor = render::Color::FromBytes(15, 8, 0, 255);
  return t;
}

void ShowcaseDirector::Place(ui::RectTransform* r, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
  if (!r) return;
  // With both anchors on one point, `sizeDelta` is the real size of the rectangle. Anchor and
  // pivot {0, 1}, position {0, -150} and size {760, 118} give a box at the left edge, from 150 to
  // 268 below the top.
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
}

void ShowcaseDirector::BuildOverlay() {
  // The font is borrowed from the first reward message that has one. This must come before the
  // first Txt call, because Txt assigns the font while it creates the label.
  font = nullptr;
  for (auto* notices : world().FindObjectsOfType<RewardMessageUI>(true))
    if (auto* t = notices->messageText.Get(); t && t->font) {
      font = t->font;
      break;
    }
  engine::GameObject* root = demo::OverlayCanvas(world(), "[ShowcaseOverlay]", 32000, 0.5f);
  const auto rect = [](auto* c) { return c->template GetComponent<ui::RectTransform>(); };
  const render::Color white{1, 1, 1, 1};
  using A = ui::TextAnchor;
  using F = ui::FontStyle;

  // Later children are drawn over earlier ones, so the order of creation below is the stacking
  // order.
  chapterGroup = Group(root, "Chapter");
  engine::GameObject* ch = &chapterGroup->gameObject();
  Place(rect(Img(ch, {0.03f, 0.02f, 0.01f, 0.72f})), {0, 1}, {0, 1}, {0, -150}, {760, 118});
  Place(rect(Img(ch, Gold)), {0, 1}, {0, 1}, {0, -150}, {10, 118});
  chapterTitle = Txt(ch, 56, Gold, A::UpperLeft, F::Bold);
  // The text starts at 34, clear of the 10 wide gold bar. The title ends at 158 + 64 = 222 below
  // the top, just where the subtitle begins.
  Place(rect(chapterTitle.Get()), {0, 1}, {0, 1}, {34, -158}, {720, 64});
  chapterSub = Txt(ch, 28, white, A::UpperLeft, F::Normal);
  Place(rect(chapterSub.Get()), {0, 1}, {0, 1}, {36, -222}, {720, 40});

  subGroup = Group(root, "Sub");
  engine::GameObject* sb = &subGroup->gameObject();
  Place(rect(Img(sb, {0.03f, 0.02f, 0.01f, 0.65f})), {0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {620, 70});
  subText = Txt(sb, 40, Gold, A::MiddleCenter, F::Bold);
  Place(rect(subText.Get()), {0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {620, 70});

  titleGroup = Group(root, "Title");
  engine::GameObject* tg = &titleGroup->gameObject();
  titleMain = Txt(tg, 120, Gold, A::MiddleCenter, F::Bold);
  Place(rect(titleMain.Get()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {1800, 160});
  titleSub = Txt(tg, 46, white, A::MiddleCenter, F::Normal);
  Place(rect(titleSub.Get()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {1600, 70});

  // The fade covers the cards above but not the end card, which the end scene shows over it.
  fade = Img(root, {0, 0, 0, 0});
  rect(fade.Get())->Stretch();

  endGroup = Group(root, "End");
  engine::GameObject* eg = &endGroup->gameObject();
  auto* headline = Txt(eg, 150, Gold, A::MiddleCenter, F::Bold);
  headline->text = "COMING SOON";
  Place(rect(headline), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {1800, 190});
  auto* product = Txt(eg, 54, white, A::MiddleCenter, F::Bold);
  product->text = "SALTVANE";
  Place(rect(product), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {1600, 80});
  webLine = Txt(eg, 34, {1, 1, 1, 0.8f}, A::MiddleCenter, F::Normal);
  webLine->text = PublicWebsite();
  Place(rect(webLine.Get()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -130}, {1600, 60});

  // Every card starts hidden; the routines below raise the alpha when a card is due.
  for (auto* g : {chapterGroup.Get(), subGroup.Get(), titleGroup.Get(), endGroup.Get()}) g->alpha = 0;
}

void ShowcaseDirector::Chapter(std::string_view title, std::string_view sub, float dur) {
  // Spaces become underscores, so the title "My Ship" is marked as "chapter_My_Ship".
  std::string mark = "chapter_" + std::string(title);
  std::replace(mark.begin(), mark.end(), ' ', '_');
  Mark(mark);
  // Two card routines at once would both write the same alpha and text. The stopped one may leave
  // its card half visible, which ChapterCo clears first.
  if (chapterCo) StopRoutine(chapterCo);
  chapterCo = StartRoutine(ChapterCo(std::string(title), std::string(sub), dur));
}

// The strings are taken by value because the routine outlives the views passed to Chapter.
engine::Routine ShowcaseDirector::ChapterCo(std::string title, std::string sub, float dur) {
  auto* g = chapterGroup.Get();
  if (!g) co_return;
  auto* rt = g->GetComponent<ui::RectTransform>();
  const auto frame = [this] { return world().time().deltaTime; };
  // A card still showing is faded out before the texts change, so the new title does not jump into
  // the old card.
  if (g->alpha > 0.01f)
    for (float t = 0; t < 0.15f; t += frame()) {
      g->alpha = 1 - t / 0.15f;
      co_await engine::NextFrame();
    }
  if (auto* t = chapterTitle.Get()) t->text = title;
  if (auto* t = chapterSub.Get()) t->text = sub;
  for (float t = 0; t < 0.3f; t += frame()) {
    const float e = Ease(t / 0.3f);
    g->alpha = e;
    // Slides in from the left: an eased value of 0 gives -60, 0.5 gives -30 and 1 gives 0.
    rt->anchoredPosition = {-60 * (1 - e), 0};
    co_await engine::NextFrame();
  }
  // The loop stops before its last value is reached, so the end state is set outright.
  g->alpha = 1;
  rt->anchoredPosition = {0, 0};
  // The two fades take 0.6 s of `dur`. A `dur` of 4 holds the card for 3.4 s; a `dur` of 1 still
  // holds it for 0.5 s and so lasts 1.1 s.
  co_await engine::WaitSeconds(std::max(dur - 0.6f, 0.5f));
  for (float t = 0; t < 0.3f; t += frame()) {
    g->alpha = 1 - t / 0.3f;
    co_await engine::NextFrame();
  }
  g->alpha = 0;
}

void ShowcaseDirector::SubCaption(std::string_view text) {
  if (subCo) StopRoutine(subCo);
  subCo = StartRoutine(SubCo(std::string(text)));
}

// The length is fixed: 0.15 s in, 1.2 s held and 0.25 s out, 1.6 s in all.
engine::Routine ShowcaseDirector::SubCo(std::string text) {
  auto* g = subGroup.Get();
  if (!g) co_return;
  if (auto* t = subText.Get()) t->text = text;
  for (float t = 0; t < 0.15f; t += world().time().deltaTime) {
    g->alpha = t / 0.15f;
    co_await engine::NextFrame();
  }
  g->alpha = 1;
  co_await engine::WaitSeconds(1.2);
  for (float t = 0; t < 0.25f; t += world().time().deltaTime) {
    g->alpha = 1 - t / 0.25f;
    co_await engine::NextFrame();
  }
  g->alpha = 0;
}

engine::Routine ShowcaseDirector::Title(std::string main, std::string sub, float dur) {
  auto* g = titleGroup.Get();
  if (!g) co_return;
  if (auto* t = titleMain.Get()) t->text = main;
  if (auto* t = titleSub.Get()) t->text = sub;
  for (float t = 0; t < 0.5f; t += world().time().deltaTime) {
    const float e = Ease(t / 0.5f);
    g->alpha = e;
    // Shrinks the title from 1.15 to its normal size while it fades in; halfway the scale is
    // 1.075. The clamp keeps it within these two ends.
    const float k = 1.15f - 0.15f * std::clamp(e, 0.0f, 1.0f);
    g->gameObject().transform().localScale = {k, k, 1};
    co_await engine::NextFrame();
  }
  g->alpha = 1;
  g->gameObject().transform().localScale = {1, 1, 1};
  // The fades take 1 s together, so a `dur` of 3 holds for 2 s, and below 1.3 the hold stays at
  // 0.3 s.
  co_await engine::WaitSeconds(std::max(dur - 1, 0.3f));
  for (float t = 0; t < 0.5f; t += world().time().deltaTime) {
    g->alpha = 1 - t / 0.5f;
    co_await engine::NextFrame();
  }
  g->alpha = 0;
}

engine::Routine ShowcaseDirector::Fade(float a, float b, float dur) { co_await demo::Fade(world(), fade, a, b, dur); }

}  // namespace tdw
