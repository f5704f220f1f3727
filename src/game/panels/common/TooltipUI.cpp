/*
 * Builds a hover tooltip from generated sprites, then sizes, fades and places it. A trigger asks
 * the world's current tooltip to show its texts; the request waits in a routine or runs at once,
 * and ShowNow then fills the labels, lays out the box and starts the fade. Update carries on the
 * fade and follows the pointer while the tooltip is visible. Awake has to build the look before
 * anything is shown, because layout and placement work on the box and labels made there.
 */
#include "game/panels/common/TooltipUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/GameObject.h"
#include "game/panels/login/LoginScene.h"
#include "render/PixelSprite.h"
#include "render/Input.h"
#include "ui/RectTransformUtility.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using render::Color;

float Clamp01(float v) { return render::PixelSprite::Clamp01(v); }
Color Rgb(float r, float g, float b, float a = 255) { return render::PixelSprite::Rgb(r, g, b, a); }

// The unsigned char parameter matters: isspace is undefined for negative values, which plain char
// can give for UTF-8 bytes. An empty text counts as blank too.
bool Blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// A child element of the tooltip; all of them sit on the tooltip's own layer.
engine::GameObject* Child(engine::World& w, const char* name, engine::GameObject* parent, int layer) {
  auto* go = ui::CreateUiObject(w, name, parent);
  go->layer = layer;
  return go;
}

ui::Text* MakeLabel(engine::World& w, const char* name, engine::GameObject* parent,
                    const std::shared_ptr<const ui::Font>& font, float size, Color color) {
  auto* t = Child(w, name, parent, parent->layer)->AddComponent<ui::Text>();
  if (font) t->font = font;
  t->fontSize = size;
  t->color = color;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->richText = true;
  t->margin = {};
  t->raycastTarget = false;
  return t;
}

}  // namespace

// --- sprites ---

Color TooltipUI::BoxPixel(int x, int y, int w, int h) {
  const int d = render::PixelSprite::EdgeDistance(x, y, w, h);
  if (d == 0) return Rgb(170, 142, 84);
  if (d == 1) return Rgb(12, 10, 6, 245);
  const float t = render::PixelSprite::HeightFraction(y, h);
  return {0.03f + 0.05f * t, 0.03f + 0.045f * t, 0.035f + 0.035f * t, 0.93f};
}

Color TooltipUI::HeaderPixel(int x, int y, int w, int h) {
  if (y == 0) return Rgb(150, 124, 70);
  // The shade a darkens the bar towards both ends (up to 0.9) and towards y = 0 (up to 0.35),
  // capped at 1. On the 64 by 26 sprite, x = 0, y = 13 gives 0.17 + 0.89, so a is 1 and the colour
  // is 16, 14, 10; near the middle of the last row a is about 0.02, almost the full 62, 50, 28.
  const float a = Clamp01((1 - (y + 0.5f) / h) * 0.35f + std::fabs((x + 0.5f) / w - 0.5f) * 2 * 0.9f);
  return Rgb(62 - 46 * a, 50 - 36 * a, 28 - 18 * a, 0.96f * 255);
}

Color TooltipUI::OrnamentPixel(int x, int y, int w, int h) {
  // Adding the two axis distances makes equal values of c form a diamond. Alpha is full up to c =
  // 9.5 and gone from 10.5, which leaves a soft edge one pixel wide: at 24 by 24, pixel (21, 12)
  // has c = 10 and alpha 0.5.
  const float c = std::fabs(x + 0.5f - w / 2.0f) + std::fabs(y + 0.5f - h / 2.0f);
  const float t = render::PixelSprite::HeightFraction(y, h);
  Color col = Rgb(140 + 106 * t, 104 + 110 * t, 46 + 90 * t);
  if (c < 4) {  // a brighter heart
    col.r += (1 - col.r) * 0.25f;
    col.g += (1 - col.g) * 0.25f;
    col.b += (1 - col.b) * 0.25f;
  }
  col.a = Clamp01(10.5f - c);
  return col;
}

struct TooltipUI::Sprites {
  std::shared_ptr<render::Sprite> box, header, ornament;
};

const TooltipUI::Sprites& TooltipUI::MakeSprites() {
  // Drawn once per run (thread-safe static) and shared by the tooltips of every world.
  static const Sprites sprites = [] {
    Sprites s;
    // The border of 4 holds the two frame lines, so slicing keeps them equally thin at every box
    // size.
    s.box = render::PixelSprite::Draw(32, 32, BoxPixel, {4, 4, 4, 4});
    s.header = render::PixelSprite::Draw(64, 26, HeaderPixel, {20, 2, 20, 2});
    s.ornament = render::PixelSprite::Draw(24, 24, OrnamentPixel);
    return s;
  }();
  return sprites;
}

const std::shared_ptr<render::Sprite>& TooltipUI::sBox() { return MakeSprites().box; }
const std::shared_ptr<render::Sprite>& TooltipUI::sHeader() { return MakeSprites().header; }
const std::shared_ptr<render::Sprite>& TooltipUI::sOrnament() { return MakeSprites().ornament; }

// --- life ---

void TooltipUI::Awake() {
  // Lets OnDestroy give up the singleton slot only if this component woke and claimed it.
  live_ = true;
  world().SetSingleton<TooltipUI>(this);  // the last tooltip created is the live one
  if (auto* canvas = GetComponentInParent<ui::Canvas>()) {
    parentCanvas = canvas;
    canvasRect = ui::RectTransform::Of(&canvas->gameObject());
  }
  BuildLook();
  // Must follow BuildLook, since without a canvas group hiding means switching off the box made
  // there.
  Hide();
}

void TooltipUI::OnDestroy() {
  if (live_) world().ClearSingleton<TooltipUI>(this);
}

void TooltipUI::BuildLook() {
  if (!panelRect) panelRect = ui::RectTransform::Of(&gameObject());
  auto* root = panelRect.Get();
  if (!root) return;
  engine::World& w = world();
  // The font is read here because the end of this method points titleText and bodyText at the new
  // labels.
  std::shared_ptr<const ui::Font> font;
  if (auto* t = titleText.Get()) font = t->font;
  else if (auto* b = bodyText.Get()) font = b->font;

  auto* rootObj = &root->gameObject();
  // Walks a copy, so the loop does not depend on the live child list. The old children are
  // switched off, not destroyed.
  for (auto* child : std::vector<engine::GameObject*>(rootObj->children())) child->SetActive(false);
  // The root shrinks to a point and the box hangs down and right from it, so moving the root moves
  // the box's top-left corner.
  root->pivot = {0, 1};
  root->sizeDelta = {0, 0};
  const Sprites& sprites = MakeSprites();

  auto* boxObj = Child(w, "TooltipBox", rootObj, gameObject().layer);
  auto* boxRt = ui::RectTransform::Of(boxObj);
  boxRt->Place({0, 1}, {0, 0}, {MinW, 30});
  boxRt->pivot = {0, 1};
  auto* box = boxObj->AddComponent<ui::Image>();
  box->sprite = sprites.box;
  box->type = ui::ImageType::Sliced;
  box->raycastTarget = false;
  box_ = box;

  auto* headerObj = Child(w, "Header", boxObj, boxObj->layer);
  auto* headerRt = ui::RectTransform::Of(headerObj);
  headerRt->anchorMin = {0, 1};
  headerRt->anchorMax = {1, 1};
  headerRt->pivot = {0.5f, 1};
  headerRt->SetOffsetMin({2, -(HeaderH + 2)});
  headerRt->SetOffsetMax({-2, -2});
  auto* header = headerObj->AddComponent<ui::Image>();
  header->sprite = sprites.header;
  header->type = ui::ImageType::Sliced;
  header->raycastTarget = false;
  header_ = header;

  // Each ornament is 12 wide and centred 12 from its end of the header, so it covers 6 to 18 and
  // stays clear of the title, which starts 24 in.
  auto ornament = [&](const char* name, float anchorX, float x) {
    auto* o = Child(w, name, headerObj, headerObj->layer);
    ui::RectTransform::Of(o)->Place({anchorX, 0.5f}, {x, 0}, {12, 12});
    ui::RectTransform::Of(o)->pivot = {0.5f, 0.5f};
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = sprites.ornament;
    img->raycastTarget = false;
  };
  ornament("OrnL", 0, 12);
  ornament("OrnR", 1, -12);

  auto* title = MakeLabel(w, "Title", headerObj, font, 15, TitleColor);
  ui::RectTransform::Of(&title->gameObject())->Stretch(24, 0, 24, 0);
  title->fontStyle = ui::FontStyle::Bold;
  title->enableWordWrapping = false;
  title->overflow = ui::TextOverflow::Ellipsis;
  newTitle_ = title;

  auto* body = MakeLabel(w, "Body", boxObj, font, 14, BodyColor);
  auto* bodyRt = ui::RectTransform::Of(&body->gameObject());
  bodyRt->anchorMin = {0, 1};
  bodyRt->anchorMax = {1, 1};
  bodyRt->pivot = {0.5f, 1};
  body->lineSpacing = 6;
  body->enableWordWrapping = true;
  newBody_ = body;

  titleText = title;
  bodyText = body;
}

// --- showing and hiding ---

void TooltipUI::RequestShow(std::string_view title, std::string_view body) {
  // This test comes before the cancel, so a blank request also leaves a pending show running.
  if (Blank(title) && Blank(body)) return;
  CancelPending();
  if (showDelay <= 0) {
    ShowNow(std::string(title), std::string(body));
    return;
  }
  pendingShow_ = StartRoutine(ShowAfter(showDelay, std::string(title), std::string(body)));
}

// The texts are taken by value because the routine resumes later, when the caller's strings may be
// gone.
engine::Routine TooltipUI::ShowAfter(double delay, std::string title, std::string body) {
  co_await engine::WaitSecondsRealtime(delay);
  // The routine is about to end, so its id is dropped: showPending turns false and a later cancel
  // will not try to stop it.
  pendingShow_ = 0;
  ShowNow(title, body);
}

void TooltipUI::CancelPending() {
  if (pendingShow_) StopRoutine(pendingShow_);
  pendingShow_ = 0;
}

void TooltipUI::Hide() {
  CancelPending();
  isVisible_ = false;
  if (auto* g = canvasGroup.Get()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
    g->interactable = false;
  }
  // Without a group to fade, the box itself goes away (otherwise it would never hide).
  if (auto* b = box_.Get()) b->gameObject().SetActive(false);
}

void TooltipUI::ShowNow(const std::string& title, const std::string& body) {
  if (auto* t = titleText.Get()) t->text = title;
  if (auto* b = bodyText.Get()) b->text = body;
  LayoutBox(title, body);
  // The fade starts only when coming from hidden, so new texts on a visible tooltip do not make it
  // blink. The test has to come before isVisible_ is set.
  if (!isVisible_) fadeStart_ = world().time().unscaledTime;
  isVisible_ = true;
  if (auto* b = box_.Get()) b->gameObject().SetActive(true);
  if (auto* root = panelRect.Get()) root->gameObject().SetAsLastSibling();  // drawn on top
  if (auto* g = canvasGroup.Get()) {
    ApplyFade();
    // Even when visible the tooltip lets the pointer through; otherwise it could cover the element
    // under the pointer and cause an exit that hides it again.
    g->blocksRaycasts = false;
    g->interactable = false;
  }
  UpdatePosition();
}

// Alpha is the unscaled time since fadeStart_ divided by FadeSeconds: 0.045 s into the 0.09 s fade
// it is 0.5.
void TooltipUI::ApplyFade() {
  if (auto* g = canvasGroup.Get())
    g->alpha = static_cast<float>(std::clamp((world().time().unscaledTime - fadeStart_) / FadeSeconds, 0.0, 1.0));
}

void TooltipUI::Update() {
  if (!isVisible_) return;
  if (auto* g = canvasGroup.Get(); g && g->alpha < 1) ApplyFade();
  UpdatePosition();
}

// The width is settled first, because the body's wrapped height depends on it. With a title 100
// wide and a body 250 wide, the title asks for 160, the minimum raises that to 180, and the body's
// 250 + 32 makes it 282. The body then wraps at 254; if it is 40 high, the box becomes 38 + 40 +
// 10 + 2 = 90 high.
void TooltipUI::LayoutBox(const std::string& title, const std::string& body) {
  auto* box = box_.Get();
  if (!box) return;
  const bool hasTitle = !Blank(title), hasBody = !Blank(body);
  auto* titleLabel = newTitle_.Get();
  auto* bodyLabel = newBody_.Get();
  float w = MinW;
  if (hasTitle && titleLabel) w = std::max(MinW, titleLabel->GetPreferredValues(title).x + 60);
  if (hasBody && bodyLabel) w = std::max(w, bodyLabel->GetPreferredValues(body).x + PadX * 2 + 4);
  w = std::ceil(std::clamp(w, MinW, MaxW));
  const float h = hasBody && bodyLabel ? std::ceil(bodyLabel->GetPreferredValues(body, w - PadX * 2).y) : 0;

  if (auto* header = header_.Get()) header->gameObject().SetActive(hasTitle);
  const float top = hasTitle ? HeaderH + 12 : 12;
  if (bodyLabel) {
    bodyLabel->gameObject().SetActive(hasBody);
    auto* rt = ui::RectTransform::Of(&bodyLabel->gameObject());
    // The body is anchored to the box's top edge, so distances downwards are negative.
    rt->SetOffsetMin({PadX, -(top + h)});
    rt->SetOffsetMax({-PadX, -top});
  }
  // With a title alone, 30 is the header's 26 plus a margin of 2 above and below.
  ui::RectTransform::Of(&box->gameObject())->sizeDelta = {w, hasBody ? top + h + PadY + 2 : 30};
}

void TooltipUI::UpdatePosition() {
  auto* root = panelRect.Get();
  auto* canvas = canvasRect.Get();
  auto* box = box_.Get();
  if (!root || !canvas) return;
  auto* parentObj = root->gameObject().parent();
  ui::RectTransform* space = parentObj ? ui::RectTransform::Of(parentObj) : nullptr;
  // The position is set in the parent's space; the canvas stands in when the parent has no
  // rectangle.
  if (!space) space = canvas;
  render::Camera* camera = nullptr;
  if (auto* c = parentCanvas.Get(); c && c->renderMode != ui::RenderMode::ScreenSpaceOverlay) camera = c->eventCamera();
  const Vec2 pointer = render::Input::Of(world()).mousePosition();
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, pointer, camera);
  if (!local) return;
  root->anchoredPosition = *local + cursorOffset;
  if (!box) return;

  // Keep it on the canvas: flip to the left of / above the pointer, then push inside.
  Vec3 corners[4];
  ui::RectTransform::Of(&box->gameObject())->GetWorldCorners(corners);
  const auto& canvasTf = canvas->gameObject().transform();
  const Vec3 b0 = canvasTf.InverseTransformPoint(corners[0]);
  const Vec3 b2 = canvasTf.InverseTransformPoint(corners[2]);
  const auto area = canvas->rect();
  const Vec2 size = ui::RectTransform::Of(&box->gameObject())->size();
  float dx = 0, dy = 0;
  // The box starts 18 right of the pointer. Moving a box 200 wide by -(200 + 36) puts its right
  // edge 18 to the left of it.
  if (b2.x > area.xMax()) dx = -(size.x + 2 * cursorOffset.x);
  // The vertical offset is negative, so subtracting it twice adds 36: a box 90 high moves up by
  // 126 and its bottom edge ends 18 above the pointer.
  if (b0.y < area.yMin()) dy = size.y - 2 * cursorOffset.y;
  // These two checks come last and replace the flip, so a box too large for the canvas keeps its
  // left and top edges in view.
  if (b0.x + dx < area.xMin()) dx = area.xMin() - b0.x;
  if (b2.y + dy > area.yMax()) dy = area.yMax() - b2.y;
  root->anchoredPosition.x += dx;
  root->anchoredPosition.y += dy;
}

// --- trigger ---

void ItemTooltipTrigger::SetContent(std::string_view newTitle, std::string_view newBody) {
  title = newTitle;
  body = newBody;
}

void ItemTooltipTrigger::OnPointerEnter(ui::PointerEventData&) {
  if (auto* t = TooltipUI::Instance()) t->RequestShow(title, body);
}

void ItemTooltipTrigger::OnPointerExit(ui::PointerEventData&) {
  if (auto* t = TooltipUI::Instance()) t->Hide();
}

// An element switched off under the pointer may get no exit event, so the tooltip is hidden here
// as well.
void ItemTooltipTrigger::OnDisable() {
  if (auto* t = TooltipUI::Instance()) t->Hide();
}

// The game scene's tooltip lives on the HUD canvas; a world without graphics shows none.
void BuildTooltip(engine::World& w) {
  auto* hud = GameSceneHud(w);
  if (!hud || !w.hasGraphicsDevice()) return;
  auto* obj = ui::CreateUiObject(w, "Tooltip", hud);
  // Kept inactive while it is put together, so Awake runs at the final SetActive, when canvasGroup
  // is already set and its Hide can use the group.
  obj->SetActive(false);
  auto* group = obj->AddComponent<ui::CanvasGroup>();
  auto* tip = obj->AddComponent<TooltipUI>();
  tip->canvasGroup = group;
  obj->SetActive(true);
}

}  // namespace tdw
