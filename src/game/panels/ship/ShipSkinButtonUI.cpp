/*
 * Turns a copied template card into a working design button and keeps its lock, use and favourite
 * states up to date. CopyOf copies the object and binds its parts, and Setup must follow: its
 * first call builds the layout, and every call works out isUnlocked and inUse_, which the texts,
 * tints, click handling and tooltip depend on. A select click is only passed to the panel, and
 * inUse_ changes through Setup or SetInUse alone. A star click flips the icon at once, then waits
 * for FavoriteSkinsChanged or a timeout to show the synchronised state. CardSprites, at the end,
 * supplies the generated pictures.
 */
#include "game/panels/ship/ShipSkinButtonUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipDesignFeatures.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/shell/AudioManager.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using render::Color;
using render::PixelSprite;
using ui::RectTransform;

namespace {

// Anchors a rectangle to its parent: horizontal insets from both sides, a band between two
// heights above the bottom edge (or, with `fromTop`, below the top edge).
void Band(GameObject* g, float left, float right, float near, float far, bool fromTop) {
  // Both vertical anchors sit on the same edge, so the height is far - near whatever the parent's
  // height. From the top, distances become negative offsets: near 0 and far 150 give offsets from
  // -150 to 0, the parent's uppermost 150 units.
  auto* r = RectTransform::Of(g);
  r->anchorMin = {0, fromTop ? 1.0f : 0.0f};
  r->anchorMax = {1, fromTop ? 1.0f : 0.0f};
  r->pivot = {0.5f, 0.5f};
  if (fromTop) {
    r->SetOffsetMin({left, -far});
    r->SetOffsetMax({-right, -near});
  } else {
    r->SetOffsetMin({left, near});
    r->SetOffsetMax({-right, far});
  }
}

// Passes a null parent on as null, so lookups can be chained without a check at each step.
GameObject* Child(GameObject* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; }

template <typename T>
engine::Handle<T> H(T* p) {
  return engine::Handle<T>(p);
}

}  // namespace

std::string ShipSkinButtonUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

ShipSkinButtonUI* ShipSkinButtonUI::CopyOf(const ShipSkinButtonUI& tmpl, GameObject* parent, const std::string& name) {
  GameObject* copy = UiCopy::Copy(tmpl.Owner(), parent, name);
  if (!copy) return nullptr;
  copy->SetActive(true);
  // The group has to be on the copy before BindParts runs, because that is where canvasGroup is
  // looked up.
  if (tmpl.Owner()->GetComponent<ui::CanvasGroup>() && !copy->GetComponent<ui::CanvasGroup>())
    copy->AddComponent<ui::CanvasGroup>();
  auto* card = copy->AddComponent<ShipSkinButtonUI>();
  card->starEmpty = tmpl.starEmpty;
  card->starFull = tmpl.starFull;
  card->BindParts();
  return card;
}

// Must run before the first Setup. It points `button` at the card's own Button, whereas
// BuildCardLayout later points it at the new select button, so binding again afterwards would put
// the listeners on the switched-off one. A part that is not found leaves its handle empty, and the
// users of the handles test for that.
void ShipSkinButtonUI::BindParts() {
  GameObject* self = Owner();
  if (GameObject* g = Child(self, "Preview")) previewImage = H(g->GetComponent<ui::Image>());
  if (GameObject* g = Child(self, "Name")) skinNameText = H(g->GetComponent<ui::Text>());
  button = H(self->GetComponent<ui::Button>());
  if (GameObject* g = Child(self, "Lock")) {
    lockObject = engine::Handle<GameObject>(g);
    if (GameObject* t = Child(g, "LockText")) lockText = H(t->GetComponent<ui::Text>());
  }
  canvasGroup = H(self->GetComponent<ui::CanvasGroup>());
  tooltipTrigger = H(self->GetComponent<ItemTooltipTrigger>());
  if (GameObject* g = Child(self, "FavoriteButton")) {
    favoriteButton = H(g->GetComponent<ui::Button>());
    if (GameObject* i = Child(g, "Icon")) favoriteIcon = H(i->GetComponent<ui::Image>());
  }
}

PlayerShipSkinOnline* ShipSkinButtonUI::LocalSkins() const {
  return LocalPart<PlayerShipSkinOnline>(world());
}

void ShipSkinButtonUI::OnEnable() {
  favorites_ = ViewEvent<FavoriteSkinsChanged>::Subscribe(world(), [this](const FavoriteSkinsChanged&) { RefreshFavoriteIcon(); });
}

void ShipSkinButtonUI::OnDisable() {
  // The subscription's callback captures this card, so it is held only while the card is enabled.
  // Clearing the time as well drops any wait for an answer to a star click.
  favorites_.Reset();
  favoriteSentAt_ = -1;
}

void ShipSkinButtonUI::Update() {
  // A negative time means that no click is waiting. RefreshFavoriteIcon sets it back to -1, so the
  // timeout acts once per click: a click at 10.0 s without an answer is undone in the first frame
  // at or after 11.0 s. Unscaled time keeps the wait independent of the game's time scale.
  if (favoriteSentAt_ >= 0 && world().time().unscaledTime - favoriteSentAt_ >= FavoriteAnswerSeconds) RefreshFavoriteIcon();
}

// Runs once per card, guarded by cardBuilt in Setup; a second run would add another picture, glow,
// shade and select button. The template's own parts are moved under the new picture rather than
// recreated, so the handles from BindParts stay valid.
void ShipSkinButtonUI::BuildCardLayout() {
  cardBuilt = true;
  engine::World& w = world();
  GameObject* card = Owner();
  auto* own = card->GetComponent<ui::Image>();
  if (!own) own = card->AddComponent<ui::Image>();
  own->color = Color(0, 0, 0, 0);
  // The card's own button is silenced because choosing a design belongs to the separate select
  // button made below.
  if (auto* b = card->GetComponent<ui::Button>()) {
    b->onClick.RemoveAllListeners();
    b->transition = ui::Transition::None;
    b->interactable = false;
  }

  GameObject* picture = ui::CreateUiObject(w, "Picture", card);
  Band(picture, 0, 0, 0, ImageH, true);
  picture->SetAsFirstSibling();
  auto* frame = picture->AddComponent<ui::Image>();
  frame->sprite = MarketSkin::ImageFrame();
  frame->type = ui::ImageType::Sliced;

  // The children of the picture are put in order: preview, glow, shade, name, then lock and star,
  // which are moved to the end. A part added here should be placed with that order in mind.
  if (auto* img = previewImage.Get()) {
    RectTransform::Of(img->Owner())->SetParent(picture, false);
    RectTransform::Of(img->Owner())->Stretch(5, 5, 5, 5);
    img->raycastTarget = false;
  }
  GameObject* glow = ui::CreateUiObject(w, "InUseFrame", picture);
  RectTransform::Of(glow)->Stretch();
  auto* glowImage = glow->AddComponent<ui::Image>();
  glowImage->sprite = CardSprites::Glow();
  glowImage->type = ui::ImageType::Sliced;
  glowImage->raycastTarget = false;
  // Starts hidden; ShowUse switches the object on and off through the image's handle.
  glow->SetActive(false);
  inUseFrame = H(glowImage);

  GameObject* shade = ui::CreateUiObject(w, "NameShade", picture);
  Band(shade, 5, 5, 5, 35, false);
  auto* shadeImage = shade->AddComponent<ui::Image>();
  shadeImage->sprite = CardSprites::Shade();
  shadeImage->raycastTarget = false;

  if (auto* t = skinNameText.Get()) {
    RectTransform::Of(t->Owner())->SetParent(picture, false);
    // The name lies inside the shade: the text band runs from 6 to 30 units above the picture's
    // bottom edge, the shade from 5 to 35. Long names stay on one line and shrink from size 15
    // down to 9 before they overflow.
    Band(t->Owner(), 8, 8, 6, 30, false);
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->enableWordWrapping = false;
    t->overflow = ui::TextOverflow::Overflow;
    t->fontStyle = ui::FontStyle::Bold;
    t->outlineWidth = 0;
    t->enableAutoSizing = true;
    t->fontSizeMin = 9;
    t->fontSizeMax = 15;
    t->raycastTarget = false;
  }
  if (GameObject* lock = lockObject.Get()) {
    RectTransform::Of(lock)->SetParent(picture, false);
    auto* r = RectTransform::Of(lock);
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->anchoredPosition = {0, 8};
    r->sizeDelta = {52, 52};
    lock->SetAsLastSibling();
    if (auto* img = lock->GetComponent<ui::Image>()) {
      img->sprite = CardSprites::Lock();
      img->color = Color(1, 1, 1, 0.82f);
      img->preserveAspect = true;
      img->raycastTarget = false;
    }
  }
  if (auto* fav = favoriteButton.Get()) {
    GameObject* g = fav->Owner();
    RectTransform::Of(g)->SetParent(picture, false);
    auto* r = RectTransform::Of(g);
    r->anchorMin = r->anchorMax = {1, 1};
    r->pivot = {1, 1};
    r->anchoredPosition = {-7, -7};
    r->sizeDelta = {24, 24};
    g->SetAsLastSibling();
  }

  GameObject* select = ui::CreateUiObject(w, "SelectButton", card);
  // The button takes the lowest 24 units and the picture the top 150. The gap of 5 between them
  // exists only if the card is CardH() high: 150 + 5 + 24 = 179.
  Band(select, 0, 0, 0, ButtonH, false);
  auto* selectImg = select->AddComponent<ui::Image>();
  selectImg->sprite = CardSprites::Button();
  selectImg->type = ui::ImageType::Sliced;
  selectImage = H(selectImg);
  auto* b = select->AddComponent<ui::Button>();
  b->targetGraphic = engine::Handle<ui::Graphic>(selectImg);
  b->colors.normalColor = Color(1, 1, 1, 1);
  b->colors.highlightedColor = Color(1.25f, 1.2f, 1.05f, 1);
  b->colors.pressedColor = Color(0.75f, 0.75f, 0.75f, 1);
  b->colors.selectedColor = Color(1, 1, 1, 1);
  // The disabled tint stays white because the button is also disabled while its design is in use,
  // and should not look greyed then. A locked card is dimmed through the image's own colour in
  // Setup instead.
  b->colors.disabledColor = Color(1, 1, 1, 1);
  b->colors.colorMultiplier = 1.2f;
  // From here on `button` means the select button, which is the one Setup and ShowUse work on.
  button = H(b);
  GameObject* label = ui::CreateUiObject(w, "Label", select);
  RectTransform::Of(label)->Stretch(2, 2, 2, 2);
  auto* t = label->AddComponent<ui::Text>();
  if (auto* name = skinNameText.Get()) t->font = name->font;
  t->fontSize = 14;
  t->enableAutoSizing = true;
  t->fontSizeMin = 10;
  t->fontSizeMax = 14;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->raycastTarget = false;
  selectLabel = H(t);
}

// May be called again on the same card, for the same or another design. The layout comes first,
// since the later steps use the handles it creates, and isUnlocked is settled before anything that
// reads it.
void ShipSkinButtonUI::Setup(ShipPanelUI* owner, const ShipSkinDefinition& def, int32_t eliteLevel, bool specialUnlocked) {
  panel = H(owner);
  skinId = def.skinId;
  if (!cardBuilt) BuildCardLayout();
  const bool special = def.skinCategory == ShipSkinCategory::Special;
  // Special designs ignore the elite level and follow the caller's flag; the others need at least
  // the required level. With a required level of 5, level 5 unlocks the design and level 4 does
  // not.
  isUnlocked = special ? specialUnlocked : eliteLevel >= def.requiredEliteLevel;
  PlayerShipSkinOnline* skins = LocalSkins();
  inUse_ = isUnlocked && skins && skins->selectedSkinId == def.skinId;

  if (auto* img = previewImage.Get()) {
    img->sprite = ShipSkinPictures::Loaded(world(), def).UiSprite();
    img->preserveAspect = true;
    const float g = isUnlocked ? 1.0f : 0.42f;
    img->color = Color(g, g, g, 1);
    // Without a sprite the image is switched off, so a missing picture leaves the empty frame
    // instead of a plain rectangle.
    img->SetEnabled(img->sprite != nullptr);
  }
  if (auto* t = skinNameText.Get()) {
    t->text = ShipSkinDatabase::ShownName(def);
    const float g = isUnlocked ? 1.0f : 0.78f;
    t->color = Color(g, g, g, 1);
  }
  if (GameObject* lock = lockObject.Get()) lock->SetActive(!isUnlocked);
  if (auto* t = lockText.Get())
    t->text = special ? L("SKIN_NOT_UNLOCKED", "Kazanılmamış")
                      : util::Format(L("SKIN_ELITE_NEEDED", "Elite {0} gerekli"), def.requiredEliteLevel);
  // Locked cards also keep full opacity and pointer input; the lock, the darker tints and the
  // disabled select button mark them.
  if (auto* g = canvasGroup.Get()) {
    g->alpha = 1;
    g->interactable = true;
    g->blocksRaycasts = true;
  }
  if (auto* tip = tooltipTrigger.Get()) tip->SetContent(ShipSkinDatabase::ShownName(def), BuildTooltipBody(def, eliteLevel));
  if (auto* img = selectImage.Get()) {
    const float g = isUnlocked ? 1.0f : 0.6f;
    img->color = Color(g, g, g, 1);
  }
  if (auto* b = button.Get()) {
    // Old listeners go first, so repeated setups leave one handler per click. Without this a star
    // click after two setups would send two toggles and cancel itself.
    b->onClick.RemoveAllListeners();
    if (isUnlocked) b->onClick.AddListener([this] { OnClick(); });
  }
  ShowUse();
  if (auto* fav = favoriteButton.Get()) {
    fav->onClick.RemoveAllListeners();
    fav->onClick.AddListener([this] { OnFavoriteClicked(); });
  }
  RefreshFavoriteIcon();
}

// Shows one of three states: in use (green label, glow, button disabled), selectable (white label,
// button enabled) or locked (grey label, button disabled). It reads only isUnlocked and inUse_, so
// both must be current.
void ShipSkinButtonUI::ShowUse() {
  if (auto* t = selectLabel.Get()) {
    t->text = inUse_ ? L("SKIN_IN_USE", "Kullanılıyor") : L("SKIN_SELECT_SHIP", "Gemiyi Seç");
    t->color = inUse_ ? InUseLabel : (isUnlocked ? Color::White() : LockedLabel);
  }
  if (auto* f = inUseFrame.Get()) f->Owner()->SetActive(inUse_);
  if (auto* b = button.Get()) b->interactable = isUnlocked && !inUse_;
}

// The light way to move the mark between cards when the used design changes, without a full Setup.
// A locked card never shows as in use, even when the id matches.
void ShipSkinButtonUI::SetInUse(int32_t usedId) {
  inUse_ = isUnlocked && usedId == skinId;
  ShowUse();
}

void ShipSkinButtonUI::OnClick() {
  // Leaves the card's look untouched; the panel decides what follows from the request.
  if (auto* p = panel.Get(); p && isUnlocked) p->SelectSkin(skinId);
}

// Shows the star from the synchronised favourites and ends any wait for an answer, whether called
// by the event, the timeout or Setup. Locked designs have no star button, and without a local
// player's skins the star is empty.
void ShipSkinButtonUI::RefreshFavoriteIcon() {
  favoriteSentAt_ = -1;
  if (auto* fav = favoriteButton.Get()) fav->Owner()->SetActive(isUnlocked);
  auto* icon = favoriteIcon.Get();
  if (!icon) return;
  PlayerShipSkinOnline* skins = LocalSkins();
  icon->sprite = skins && skins->IsFavoriteSkin(skinId) ? starFull : starEmpty;
}

void ShipSkinButtonUI::OnFavoriteClicked() {
  PlayerShipSkinOnline* skins = LocalSkins();
  if (!skins) return;
  UIAudioManager::PlayClick();
  // The flip is a guess shown before the answer arrives. It goes by the icon now on screen, so a
  // second quick click flips it back, sends another toggle and restarts the wait. An icon with no
  // sprite counts as empty.
  if (auto* icon = favoriteIcon.Get()) icon->sprite = icon->sprite && icon->sprite == starFull ? starEmpty : starFull;
  skins->CmdToggleFavoriteSkin(skinId);
  favoriteSentAt_ = world().time().unscaledTime;
}

// Reads the isUnlocked member, so Setup calls it only after setting that; eliteLevel merely fills
// in the text. A required level of 5 at level 3 gives the fallback line "Elit Seviye 5 gerekli
// (sen: 3)".
std::string ShipSkinButtonUI::BuildTooltipBody(const ShipSkinDefinition& def, int32_t eliteLevel) const {
  const bool special = def.skinCategory == ShipSkinCategory::Special;
  std::string heading = special ? L("SKIN_SPECIAL_DESIGN", "Özel Tasarım")
                                : util::Format(L("SKIN_ELITE_LEVEL", "Elit Seviye {0}"), def.requiredEliteLevel);
  std::string body = "<color=#E6C27A>" + heading + "</color>";
  PlayerShipSkinOnline* skins = LocalSkins();
  // Before the local player's skins exist, the features come from the definition alone.
  const ShipDesignFeatures::FeatureList features = skins ? skins->GetFeatures(def.skinId) : ShipDesignFeatures::Native(&def);
  for (const auto& f : features) body += "\n" + ShipDesignFeatures::Describe(f);
  if (!isUnlocked) {
    std::string why = special ? L("SKIN_NOT_UNLOCKED", "Kazanılmamış")
                              : util::Format(L("SKIN_ELITE_REQUIRED", "Elit Seviye {0} gerekli (sen: {1})"),
                                             def.requiredEliteLevel, eliteLevel);
    body += "\n\n<color=#FF7A68>" + why + "</color>";
  }
  return util::TrimEnd(body);
}

// --- generated pictures ---

namespace {
struct Drawn {
  std::shared_ptr<render::Sprite> lock, shade, button, glow;
  int draws = 0;
};
Drawn& Sprites() {
  static Drawn d;
  // The lock picture stands for all four: they are drawn together on first use, and draws counts
  // such rounds, not single pictures.
  if (!d.lock) {
    ++d.draws;
    d.lock = PixelSprite::Draw(96, 96, &CardSprites::LockPixel);
    d.shade = PixelSprite::Draw(8, 32, &CardSprites::ShadePixel);
    // The insets cover each picture's edge pattern: 3 pixels hold the button's two border lines,
    // and 12 hold the glow, which has faded to nothing 10 pixels in.
    d.button = PixelSprite::Draw(16, 24, &CardSprites::ButtonPixel, {3, 3, 3, 3});
    d.glow = PixelSprite::Draw(32, 32, &CardSprites::GlowPixel, {12, 12, 12, 12});
  }
  return d;
}
}  // namespace

std::shared_ptr<render::Sprite> CardSprites::Lock() { return Sprites().lock; }
std::shared_ptr<render::Sprite> CardSprites::Shade() { return Sprites().shade; }
std::shared_ptr<render::Sprite> CardSprites::Button() { return Sprites().button; }
std::shared_ptr<render::Sprite> CardSprites::Glow() { return Sprites().glow; }
// Asking for the count also draws the pictures if nobody has used them yet, so the result is not
// 0.
int CardSprites::drawCount() { return Sprites().draws; }

// Signed distance from a point, relative to the centre, to the edge of a w by h rectangle with
// corner radius r: negative inside, positive outside. At the centre of 64 by 48 with radius 8, qx
// is -24 and qy is -16, so the result is -16 - 8 = -24, the distance to the nearer edges.
float CardSprites::RoundRect(float x, float y, float w, float h, float r) {
  const float qx = std::abs(x) + r - w / 2, qy = std::abs(y) + r - h / 2;
  return std::min(std::max(qx, qy), 0.0f) + std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) +
                                                      std::max(qy, 0.0f) * std::max(qy, 0.0f)) - r;
}

// Body centred at (48, 30), with the shackle above it as y grows upwards. Clamping 0.5 - d turns
// the distance into coverage, which smooths the edge over one pixel.
Color CardSprites::LockPixel(int x, int y, int, int) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f, dx = px - 48;
  const float d = RoundRect(dx, py - 30, 64, 48, 8);
  const float body = PixelSprite::Clamp01(0.5f - d);
  float a = body;
  // The shackle is an arc of radius 19 around (48, 56), continued downwards by two straight legs
  // at the same distance from the middle. Taking the larger alpha joins it to the body without a
  // seam.
  if (py >= 50) {
    const float ring = PixelSprite::Clamp01(5 - std::abs(std::sqrt(dx * dx + (py - 56) * (py - 56)) - 19));
    a = std::max(body, ring);
  } else if (py >= 46 && py < 54) {
    a = std::max(body, PixelSprite::Clamp01(5 - std::abs(std::abs(dx) - 19)));
  }
  // The keyhole, a circle with a slot below it, keeps 15% of the alpha. The d < -1 test confines
  // it to the inside of the body.
  if (d < -1 && (std::sqrt(dx * dx + (py - 34) * (py - 34)) < 6 || (py > 18 && py < 34 && std::abs(dx) < 2.6f)))
    a *= 0.15f;
  return Color(1, 1, 1, a);
}

Color CardSprites::ShadePixel(int, int y, int, int h) {
  // Darkest at the bottom, where the name stands, and nearly clear at the top: with h = 32 the
  // alpha falls from about 0.84 in row 0 to about 0.01 in row 31.
  return Color(0, 0, 0, 0.85f * (1 - PixelSprite::Clamp01((static_cast<float>(y) + 0.5f) / static_cast<float>(h))));
}

Color CardSprites::ButtonPixel(int x, int y, int w, int h) {
  const int e = PixelSprite::EdgeDistance(x, y, w, h);
  if (e == 0) return PixelSprite::Rgb(150, 142, 120);
  if (e == 1) return PixelSprite::Rgb(14, 14, 14);
  const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
  // Two separate gradients meet with a jump at half height: red rises from 22 to 46 in the lower
  // half, then from 58 to 104 in the upper one, which gives a raised look.
  if (t > 0.5f) {
    const float u = PixelSprite::Clamp01(2 * (t - 0.5f));
    return PixelSprite::Rgb(58 + 46 * u, 58 + 46 * u, 60 + 48 * u);
  }
  const float u = PixelSprite::Clamp01(2 * t);
  return PixelSprite::Rgb(22 + 24 * u, 22 + 24 * u, 24 + 24 * u);
}

Color CardSprites::GlowPixel(int x, int y, int w, int h) {
  const int e = PixelSprite::EdgeDistance(x, y, w, h);
  if (e <= 1) return PixelSprite::Rgb(255, 222, 120);
  // Fades inwards from the solid two-pixel rim, squared so that it drops quickly: at distance 6, a
  // is 0.5 and the alpha 0.7 * 0.25 = 0.175; from distance 10 on it is 0.
  const float a = PixelSprite::Clamp01(1 - static_cast<float>(e - 2) / 8);
  return Color(1, 0.85f, 0.4f, 0.7f * a * a);
}

}  // namespace tdw
