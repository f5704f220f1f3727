/*
 * Turns the plain login screen into its finished look at run time. Apply adds the skin to the
 * controller's object once, and Build makes a new backdrop and moves the existing fields and
 * buttons onto it, so the controller's handles and listeners go on working. Art, wood and rope
 * need the real size of their rects, so LateUpdate fits their texture coordinates whenever a size
 * changes. Many labels are made empty and filled by RefreshLabels, at the end of Build and again
 * on a language change. StyleAccountRow also serves rows created later, but not before the
 * accounts card has been styled.
 */
#include "game/panels/login/LoginScreenSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/AppVersion.h"
#include "game/data/LocalizationManager.h"
#include "game/common/TidewatchApiClient.h"
#include "game/common/WebsiteSettings.h"
#include "game/panels/login/LoginSprites.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/SystemBrowser.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/Json.h"
#include "util/NumberFormat.h"
#include "util/Text.h"
#include "web/HttpClient.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

// Both overloads pass null through, and Stretch, Strip and Place ignore a null rect. Callers can
// therefore style a part that may be missing without testing for it first.
RectTransform* RectOf(const GameObject* go) { return go ? RectTransform::Of(go) : nullptr; }
template <typename T> RectTransform* RectOf(const T* c) { return c ? RectTransform::Of(&c->gameObject()) : nullptr; }

// Sets just the tints that are given: std::nullopt keeps the value the control already has. The
// disabled colour isn't touched.
void Tints(ui::Selectable* s, std::optional<Color> normal, std::optional<Color> highlighted, std::optional<Color> pressed,
           std::optional<Color> selected, std::optional<float> multiplier) {
  if (!s) return;
  s->transition = ui::Transition::ColorTint;
  if (normal) s->colors.normalColor = *normal;
  if (highlighted) s->colors.highlightedColor = *highlighted;
  if (pressed) s->colors.pressedColor = *pressed;
  if (selected) s->colors.selectedColor = *selected;
  if (multiplier) s->colors.colorMultiplier = *multiplier;
}

void DisableOutlineEffect(GameObject* go) {
  if (!go) return;
  if (auto* o = go->GetComponent<ui::Outline>()) o->SetEnabled(false);
}

}  // namespace

// --- entry ---

LoginScreenSkin* LoginScreenSkin::Apply(SimpleLoginUI* login) {
  if (!login) return nullptr;
  // A second call returns the skin that is already there. Running Build again would lay a second
  // backdrop and second labels over the first.
  if (auto* s = login->GetComponent<LoginScreenSkin>()) return s;
  auto* skin = login->gameObject().AddComponent<LoginScreenSkin>();
  skin->Build(login);
  return skin;
}

std::string LoginScreenSkin::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// --- rules ---

render::Rect LoginScreenSkin::ArtUv(Vec2 size, Vec2 texSize, Vec2 focus, float zoom) {
  // Finds the part of the texture that fills `size` without distortion, in texture coordinates
  // from 0 to 1. A 400 x 200 panel (r = 2) with a square texture (t = 1) takes the full width and
  // t / r = 0.5 of the height. With the focus at {0.5, 0.5} and zoom 1 the result is {0, 0.25, 1,
  // 0.5}.
  const float t = texSize.x / texSize.y, r = size.x / size.y;
  float sx = 1, sy = 1;
  if (r > t) sy = t / r;
  else sx = r / t;
  // A zoom of zero or less counts as 1. Larger values shrink the part taken and so enlarge the
  // picture: zoom 2 halves both sides.
  const float z = zoom > 0 ? zoom : 1;
  sx /= z;
  sy /= z;
  // Centres the window on the focus, then pushes it back inside the texture. With focus.x 0.86 and
  // sx 0.4 the window would start at 0.66 and end beyond the edge, so it starts at 1 - 0.4 = 0.6
  // instead.
  float px = std::max(0.0f, std::min(focus.x - sx / 2, 1 - sx));
  float py = std::max(0.0f, std::min(focus.y - sy / 2, 1 - sy));
  return {px, py, sx, sy};
}

// Buttons are 60 wide with gaps of 8: four take 240 + 24 = 264. Zero or fewer give 0, where the
// formula alone would go negative.
float LoginScreenSkin::SocialRowWidth(int n) { return n <= 0 ? 0 : 60.0f * n + 8.0f * (n - 1); }

// The centre of button `k` measured from the middle of the row; 68 is one button plus one gap. For
// four buttons the centres are -102, -34, 34 and 102.
float LoginScreenSkin::SocialButtonX(int k, int n) { return -SocialRowWidth(n) / 2 + 30 + 68.0f * k; }

std::string LoginScreenSkin::TermsUrlFor(std::string_view websiteUrl) {
  // Slashes at the end are trimmed first, so a website address with or without one gives the same
  // result.
  return web::TrimTrailingSlashes(websiteUrl) + "/terms";
}

// --- builders ---

RectTransform* LoginScreenSkin::NewRect(const std::string& n, RectTransform* parent) {
  // A new object takes over the layer of its parent. A null parent is allowed and leaves the
  // object's own layer.
  GameObject* p = parent ? &parent->gameObject() : nullptr;
  auto* go = ui::CreateUiObject(world(), n, p);
  if (p) go->layer = p->layer;
  return RectTransform::Of(go);
}

ui::Image* LoginScreenSkin::NewImage(const std::string& n, RectTransform* parent, std::shared_ptr<render::Sprite> s) {
  auto* r = NewRect(n, parent);
  auto* img = r->gameObject().AddComponent<ui::Image>();
  img->sprite = std::move(s);
  // Images made here are decoration. If they took raycasts, one lying over a field or button would
  // swallow its clicks.
  img->raycastTarget = false;
  return img;
}

ui::Text* LoginScreenSkin::NewText(const std::string& n, RectTransform* parent, float size, Color colour,
                                   TextAnchor alignment) {
  auto* r = NewRect(n, parent);
  auto* t = r->gameObject().AddComponent<ui::Text>();
  // Build copies `font` from the username field before the first text is made; without that field
  // the text keeps the component's default font.
  if (font) t->font = font;
  t->fontSize = size;
  t->color = colour;
  t->alignment = alignment;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->raycastTarget = false;
  return t;
}

// Fills the parent with an inset of `ix` at the sides and `iy` above and below. Negative values
// make the rect larger than its parent, which Backing uses.
void LoginScreenSkin::Stretch(RectTransform* r, float ix, float iy) {
  if (!r) return;
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0.5f};
  r->SetOffsetMin({ix, iy});
  r->SetOffsetMax({-ix, -iy});
}

// Spans the rect between two anchors, with the offsets counted from them. Anchors {0, 1} and {1,
// 1} with offsets {0, -22} and {0, 0} give a band 22 high along the top of the parent.
void LoginScreenSkin::Strip(RectTransform* r, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 offsetMin,
                            Vec2 offsetMax) {
  if (!r) return;
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->SetOffsetMin(offsetMin);
  r->SetOffsetMax(offsetMax);
}

// Moves the rect to another parent if one is given, then sets anchor, pivot, position and size.
// The pivot defaults to the anchor: with anchor {0, 1} and position {10, -8}, the rect's own top
// left corner lies 10 to the right of and 8 below that of the parent.
void LoginScreenSkin::Place(RectTransform* r, Vec2 anchor, Vec2 position, Vec2 size, std::optional<Vec2> pivot,
                            RectTransform* parent) {
  if (!r) return;
  if (parent && r->parentRect() != parent) r->SetParent(&parent->gameObject(), false);
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot.value_or(anchor);
  r->anchoredPosition = position;
  r->sizeDelta = size;
  // A widget taken from elsewhere may carry a scale of its own, which would falsify the size just
  // set.
  r->gameObject().transform().localScale = {1, 1, 1};
}

// Here `y` counts downwards from the parent's top edge, so 40 means 40 below it; the sign is
// turned for Place.
void LoginScreenSkin::PlaceTop(RectTransform* r, float x, float y, float w, float h) {
  Place(r, {0.5f, 1}, {x, -y}, {w, h}, Vec2{0.5f, 1});
}

// The pivot is the lower left corner, so `x` and `y` say where the text starts, counted from the
// canvas's top right corner. A text at y -26 is 20 high and reaches up to -6.
ui::Text* LoginScreenSkin::TopRightText(const std::string& n, float x, float y, float w, float size, Color colour,
                                        TextAnchor alignment) {
  auto* t = NewText(n, canvas.Get(), size, colour, alignment);
  Place(RectOf(t), {1, 1}, {x, y}, {w, 20}, Vec2{0, 0});
  t->fontStyle = ui::FontStyle::Bold;
  return t;
}

void LoginScreenSkin::Outline(ui::Text* t) {
  if (!t) return;
  // A thin dark rim keeps light text readable on the wood and the art.
  t->outlineShare = 0.22f;
  t->outlineColor = Color::FromBytes(0, 0, 0, 230);
}

void LoginScreenSkin::StyleField(ui::InputField* f) {
  if (!f) return;
  auto& go = f->gameObject();
  if (auto* img = go.GetComponent<ui::Image>()) {
    img->sprite = LoginSprites::Field();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  ui::Text* text = f->textComponent.Get();
  GameObject* viewport = text ? text->gameObject().parent() : nullptr;
  // Text that sits directly in the field has no viewport. Without this test the Stretch below
  // would resize the field itself.
  if (viewport == &go) viewport = nullptr;
  // Switches off the images of the other children, so old decoration doesn't cover the new sprite.
  // The objects themselves stay active.
  for (GameObject* ch : go.children()) {
    if (ch == viewport) continue;
    if (auto* img = ch->GetComponent<ui::Image>()) img->SetEnabled(false);
  }
  Stretch(RectOf(viewport), 9, 2);
  if (text) {
    text->color = TextWhite;
    text->fontSize = 15;
    text->alignment = TextAnchor::MiddleLeft;
  }
  // Fully transparent, because the skin puts the field's name above the box instead.
  if (auto* ph = f->placeholder.Get()) ph->color = Color(1, 1, 1, 0);
  f->caretColor = TextWhite;
  f->selectionColor = Color(0.85f, 0.65f, 0.25f, 0.35f);
}

// Each tint is multiplied by 1.15 before it reaches the sprite: the normal state comes to 0.9 *
// 1.15 = 1.035, hover to 1.15, pressed to about 0.75 and disabled to 0.575.
void LoginScreenSkin::SetGreenColors(ui::Button* b) {
  if (!b) return;
  b->transition = ui::Transition::ColorTint;
  b->colors.normalColor = {0.9f, 0.9f, 0.9f, 1};
  b->colors.highlightedColor = {1, 1, 1, 1};
  b->colors.pressedColor = {0.65f, 0.65f, 0.65f, 1};
  b->colors.selectedColor = {0.9f, 0.9f, 0.9f, 1};
  b->colors.disabledColor = {0.5f, 0.5f, 0.5f, 1};
  b->colors.colorMultiplier = 1.15f;
}

void LoginScreenSkin::StyleGreenButton(ui::Button* b, float size) {
  if (!b) return;
  auto& go = b->gameObject();
  if (auto* img = go.GetComponent<ui::Image>()) {
    img->sprite = LoginSprites::GreenButton();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  SetGreenColors(b);
  DisableOutlineEffect(&go);
  if (auto* t = go.GetComponentInChildren<ui::Text>(true)) {
    t->fontSize = size;
    t->color = Color::White();
    t->fontStyle = ui::FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
    Stretch(RectOf(t), 8, 0);
  }
}

ui::Text* LoginScreenSkin::StyleToggleText(ui::Toggle* t, float size) {
  if (!t) return nullptr;
  auto& go = t->gameObject();
  // The toggle's own object gets an invisible image as its click area, reusing one that is already
  // there.
  auto* own = go.GetComponent<ui::Image>();
  if (!own) own = go.AddComponent<ui::Image>();
  own->sprite = nullptr;
  own->color = Color::Clear();
  own->raycastTarget = true;  // the whole line takes the click
  if (auto* bg = go.FindChild("Background")) {
    Place(RectOf(bg), {0, 0.5f}, {0, 0}, {16, 16});
    if (auto* img = bg->GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::CheckOff();
      img->color = Color::White();
    }
    // The hover and press tints now fall on the invisible image, so the box sprite keeps its
    // colour.
    t->targetGraphic = own;
  }
  if (auto* check = dynamic_cast<ui::Image*>(t->graphic.Get())) {
    check->sprite = MarketSkin::CheckOn();
    check->color = Color::White();
    Stretch(RectOf(check), 0, 0);
  }
  // Switches off the first text among the direct children, then stops. The new label replaces it;
  // it stays empty until RefreshLabels writes to it through the handle the caller keeps.
  for (GameObject* ch : go.children())
    if (auto* old = ch->GetComponent<ui::Text>()) {
      old->SetEnabled(false);
      break;
    }
  auto* label = NewText("LabelTMP", RectOf(&go), size, TextWhite, TextAnchor::MiddleLeft);
  Stretch(RectOf(label), 0, 0);
  // The box is 16 wide, so the text begins 6 to the right of it.
  RectOf(label)->SetOffsetMin({22, 0});
  return label;
}

// --- build ---

void LoginScreenSkin::Build(SimpleLoginUI* login) {
  if (!login) return;
  ui = login;
  canvas = RectTransform::Of(&login->gameObject());
  // Read before the builders run, because NewText uses it for the labels they create.
  if (auto* f = login->usernameInput.Get())
    if (auto* t = f->textComponent.Get()) font = t->font;

  termsUrl = TermsUrlFor(WebsiteBaseUrl(world()));
  // An address set on the controller takes precedence over the one from the website settings.
  if (!login->websiteUrl.empty()) termsUrl = TermsUrlFor(login->websiteUrl);

  if (auto* scaler = login->GetComponentInParent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }

  // The backdrop comes first, since the art panels look it up and it has to lie behind what
  // follows.
  BuildBackdrop();
  BuildTopLeftBar();
  BuildLoginBar();
  BuildRegistrationForm();
  BuildAccountsCard();
  BuildSocialRow();
  BuildTopPlayers();

  // Hidden after BuildLoginBar has moved the controls out. Done earlier it would make no
  // difference to them, but whatever is still inside now disappears.
  if (auto* card = login->gameObject().FindChild("LoginCard")) card->SetActive(false);

  // Follows the builders, which fill these handles; an empty handle is ignored.
  Outline(loginUserLbl.Get());
  Outline(loginPassLbl.Get());
  Outline(rememberLabelTmp.Get());
  Outline(forgotLabel.Get());
  Outline(accTitle.Get());

  RefreshLabels();
  if (auto* m = LocalizationManager::Instance()) {
    // The callback holds a handle, not `this`, so a language change after the skin is gone does
    // nothing.
    auto self = engine::Handle<LoginScreenSkin>(this);
    languageSubscription_ = m->OnLanguageChanged.Subscribe([self] {
      if (auto* s = self.Get()) s->RefreshLabels();
    });
  }
}

void LoginScreenSkin::OnDestroy() {
  // Zero stands for no subscription. The manager is looked up again because it may have gone
  // before this object does.
  if (languageSubscription_)
    if (auto* m = LocalizationManager::Instance()) m->OnLanguageChanged.Unsubscribe(languageSubscription_);
  languageSubscription_ = 0;
}

// --- backdrop ---

void LoginScreenSkin::BuildBackdrop() {
  auto* root = canvas.Get();
  if (!root) return;
  GameObject* bgObj = root->gameObject().FindChild("Background");
  ui::RawImage* bgRaw = bgObj ? bgObj->GetComponent<ui::RawImage>() : nullptr;
  // Taken now, as the old background is switched off at the end. The shared pointer keeps the
  // texture alive for the sepia version.
  std::shared_ptr<render::Texture> background = bgRaw ? bgRaw->texture : nullptr;

  auto* backdrop = NewRect("Backdrop", root);
  // Placed directly above the old background and thus behind the other widgets of the screen;
  // without a background it goes to the very back.
  backdrop->gameObject().SetSiblingIndex(bgObj ? bgObj->GetSiblingIndex() + 1 : 0);
  Stretch(backdrop, 0, 0);

  auto* wood = NewRect("Wood", backdrop)->gameObject().AddComponent<ui::RawImage>();
  wood->texture = LoginSprites::WoodTexture();
  wood->raycastTarget = false;
  Stretch(RectOf(wood), 0, 0);
  woodImg = wood;

  auto* header = NewRect("HeaderWood", backdrop)->gameObject().AddComponent<ui::RawImage>();
  header->texture = LoginSprites::WoodTexture();
  header->raycastTarget = false;
  header->color = {0.55f, 0.50f, 0.45f, 1};
  // This darker wood covers everything from the art line to the top of the screen, so it shows
  // around and between the two art panels.
  Strip(RectOf(header), {0, ArtFraction}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  headerImg = header;
  auto* headerShade = NewImage("HeaderShade", RectOf(header), LoginSprites::ShadeDown());
  Strip(RectOf(headerShade), {0, 1}, {1, 1}, {0.5f, 1}, {0, -HeaderH}, {0, 0});
  headerShade->color = {1, 1, 1, 0.55f};

  std::shared_ptr<render::Texture> leftArt, rightArt;
  if (auto s = render::PixelSprite::LoadPicture("Login/left_art")) leftArt = s->texture();
  if (auto s = render::PixelSprite::LoadPicture("Login/right_art")) rightArt = s->texture();
  std::shared_ptr<render::Texture> sepia;
  // The sepia picture is made just when a side picture is missing and there is a background to
  // make it from. With neither, the panel gets no art.
  if (background && (!leftArt || !rightArt)) sepia = LoginSprites::Sepia(background);

  // Both sides may fall back to the same sepia picture, so each has its own focus and zoom: the
  // left shows an area left of the middle at 1.35, the right a tighter one near the right edge at
  // 2.1.
  if (leftArt) BuildArtPanel("LeftPanel", true, leftArt, {0.5f, 0.5f}, 1);
  else BuildArtPanel("LeftPanel", true, sepia, {0.3f, 0.6f}, 1.35f);
  if (rightArt) BuildArtPanel("RightPanel", false, rightArt, {0.5f, 0.5f}, 1);
  else BuildArtPanel("RightPanel", false, sepia, {0.86f, 0.62f}, 2.1f);

  auto* woodShade = NewImage("WoodShade", backdrop, LoginSprites::ShadeDown());
  // Both anchors are at the same height, so the offsets alone give the height: the shade hangs
  // from the art line down to 60 below it. The rope uses the same method to lie 4 above and 4
  // below the line.
  Strip(RectOf(woodShade), {0, ArtFraction}, {1, ArtFraction}, {0.5f, 1}, {0, -60}, {0, 0});

  auto* vignette = NewImage("WoodVignette", backdrop, LoginSprites::ShadeDown());
  Strip(RectOf(vignette), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 320});
  vignette->gameObject().transform().localScale = {1, -1, 1};
  vignette->color = {1, 1, 1, 0.75f};

  auto* rope = NewRope("Rope", backdrop);
  Strip(RectOf(rope), {0, ArtFraction}, {1, ArtFraction}, {0.5f, 0.5f}, {0, -4}, {0, 4});

  for (float x : {-209.0f, 209.0f}) {
    auto* m = NewImage("Medallion", backdrop, LoginSprites::Medallion());
    Place(RectOf(m), {0.5f, ArtFraction}, {x, 4}, {44, 44}, Vec2{0.5f, 0.5f});
  }

  // Switches off the component and leaves the object, so "Background" can still be found by name.
  if (bgRaw) bgRaw->SetEnabled(false);
  if (bgObj)
    if (auto* img = bgObj->GetComponent<ui::Image>()) img->SetEnabled(false);
}

ui::RawImage* LoginScreenSkin::NewRope(const std::string& n, RectTransform* parent) {
  auto* img = NewRect(n, parent)->gameObject().AddComponent<ui::RawImage>();
  img->texture = LoginSprites::Rope()->texture();
  img->raycastTarget = false;
  // Remembered with a last size of zero, so that FitArt sets the tiling as soon as the strip has a
  // real size.
  ropeStrips_.push_back({img, {0, 0}});
  return img;
}

void LoginScreenSkin::BuildArtPanel(const std::string& name, bool left, std::shared_ptr<render::Texture> tex,
                                    Vec2 focus, float zoom) {
  // Finds its parent by name, so it has to run after BuildBackdrop has created "Backdrop".
  auto* backdrop = canvas->gameObject().FindChild("Backdrop");
  auto* panel = NewRect(name, RectOf(backdrop));
  panel->gameObject().AddComponent<ui::RectMask2D>();
  // Each panel ends BannerW / 2 + PanelMargin before the middle of the screen, which leaves a gap
  // of BannerW + 2 * PanelMargin for the banner. The top stays HeaderH clear, and the bottom lies
  // 6 above the art line.
  if (left) Strip(panel, {0, ArtFraction}, {0.5f, 1}, {0.5f, 0.5f}, {PanelMargin, 6}, {-(BannerW / 2 + PanelMargin), -HeaderH});
  else Strip(panel, {0.5f, ArtFraction}, {1, 1}, {0.5f, 0.5f}, {BannerW / 2 + PanelMargin, 6}, {-PanelMargin, -HeaderH});

  // Without a texture the panel still gets its shades and frame, and the header wood shows
  // through. The stored size of zero makes FitArt compute the crop once the panel is laid out.
  if (tex) {
    auto* art = NewRect("Art", panel)->gameObject().AddComponent<ui::RawImage>();
    art->texture = std::move(tex);
    art->raycastTarget = false;
    Stretch(RectOf(art), 0, 0);
    artSlots.push_back({art, focus, zoom, {0, 0}});
  }
  auto* top = NewImage("TopShade", panel, LoginSprites::ShadeDown());
  Strip(RectOf(top), {0, 1}, {1, 1}, {0.5f, 1}, {0, -110}, {0, 0});
  top->color = {1, 1, 1, 0.8f};
  auto* bottom = NewImage("BottomShade", panel, LoginSprites::ShadeDown());
  Strip(RectOf(bottom), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 110});
  bottom->gameObject().transform().localScale = {1, -1, 1};
  bottom->color = {1, 1, 1, 0.75f};
  // Created last, so it is drawn over the art and the shades.
  auto* frame = NewImage("Frame", panel, LoginSprites::PanelFrame());
  frame->type = ui::ImageType::Sliced;
  Stretch(RectOf(frame), 0, 0);
}

// --- after every frame: art fit and tiling ---

void LoginScreenSkin::LateUpdate() { FitArt(); }

void LoginScreenSkin::FitArt() {
  for (auto& slot : artSlots) {
    auto* img = slot.img.Get();
    if (!img || !img->texture) continue;
    const Vec2 size = img->rectTransform()->size();
    // Before the first layout the size can be zero, and ArtUv divides by it. The slot is left as
    // it is and tried again next frame.
    if (size.x <= 0 || size.y <= 0) continue;
    const float dx = size.x - slot.last.x, dy = size.y - slot.last.y;
    // Compares squared distances, so 1e-10 stands for a change of 0.00001 units. In a frame
    // without a resize the work ends here.
    if (dx * dx + dy * dy < 1e-10f) continue;
    slot.last = size;
    img->uvRect = ArtUv(size, {static_cast<float>(img->texture->width()), static_cast<float>(img->texture->height())},
                        slot.focus, slot.zoom);
  }
  TileWood(woodImg.Get(), lastWoodSize);
  TileWood(headerImg.Get(), lastHeaderSize);
  for (auto& s : ropeStrips_) {
      auto* img = s.img.Get();
      if (!img || !img->texture) continue;
      const Vec2 size = img->rectTransform()->size();
      const float dx = size.x - s.last.x, dy = size.y - s.last.y;
      if (size.y <= 0 || dx * dx + dy * dy < 1e-10f) continue;
      s.last = size;
      // Repeats along the strip at the strip's height; one copy across it.
      const float tw = static_cast<float>(img->texture->width()), th = static_cast<float>(img->texture->height());
      // A copy of a 64 x 16 texture on a strip 1920 x 8 is 64 * 8 / 16 = 32 wide, so it repeats
      // 1920 / 32 = 60 times and the rope isn't stretched.
      img->uvRect = {0, 0, size.x / (tw * size.y / th), 1};
  }
}

// Shows the wood at one texel per canvas unit: with a texture 512 wide, an area 1920 wide repeats
// it 3.75 times. `last` belongs to the caller, so the two wood images keep separate sizes.
void LoginScreenSkin::TileWood(ui::RawImage* img, Vec2& last) {
  if (!img || !img->texture) return;
  const Vec2 size = img->rectTransform()->size();
  const float dx = size.x - last.x, dy = size.y - last.y;
  if (dx * dx + dy * dy < 1e-10f) return;
  last = size;
  img->uvRect = {0, 0, size.x / static_cast<float>(img->texture->width()),
                 size.y / static_cast<float>(img->texture->height())};
}

// --- top-left bar ---

void LoginScreenSkin::BuildTopLeftBar() {
  auto* root = canvas.Get();
  auto* bar = NewImage("VersionBar", root, LoginSprites::Bar());
  bar->type = ui::ImageType::Sliced;
  Place(RectOf(bar), {0, 1}, {10, -8}, {230, 24});
  auto* v = NewText("Text", RectOf(bar), 13, TextWhite, TextAnchor::MiddleLeft);
  Stretch(RectOf(v), 10, 0);
  v->text = std::string("v") + kApplicationVersion;
  versionText = v;

  auto* dd = root->gameObject().GetComponentInChildren<ui::Dropdown>(true);
  // The version bar doesn't depend on the language list; without a dropdown the work ends here.
  if (!dd) return;
  Place(RectOf(dd), {0, 1}, {10, -38}, {230, 24}, std::nullopt, root);
  // Prefers the graphic that the dropdown tints and takes the image on its own object if that
  // graphic is missing or not an image.
  if (auto* img = dynamic_cast<ui::Image*>(dd->targetGraphic.Get()) ? dynamic_cast<ui::Image*>(dd->targetGraphic.Get())
                                                                     : dd->GetComponent<ui::Image>()) {
    img->sprite = LoginSprites::Bar();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  if (auto* cap = dd->captionText.Get()) {
    cap->color = TextWhite;
    cap->fontSize = 13;
    cap->alignment = TextAnchor::MiddleLeft;
    // With a visible picture in front, the caption starts at 30 instead of 10. The 30 kept free on
    // the right holds the arrow, which is 16 wide and centred 14 from the edge, so it reaches 22
    // inwards.
    const bool withImage = dd->captionImage && dd->captionImage->gameObject().activeSelf();
    Strip(RectOf(cap), {0, 0}, {1, 1}, {0.5f, 0.5f}, {withImage ? 30.0f : 10.0f, 0}, {-30, 0});
  }
  GameObject* arrowObj = dd->gameObject().FindChild("Arrow");
  if (!arrowObj) arrowObj = &NewRect("Arrow", RectOf(dd))->gameObject();
  auto* arrow = arrowObj->GetComponent<ui::Image>();
  if (!arrow) arrow = arrowObj->AddComponent<ui::Image>();
  arrow->sprite = LoginSprites::Arrow();
  arrow->color = LabelGold;
  arrow->raycastTarget = false;
  Place(RectOf(arrowObj), {1, 0.5f}, {-14, 0}, {16, 12}, Vec2{0.5f, 0.5f});
  // The opened list.
  dd->listSprite = LoginSprites::ListBg();
  dd->listColor = Color::White();
  dd->itemHeight = 22;
  dd->maxVisibleItems = 8;  // about 190 high
  dd->itemTextColor = TextWhite;
  dd->itemFontSize = 14;
  dd->itemColor = Color::Clear();
  dd->itemHighlightColor = {1, 1, 1, 0.06f * 0.5f};  // the chosen item's background at the selected tint
  dd->scrollbarTrackSprite = LoginSprites::Track();
  dd->scrollbarHandleSprite = LoginSprites::Handle();
  dd->scrollbarWidth = 16;
  if (font) dd->font = font;
}

// --- login bar ---

void LoginScreenSkin::BuildLoginBar() {
  auto* login = ui.Get();
  auto* root = canvas.Get();
  // Positions count from the canvas's top right corner. The username column runs from -580 to -328
  // and the password column from -310 to -58. The button below, from -586 to -52, extends 6 beyond
  // them on both sides.
  loginUserLbl = TopRightText("UserLabel", -580, -26, 252, 16, LabelGold, TextAnchor::LowerLeft);
  loginPassLbl = TopRightText("PassLabel", -310, -26, 252, 16, LabelGold, TextAnchor::LowerLeft);
  if (auto* f = login->usernameInput.Get()) {
    Place(RectOf(f), {1, 1}, {-580, -46}, {252, 30}, Vec2{0, 1}, root);
    StyleField(f);
  }
  if (auto* f = login->passwordInput.Get()) {
    Place(RectOf(f), {1, 1}, {-310, -46}, {252, 30}, Vec2{0, 1}, root);
    StyleField(f);
  }
  if (auto* b = login->clientButton.Get()) {
    Place(RectOf(b), {1, 1}, {-586, -88}, {534, 36}, Vec2{0, 1}, root);
    StyleGreenButton(b, 17);
  }
  if (auto* t = login->rememberMeToggle.Get()) {
    Place(RectOf(t), {1, 1}, {-580, -132}, {252, 22}, Vec2{0, 1}, root);
    rememberLabelTmp = StyleToggleText(t, 14);
    Backing(RectOf(t));
  }
  if (auto* b = login->forgotPasswordButton.Get()) {
    // The button may have a holder of its own or sit directly on the screen's root. The root must
    // not be moved, so in that case the button itself is placed.
    GameObject* holder = b->gameObject().parent();
    const bool own = !holder || holder == &login->gameObject();
    if (own) holder = &b->gameObject();
    Place(RectOf(holder), {1, 1}, {-RightMargin, -132}, {252, 22}, Vec2{1, 1}, root);
    Backing(RectOf(holder));
    // Inside a holder the button fills it and becomes invisible except for a faint white on hover
    // and press.
    if (!own) {
      Stretch(RectOf(b), 0, 0);
      Tints(b, Color{1, 1, 1, 0}, Color{1, 1, 1, 0.06f}, Color{1, 1, 1, 0.12f}, Color{1, 1, 1, 0}, std::nullopt);
    }
    if (auto* t = holder->GetComponentInChildren<ui::Text>(true)) {
      t->underline = true;
      t->fontSize = 14;
      t->color = LinkOrange;
      t->alignment = TextAnchor::MiddleRight;
      forgotLabel = t;
    }
  }
  if (auto* s = login->statusText.Get()) {
    // Ends at -590, 10 to the left of the username column, so a long message wraps there and
    // doesn't run under the fields.
    Place(RectOf(s), {1, 1}, {-880, -134}, {290, 60}, Vec2{0, 1}, root);
    s->alignment = TextAnchor::UpperRight;
    s->fontSize = 14;
    s->enableWordWrapping = true;
  }
  if (auto* b = login->showPasswordButton.Get()) b->gameObject().SetActive(false);
}

// A dark strip under a row of the login bar, so that its small texts read on the art.
void LoginScreenSkin::Backing(ui::RectTransform* row) {
  // A row that already has its strip is left alone, so repeated calls don't darken it further.
  if (!row || row->gameObject().FindChild("Backing")) return;
  auto* img = NewImage("Backing", row, nullptr);
  img->color = CardShade;
  img->raycastTarget = false;
  // Negative insets let the strip reach 6 beyond the row at the sides and 2 above and below. Moved
  // to the front of the child list, it is drawn behind the row's texts.
  Stretch(img->rectTransform(), -6, -2);
  img->gameObject().SetAsFirstSibling();
}

// --- remembered-accounts card ---

void LoginScreenSkin::BuildAccountsCard() {
  auto* root = canvas.Get();
  GameObject* card = root->gameObject().FindChild("SavedAccountsCard");
  if (!card) return;
  Place(RectOf(card), {1, 1}, {-76, -186}, {AccW, 250});
  for (GameObject* ch : card->children())
    if (ch->name() == "Border") ch->SetActive(false);
  if (auto* img = card->GetComponent<ui::Image>()) img->color = Color::Clear();
  GameObject* inner = card->FindChild("Inner");
  if (!inner) return;
  Stretch(RectOf(inner), 0, 0);
  if (auto* img = inner->GetComponent<ui::Image>()) img->color = Color::Clear();
  if (auto* header = inner->FindChild("Header")) {
    Strip(RectOf(header), {0, 1}, {1, 1}, {0.5f, 1}, {0, -22}, {0, 0});
    if (auto* t = header->GetComponentInChildren<ui::Text>(true)) {
      t->alignment = TextAnchor::MiddleCenter;
      t->fontSize = 15;
      t->color = LinkOrange;
      t->fontStyle = ui::FontStyle::Normal;
      t->characterSpacing = 0;
      accTitle = t;
    }
  }
  auto* plate = NewImage("TitlePlate", RectOf(card), LoginSprites::Plate());
  plate->type = ui::ImageType::Sliced;
  // Backing moves its strip to the first place afterwards, so the final order from the back is
  // strip, plate, then the list.
  plate->gameObject().SetAsFirstSibling();
  // A dark card under it all: the art behind (the moon, the lighthouse's beam) is light.
  Backing(RectOf(card));
  // The plate reaches from 30 below the card's top edge to 6 above it, 36 high, and stops 10 short
  // of both sides.
  Strip(RectOf(plate), {0, 1}, {1, 1}, {0.5f, 1}, {10, -30}, {-10, 6});
  if (auto* sep = inner->FindChild("Separator")) sep->SetActive(false);
  if (auto* vp = inner->FindChild("Viewport")) {
    Strip(RectOf(vp), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -28});
    if (auto* img = vp->GetComponent<ui::Image>()) img->color = Color::Clear();
  }
  if (auto* content = ui->savedAccountsContent.Get())
    if (auto* column = content->gameObject().GetComponent<ui::VerticalLayoutGroup>()) {
      column->spacing = 7;
      column->padding = {0, 0, 2, 2};
    }
  if (auto* empty = inner->FindChild("EmptyText")) {
    Strip(RectOf(empty), {0, 1}, {1, 1}, {0.5f, 1}, {0, -90}, {0, -30});
    if (auto* t = empty->GetComponent<ui::Text>()) {
      t->color = TextMuted;
      t->fontSize = 13;
      t->alignment = TextAnchor::UpperCenter;
    }
  }
  // Has to be set before the call below, because StyleAccountRow does nothing without it. If the
  // card or its "Inner" is missing, this point isn't reached and rows keep their plain look.
  accountsStyled_ = true;
  StyleAccountRow(ui->savedAccountTemplate.Get());
}

// Styles the template and, through the prefab function, the rows made later. Children are found by
// name and missing ones are skipped; a missing layout element or image is added.
void LoginScreenSkin::StyleAccountRow(GameObject* row) {
  if (!row || !accountsStyled_) return;
  auto* rt = RectOf(row);
  if (rt) rt->sizeDelta = {AccW, 29};
  auto* le = row->GetComponent<ui::LayoutElement>();
  if (!le) le = row->AddComponent<ui::LayoutElement>();
  le->preferredHeightValue = le->minHeightValue = 29;
  auto* img = row->GetComponent<ui::Image>();
  if (!img) img = row->AddComponent<ui::Image>();
  img->sprite = LoginSprites::GreenButton();
  img->type = ui::ImageType::Sliced;
  img->color = Color::White();
  SetGreenColors(row->GetComponent<ui::Button>());
  DisableOutlineEffect(row);
  if (auto* initial = row->FindChild("Initial")) initial->SetActive(false);
  if (auto* lb = row->FindChild("LoginButton")) {
    Stretch(RectOf(lb), 0, 0);
    if (auto* li = lb->GetComponent<ui::Image>()) {
      li->sprite = nullptr;
      li->color = Color::Clear();
    }
    if (auto* b = lb->GetComponent<ui::Button>()) {
      // The inner button is transparent, so it tints the image of the row instead, and the whole
      // green plate reacts to the pointer.
      b->targetGraphic = img;
      SetGreenColors(b);
    }
    DisableOutlineEffect(lb);
    for (GameObject* ch : lb->children()) ch->SetActive(false);
  }
  if (auto* name = row->FindChild("Name")) {
    name->SetAsLastSibling();
    Stretch(RectOf(name), 26, 0);
    if (auto* t = name->GetComponent<ui::Text>()) {
      t->fontSize = 16;
      t->color = Color::White();
      t->fontStyle = ui::FontStyle::Bold;
      t->alignment = TextAnchor::MiddleCenter;
      t->overflow = ui::TextOverflow::Ellipsis;
      t->raycastTarget = false;
    }
  }
  if (auto* del = row->FindChild("DeleteButton")) {
    // The login button now covers the full row. Moved to the end, after the name, the delete
    // button lies on top and gets its own clicks; otherwise they would land on the login button.
    del->SetAsLastSibling();
    Place(RectOf(del), {1, 0.5f}, {-7, 0}, {17, 17});
    if (auto* di = del->GetComponent<ui::Image>()) {
      di->sprite = LoginSprites::DeleteDot();
      di->type = ui::ImageType::Simple;
      di->color = Color::White();
    }
    DisableOutlineEffect(del);
    // The multiplier of 1.3 applies here as well: the normal state comes to about 1.1, while hover
    // gives roughly 1.69, 0.98 and 0.91, a clear shift to red.
    Tints(del->GetComponent<ui::Button>(), Color{0.85f, 0.85f, 0.85f, 1}, Color{1.3f, 0.75f, 0.7f, 1},
          Color{0.6f, 0.6f, 0.6f, 1}, Color{0.85f, 0.85f, 0.85f, 1}, 1.3f);
    if (auto* t = del->GetComponentInChildren<ui::Text>(true)) {
      // Switched off so that a translation can't replace the cross.
      if (auto* lt = t->gameObject().GetComponent<LocalizedText>()) lt->SetEnabled(false);
      t->text = "×";
      t->fontSize = 14;
      t->color = TextWhite;
      t->fontStyle = ui::FontStyle::Bold;
      t->alignment = TextAnchor::MiddleCenter;
      Stretch(RectOf(t), 0, 0);
      RectOf(t)->anchoredPosition = RectOf(t)->anchoredPosition + Vec2{0, 1};
    }
  }
}

// --- social row ---

void LoginScreenSkin::BuildSocialRow() {
  auto* login = ui.Get();
  auto* root = canvas.Get();
  if (auto* yt = login->youtubeButton.Get()) yt->gameObject().SetActive(false);
  struct Social {
    ui::Button* button;
    const char* key;
  };
  std::vector<Social> present;
  // Buttons that don't exist are left out of the list, so the others close up and the row stays
  // centred. YouTube is hidden above and isn't listed.
  for (Social s : {Social{login->websiteButton.Get(), "website"}, Social{login->discordButton.Get(), "discord"},
                   Social{login->facebookButton.Get(), "facebook"}, Social{login->instagramButton.Get(), "instagram"}})
    if (s.button) present.push_back(s);
  const int n = static_cast<int>(present.size());
  if (n == 0) return;
  const float W = SocialRowWidth(n);
  GameObject* row = root->gameObject().FindChild("SocialRow");
  if (row) {
    Place(RectOf(row), {0.5f, 0}, {0, 26}, {W, 57}, std::nullopt, root);
    // The layout group would arrange the buttons itself and override the positions set below.
    if (auto* g = row->GetComponent<ui::HorizontalLayoutGroup>()) g->SetEnabled(false);
  }
  for (int k = 0; k < n; ++k) {
    auto* b = present[static_cast<size_t>(k)].button;
    auto* rt = RectOf(b);
    if (row && rt->parentRect() != RectOf(row)) rt->SetParent(row, false);
    Place(rt, {0.5f, 0.5f}, {SocialButtonX(k, n), 0}, {60, 57});
    // The key completes the name of the picture, for example "Login/social_discord".
    if (auto pic = render::PixelSprite::LoadPicture(std::string("Login/social_") + present[static_cast<size_t>(k)].key))
      if (auto* img = b->GetComponent<ui::Image>()) {
        img->sprite = pic;
        img->type = ui::ImageType::Simple;
        img->preserveAspect = true;
        img->color = Color::White();
      }
    for (GameObject* ch : b->gameObject().children()) ch->SetActive(false);
    Tints(b, Color{0.85f, 0.85f, 0.85f, 1}, Color{1, 1, 1, 1}, Color{0.7f, 0.7f, 0.7f, 1}, std::nullopt, 1.0f);
  }
}

// --- labels ---

void LoginScreenSkin::RefreshLabels() {
  // Skips handles that are empty, so labels whose part of the screen wasn't built do no harm.
  auto set = [](const engine::Handle<ui::Text>& h, std::string text) {
    if (auto* t = h.Get()) t->text = std::move(text);
  };
  // Fetched once and used for the login bar and the registration form alike, so both show the same
  // words.
  const std::string user = L("LOGIN_USERNAME", "Kullanıcı Adı"), pass = L("LOGIN_PASSWORD", "Şifre");
  set(loginUserLbl, user);
  set(regUserLbl, user);
  set(loginPassLbl, pass);
  set(regPassLbl, pass);
  set(rememberLabelTmp, L("LOGIN_REMEMBER_ME", "Beni Hatırla"));
  set(regPass2Lbl, L("REG_PASSWORD_REPEAT", "Şifre Tekrar"));
  set(regMailLbl, L("LOGIN_MAIL", "Mail"));
  set(termsLabel, "<u>" + L("REG_TERMS", "Sözleşme Şartları") + "</u>");
  set(agreeLabel, L("REG_AGREE", "Sözleşmeyi Onaylıyorum"));
  set(regButtonLabel, L("LOGIN_REGISTER", "Kayıt Ol"));
  set(accTitle, L("LOGIN_SAVED_ACCOUNTS_TITLE", "Kayıtlı Hesaplar"));
  RefreshTopPlayersLabels();
}

}  // namespace tdw
