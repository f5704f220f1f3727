// The clash film's overlay: one scaled canvas above the game with the caption bar, the chapter
// titles, the title and end cards with their animated sword, the black fade, the click ripple
// and the drawn cursor. It holds no raycast target and sends no pointer events: the
// director's clicks are shown with the ripple and carried out by direct calls. The cursor's
// motion curve and the sprites are the showcase kit's and the demo sprites'.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/panels/bot/DemoPointer.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/data/AmmoDatabase.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "render/Screen.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {

namespace {

using engine::Vec2;

// The sprite is 64 pixels square and its corners take 22 on each side, which leaves 64 - 44 = 20
// pixels in the middle for a sliced image to stretch.
constexpr int kRoundSize = 64;
constexpr float kRadius = 22;

}  // namespace

// --- builders ---

ui::RectTransform* ClashDemoDirector::Rect(engine::GameObject* parent, std::string_view name, Vec2 anchor, Vec2 pos,
                                           Vec2 size) {
  engine::GameObject* g = ui::CreateUiObject(world(), std::string(name), nullptr);
  g->SetParent(parent, false);
  auto* r = ui::RectTransform::Ensure(g);
  // Both anchors are the same point, so sizeDelta is the element's real size and pos is the
  // distance from that point to its centre, in canvas units.
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

// Makes the element fill its parent. The anchors go to the parent's corners first, because the
// zero offsets that follow are measured from them.
void ClashDemoDirector::Stretch(ui::RectTransform* r) {
  if (!r) return;
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->SetOffsetMin({0, 0});
  r->SetOffsetMax({0, 0});
}

// The text always fills its parent, so the parent's size is the box in which the words wrap and
// are centred. Callers size a holder with Rect first, or pull the offsets in afterwards as the
// caption does.
ui::Text* ClashDemoDirector::Text(engine::GameObject* parent, std::string_view name, float size, render::Color color) {
  ui::RectTransform* r = Rect(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Stretch(r);
  auto* t = r->gameObject().AddComponent<ui::Text>();
  // Without a font from the notices the component keeps the one it has.
  if (font) t->font = font;
  t->fontSize = size;
  t->color = color;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = true;
  t->richText = true;
  t->raycastTarget = false;
  return t;
}

// Call this after the font size is set: the shadow's distance is worked out from it once and
// doesn't follow later changes. At size 136 it lies 10.88 units down, at 96 it lies 7.68.
void ClashDemoDirector::Glow(ui::Text* t) {
  if (!t) return;
  // The outline grows with the glyphs; the underlay shadow sits a little below them.
  t->outlineShare = 0.22f;
  t->outlineColor = {0.22f, 0.04f, 0.02f, 1};
  auto* shadow = t->gameObject().AddComponent<ui::Shadow>();
  shadow->effectColor = {0, 0, 0, 0.75f};
  shadow->effectDistance = {0, -0.8f * t->fontSize / 10};
}

float ClashDemoDirector::RoundedAlpha(int j, int i) {
  const float lo = kRadius, hi = kRoundSize - kRadius;
  const float fj = static_cast<float>(j) + 0.5f, fi = static_cast<float>(i) + 0.5f;
  const float dx = std::max({lo - fj, fj - hi, 0.0f});
  const float dy = std::max({lo - fi, fi - hi, 0.0f});
  return std::clamp(kRadius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<render::Sprite> ClashDemoDirector::RoundedSprite() {
  auto tex = render::Texture::Create(kRoundSize, kRoundSize);
  for (int i = 0; i < kRoundSize; ++i)
    for (int j = 0; j < kRoundSize; ++j) tex->SetPixel(j, i, {1, 1, 1, RoundedAlpha(j, i)});
  tex->Apply();
  // The slice borders equal the corner radius, so the curved parts lie wholly in the corner slices
  // and only the solid middle is stretched. The sprite is white so that each image can tint it
  // with its own colour.
  return render::Sprite::Create(tex, {0, 0, kRoundSize, kRoundSize}, {0.5f, 0.5f}, 100,
                                {kRadius, kRadius, kRadius, kRadius});
}

// Null when the database, the ammo or its icon path is missing. Caption accepts that and shows its
// text without a picture.
std::shared_ptr<render::Sprite> ClashDemoDirector::BloodyIcon() {
  const AmmoDatabase* db = AmmoDatabase::Instance();
  const auto* ammo = db ? db->GetAmmo(BloodyAmmoId) : nullptr;
  if (!ammo || ammo->icon.empty()) return nullptr;
  std::string path = ammo->icon;
  // Only a dot in the last path segment starts an extension: "a/b.png" becomes "a/b", while
  // "a.b/c" is left as it is.
  if (const size_t dot = path.rfind('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
    path.erase(dot);
  return render::PixelSprite::LoadPicture(path);
}

// Builds a card that starts invisible; ShowGroup brings it up through the returned group's alpha.
// Passing cta also selects the taller layout, with the sword, title, rule and lines moved up to
// leave room for the box at -285. swordFrames must be filled before the call, since the card takes
// its first picture from there.
ui::CanvasGroup* ClashDemoDirector::Card(engine::GameObject* root, std::string_view name,
                                         const std::shared_ptr<render::Sprite>& rounded, float dim,
                                         std::string_view lines, std::optional<std::string_view> cta) {
  const bool withCta = cta.has_value();
  ui::RectTransform* r = Rect(root, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Stretch(r);
  engine::GameObject* card = &r->gameObject();
  auto* group = card->AddComponent<ui::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  group->interactable = false;
  auto* back = card->AddComponent<ui::Image>();
  back->color = {0, 0, 0, dim};
  back->raycastTarget = false;

  auto* sword = Rect(card, "Sword", {0.5f, 0.5f}, {118, withCta ? 250.0f : 165.0f}, {620, 400})
                    ->gameObject()
                    .AddComponent<ui::Image>();
  sword->preserveAspect = true;
  sword->raycastTarget = false;
  if (!swordFrames.empty()) sword->sprite = swordFrames.front();
  // Each card adds its own sword image here, so the swords of both cards can be reached through
  // one list.
  swordImages.emplace_back(sword);

  auto* title = Rect(card, "Title", {0.5f, 0.5f}, {0, withCta ? 80.0f : -20.0f}, {1600, 150});
  ui::Text* t = Text(&title->gameObject(), "T", 136, Gold);
  t->text = "CLASH EVENT";
  t->characterSpacing = 8;
  Glow(t);

  auto* rule = Rect(card, "Rule", {0.5f, 0.5f}, {0, withCta ? 0.0f : -100.0f}, {520, 6})->gameObject().AddComponent<ui::Image>();
  rule->sprite = rounded;
  rule->type = ui::ImageType::Sliced;
  rule->color = Blood;
  rule->raycastTarget = false;

  auto* body = Rect(card, "Lines", {0.5f, 0.5f}, {0, withCta ? -110.0f : -160.0f}, {1500, withCta ? 190.0f : 80.0f});
  ui::Text* l = Text(&body->gameObject(), "T", withCta ? 44.0f : 50.0f, {1, 1, 1, 1});
  l->text = std::string(lines);
  l->lineSpacing = 18;

  if (withCta) {
    auto* box = Rect(card, "Cta", {0.5f, 0.5f}, {0, -285}, {1080, 96});
    auto* img = box->gameObject().AddComponent<ui::Image>();
    img->sprite = rounded;
    img->type = ui::ImageType::Sliced;
    img->color = Blood;
    img->raycastTarget = false;
    ui::Text* c = Text(&box->gameObject(), "T", 54, {1, 1, 1, 1});
    c->text = std::string(*cta);
    c->characterSpacing = 4;
  }
  return group;
}

// --- the overlay ---

void ClashDemoDirector::BuildOverlay() {
  // The notices are read larger in the film; their font is the overlay's.
  font = nullptr;
  // Inactive notices are searched too, as they may be hidden when the overlay is built. All of
  // them are enlarged, but the first font found is kept for the overlay.
  for (auto* notices : world().FindObjectsOfType<RewardMessageUI>(true)) {
    if (auto* content = notices->content.Get()) content->gameObject().transform().localScale = {1.3f, 1.3f, 1};
    if (auto* t = notices->messageText.Get(); t && t->font && !font) font = t->font;
  }
  // This has to come before the cards are built, and clearing the list keeps a second build from
  // doubling the frames. Pictures that fail to load are left out, and the others keep the order of
  // the listing.
  swordFrames.clear();
  for (const std::string& name : engine::Resources::ListFolder(world(), "ClashEvent/Sword", ".png")) {
    // The listed path without its extension, as pictures are named.
    if (auto s = render::PixelSprite::LoadPicture(name.substr(0, name.rfind('.')))) swordFrames.push_back(std::move(s));
  }

  engine::GameObject* root = demo::OverlayCanvas(world(), "[ClashDemoOverlay]", 32000, 1.0f);
  canvas = root->GetComponent<ui::Canvas>();
  const auto rounded = RoundedSprite();

  // The height of 236 is the bar's resting place. CaptionRoutine moves the bar and ends at the
  // same number, so change both together.
  ui::RectTransform* bar = Rect(root, "Caption", {0.5f, 0}, {0, 236}, {1500, 92});
  captionGroup = bar->gameObject().AddComponent<ui::CanvasGroup>();
  captionGroup->alpha = 0;
  auto* barImg = bar->gameObject().AddComponent<ui::Image>();
  barImg->sprite = rounded;
  barImg->type = ui::ImageType::Sliced;
  barImg->color = {0.03f, 0.02f, 0.03f, 0.78f};
  auto* accent = Rect(&bar->gameObject(), "Accent", {0, 0.5f}, {10, 0}, {8, 64})->gameObject().AddComponent<ui::Image>();
  accent->sprite = rounded;
  accent->type = ui::ImageType::Sliced;
  accent->color = Blood;
  auto* icon = Rect(&bar->gameObject(), "Icon", {0, 0.5f}, {64, 0}, {64, 64})->gameObject().AddComponent<ui::Image>();
  icon->preserveAspect = true;
  // Hidden until a caption brings an icon; CaptionRoutine switches it for each caption.
  icon->SetEnabled(false);
  captionIcon = icon;
  captionText = Text(&bar->gameObject(), "Text", 40, {1, 1, 1, 1});
  if (auto* r = captionText->GetComponent<ui::RectTransform>()) {
    // The icon is 64 wide and centred at 64, so it covers 32 to 96 from the bar's left edge.
    // Starting the text at 100 keeps it clear of the icon.
    r->SetOffsetMin({100, 6});
    r->SetOffsetMax({-40, -6});
  }

  ui::RectTransform* chapter = Rect(root, "Chapter", {0.5f, 0.7f}, {0, 0}, {1400, 140});
  chapterGroup = chapter->gameObject().AddComponent<ui::CanvasGroup>();
  chapterGroup->alpha = 0;
  chapterText = Text(&chapter->gameObject(), "Text", 96, Gold);
  Glow(chapterText.Get());

  titleGroup = Card(root, "Title", rounded, 0.5f, "The seas run red!", std::nullopt);
  endGroup = Card(root, "End", rounded, 0.82f,
                  "<color=#FF5A5A>Bloody Ammo</color>: extra damage against players\n"
                  "<color=#FFCF5C>+20% BP</color> for everyone during the event\n"
                  "<color=#FFCF5C>Clash Sword</color>: x1.25 damage \u00b7 +50% BP",
                  std::string_view("IN GAME ON NOVEMBER 6!"));

  ui::RectTransform* f = Rect(root, "Fade", {0.5f, 0.5f}, {0, 0}, {0, 0});
  Stretch(f);
  fade = f->gameObject().AddComponent<ui::Image>();
  fade->color = {0, 0, 0, 0};

  // The ripple and the cursor are anchored to the bottom left corner, so a screen position divided
  // by the canvas scale can be used directly as their anchoredPosition.
  ui::RectTransform* rr = Rect(root, "Ripple", {0, 0}, {0, 0}, {60, 60});
  ripple = rr->gameObject().AddComponent<ui::Image>();
  ripple->sprite = TrophyDemoDirector::RingSprite();
  ripple->color = {1, 0.85f, 0.45f, 0};

  ui::RectTransform* cr = Rect(root, "Cursor", {0, 0}, {0, 0}, {29, 40});
  // With this pivot the top left corner of the picture, not its centre, lies on cursorPos.
  cr->pivot = {0, 1};
  cursorImg = cr->gameObject().AddComponent<ui::Image>();
  cursorImg->sprite = TrophyDemoDirector::ArrowSprite();
  cursorImg->SetEnabled(false);
  cursorRt = cr;

  cursorPos = RestPoint();
  // Runs once everything is built, so it also covers the images that didn't switch their raycast
  // target off themselves. One left on could take the pointer from the game's own interface below.
  for (auto* g : root->GetComponentsInChildren<ui::Graphic>(true)) g->raycastTarget = false;
  // Later siblings are drawn on top. The black fade therefore covers the cards and captions, while
  // the ripple and then the cursor stay visible above it.
  for (engine::GameObject* last : {&f->gameObject(), &rr->gameObject(), &cr->gameObject()}) last->SetAsLastSibling();
}

// In screen pixels, like cursorPos: on a 1920 by 1080 screen this is (1267.2, 453.6). The cast is
// there for the call to Screen::Of; only the size is read.
Vec2 ClashDemoDirector::RestPoint() const {
  const auto& screen = render::Screen::Of(const_cast<engine::World&>(world()));
  return {CursorRest.x * static_cast<float>(screen.width), CursorRest.y * static_cast<float>(screen.height)};
}

// Falls back to 1 without a canvas or a positive scale, so callers can divide by the result.
float ClashDemoDirector::ScaleFactor() const {
  auto* c = canvas.Get();
  return c && c->scaleFactor() > 0 ? c->scaleFactor() : 1;
}

// Carries cursorPos over to the drawn cursor; MoveCursorWorld changes only cursorPos. The value is
// converted from pixels to canvas units, so at a scale of 1.5 pixel 960 becomes 640. While the
// canvas has no positive scale the cursor stays where it was.
void ClashDemoDirector::PlaceCursor() {
  auto* rt = cursorRt.Get();
  auto* c = canvas.Get();
  if (!rt || !c || c->scaleFactor() <= 0) return;
  rt->anchoredPosition = {cursorPos.x / c->scaleFactor(), cursorPos.y / c->scaleFactor()};
}

void ClashDemoDirector::ShowCursor() {
  if (auto* img = cursorImg.Get()) img->SetEnabled(true);
}
void ClashDemoDirector::HideCursor() {
  if (auto* img = cursorImg.Get()) img->SetEnabled(false);
}

float ClashDemoDirector::Ease(float t) { return ShowcaseDirector::Ease(t); }

// --- routines ---

void ClashDemoDirector::Caption(std::string_view text, float duration, std::shared_ptr<render::Sprite> icon) {
  // A caption still running is stopped first, otherwise two routines would write the same alpha
  // and position each frame. The text is copied into a string because the routine outlives this
  // call and the caller's view may not.
  if (captionRoutine) StopRoutine(captionRoutine);
  captionRoutine = StartRoutine(CaptionRoutine(std::string(text), duration, std::move(icon)));
}

// Fades in while rising, holds, then fades out. The two fades take 0.35 s each and come out of
// duration: 3 s gives a hold of 2.3 s. Anything under 0.7 s has no hold but still takes both
// fades.
engine::Routine ClashDemoDirector::CaptionRoutine(std::string text, float duration, std::shared_ptr<render::Sprite> icon) {
  auto* g = captionGroup.Get();
  if (!g) co_return;
  auto* bar = g->GetComponent<ui::RectTransform>();
  if (auto* t = captionText.Get()) t->text = text;
  if (auto* img = captionIcon.Get()) {
    img->sprite = icon;
    img->SetEnabled(icon != nullptr);
  }
  for (float t = 0; t < 0.35f; t += world().time().deltaTime) {
    const float e = Ease(t / 0.35f);
    g->alpha = e;
    bar->anchoredPosition = {0, 206 + 30 * std::clamp(e, 0.0f, 1.0f)};
    co_await engine::NextFrame();
  }
  // The loop ends on the first frame past 0.35 s without drawing it, so the final values are set
  // here.
  g->alpha = 1;
  bar->anchoredPosition = {0, 236};
  co_await engine::WaitSeconds(std::max(duration - 0.7f, 0.0f));
  for (float t = 0; t < 0.35f; t += world().time().deltaTime) {
    g->alpha = 1 - t / 0.35f;
    co_await engine::NextFrame();
  }
  g->alpha = 0;
}

void ClashDemoDirector::Chapter(std::string_view text, float duration) {
  if (chapterRoutine) StopRoutine(chapterRoutine);
  if (auto* t = chapterText.Get()) t->text = std::string(text);
  chapterRoutine = StartRoutine(ChapterRoutine(duration));
}

engine::Routine ClashDemoDirector::ChapterRoutine(float duration) {
  auto* g = chapterGroup.Get();
  if (!g) co_return;
  for (float t = 0; t < duration; t += world().time().deltaTime) {
    // The product of a 0.3 s rise and a 0.4 s fall. With a duration of 2 s the alpha is 0.5 at
    // 0.15 s, 1 in the middle and 0.5 again at 1.8 s. Below 0.7 s the ramps overlap and the title
    // never becomes fully opaque.
    g->alpha = std::clamp(t / 0.3f, 0.0f, 1.0f) * std::clamp((duration - t) / 0.4f, 0.0f, 1.0f);
    if (auto* text = chapterText.Get()) {
      // The title starts up to 12% larger and settles; doubling t ends this after half a second,
      // and the clamps keep the scale between 1 and 1.12.
      const float k = 1.12f - 0.12f * std::clamp(Ease(std::clamp(2 * t, 0.0f, 1.0f)), 0.0f, 1.0f);
      text->gameObject().transform().localScale = {k, k, 1};
    }
    co_await engine::NextFrame();
  }
  g->alpha = 0;
}

// The handle is resolved again at each use, so if the group is destroyed the routine keeps its
// timing and merely draws nothing. A fadeIn of 0 skips the loop, and with it the division, and
// shows the group at once.
engine::Routine ClashDemoDirector::ShowGroup(engine::Handle<ui::CanvasGroup> group, float fadeIn, float hold,
                                             float fadeOut) {
  for (float t = 0; t < fadeIn; t += world().time().deltaTime) {
    if (auto* g = group.Get()) g->alpha = Ease(t / fadeIn);
    co_await engine::NextFrame();
  }
  if (auto* g = group.Get()) g->alpha = 1;
  co_await engine::WaitSeconds(hold);
  if (fadeOut <= 0) co_return;  // stays on screen
  for (float t = 0; t < fadeOut; t += world().time().deltaTime) {
    if (auto* g = group.Get()) g->alpha = 1 - t / fadeOut;
    co_await engine::NextFrame();
  }
  if (auto* g = group.Get()) g->alpha = 0;
}

engine::Routine ClashDemoDirector::Fade(float from, float to, float duration) {
  co_await demo::Fade(world(), fade, from, to, duration);
}

engine::Routine ClashDemoDirector::ClickRipple() {
  const float s = ScaleFactor();
  // The click's place is worked out once, at the start, in canvas units as the ripple's anchor
  // expects.
  co_await demo::Ripple(world(), ripple, cursorRt, {cursorPos.x / s, cursorPos.y / s}, {0.35f, 0.12f, 14, 56});
}

engine::Routine ClashDemoDirector::MoveCursorTo(Vec2 to, float duration) {
  co_await demo::BentMove(world(), cursorPos, to, duration, 80, false);
}

// Projects the point anew each frame, so the cursor still arrives on it when the camera moves
// meanwhile. The world point itself is fixed at the call, so a moving ship is not followed. If the
// camera goes away, the cursor stays where it last was.
engine::Routine ClashDemoDirector::MoveCursorWorld(engine::Vec3 worldPoint, float duration) {
  if (!cam.Get()) co_return;
  const Vec2 from = cursorPos;
  for (float t = 0; t < duration; t += world().time().deltaTime) {
    auto* c = cam.Get();
    if (!c) co_return;
    cursorPos = demo::Lerp(from, c->WorldToScreenPoint(worldPoint), std::clamp(Ease(t / duration), 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
  // Sets the exact end, which the loop stops short of; with a duration of 0 this alone moves the
  // cursor.
  if (auto* c = cam.Get()) cursorPos = c->WorldToScreenPoint(worldPoint);
}

// The middle of the element in screen pixels, usable as a target for MoveCursorTo. The render mode
// is read from the root canvas, since the element may sit in a nested one. For an overlay canvas
// the camera stays null because its corners are already in screen space.
Vec2 ClashDemoDirector::ScreenCenter(ui::RectTransform* r) const {
  if (!r) return {0, 0};
  render::Camera* camera = nullptr;
  if (auto* parent = r->gameObject().GetComponentInParent<ui::Canvas>())
    if (auto* root = parent->rootCanvas(); root && root->renderMode != ui::RenderMode::ScreenSpaceOverlay)
      camera = root->worldCamera.Get();
  engine::Vec3 corners[4];
  r->GetWorldCorners(corners);
  // Corners 0 and 2 are diagonal opposites, so the midpoint between them is the centre.
  const Vec2 a = ui::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  const Vec2 b = ui::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace tdw
