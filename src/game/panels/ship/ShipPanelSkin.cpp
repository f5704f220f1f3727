/*
 * Restyles an already built ship panel in place and keeps its elite level bar up to date.
 * ShipPanelSkin::Apply does the one-time work: it resizes the frame, adds ornaments, lays out the
 * tabs and hands each existing page to its own Style function, which moves and recolours objects
 * found through panel handles or by name. SetEliteStars comes afterwards, since it looks up the
 * star objects by the names given to them during Apply. File-level variables carry the cropped
 * portrait, the star sprites, the box header texts and the shown level between calls, so they are
 * shared by whichever panels use this skin.
 */
#include "game/panels/ship/ShipPanelSkin.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "render/PixelSprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/PointerEvents.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;
using SpritePtr = std::shared_ptr<render::Sprite>;

namespace {

constexpr int kMaxLevel = PlayerStatsOnline::MaxEliteLevel;

// Filled by Apply the first time a picture of the expected size turns up and kept from then on.
// While it is null, StyleGeneralPage leaves the portrait box empty.
SpritePtr sPortrait;
// Made together by MakeStars, which tests sStarFull alone to decide whether the set exists.
SpritePtr sStarFull, sStarHollow, sStarGlow;
// Titles of the most recently styled general page. StyleGeneralPage replaces these handles, and
// RefreshLabels writes through them.
engine::Handle<ui::Text> headerProfile, headerShip, headerInfo;
// Level last passed to SetEliteStars, already clamped to 1..kMaxLevel. The tooltip title reads it
// at hover time.
int shownLevel = 1;

RectTransform* Rt(GameObject* g) { return g ? RectTransform::Ensure(g) : nullptr; }

// Anchors and pivot all go to the middle, so pos is the offset of the rectangle's centre from its
// parent's centre, with y growing upwards. Scale and rotation are reset too, because leftovers
// from the old layout would distort the new size.
void Place(RectTransform* r, Vec2 pos, Vec2 size) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  r->gameObject().transform().localScale = {1, 1, 1};
  r->gameObject().transform().localEulerAngles = {};
}

// Adds the component when it is missing, so callers can style an object whether or not it had a
// picture before.
ui::Image* ImageOf(GameObject* g) {
  if (!g) return nullptr;
  auto* img = g->GetComponent<ui::Image>();
  return img ? img : g->AddComponent<ui::Image>();
}

// Nine-slice drawing keeps the sprite's borders at their own thickness while the middle stretches,
// which lets one small sprite fit boxes of many sizes. Aspect preservation is switched off because
// it would stop the image from filling its rectangle.
void Sliced(ui::Image* img, SpritePtr sprite, Color c = Color::White()) {
  if (!img) return;
  img->sprite = std::move(sprite);
  img->type = ui::ImageType::Sliced;
  img->color = c;
  img->preserveAspect = false;
}

void StyleLabel(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, Color c, TextAnchor a) {
  if (!t) return;
  // A null font means "keep the current one"; StyleTab and StyleDesignPage rely on this.
  if (font) t->font = font;
  t->fontSize = size;
  t->color = c;
  t->alignment = a;
}

void AutoSize(ui::Text* t, float lo, float hi) {
  t->enableAutoSizing = true;
  t->fontSizeMin = lo;
  t->fontSizeMax = hi;
}

// Takes edges rather than a centre and size, with yTop the larger value. For example, x0 = -480
// and x1 = -180 become a centre of -330 and a width of 300. A child that already has this name is
// reused instead of duplicated.
RectTransform* Box(GameObject* parent, const char* name, float x0, float x1, float yTop, float yBottom) {
  GameObject* g = parent->FindChild(name);
  if (!g) g = ui::CreateUiObject(parent->world(), name, parent);
  Sliced(ImageOf(g), MarketSkin::Panel());
  auto* r = Rt(g);
  Place(r, {(x0 + x1) / 2, (yTop + yBottom) / 2}, {x1 - x0, yTop - yBottom});
  return r;
}

// Adds a title band along the top edge of a box. It creates new objects on each call, so it
// depends on Apply running its styling once per panel. The returned text is still empty;
// RefreshLabels fills it.
ui::Text* BoxHeader(RectTransform* box, const std::shared_ptr<const ui::Font>& font) {
  GameObject* band = ui::CreateUiObject(box->gameObject().world(), "Header", &box->gameObject());
  Sliced(ImageOf(band), SettingsPanelSkin::BarSprite());
  auto* br = Rt(band);
  br->anchorMin = {0, 1};
  br->anchorMax = {1, 1};
  br->pivot = {0.5f, 1};
  // The band follows the box width with one unit left free at the sides and top, so the box border
  // stays visible. Its lower edge lies BoxHeaderH below the top of the box.
  br->SetOffsetMin({1, -ShipPanelSkin::BoxHeaderH});
  br->SetOffsetMax({-1, -1});
  GameObject* title = ui::CreateUiObject(band->world(), "Title", band);
  Rt(title)->Stretch();
  auto* t = title->AddComponent<ui::Text>();
  StyleLabel(t, font, 15, Color::FromBytes(214, 210, 200, 255), TextAnchor::MiddleCenter);
  t->raycastTarget = false;
  return t;
}

void Pill(ui::Button* b, Vec2 pos, Vec2 size, float fontSize, const std::shared_ptr<const ui::Font>& font) {
  if (!b) return;
  Place(Rt(b->Owner()), pos, size);
  auto* img = ImageOf(b->Owner());
  Sliced(img, SettingsPanelSkin::PillSprite());
  b->colors.normalColor = {0.92f, 0.92f, 0.92f, 1};
  // The resting tint is slightly darker than white, which leaves room for the highlight to look
  // brighter. The selected tint equals the resting one, so a button does not stay lit after a
  // click.
  b->colors.highlightedColor = Color::White();
  b->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
  b->colors.selectedColor = {0.92f, 0.92f, 0.92f, 1};
  b->colors.disabledColor = {0.5f, 0.5f, 0.5f, 1};
  b->colors.colorMultiplier = 1;
  b->targetGraphic = img;
  for (auto* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    StyleLabel(t, font, fontSize, Color::White(), TextAnchor::MiddleCenter);
    // Longer translations shrink down to size 10 before they run out of room; fontSize is the
    // upper limit.
    AutoSize(t, 10, fontSize);
    t->fontStyle = ui::FontStyle::Normal;
  }
}

void StyleInput(ui::InputField* f, const std::shared_ptr<const ui::Font>& font) {
  if (!f) return;
  Sliced(ImageOf(f->Owner()), MarketSkin::InputBox());
  // The placeholder may be a graphic other than text. The cast then gives null, no label matches
  // it, and the labels in the field all get the brighter 0.88 grey.
  ui::Text* placeholder = f->placeholder.Get() ? dynamic_cast<ui::Text*>(f->placeholder.Get()) : nullptr;
  for (auto* t : f->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    const float g = t == placeholder ? 0.5f : 0.88f;
    StyleLabel(t, font, 15, {g, g, g, 1}, TextAnchor::MiddleLeft);
  }
  f->colors.disabledColor = {0.6f, 0.6f, 0.6f, 1};
}

void StyleDropdown(ui::Dropdown* d, const std::shared_ptr<const ui::Font>& font) {
  if (!d) return;
  Sliced(ImageOf(d->Owner()), MarketSkin::InputBox());
  if (auto* cap = d->captionText.Get()) StyleLabel(cap, font, 15, MarketSkin::TextColor, TextAnchor::MiddleLeft);
  // The entry look is stored on the dropdown itself, unlike the caption, which is an existing text
  // and is styled directly.
  d->font = font;
  d->itemTextColor = MarketSkin::TextColor;
  d->listSprite = MarketSkin::Panel();
  d->listColor = Color::White();
  d->itemColor = Color::FromBytes(28, 26, 22, 255);
  d->itemHighlightColor = Color::FromBytes(70, 58, 32, 255);
}

void StyleScrollbar(ui::Scrollbar* s) {
  Sliced(ImageOf(s->Owner()), MarketSkin::InputBox());
  if (auto* h = s->handleRect.Get()) {
    auto* img = ImageOf(h->Owner());
    Sliced(img, SettingsPanelSkin::PillSprite(), Color::FromBytes(196, 170, 110, 255));
    s->targetGraphic = img;
  }
  s->colors.normalColor = Color::White();
  s->colors.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
  s->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  s->colors.selectedColor = Color::White();
}

// Clears the picture but keeps the Image component and its RGB values, setting just alpha to zero.
// Apply must therefore look for the portrait in the general page's sprite before that page is
// styled.
void HidePageBackground(GameObject* page) {
  if (auto* img = page->GetComponent<ui::Image>()) {
    img->sprite = nullptr;
    img->color = {img->color.r, img->color.g, img->color.b, 0};
  }
}

// A null parent, a missing object and an object without a text component all give null, so one
// test at the call site covers the three cases.
ui::Text* TextIn(GameObject* parent, std::string_view name) {
  GameObject* g = parent ? parent->FindInChildren(name) : nullptr;
  return g ? g->GetComponent<ui::Text>() : nullptr;
}

// x is the centre of the tab, not its left edge. The button must not be null; Apply filters out
// missing tabs first.
void StyleTab(ui::Button* b, float x) {
  Place(Rt(b->Owner()), {x, ShipPanelSkin::TabY}, {ShipPanelSkin::TabW, ShipPanelSkin::TabH});
  auto* img = ImageOf(b->Owner());
  Sliced(img, SettingsPanelSkin::TabSprite());
  b->targetGraphic = img;
  b->colors.normalColor = Color::White();
  b->colors.highlightedColor = {1.2f, 1.2f, 1.2f, 1};
  b->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  b->colors.selectedColor = Color::White();
  b->colors.colorMultiplier = 1.2f;
  auto labels = b->Owner()->GetComponentsInChildren<ui::Text>(true);
  if (!labels.empty()) {
    ui::Text* t = labels.front();
    // No font is passed here; Apply sets it on this same first label afterwards when it has found
    // one.
    StyleLabel(t, nullptr, 15, Color::White(), TextAnchor::MiddleCenter);
    AutoSize(t, 11, 15);
    t->fontStyle = ui::FontStyle::Normal;
  }
}

// The array order is the left-to-right order on screen. Entries can be null, and both callers skip
// those.
std::array<ui::Button*, 4> TabsOf(ShipPanelUI* p, ui::Button* shipsTab) {
  return {p->generalTabButton.Get(), shipsTab, p->depotTabButton.Get(), p->supportTabButton.Get()};
}

void StyleGeneralPage(ShipPanelUI* p, GameObject* page, const std::shared_ptr<const ui::Font>& font) {
  HidePageBackground(page);
  RectTransform* boxes[4] = {
      Box(page, "PortraitBox", ShipPanelSkin::PortraitX0, ShipPanelSkin::PortraitX1, ShipPanelSkin::ContentTop,
          ShipPanelSkin::ContentBottom),
      Box(page, "ProfileBox", ShipPanelSkin::ProfileX0, ShipPanelSkin::ProfileX1, ShipPanelSkin::ContentTop,
          ShipPanelSkin::ContentBottom),
      Box(page, "ShipBox", ShipPanelSkin::ShipX0, ShipPanelSkin::ShipX1, ShipPanelSkin::ContentTop,
          ShipPanelSkin::ContentBottom),
      Box(page, "InfoBox", ShipPanelSkin::InfoX0, ShipPanelSkin::InfoX1, ShipPanelSkin::ContentTop,
          ShipPanelSkin::ContentBottom)};
  // Each call moves a box to the very back, so going from 3 down to 0 leaves them in the order
  // portrait, profile, ship, info. They end up behind the page's existing controls, which would
  // otherwise be covered.
  for (int i = 3; i >= 0; --i) boxes[i]->gameObject().SetAsFirstSibling();
  if (sPortrait) {
    GameObject* cap = ui::CreateUiObject(page->world(), "CaptainPortrait", &boxes[0]->gameObject());
    Rt(cap)->Stretch(3, 3, 3, 3);
    auto* img = cap->AddComponent<ui::Image>();
    img->sprite = sPortrait;
    img->preserveAspect = false;
    img->raycastTarget = false;
  }
  headerProfile = engine::Handle<ui::Text>(BoxHeader(boxes[1], font));
  headerShip = engine::Handle<ui::Text>(BoxHeader(boxes[2], font));
  headerInfo = engine::Handle<ui::Text>(BoxHeader(boxes[3], font));
  // The three headers were created without text, so they need filling here before the page is
  // first shown.
  ShipPanelSkin::RefreshLabels();

  if (auto* photo = p->profileImage.Get()) {
    // The frame becomes a sibling of the photo and takes its index, which pushes the photo one
    // step later so that it draws on top. At 178x156 against 164x142, the frame shows 7 units on
    // each side.
    GameObject* frame = ui::CreateUiObject(page->world(), "ProfileFrame", photo->Owner()->parent());
    Sliced(frame->AddComponent<ui::Image>(), MarketSkin::ImageFrame());
    Place(Rt(frame), {-176, 108}, {178, 156});
    frame->SetSiblingIndex(photo->Owner()->GetSiblingIndex());
    Place(Rt(photo->Owner()), {-176, 108}, {164, 142});
    photo->preserveAspect = true;
  }
  Pill(p->selectImageButton.Get(), {-176, 4}, {180, 32}, 16, font);
  if (ui::Text* name = TextIn(page, "ShipName")) {
    Place(Rt(name->Owner()), {-176, -40}, {200, 24});
    StyleLabel(name, font, 15, ShipPanelSkin::Gold, TextAnchor::MiddleCenter);
  }
  if (auto* in = p->usernameInput.Get()) {
    Place(Rt(in->Owner()), {-176, -74}, {196, 32});
    StyleInput(in, font);
  }
  Pill(p->saveButton.Get(), {-176, -116}, {180, 32}, 16, font);
  Pill(p->redeemCodeButton.Get(), {-176, -252}, {180, 32}, 16, font);
  GameObject* shipFrame = ui::CreateUiObject(page->world(), "ShipFrame", page);
  Sliced(shipFrame->AddComponent<ui::Image>(), MarketSkin::ImageFrame());
  Place(Rt(shipFrame), {100, 50}, {260, 260});
  // The glow is a child of the frame, so it draws over the frame's picture. The frame is 260 wide
  // and the preview 236, which leaves a 12-unit border where frame and glow can show.
  GameObject* glow = ui::CreateUiObject(page->world(), "Glow", shipFrame);
  Rt(glow)->Stretch(6, 6, 6, 6);
  auto* glowImg = glow->AddComponent<ui::Image>();
  glowImg->sprite = SettingsPanelSkin::TabActiveSprite();
  glowImg->color = {1, 0.85f, 0.4f, 0.25f};
  glowImg->raycastTarget = false;
  if (auto* preview = p->shipPreviewImage.Get()) {
    shipFrame->SetSiblingIndex(preview->Owner()->GetSiblingIndex());
    Place(Rt(preview->Owner()), {100, 50}, {236, 236});
    preview->preserveAspect = true;
  }
  if (auto* t = p->shipDesignNameText.Get()) {
    Place(Rt(t->Owner()), {100, -110}, {270, 36});
    StyleLabel(t, font, 20, MarketSkin::GoldText, TextAnchor::MiddleCenter);
    t->fontStyle = ui::FontStyle::Bold;
    AutoSize(t, 12, 20);
  }
  // Eight rows across the info box under its header, a line under each but the last slot.
  engine::Handle<ui::Text>* rows[8] = {&p->userIdText, &p->registerDateText, &p->premiumDateText, &p->levelText,
                                       &p->xpText,     &p->epText,           &p->battlePointText, &p->fleetText};
  GameObject* info = &boxes[3]->gameObject();
  for (int i = 0; i < 8; ++i) {
    ui::Text* t = rows[i]->Get();
    if (!t) continue;
    // Passing false keeps the local values instead of the old screen position; the anchors and
    // offsets below then place the row relative to the info box.
    t->Owner()->SetParent(info, false);
    auto* r = Rt(t->Owner());
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    t->Owner()->transform().localScale = {1, 1, 1};
    // The first 33 units belong to the header band. The position depends on i and not on how many
    // texts were found, so a missing text leaves its slot empty and the later rows stay where they
    // are.
    const float top = 33 + ShipPanelSkin::InfoRowH * static_cast<float>(i);
    r->SetOffsetMin({14, -(top + ShipPanelSkin::InfoRowH)});
    r->SetOffsetMax({-10, -top});
    StyleLabel(t, font, 15, MarketSkin::TextColor, TextAnchor::MiddleLeft);
    AutoSize(t, 10, 15);
    t->fontStyle = ui::FontStyle::Normal;
    if (i == 7) continue;
    GameObject* line = ui::CreateUiObject(page->world(), "Line", info);
    auto* lr = Rt(line);
    lr->anchorMin = {0, 1};
    lr->anchorMax = {1, 1};
    lr->pivot = {0.5f, 0.5f};
    // The divider straddles the boundary between two rows, one unit above and one below, which
    // makes it 2 units thick.
    const float edge = top + ShipPanelSkin::InfoRowH;
    lr->SetOffsetMin({1, -edge - 1});
    lr->SetOffsetMax({-1, -edge + 1});
    auto* li = line->AddComponent<ui::Image>();
    li->color = ShipPanelSkin::LineColor;
    li->raycastTarget = false;
  }
  // The row texts have been moved into the info box by now, so hiding the old container does not
  // hide them with it.
  if (GameObject* old = page->FindInChildren("InfoPanel")) old->SetActive(false);
}

void StyleDesignPage(ShipPanelUI* p, GameObject* page, const std::shared_ptr<const ui::Font>& font);

// Finds its objects by name, so renaming one in the layout makes its styling silently drop out.
// The left column is centred on x = -330, the middle of a box running from -480 to -180.
void StyleDepotPage(GameObject* page, const std::shared_ptr<const ui::Font>& font) {
  HidePageBackground(page);
  Box(page, "StatsBox", -480, -180, ShipPanelSkin::ContentTop, ShipPanelSkin::ContentBottom)
      ->gameObject()
      .SetAsFirstSibling();
  if (GameObject* dd = page->FindInChildren("CategoryDropdown")) {
    Place(Rt(dd), {-330, 208}, {260, 30});
    StyleDropdown(dd->GetComponent<ui::Dropdown>(), font);
  }
  const char* stats[4] = {"AttackPowerText", "CannonRangeText", "CannonSpeedText", "ShipSpeedText"};
  for (int i = 0; i < 4; ++i) {
    ui::Text* t = TextIn(page, stats[i]);
    if (!t) continue;
    const float fi = static_cast<float>(i);
    // Rows are 46 apart and 40 high, which leaves a 6-unit gap. The first row spans 178 down to
    // 138 and the next starts at 132, so the divider at 135 falls midway between them.
    Place(Rt(t->Owner()), {-330, 158 - 46 * fi}, {268, 40});
    StyleLabel(t, font, 15, MarketSkin::TextColor, TextAnchor::MiddleLeft);
    AutoSize(t, 10, 15);
    if (i == 3) continue;
    GameObject* line = ui::CreateUiObject(page->world(), "StatLine" + std::to_string(i), page);
    Place(Rt(line), {-330, 135 - 46 * fi}, {280, 2});
    auto* li = line->AddComponent<ui::Image>();
    li->color = ShipPanelSkin::LineColor;
    li->raycastTarget = false;
  }
  auto title = [&](const char* name, float x) {
    if (ui::Text* t = TextIn(page, name)) {
      Place(Rt(t->Owner()), {x, 216}, {300, 28});
      StyleLabel(t, font, 16, ShipPanelSkin::Gold, TextAnchor::MiddleCenter);
      t->fontStyle = ui::FontStyle::Bold;
    }
  };
  title("DepotTitleText", -15);
  title("EquippedTitleText", 330);
  auto list = [&](const char* name, float x) {
    if (GameObject* g = page->FindInChildren(name)) {
      // Centred at -43 with height 482, a list runs from 198 down to -284. The titles above,
      // centred at 216 and 28 high, end at 202 and so clear it.
      Place(Rt(g), {x, -43}, {290, 482});
      Sliced(ImageOf(g), MarketSkin::Panel());
    }
  };
  list("DepotScrollView", -15);
  list("EquippedScrollView", 330);
  // 157.5 is the midpoint of the two list centres, (-15 + 330) / 2. With lists 290 wide, the gap
  // runs from 130 to 185 and the arrows sit in its middle. Their vertical positions are left
  // alone.
  for (const char* name : {"RightButton", "LeftButton"})
    if (GameObject* g = page->FindInChildren(name)) Rt(g)->anchoredPosition.x = 157.5f;
  if (GameObject* popup = page->FindInChildren("AmountPopup")) {
    Sliced(ImageOf(popup), SettingsPanelSkin::FrameSprite());
    if (ui::Text* t = TextIn(popup, "AmountPopupTitleText")) {
      Rt(t->Owner())->sizeDelta = {440, 44};
      StyleLabel(t, font, 20, ShipPanelSkin::Gold, TextAnchor::MiddleCenter);
      // Long messages wrap at the 440 width and may run past the 44 height instead of being cut
      // off.
      t->enableWordWrapping = true;
      t->overflow = ui::TextOverflow::Overflow;
    }
    if (ui::Text* t = TextIn(popup, "AmountPopupText")) {
      Rt(t->Owner())->sizeDelta = {440, 44};
      StyleLabel(t, font, 16, MarketSkin::TextColor, TextAnchor::MiddleCenter);
      t->enableWordWrapping = true;
      t->overflow = ui::TextOverflow::Overflow;
    }
    if (GameObject* in = popup->FindInChildren("AmountInput")) StyleInput(in->GetComponent<ui::InputField>(), font);
    for (const char* name : {"YesButton", "NoButton"})
      if (GameObject* b = popup->FindInChildren(name)) {
        auto* r = Rt(b);
        // The current anchoredPosition is passed back in, so the button keeps those numbers, but
        // they are now measured from the popup's centre because Place resets the anchors.
        Pill(b->GetComponent<ui::Button>(), r->anchoredPosition, {160, 32}, 16, font);
      }
  }
}

void StyleSupportPage(GameObject* page) {
  HidePageBackground(page);
  if (GameObject* view = page->FindInChildren("SupportView")) {
    Place(Rt(view), {0, -26}, {960, 516});
    Sliced(ImageOf(view), MarketSkin::Panel());
  }
}

// Adds a row of stars to the bar and turns the bar into a tooltip area. An existing EliteStars
// child means the work is done. The stars start hollow with their glows hidden; SetEliteStars
// gives them their real state.
void BuildEliteStars(GameObject* bar, ui::Image* fill, ui::Text* barText) {
  if (bar->FindChild("EliteStars")) return;
  if (fill) fill->color = Color::FromBytes(226, 190, 54, 255);
  // Hidden but not removed: its string is still what the tooltip shows as its body.
  if (barText) barText->Owner()->SetActive(false);
  GameObject* row = ui::CreateUiObject(bar->world(), "EliteStars", bar);
  // The side inset of 3 matches the one given to the fill in StyleDesignPage. Star positions and
  // fillAmount are then fractions of the same width, which EliteFill depends on.
  Rt(row)->Stretch(3, 0, 3, 0);
  for (int i = 1; i <= kMaxLevel; ++i) {
    // Each star sits in the middle of its own equal share of the row. If the maximum were 10, star
    // 3 would be at 2.5 / 10 = 0.25. Using the fraction as an anchor keeps the stars in place when
    // the bar's width changes.
    const float x = (static_cast<float>(i) - 0.5f) / static_cast<float>(kMaxLevel);
    auto star = [&](const std::string& name, SpritePtr sprite, float size) {
      GameObject* g = ui::CreateUiObject(bar->world(), name, row);
      auto* r = Rt(g);
      r->anchorMin = r->anchorMax = {x, 0.5f};
      r->pivot = {0.5f, 0.5f};
      r->anchoredPosition = {0, 0};
      r->sizeDelta = {size, size};
      auto* img = g->AddComponent<ui::Image>();
      img->sprite = std::move(sprite);
      img->preserveAspect = true;
      img->raycastTarget = false;
      return g;
    };
    // The glow is created before its star so that it draws underneath. SetEliteStars finds both by
    // these exact names.
    star("Glow_" + std::to_string(i), ShipPanelSkin::StarGlow(), 54)->SetActive(false);
    star("Star_" + std::to_string(i), ShipPanelSkin::StarHollow(), ShipPanelSkin::StarSize);
  }
  // Pointer events need a graphic to hit. A bar without an image gets a fully transparent one,
  // which receives the pointer without being seen.
  auto* img = bar->GetComponent<ui::Image>();
  if (!img) {
    img = bar->AddComponent<ui::Image>();
    img->color = {1, 1, 1, 0};
  }
  img->raycastTarget = true;
  auto* events = bar->GetComponent<ui::PointerEvents>();
  if (!events) events = bar->AddComponent<ui::PointerEvents>();
  // The callback holds a handle rather than the raw pointer, so if the text is gone by the time of
  // a hover, the tooltip body is simply empty.
  engine::Handle<ui::Text> text(barText);
  // Title and body are read when the pointer enters, not when the bar is built, so they reflect
  // the latest level and text.
  events->onEnter = [text](ui::PointerEventData&) {
    if (auto* tip = TooltipUI::Instance()) tip->RequestShow(ShipPanelSkin::StarsTitle(), text.Get() ? text.Get()->text : "");
  };
  events->onExit = [](ui::PointerEventData&) {
    if (auto* tip = TooltipUI::Instance()) tip->Hide();
  };
}

void StyleDesignPage(ShipPanelUI* p, GameObject* page, const std::shared_ptr<const ui::Font>&) {
  HidePageBackground(page);
  if (GameObject* bar = page->FindInChildren("EliteBar")) {
    Place(Rt(bar), {0, 219}, {960, 26});
    if (GameObject* bg = bar->FindChild("Background")) Sliced(ImageOf(bg), MarketSkin::InputBox());
    if (auto* fill = p->eliteBarFill.Get()) {
      Rt(fill->Owner())->Stretch(3, 3, 3, 3);
      // Horizontal filling from the left is what makes fillAmount, set later by SetEliteStars, act
      // as a progress value.
      fill->type = ui::ImageType::Filled;
      fill->fillMethod = ui::FillMethod::Horizontal;
      fill->fillOrigin = ui::FillOrigin::Left;
      fill->color = Color::FromBytes(196, 156, 64, 255);
    }
    if (auto* t = p->eliteBarText.Get()) {
      StyleLabel(t, nullptr, 15, Color::White(), TextAnchor::MiddleCenter);
      t->fontStyle = ui::FontStyle::Bold;
      t->outlineShare = 0.15f;
      t->outlineColor = Color::FromBytes(0, 0, 0, 200);
    }
    BuildEliteStars(bar, p->eliteBarFill.Get(), p->eliteBarText.Get());
  }
  if (GameObject* scroll = page->FindInChildren("SkinScrollView")) {
    // The box goes to the back so that the list draws over it. The list is 956 wide inside 960 and
    // its top is at 196 under the box's 198, leaving a 2-unit rim.
    Box(page, "SkinBox", -480, 480, 198, ShipPanelSkin::ContentBottom)->gameObject().SetAsFirstSibling();
    Place(Rt(scroll), {0, -43}, {956, 478});
  }
}

// --- the star pictures ---

struct Pt {
  float x, y;
};

// Corners of a five-pointed star in a 64x64 space, worked out once. Even indices lie 29 from the
// centre (32, 31) and odd ones 12.2, with 36 degrees between neighbours. Index 0 points straight
// up at (32, 60), while index 5 is the inner corner straight below the centre at (32, 18.8).
const std::array<Pt, 10>& StarPoints() {
  static const std::array<Pt, 10> pts = [] {
    std::array<Pt, 10> a{};
    constexpr float kPi = 3.14159265358979f;
    for (int k = 0; k < 10; ++k) {
      const float ang = static_cast<float>(k) * kPi / 5 + kPi / 2;
      const float r = k % 2 == 0 ? 29.0f : 12.2f;
      a[static_cast<size_t>(k)] = {32 + r * std::cos(ang), 31 + r * std::sin(ang)};
    }
    return a;
  }();
  return pts;
}

// Paints a 64x64 sprite by asking the rule for a colour at each pixel's centre, so coordinates run
// from 0.5 to 63.5. Rules must work in that same space, as StarPoints does.
SpritePtr DrawStar(const std::function<Color(float, float)>& rule) {
  auto tex = render::Texture::Create(64, 64, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 64; ++c) tex->SetPixel(c, r, rule(static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f));
  tex->Apply();
  return render::Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 100.0f);
}

void MakeStars() {
  if (sStarFull) return;
  sStarFull = DrawStar(ShipPanelSkin::FullStarPixel);
  sStarHollow = DrawStar(ShipPanelSkin::HollowStarPixel);
  sStarGlow = DrawStar(ShipPanelSkin::GlowPixel);
}

// Mixed scales: the colour channels are 0..255 but alpha is already 0..1.
Color Rgba(float r, float g, float b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

}  // namespace

std::string ShipPanelSkin::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Signed distance from a point to the star's outline, negative inside. It takes the nearest point
// on each of the ten edges and separately counts crossings to find the side. The star's centre
// (32, 31) gives -12.2, since the inner corners are the closest part of the outline.
float ShipPanelSkin::StarDistance(float x, float y) {
  const auto& p = StarPoints();
  float best = 1e9f;
  bool inside = false;
  for (size_t k = 0; k < 10; ++k) {
    // (k + 9) % 10 is the previous corner, so k = 0 pairs with corner 9 and closes the outline.
    const Pt a = p[(k + 9) % 10], b = p[k];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    // Without the clamp, the distance would be measured to the endless line through the edge, and
    // points beyond a corner would seem too close.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    best = std::min(best, std::sqrt(ex * ex + ey * ey));
    // Even-odd test with a ray towards larger x: an odd number of crossed edges means inside. The
    // first condition requires the ends to lie on different sides of y, which also rules out
    // dividing by a zero dy.
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * dx / dy) inside = !inside;
  }
  return inside ? -best : best;
}

// Colours by distance band: clear beyond 1.5, a dark rim down to -4.6, then an orange body that
// gets lighter with height. Alpha falls from 1 at d = 0.5 to 0 at d = 1.5, which smooths the edge.
// Halfway up, at y = 32, the body colour is (188, 91, 15).
Color ShipPanelSkin::FullStarPixel(float x, float y) {
  const float d = StarDistance(x, y);
  const float t = render::PixelSprite::Clamp01(y / 64);
  const float a = render::PixelSprite::Clamp01(1.5f - d);
  if (d > 1.5f) return {0, 0, 0, 0};
  if (d > -4.6f) return Rgba(34, 20, 4, a);
  float r = 140 + 96 * t, g = 50 + 82 * t, b = 6 + 18 * t;
  // A highlight just inside the rim, between -4.6 and -6.5 and only above y = 35.2, made by
  // averaging the body colour with a pale yellow.
  if (y / 64 > 0.55f && d > -6.5f) {
    r = (r + 255) / 2;
    g = (g + 214) / 2;
    b = (b + 120) / 2;
  }
  return Rgba(r, g, b, a);
}

// Uses the same outer limit as the full star, so swapping the two sprites does not change the
// silhouette. Below -4.6 it is transparent, which lets the bar's fill show through the middle.
Color ShipPanelSkin::HollowStarPixel(float x, float y) {
  const float d = StarDistance(x, y);
  const float t = render::PixelSprite::Clamp01(y / 64);
  const float a = render::PixelSprite::Clamp01(1.5f - d);
  if (d > 1.5f) return {0, 0, 0, 0};
  if (d > -1.2f) return Rgba(12, 8, 4, 220.0f / 255.0f * a);
  if (d > -4.6f) return Rgba(170 + 70 * t, 128 + 82 * t, 52 + 78 * t, a);
  return {0, 0, 0, 0};
}

// A round glow independent of the star's shape. Squaring the falloff makes it fade quickly: alpha
// is 0.85 at the centre, about 0.21 at 16 units and 0 from 32 units outwards.
Color ShipPanelSkin::GlowPixel(float x, float y) {
  const float dist = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32));
  const float s = render::PixelSprite::Clamp01(1 - dist / 32);
  return {1, 0.86f, 0.4f, 0.85f * s * s};
}

SpritePtr ShipPanelSkin::StarFull() {
  MakeStars();
  return sStarFull;
}
SpritePtr ShipPanelSkin::StarHollow() {
  MakeStars();
  return sStarHollow;
}
SpritePtr ShipPanelSkin::StarGlow() {
  MakeStars();
  return sStarGlow;
}

// The cut rectangle is in texture pixels and fits one particular picture size, so a texture of any
// other size gives null. Apply uses that null as the signal to try its next source.
SpritePtr ShipPanelSkin::CropPortrait(const SpritePtr& picture) {
  if (!picture || !picture->texture()) return nullptr;
  const auto& tex = picture->texture();
  if (tex->width() != PortraitSourceW || tex->height() != PortraitSourceH) return nullptr;
  return render::Sprite::Create(tex,
                                {static_cast<float>(PortraitCutX), static_cast<float>(PortraitCutY),
                                 static_cast<float>(PortraitCutW), static_cast<float>(PortraitCutH)},
                                {0.5f, 0.5f}, 100.0f);
}

// Can be called again to rewrite the three box titles, for instance after the language changes.
// Before a general page has been styled the handles are empty and nothing happens.
void ShipPanelSkin::RefreshLabels() {
  if (auto* t = headerProfile.Get()) t->text = L("SHIP_PANEL_BOX_PROFILE", "Profil");
  if (auto* t = headerShip.Get()) t->text = L("SHIP_PANEL_BOX_SHIP", "Gemi");
  if (auto* t = headerInfo.Get()) t->text = L("SHIP_PANEL_BOX_INFO", "Bilgiler");
}

// Changes the look of the tabs only; it does not switch pages. If active is null or not among the
// tabs, they all get the inactive look.
void ShipPanelSkin::SetActiveTab(ShipPanelUI* panel, ui::Button* shipsTab, ui::Button* active) {
  if (!panel) return;
  for (ui::Button* b : TabsOf(panel, shipsTab)) {
    if (!b) continue;
    auto* img = ImageOf(b->Owner());
    if (b == active) {
      img->sprite = SettingsPanelSkin::TabActiveSprite();
      img->type = ui::ImageType::Simple;
    } else {
      img->sprite = SettingsPanelSkin::TabSprite();
      img->type = ui::ImageType::Sliced;
    }
  }
}

// Runs its styling once per panel and ends with the general tab marked active. A missing "Panel"
// child, or one that already holds OrnamentLeft, makes it return without changes.
void ShipPanelSkin::Apply(ShipPanelUI* panel, ui::Button* shipsTab) {
  if (!panel) return;
  GameObject* root = panel->root.Get() ? panel->root.Get() : panel->Owner();
  GameObject* frameObj = root->FindChild("Panel");
  // OrnamentLeft is created further down and doubles as the "already styled" mark. Renaming it in
  // one place only would let a second call add duplicate headers, frames and lines.
  if (!frameObj || frameObj->FindChild("OrnamentLeft")) return;
  (void)SettingsPanelSkin::FrameSprite();
  const std::shared_ptr<const ui::Font> font = RankingPanelSkin::FontOf(root);

  auto* frameImg = ImageOf(frameObj);
  // Must come before the frame sprite is replaced below and before StyleGeneralPage clears the
  // page background, as those two sprites are where the portrait is cut from.
  if (!sPortrait) {
    sPortrait = CropPortrait(frameImg->sprite);
    if (!sPortrait && panel->generalPage.Get())
      if (auto* gi = panel->generalPage.Get()->GetComponent<ui::Image>()) sPortrait = CropPortrait(gi->sprite);
  }
  Place(Rt(frameObj), Rt(frameObj)->anchoredPosition, {W, H});
  Sliced(frameImg, SettingsPanelSkin::FrameSprite());
  frameImg->fillCenter = true;
  // The corner serves as both anchors and pivot, so pos is measured from that corner of the frame.
  // {64, -14} means 64 in from the left and 14 below the top; the right ornament mirrors it.
  auto ornament = [&](const char* name, Vec2 corner, Vec2 pos) {
    GameObject* g = ui::CreateUiObject(root->world(), name, frameObj);
    auto* r = Rt(g);
    r->anchorMin = r->anchorMax = r->pivot = corner;
    r->anchoredPosition = pos;
    r->sizeDelta = {30, 30};
    auto* img = g->AddComponent<ui::Image>();
    img->sprite = SettingsPanelSkin::DiamondSprite();
    img->preserveAspect = true;
    img->raycastTarget = false;
  };
  ornament("OrnamentLeft", {0, 1}, {64, -14});
  ornament("OrnamentRight", {1, 1}, {-64, -14});
  {
    GameObject* line = ui::CreateUiObject(root->world(), "HeaderLine", frameObj);
    auto* r = Rt(line);
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {0, -58};
    r->sizeDelta = {960, 1};
    auto* img = line->AddComponent<ui::Image>();
    img->color = Color::FromBytes(120, 98, 52, 255);
    img->raycastTarget = false;
  }
  if (auto* close = panel->closeButton.Get()) {
    GameObject* c = close->Owner();
    Place(Rt(c), {470, 270}, {32, 32});
    auto* img = ImageOf(c);
    img->sprite = SettingsPanelSkin::CircleSprite();
    img->type = ui::ImageType::Simple;
    img->color = Color::White();
    img->preserveAspect = true;
    // The old children are hidden before the new X is added; in the reverse order the X would be
    // hidden as well.
    for (auto* child : c->children()) child->SetActive(false);
    GameObject* x = ui::CreateUiObject(root->world(), "X", c);
    Rt(x)->Stretch();
    auto* t = x->AddComponent<ui::Text>();
    StyleLabel(t, font, 16, SettingsPanelSkin::GoldColor(), TextAnchor::MiddleCenter);
    t->fontStyle = ui::FontStyle::Bold;
    t->raycastTarget = false;
    t->text = "X";
  }
  // Between the frame's corner ornament and the first tab, covering neither.
  if (GameObject* fav = root->FindChild("FavoritesButton")) {
    Rt(fav)->anchoredPosition = {-364, 270};
    Rt(fav)->sizeDelta = {100, 30};
    for (auto* t : fav->GetComponentsInChildren<ui::Text>(true)) {
      t->enableAutoSizing = true;
      // The current size becomes the maximum, so the label can shrink to fit the new button but
      // not grow.
      t->fontSizeMax = t->fontSize;
      t->fontSizeMin = 10;
    }
  }

  // Missing tabs are dropped before the width is computed, so the remaining ones close up and stay
  // centred.
  std::vector<ui::Button*> tabs;
  for (ui::Button* b : TabsOf(panel, shipsTab))
    if (b) tabs.push_back(b);
  const float n = static_cast<float>(tabs.size());
  // Centre of the first tab in a row centred on zero. With four tabs this comes to -1.5 * (TabW +
  // TabGap), and the last tab lands on the same distance to the right.
  float x = -(TabW * n + TabGap * (n - 1)) / 2 + TabW / 2;
  for (ui::Button* b : tabs) {
    StyleTab(b, x);
    if (font)
      if (auto labels = b->Owner()->GetComponentsInChildren<ui::Text>(true); !labels.empty()) labels.front()->font = font;
    x += TabW + TabGap;
  }

  if (GameObject* g = panel->generalPage.Get()) StyleGeneralPage(panel, g, font);
  if (GameObject* g = panel->designPage.Get()) StyleDesignPage(panel, g, font);
  if (GameObject* g = panel->depotPage.Get()) StyleDepotPage(g, font);
  if (GameObject* g = panel->supportPage.Get()) StyleSupportPage(g);
  for (auto* s : root->GetComponentsInChildren<ui::Scrollbar>(true)) StyleScrollbar(s);
  SetActiveTab(panel, shipsTab, panel->generalTabButton.Get());
}

// Fill fraction that reaches a star's centre exactly when its level is reached. With maxLevel 10,
// level 3 at progress 0 gives 0.25, the position of star 3, and progress 0.5 gives 0.3, halfway to
// star 4. The top level returns 1 directly, since the formula would stop at the last star with
// 0.95.
float ShipPanelSkin::EliteFill(int level, float progress, int maxLevel) {
  if (level >= maxLevel) return 1;
  const float p = render::PixelSprite::Clamp01(progress);
  return render::PixelSprite::Clamp01((p + static_cast<float>(level) - 0.5f) / static_cast<float>(maxLevel));
}

int ShipPanelSkin::ShownLevel() { return shownLevel; }

std::string ShipPanelSkin::StarsTitle() {
  return util::Format(L("SHIP_ELITE_STARS_TITLE", "Elit Seviye {0} / {1}"), shownLevel, kMaxLevel);
}

// Brings the bar into line with a level and the progress towards the next one. Out-of-range levels
// are clamped, and the level is remembered even when panel is null. If the star row has not been
// built yet, just the fill changes.
void ShipPanelSkin::SetEliteStars(ShipPanelUI* panel, int level, float progress) {
  level = std::clamp(level, 1, kMaxLevel);
  shownLevel = level;
  if (!panel) return;
  if (auto* fill = panel->eliteBarFill.Get()) fill->fillAmount = EliteFill(level, progress, kMaxLevel);
  GameObject* page = panel->designPage.Get();
  GameObject* bar = page ? page->FindInChildren("EliteBar") : nullptr;
  GameObject* row = bar ? bar->FindChild("EliteStars") : nullptr;
  if (!row) return;
  GameObject* current = nullptr;
  for (int i = 1; i <= kMaxLevel; ++i) {
    GameObject* star = row->FindChild("Star_" + std::to_string(i));
    if (!star) continue;
    // Stars up to and including the current level are full. The current one is also enlarged and
    // is the single star whose glow is switched on.
    if (auto* img = star->GetComponent<ui::Image>()) img->sprite = i <= level ? StarFull() : StarHollow();
    const float size = i == level ? StarSizeCurrent : StarSize;
    Rt(star)->sizeDelta = {size, size};
    if (GameObject* glow = row->FindChild("Glow_" + std::to_string(i))) glow->SetActive(i == level);
    if (i == level) current = star;
  }
  // Moved to the end so that the larger current star draws over its neighbours. This changes the
  // child order from call to call, which is why the stars are looked up by name and not by index.
  if (current) current->SetAsLastSibling();
}

}  // namespace tdw
