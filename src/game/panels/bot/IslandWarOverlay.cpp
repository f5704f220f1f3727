// The island war film's own overlay: caption bar and score panel (both kept hidden), the
// chapter line, the title card, the end card and the full-screen fade, on one screen-space
// canvas above the game's; nothing on it takes pointer events.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/DemoPointer.h"
#include "game/panels/bot/IslandWarDirector.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::Vec2;

// Both anchors sit on one point, so sizeDelta is the plain width and height and does not follow
// the parent's size. The position is an offset from that point: anchor {0.5, 0} with y 236 lies
// above the bottom edge, {0.5, 1} with y -120 below the top one.
engine::GameObject* IslandWarDirector::Rect(engine::GameObject* parent, std::string_view name, Vec2 anchor, Vec2 pos,
                                            Vec2 size) {
  engine::GameObject* g = ui::CreateUiObject(world(), std::string(name), parent);
  auto* r = g->GetComponent<ui::RectTransform>();
  r->anchorMin = r->anchorMax = anchor;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return g;
}

void IslandWarDirector::Stretch(ui::RectTransform* r) {
  if (r) r->Stretch();
}

// The text fills its parent, so a caller sets its box through Rect. Rich text must stay on,
// because the title card's second line carries colour tags. With no font set, the component keeps
// the one it came with.
ui::Text* IslandWarDirector::Text(engine::GameObject* parent, float size, render::Color colour) {
  engine::GameObject* g = ui::CreateUiObject(world(), "Text", parent);
  Stretch(g->GetComponent<ui::RectTransform>());
  auto* t = g->AddComponent<ui::Text>();
  if (font) t->font = font;
  t->fontSize = size;
  t->color = colour;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->fontStyle = ui::FontStyle::Bold;
  t->richText = true;
  return t;
}

// Builds a full-screen card at alpha 0, so it stays unseen until its group is raised; dim is the
// opacity of the black backing alone. A call to action adds a red plate and shrinks the second
// line from 62 to 46.
ui::CanvasGroup* IslandWarDirector::Card(engine::GameObject* root, std::string_view name, float dim,
                                         std::string_view title, std::string_view sub,
                                         std::optional<std::string_view> callToAction) {
  engine::GameObject* card = ui::CreateUiObject(world(), std::string(name), root);
  Stretch(card->GetComponent<ui::RectTransform>());
  auto* group = card->AddComponent<ui::CanvasGroup>();
  group->alpha = 0;
  card->AddComponent<ui::Image>()->color = {0, 0, 0, dim};
  const Vec2 mid{0.5f, 0.5f};
  Text(Rect(card, "T", mid, {0, 90}, {1700, 170}), 136, Gold)->text = std::string(title);
  Rect(card, "R", mid, {0, -10}, {520, 6})->AddComponent<ui::Image>()->color = Blood;
  Text(Rect(card, "S", mid, {0, -85}, {1600, 90}), callToAction ? 46 : 62, {1, 1, 1, 1})->text = std::string(sub);
  if (callToAction) {
    engine::GameObject* c = Rect(card, "C", mid, {0, -215}, {760, 100});
    c->AddComponent<ui::Image>()->color = Blood;
    Text(c, 58, {1, 1, 1, 1})->text = std::string(*callToAction);
  }
  return group;
}

// Fades on scaled game time. The handle is resolved again after each wait, since the group may be
// destroyed while the routine is suspended. A fadeIn of 0 skips the first loop, and with it the
// division.
engine::Routine IslandWarDirector::ShowGroup(engine::Handle<ui::CanvasGroup> group, float fadeIn, float hold,
                                             float fadeOut) {
  for (float t = 0; t < fadeIn; t += world().time().deltaTime) {
    if (auto* g = group.Get()) g->alpha = t / fadeIn;
    co_await engine::NextFrame();
  }
  // The loop stops short of full alpha: a 0.3 s fade at 0.1 s a frame gives about 0, 0.33 and
  // 0.67. This sets the exact end value.
  if (auto* g = group.Get()) g->alpha = 1;
  co_await engine::WaitSeconds(hold);
  // With no fade-out time the group is left fully visible when the routine ends.
  if (fadeOut <= 0) co_return;
  for (float t = 0; t < fadeOut; t += world().time().deltaTime) {
    if (auto* g = group.Get()) g->alpha = 1 - t / fadeOut;
    co_await engine::NextFrame();
  }
  if (auto* g = group.Get()) g->alpha = 0;
}

void IslandWarDirector::Chapter(std::string_view text, float duration) {
  // A chapter still running is stopped first, or two routines would write the same alpha.
  if (chapterRoutine) StopRoutine(chapterRoutine);
  if (auto* t = chapterText.Get()) t->text = std::string(text);
  // The fades take 0.3 and 0.4 s out of the duration: 4 s holds for 3.3. Under 0.7 s the hold is 0
  // and the line still takes 0.7 s.
  chapterRoutine = StartRoutine(ShowGroup(chapterGroup, 0.3f, std::max(0.0f, duration - 0.7f), 0.4f));
}

engine::Routine IslandWarDirector::Fade(float from, float to, float duration) {
  co_await demo::Fade(world(), fade, from, to, duration);
}

// Fills the groups, texts and fade image that Chapter and Fade work on, so it has to run before
// them.
void IslandWarDirector::BuildOverlay() {
  engine::GameObject* root = demo::OverlayCanvas(world(), OverlayName, 32000, 1.0f);
  const render::Color white{1, 1, 1, 1};

  engine::GameObject* caption = Rect(root, "Caption", {0.5f, 0}, {0, 236}, {1500, 92});
  captionGroup = caption->AddComponent<ui::CanvasGroup>();
  caption->AddComponent<ui::Image>()->color = {0.03f, 0.02f, 0.03f, 0.78f};
  captionText = Text(caption, 40, white);

  engine::GameObject* score = Rect(root, "Score", {0.5f, 1}, {0, -120}, {620, 74});
  scoreGroup = score->AddComponent<ui::CanvasGroup>();
  score->AddComponent<ui::Image>()->color = {0.03f, 0.02f, 0.03f, 0.8f};
  scoreText = Text(score, 46, white);

  engine::GameObject* chapter = Rect(root, "Chapter", {0.5f, 0.68f}, {0, 0}, {1700, 140});
  chapterGroup = chapter->AddComponent<ui::CanvasGroup>();
  chapterText = Text(chapter, 84, Gold);

  for (auto& g : {captionGroup, scoreGroup, chapterGroup}) g->alpha = 0;

  const std::string mode = Mode();
  titleGroup = Card(root, "Title", 0.3f, TitleText(mode),
                    "<color=#FFCF5C>300</color>  VS  <color=#FF5A5A>ATA</color>", std::nullopt);
  endGroup = Card(root, "End", 0.84f, "SALTVANE", "Massive fleet battles. Island wars. Real-time PvP.",
                  std::string_view("JOIN THE BATTLE"));

  engine::GameObject* f = ui::CreateUiObject(world(), "Fade", root);
  Stretch(f->GetComponent<ui::RectTransform>());
  fade = f->AddComponent<ui::Image>();

  // These sweeps come after all the building: an image, text or group added under the root later
  // would keep its own pointer settings.
  for (auto* image : root->GetComponentsInChildren<ui::Image>(true)) image->raycastTarget = false;
  for (auto* text : root->GetComponentsInChildren<ui::Text>(true)) text->raycastTarget = false;
  for (auto* group : root->GetComponentsInChildren<ui::CanvasGroup>(true)) {
    group->blocksRaycasts = false;
    group->interactable = false;
  }
}

}  // namespace tdw
