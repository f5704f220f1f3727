/*
 * Runs the chalice window, where the player spends voodoo crates for prizes, and the icon over the
 * chalice's spot in the haven that opens it. Build makes the icon layer and the hidden window
 * once; Refresh later fills in the texts, the crate count and the prize list from the local
 * player's wallet. A use goes out as a wallet command, and its result comes back as an event that
 * sets the status line. LateUpdate moves the icon with the camera and closes the window when the
 * player leaves the haven or the service is off.
 */
#include "game/panels/bokor/BokorPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/items/BokorRewards.h"
#include "game/items/BokorSettings.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/common/WorldAnchor.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/AudioManager.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

namespace {

// A picture loaded by path, aspect kept, not clickable; fully transparent when missing.
ui::Image* Picture(const std::string& name, GameObject* parent, const char* path, Vec2 at, Vec2 size) {
  ui::Image* img = SocialUi::Img(SocialUi::Rect(name, parent, at, size), Color::White(), false);
  img->sprite = render::PixelSprite::LoadPicture(path);
  // An image without a sprite would draw as a plain white box, so a missing picture is made
  // transparent instead.
  if (!img->sprite) img->color = Color{1, 1, 1, 0};
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

// The wooden back of a column: the picture over the whole column, stretched.
void Wood(GameObject* column, Vec2 size, Color tint) {
  ui::Image* wood = Picture("Wood", column, "Bokor/bokor_wood", {0, 0}, {size.x - 4, size.y - 4});
  wood->preserveAspect = false;
  if (wood->sprite) wood->color = tint;
}

// Returns the text still empty: the caller keeps it and Refresh writes the title in the current
// language. The bar sits 14 below the column's top edge, so in a column 326 high its centre is at
// 149.
ui::Text* ColumnHeader(const ui::Text* style, GameObject* column, Vec2 size) {
  RectTransform* bar = SocialUi::Rect("Header", column, {0, size.y / 2 - 14}, {size.x - 4, 26});
  SocialUi::Img(bar, BokorPanelUI::BarColor, false)->raycastTarget = false;
  ui::Text* t = SocialUi::Text(style, "Title", &bar->gameObject(), {0, 0}, {size.x - 20, 24}, 14, SocialUi::Cream,
                               TextAnchor::MiddleLeft);
  t->fontStyle = ui::FontStyle::Bold;
  return t;
}

// Several lines that may run over their box.
void Wrapping(ui::Text* t) {
  t->enableWordWrapping = true;
  t->overflow = ui::TextOverflow::Overflow;
}

void Bold(ui::Text* t) { t->fontStyle = ui::FontStyle::Bold; }

}  // namespace

// ---- rules ----

float BokorPanelUI::IconSize(float screenHeight, float canvasScale) {
  // Turns a height in screen pixels into canvas units and keeps it within the icon's limits: 120
  // pixels at a canvas scale of 2 ask for 60. The absolute value allows for a negative height, and
  // the floor of 0.01 keeps a zero scale from dividing by zero.
  return std::clamp(std::fabs(screenHeight) / std::max(canvasScale, 0.01f), IconMin, IconMax);
}

// Prizes known to the reward table come first, in the table's order, and the others follow in the
// order of the text. With a table of A, B and a text listing C, B, A the result is A, B, C. An id
// listed twice keeps its first entry only; the amounts are not added up.
std::vector<std::pair<std::string, int64_t>> BokorPanelUI::PrizeOrder(std::string_view prizes) {
  const BokorPrizeList parsed = BokorRewards::Parse(prizes);
  std::vector<std::pair<std::string, int64_t>> out;
  out.reserve(parsed.size());
  auto taken = [&](const std::string& id) {
    return std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == id; });
  };
  for (const auto& reward : BokorRewards::Table())
    for (const auto& e : parsed.entries())
      if (e.first == reward.id && !taken(e.first)) out.push_back(e);
  for (const auto& e : parsed.entries())
    if (!taken(e.first)) out.push_back(e);
  return out;
}

// These are the texts for a status key that has no translation. A key that is not listed here gets
// the general error word, so a new result key needs a line of its own to be understood.
std::string_view BokorPanelUI::StatusFallback(std::string_view key) {
  if (key == "BOKOR_USED") return "Sandıklar kadehe atıldı!";
  if (key == "BOKOR_NOT_ENOUGH") return "Yeterli Voodoo Sandığın yok.";
  if (key == "BOKOR_ONLY_IN_HAVEN") return "Bokor Kadehi sadece Güvenli Liman'da kullanılabilir.";
  if (key == "BOKOR_NO_REWARDS") return "Ödüller henüz hazır değil — sandıkların harcanmadı.";
  if (key == "BOKOR_DISABLED") return "Bokor Kadehi şu an kapalı.";
  return "Hata!";
}

// ---- creation ----

void BokorPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  // One panel per world: a second call does nothing while an instance is registered. When no host
  // is found nothing is left behind, so a later call can try again.
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (GameObject* go = SocialUi::FullScreenHost(host.canvas, "BokorPanelUI")) go->AddComponent<BokorPanelUI>()->Build(host.style);
}

BokorPanelUI* BokorPanelUI::CreateForPreview(RectTransform* host, ui::Text* styleText, std::string prizes) {
  if (!host) return nullptr;
  auto* panel = host->gameObject().AddComponent<BokorPanelUI>();
  // Set before Open, because opening redraws the window and the redraw reads this text when there
  // is no wallet.
  panel->previewPrizes = std::move(prizes);
  panel->Build(styleText);
  panel->Open();
  panel->Refresh();
  return panel;
}

void BokorPanelUI::Awake() {
  // Both handlers capture this, so OnDestroy has to end the subscriptions. They also run while the
  // window is closed, which keeps its contents current.
  crates_ = ViewEvent<VoodooCratesChanged>::Subscribe(world(), [this](const VoodooCratesChanged&) { Refresh(); });
  result_ = ViewEvent<VoodooUseResult>::Subscribe(world(),
                                                  [this](const VoodooUseResult& e) { OnUseResult(e.key, e.gotThisTime); });
}

void BokorPanelUI::OnDestroy() {
  crates_.Reset();
  result_.Reset();
  // The icon layer is made on the root canvas and not under this panel, so it would outlive the
  // panel if it were not destroyed here.
  if (GameObject* layer = iconLayer.Get()) world().Destroy(layer);
  world().ClearSingleton<BokorPanelUI>(this);
}

float BokorPanelUI::Now() const { return static_cast<float>(world().time().unscaledTime); }

void BokorPanelUI::BuildIcon() {
  ui::Canvas* canvas = Owner()->GetComponentInParent<ui::Canvas>();
  // The layer goes on the root canvas, so that being the first sibling there puts it behind the
  // other panels and not just behind this one's neighbours.
  if (canvas && canvas->rootCanvas()) canvas = canvas->rootCanvas();
  GameObject* layer = SocialUi::FullScreenHost(canvas, "BokorIconLayer");
  if (!layer) return;
  // Behind every other panel: the icon belongs to the sea, not to the interface.
  layer->SetAsFirstSibling();
  iconLayer = layer;
  RectTransform* b = SocialUi::Rect("BokorIconButton", layer, {0, 0}, {74, 74});
  ui::Image* img = SocialUi::Img(b, SocialUi::Gold, false);
  if (auto icon = render::PixelSprite::LoadPicture("Bokor/bokor_icon")) {
    img->sprite = icon;
    img->color = Color::White();
  }
  img->preserveAspect = true;
  auto* button = b->gameObject().AddComponent<ui::Button>();
  button->targetGraphic = img;
  button->colors.highlightedColor = {1.15f, 1.1f, 1, 1};
  button->colors.pressedColor = {0.85f, 0.85f, 0.85f, 1};
  button->onClick.AddListener([this] { Toggle(); });
  // The tooltip is written once, here; unlike the window's texts it is not renewed by Refresh.
  b->gameObject().AddComponent<ItemTooltipTrigger>()->SetContent(
      SocialUi::L("BOKOR_TITLE", "BOKOR KADEHİ"),
      SocialUi::L("BOKOR_ICON_TIP", "Voodoo Sandıklarını Bokor Kadehi'ne at ve ödül kazan."));
  // Hidden until UpdateIcon finds a spot in front of the camera, so it never shows at the centre
  // where it is made.
  b->gameObject().SetActive(false);
  iconButton = &b->gameObject();
}

void BokorPanelUI::Build(ui::Text* styleText) {
  world().SetSingleton<BokorPanelUI>(this);
  // Kept before the parts are built, since BuildDropdown and later RebuildPrizes read the style
  // from the member.
  style = styleText;
  const ui::Text* st = styleText;
  BuildIcon();

  RectTransform* win = SocialUi::Rect("BokorWindow", Owner(), {0, 10}, {W, H});
  SocialUi::Img(win, SocialUi::Wood, true);
  win->gameObject().AddComponent<DraggablePanelLite>();
  window = &win->gameObject();
  GameObject* w = window.Get();

  // The left column: the crate, the title picture, the crates owned and the way to buy more.
  RectTransform* leftRect = SocialUi::Rect("Left", w, {-299, 0}, {220, 468});
  SocialUi::Img(leftRect, LeftColor, true);
  GameObject* left = &leftRect->gameObject();
  Picture("Crate", left, "Bokor/bokor_crate", {0, 46}, {206, 215});
  Picture("Title", left, "Bokor/bokor_title", {0, 192}, {214, 80});
  acquiredText = SocialUi::Text(st, "Acquired", left, {0, -80}, {210, 20}, 15, SocialUi::Cream, TextAnchor::MiddleCenter);
  Bold(acquiredText.Get());
  ui::Text* label = SocialUi::Text(st, "CratesLabel", left, {0, -102}, {210, 28}, 22, SocialUi::Cream, TextAnchor::MiddleCenter);
  Bold(label);
  // The label's length depends on the language, so the size may shrink from 22 to 14 to fit the
  // 210 wide box.
  label->enableAutoSizing = true;
  label->fontSizeMin = 14;
  label->fontSizeMax = 22;
  cratesLabel = label;
  cratesCount = SocialUi::Text(st, "CratesCount", left, {0, -130}, {210, 28}, 24, {0.8f, 0.92f, 1, 1}, TextAnchor::MiddleCenter);
  Bold(cratesCount.Get());
  ui::Text* acquire = nullptr;
  SocialUi::MakeButton(st, left, "Acquire", {0, -194}, {196, 40}, BarColor, &acquire, [this] { OpenVipMarket(); });
  if (acquire) {
    acquire->color = SocialUi::Gold;
    Bold(acquire);
    acquireLabel = acquire;
  }

  // The header with the title and the close button.
  RectTransform* header = SocialUi::Rect("Header", w, {110, 218}, {586, 32});
  SocialUi::Img(header, BarColor, true);
  titleText = SocialUi::Text(st, "Title", &header->gameObject(), {-30, 0}, {506, 30}, 18, SocialUi::Cream, TextAnchor::MiddleLeft);
  Bold(titleText.Get());
  SocialUi::CloseButton(st, w, {391, 218}, [this] { Close(); });

  // The banner between the two orb pictures.
  RectTransform* banner = SocialUi::Rect("Banner", w, {110, 148}, {586, 94});
  SocialUi::Img(banner, BannerColor, true);
  Picture("OrbsLeft", &banner->gameObject(), "Bokor/bokor_orbs_left", {-213, 0}, {155, 92});
  Picture("OrbsRight", &banner->gameObject(), "Bokor/bokor_orbs_right", {216, 0}, {150, 92});
  bannerText = SocialUi::Text(st, "Text", &banner->gameObject(), {0, 0}, {256, 86}, 13, SocialUi::Cream, TextAnchor::MiddleCenter);
  Bold(bannerText.Get());
  Wrapping(bannerText.Get());

  // The chalice column: what a use does, the chalice, the count and the use button.
  const Vec2 columnSize{289, 326};
  // The two columns share the width of the header and banner above them: 289 wide around -38.5
  // runs from -183 to 106, and around 258.5 from 114 to 403, while 586 around 110 runs from -183
  // to 403. Changing one width or centre means changing the others.
  RectTransform* openRect = SocialUi::Rect("Open", w, {-38.5f, -69}, columnSize);
  SocialUi::Img(openRect, SocialUi::DarkPanel, true);
  GameObject* open = &openRect->gameObject();
  Wood(open, columnSize, {0.75f, 0.75f, 0.75f, 1});
  openTitle = ColumnHeader(st, open, columnSize);
  openDesc = SocialUi::Text(st, "Desc", open, {0, 97}, {271, 62}, 12, DescColor, TextAnchor::UpperLeft);
  Wrapping(openDesc.Get());
  Picture("Chalice", open, "Bokor/bokor_chalice", {0, -28}, {269, 176});
  BuildDropdown(open);
  ui::Text* use = nullptr;
  useButton = SocialUi::MakeButton(st, open, "Use", {50, -141}, {149, 28}, BarColor, &use, [this] { OnUseClicked(); });
  if (use) {
    use->color = SocialUi::Gold;
    Bold(use);
    useLabel = use;
  }
  statusText = SocialUi::Text(st, "Status", open, {0, -113}, {275, 22}, 13, SocialUi::Cream, TextAnchor::MiddleCenter);
  Wrapping(statusText.Get());

  // The prizes column: a scrolled list of every prize won so far.
  RectTransform* prizesRect = SocialUi::Rect("Prizes", w, {258.5f, -69}, columnSize);
  SocialUi::Img(prizesRect, SocialUi::DarkPanel, true);
  GameObject* prizes = &prizesRect->gameObject();
  Wood(prizes, columnSize, Color::White());
  prizesTitle = ColumnHeader(st, prizes, columnSize);
  RectTransform* viewport = SocialUi::Rect("Viewport", prizes, {0, -14}, {279, 286});
  // Nearly invisible, so that the wheel and drags over empty rows reach the list.
  SocialUi::Img(viewport, {0, 0, 0, 0.01f}, false);
  viewport->gameObject().AddComponent<ui::RectMask2D>();
  GameObject* content = ui::CreateUiObject(world(), "Content", &viewport->gameObject());
  RectTransform* crt = RectTransform::Of(content);
  // Anchor and pivot lie on the top edge, so the list grows downwards as RebuildPrizes sets its
  // height. That method also takes the row width from the 269 set here.
  crt->anchorMin = crt->anchorMax = {0.5f, 1};
  crt->pivot = {0.5f, 1};
  crt->anchoredPosition = {0, 0};
  crt->sizeDelta = {269, 10};
  prizeContent = crt;
  auto* scroll = prizes->AddComponent<ui::ScrollRect>();
  scroll->content = crt;
  scroll->viewport = viewport;
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ui::MovementType::Clamped;
  scroll->scrollSensitivity = 30;
  prizeScroll = scroll;
  prizesEmpty = SocialUi::Text(st, "Empty", prizes, {0, -14}, {259, 60}, 13, {0.85f, 0.78f, 0.65f, 0.8f},
                               TextAnchor::MiddleCenter);
  Wrapping(prizesEmpty.Get());

  // Only the window is switched off, not the panel's own object, so the frame methods go on
  // running and can show the icon while the window is closed.
  w->SetActive(false);
}

void BokorPanelUI::BuildDropdown(GameObject* column) {
  ui::Dropdown* source = nullptr;
  // The search includes inactive objects, since the cauldron panel may be closed. It is made only
  // once, at build time: a cauldron panel that appears later does not change this control.
  if (auto* mojo = world().FindObjectOfType<MojoPanelUI>(true)) source = mojo->quantityDropdown.Get();
  ui::Dropdown* dd = nullptr;
  GameObject* go = nullptr;
  if (source) {
    // The cauldron's control, so both windows choose their counts alike; its own listener
    // (the cauldron's redraw) is not copied.
    go = UiCopy::Copy(source->Owner(), column, "UseQuantity");
    if (go) {
      go->SetActive(true);
      // The copy gets a new Dropdown whose look is carried over field by field, so a look field
      // added to the control has to be added here too.
      dd = go->AddComponent<ui::Dropdown>();
      dd->targetGraphic = go->GetComponent<ui::Image>();
      if (GameObject* cap = go->FindChild("Label")) dd->captionText = cap->GetComponent<ui::Text>();
      dd->listSprite = source->listSprite;
      dd->listColor = source->listColor;
      dd->itemColor = source->itemColor;
      dd->itemHighlightColor = source->itemHighlightColor;
      dd->itemTextColor = source->itemTextColor;
      dd->itemFontSize = source->itemFontSize;
      dd->itemHeight = source->itemHeight;
      dd->font = source->font;
      dd->colors = source->colors;
    }
  }
  // Reached without a cauldron dropdown and also when the copy fails, so the code below always has
  // a control to place and fill.
  if (!dd) {
    RectTransform* rect = SocialUi::Rect("UseQuantity", column, {0, 0}, {84, 28});
    go = &rect->gameObject();
    ui::Image* img = SocialUi::Img(rect, BarColor, false);
    ui::Text* caption = SocialUi::Text(style.Get(), "Label", go, {0, 0}, {74, 26}, 15, SocialUi::Cream, TextAnchor::MiddleCenter);
    dd = go->AddComponent<ui::Dropdown>();
    dd->targetGraphic = img;
    dd->captionText = caption;
    dd->listColor = BarColor;
    dd->itemColor = BarColor;
    dd->itemTextColor = SocialUi::Cream;
    dd->itemFontSize = 15;
    if (const ui::Text* st = style.Get()) dd->font = st->font;
  }
  // Either control gets the same place, left of the use button: 84 wide around -86.5 ends at
  // -44.5, and the button, 149 wide around 50, starts at -24.5.
  RectTransform* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {-86.5f, -141};
  rt->sizeDelta = {84, 28};
  std::vector<std::string> options;
  // The options keep the order of UseOptions, because OnUseClicked uses the chosen index to look
  // the count up there again.
  for (int n : BokorRewards::UseOptions) options.push_back(std::to_string(n));
  dd->ClearOptions();
  dd->AddOptions(options);
  // Set without notice, so that filling the list does not count as a choice by the player.
  dd->SetValueWithoutNotify(0);
  dd->RefreshShownValue();
  useDropdown = dd;
}

// ---- opening and closing ----

bool BokorPanelUI::IsOpen() const {
  GameObject* w = window.Get();
  return w && w->activeSelf();
}

std::string BokorPanelUI::CratesShown() const {
  ui::Text* t = cratesCount.Get();
  return t ? t->text : std::string();
}

void BokorPanelUI::Toggle() {
  GameObject* w = window.Get();
  if (!w) return;
  if (w->activeSelf()) {
    w->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  w->SetActive(true);
  w->SetAsLastSibling();
  // The window is raised within the panel and the panel among its siblings; without the second
  // step another panel could still cover it.
  Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
  if (ui::Text* s = statusText.Get()) s->text.clear();
  // Forgetting the shown text makes the Refresh below rebuild the list even when the prizes are
  // unchanged, which also scrolls it back to the top.
  shownPrizes.reset();
  Refresh();
}

void BokorPanelUI::Open() {
  // Toggle does the work for both directions, so the test keeps a repeated Open from closing the
  // window, and the one in Close from opening it.
  if (!IsOpen()) Toggle();
}

void BokorPanelUI::Close() {
  if (IsOpen()) Toggle();
}

// ---- redraw ----

void BokorPanelUI::Refresh() {
  if (!window.Get()) return;
  auto* wallet = LocalPart<PlayerWalletOnline>(world());
  // Without a local wallet the count is 0, which also disables the use button below.
  const int64_t crates = wallet ? wallet->voodooCrates.Value() : 0;
  // A text whose handle is empty is passed over, for instance a button label that MakeButton did
  // not return.
  auto set = [](engine::Handle<ui::Text>& t, std::string text) {
    if (ui::Text* x = t.Get()) x->text = std::move(text);
  };
  set(titleText, SocialUi::L("BOKOR_TITLE", "BOKOR KADEHİ"));
  set(acquiredText, SocialUi::L("BOKOR_ACQUIRED", "SAHİP OLUNAN"));
  set(cratesLabel, SocialUi::L("BOKOR_VOODOO_CRATES", "VOODOO SANDIKLARI"));
  set(acquireLabel, SocialUi::L("BOKOR_ACQUIRE", "Voodoo sandığı al"));
  set(bannerText, SocialUi::L("BOKOR_BANNER",
                              "Voodoo Sandıklarını Bokor Kadehi'ne at ve ödül kazan! Ne kadar çok sandık kullanırsan, "
                              "özellikle değerli bir eşya kazanma şansın o kadar artar."));
  set(openTitle, SocialUi::L("BOKOR_OPEN_TITLE", "Voodoo sandığı aç"));
  set(openDesc, SocialUi::L("BOKOR_OPEN_DESC",
                            "Voodoo Sandıklarını Bokor Kadehi'ne at ve anında ödül kazan. Ne kadar çok sandık "
                            "kullanırsan, mükemmel ödül alma şansın o kadar artar!"));
  set(useLabel, SocialUi::L("BOKOR_USE", "Kullan"));
  set(prizesTitle, SocialUi::L("BOKOR_PRIZES_TITLE", "Kazanılan ödüller"));
  set(prizesEmpty, SocialUi::L("BOKOR_PRIZES_EMPTY", "Henüz ödül kazanmadın."));
  set(cratesCount, MarketSkin::Full(crates));
  if (ui::Button* b = useButton.Get()) b->interactable = crates > 0;
  // The preview text stands in only when there is no wallet; a wallet with no prizes shows the
  // empty message.
  const std::string prizes = wallet ? wallet->bokorPrizes.Value() : previewPrizes;
  RebuildPrizes(prizes);
  if (ui::Text* e = prizesEmpty.Get()) e->Owner()->SetActive(prizes.empty());
}

void BokorPanelUI::RebuildPrizes(const std::string& prizes) {
  RectTransform* content = prizeContent.Get();
  // Refresh runs on each crate change, so an unchanged text returns early and the player's scroll
  // position survives. shownPrizes is optional so that "nothing shown yet" differs from an empty
  // text, which still has to clear the old rows.
  if (!content || (shownPrizes && *shownPrizes == prizes)) return;
  shownPrizes = prizes;
  for (auto& row : prizeRows)
    if (GameObject* go = row.Get()) world().Destroy(go);
  prizeRows.clear();
  const ui::Text* st = style.Get();
  const float width = content->sizeDelta.x;
  int i = 0;
  for (const auto& [id, amount] : PrizeOrder(prizes)) {
    GameObject* row = ui::CreateUiObject(world(), "Prize_" + id, &content->gameObject());
    RectTransform* rt = RectTransform::Of(row);
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    // Rows hang from the top edge: the first at 0, the third two steps lower.
    rt->anchoredPosition = {0, -RowStep * static_cast<float>(i)};
    rt->sizeDelta = {width, RowHeight};
    SocialUi::Img(rt, {0, 0, 0, 0.4f}, false)->raycastTarget = false;
    const auto [name, icon] = BokorRewards::DisplayName(id);
    // In a row 269 wide the icon is centred at -115.5 and ends at -101.5; the name box, 219 wide
    // around 18, starts at -91.5, which leaves a gap of 10.
    ui::Image* iconImg = SocialUi::Img(SocialUi::Rect("Icon", row, {-width / 2 + 19, 0}, {28, 28}), Color::White(), false);
    iconImg->sprite = icon.empty() ? nullptr : render::PixelSprite::LoadPicture(icon);
    if (!iconImg->sprite) iconImg->color = Color{1, 1, 1, 0};
    iconImg->preserveAspect = true;
    iconImg->raycastTarget = false;
    SocialUi::Text(st, "Name", row, {18, 0}, {width - 50, RowHeight}, 13, SocialUi::Cream, TextAnchor::MiddleLeft)->text = name;
    SocialUi::Text(st, "Count", row, {-6, 0}, {width - 20, RowHeight}, 14, SocialUi::Gold, TextAnchor::MiddleRight)->text =
        "x" + MarketSkin::Full(amount);
    prizeRows.emplace_back(row);
    ++i;
  }
  // The height follows the number of rows, which is what lets the view scroll to the last one; an
  // empty list keeps the 10 set in Build.
  content->sizeDelta = {width, std::max(10.0f, static_cast<float>(i) * RowStep)};
  // 1 is the top of the list. This comes after the new height, since the position is a share of
  // the scrollable length.
  if (ui::ScrollRect* s = prizeScroll.Get()) s->SetVerticalNormalizedPosition(1);
}

// ---- using crates ----

void BokorPanelUI::OnUseClicked() {
  auto* wallet = LocalPart<PlayerWalletOnline>(world());
  if (!wallet) return;
  const auto& counts = BokorRewards::UseOptions;
  const ui::Dropdown* dd = useDropdown.Get();
  // The clamp keeps the lookup inside the table whatever the control reports, for example a
  // negative value; without a control the first count is used.
  const int index = dd ? std::clamp(dd->value(), 0, static_cast<int>(counts.size()) - 1) : 0;
  const int count = counts[static_cast<size_t>(index)];
  // Only spares a command the server would refuse; the server checks the count itself.
  if (wallet->voodooCrates.Value() < count) {
    ShowStatus("BOKOR_NOT_ENOUGH", false);
    return;
  }
  // Nothing is deducted or shown here. The answer arrives as a VoodooUseResult event, and the
  // count changes when the wallet's own value does.
  wallet->CmdUseVoodooCrates(count);
}

void BokorPanelUI::OnUseResult(std::string_view key, std::string_view) {
  // The prizes of this use are not listed apart: the list follows the wallet's prize text.
  ShowStatus(key, key == "BOKOR_USED");
  Refresh();
}

void BokorPanelUI::ShowStatus(std::string_view key, bool ok) {
  ui::Text* t = statusText.Get();
  if (!t) return;
  // The key is both the translation key and the key of the fallback text, so an untranslated
  // status still says something useful.
  t->text = SocialUi::L(key, StatusFallback(key));
  t->color = ok ? OkColor : ErrorColor;
  // A new status starts the full time again. The clock is the unscaled one, so the message also
  // expires while game time is slowed or stopped.
  statusUntil = Now() + StatusSeconds;
}

void BokorPanelUI::OpenVipMarket() {
  auto* market = world().FindObjectOfType<MarketPanelUI>(true);
  if (!market) return;
  // Closed only once a market panel is found, so without one the button leaves this window open.
  Close();
  market->Show();
  market->ShowVipMarketPage();
}

// ---- every frame ----

void BokorPanelUI::Update() {
  ui::Text* t = statusText.Get();
  // The empty test leaves a status that is already cleared alone, so an old deadline has no effect
  // until ShowStatus sets the next one.
  if (t && !t->text.empty() && Now() >= statusUntil) t->text.clear();
}

void BokorPanelUI::LateUpdate() { UpdateIcon(); }

void BokorPanelUI::UpdateIcon() {
  GameObject* button = iconButton.Get();
  GameObject* layer = iconLayer.Get();
  if (!button || !layer) return;
  const bool service = BokorSettings::Enabled();
  auto* location = LocalPart<MapLocationOnline>(world());
  const bool inHaven = location && MapRulesOnline::IsSafeHaven(location->mapNumber);
  // inHaven is true only with a location, so the map number is read here without another null
  // test. Off the haven, or with the service off, no spot is looked up and the icon is hidden
  // below.
  SafeHavenBokorSpot* spot = service && inHaven ? SafeHavenBokorSpot::ForMap(location->mapNumber) : nullptr;
  render::Camera* cam = spot ? render::Camera::Main(world()) : nullptr;
  if (spot && cam) {
    const engine::Vec3 at = spot->transform().position();
    if (WorldAnchor::InFront(*cam, at)) {
      if (!button->activeSelf()) button->SetActive(true);
      // Panels made or moved later can take the first place, so the order is checked each frame
      // and changed only when needed.
      if (layer->GetSiblingIndex() != 0) layer->SetAsFirstSibling();
      RectTransform* rt = RectTransform::Of(button);
      // PlaceOver moves the icon and returns the height that IconSize turns into canvas units, so
      // the icon grows as the spot comes nearer, within its limits.
      const float height = WorldAnchor::PlaceOver(*cam, layer, *rt, at, spot->worldSize);
      const float size = IconSize(height, WorldAnchor::CanvasScale(layer));
      rt->sizeDelta = {size, size};
      // Leaving here skips the closing test below, which could not succeed: a spot exists only
      // with the service on and the player in the haven.
      return;
    }
  }
  // Reached when there is no spot, no camera, or the spot lies behind the camera.
  if (button->activeSelf()) button->SetActive(false);
  // Behind the camera the window stays; off the haven or with the service off it closes.
  if (IsOpen() && (!service || !inHaven)) Toggle();
}

}  // namespace tdw
