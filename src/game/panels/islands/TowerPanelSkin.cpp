/*
 * Restyles the guild tower window at run time and redraws what it shows. Apply attaches the skin
 * to the window once; Build then moves the panel's own texts, buttons and tower icon into newly
 * made frames and creates the widgets the panel lacks. Refresh takes a slot snapshot, the selected
 * tier and the tower definitions, and draws from them the photo, build overlay, hit points, cards,
 * comparison, costs and button caption. It works through the handles that Build stored, so Build
 * has to run first. A click on a card goes back to the panel through SelectTier, while
 * TowerSkinRules keeps the arithmetic apart from the widgets.
 */
#include "game/panels/islands/TowerPanelSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/LocalizedText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::GameObject;
using render::Color;
using K = SkinKit;

// ---- rules ----

namespace TowerSkinRules {

// The cards and the gaps between them fill the row exactly: n widths plus n - 1 gaps give
// rowWidth. Zero cards count as one, which avoids a division by zero. The photo is 16:9 until
// CardH caps it, and the card adds 24 px below it for the name.
CardSize Cards(size_t n, float rowWidth) {
  const float gaps = n < 2 ? 0 : static_cast<float>(n - 1) * TowerPanelSkin::CardGap;
  const float count = static_cast<float>(std::max<size_t>(n, 1));
  float c = (rowWidth - gaps) / count;
  // 430 is the width BuildRight gives the card row (45 to 475), so cards built before layout get
  // the size they would have afterwards.
  if (c <= 1) c = (430 - gaps) / count;  // the row is not laid out yet
  const float h = std::min(TowerPanelSkin::CardH, c * 9 / 16);
  return {c, h, h + 24};
}

// Blends from HpLow to HpGood between 20% and 70% hit points and stays flat outside that range. At
// f = 0.45, t is (0.45 - 0.2) * 2 = 0.5, halfway between the two colours.
Color HpColour(float f) {
  const float t = std::clamp((f - 0.2f) * 2, 0.0f, 1.0f);
  const Color a = TowerPanelSkin::HpLow, b = TowerPanelSkin::HpGood;
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Turns new minus current into signed text and a verdict. An empty text means there is nothing to
// show: no comparison is wanted or the values are equal within 0.001. For a reload change of -0.5,
// lowerIsBetter gives a minus sign, one decimal and better = true; for hit points, +250 is better
// and is written as a whole number.
Diff Difference(float d, bool lowerIsBetter, bool compare) {
  if (!compare || std::fabs(d) < 0.001f) return {};
  Diff out;
  out.text = d > 0 ? "+" : "\u2212";
  const float size = std::fabs(d);
  out.text += lowerIsBetter ? util::ToText(static_cast<double>(size), "0.0", LocalizationManager::CurrentNumberCulture())
                            : MarketSkin::Full(static_cast<int64_t>(size));
  out.better = lowerIsBetter ? d < 0 : d > 0;
  return out;
}

// Hidden currencies get column -1 and the later columns close up. Both shown gives 0, 1, 2; pearls
// alone give gold -1, pearl 0, time 1. A column of -1 is a marker and must not reach PlaceCost.
CostColumns Columns(bool goldShown, bool pearlShown) {
  return {goldShown ? 0 : -1, pearlShown ? (goldShown ? 1 : 0) : -1, (goldShown ? 1 : 0) + (pearlShown ? 1 : 0)};
}

}  // namespace TowerSkinRules

namespace {

ui::RectTransform* R(const GameObject* go) { return K::RectOf(go); }

// From the left edge to the fraction f of the parent, inside a 2 px inset.
void SetFillEnd(ui::RectTransform* r, float f) {
  if (!r) return;
  // The right offset shrinks with f so that the width comes to f * (parent width - 4). On the 430
  // px hit point bar, f = 0.5 gives 213 px; f = 0 gives no width and f = 1 stops 2 px short of the
  // right edge.
  r->anchorMin = {0, 0};
  r->anchorMax = {f, 1};
  r->pivot = {0, 0.5f};
  r->SetOffsetMin({2, 2});
  r->SetOffsetMax({2 - 4 * f, -2});
}

ui::Image* Sliced(ui::Image* img) {
  if (img) img->type = ui::ImageType::Sliced;
  return img;
}

// The caption is stretched after PillLook so that it fills the button at its new size, with 10 px
// kept free on the left and right.
void Pill(ui::Button* b, engine::Vec2 centre, engine::Vec2 size, float fontSize, const SkinLabels& labels) {
  if (!b) return;
  K::Place(R(b->Owner()), centre, size);
  K::PillLook(b, labels.font, fontSize, 11);
  for (ui::Text* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) R(t->Owner())->Stretch(10, 0, 10, 0);
}

// Leaves an object alone when it is already in the wanted state, so Refresh can call this on every
// frame without switching anything again. A null object is ignored.
void Show(GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

// ---- building ----

TowerPanelSkin* TowerPanelSkin::Apply(GuildTowerManagePanelUI* p) {
  if (!p) return nullptr;
  GameObject* window = p->panelRoot.Get() ? p->panelRoot.Get() : p->Owner();
  // A second Apply on the same window returns the skin already there. Building twice would create
  // a second set of frames, cards and labels.
  if (auto* existing = window->GetComponent<TowerPanelSkin>()) return existing;
  auto* skin = window->AddComponent<TowerPanelSkin>();
  // Build and its two halves read the panel through this handle without a null check, so it has to
  // be set before Build runs.
  skin->panel = p;
  skin->Build();
  return skin;
}

// Ends the subscription that Build makes on its last line, so the label set is not called after
// the skin is gone.
void TowerPanelSkin::OnDestroy() { labels.Unsubscribe(); }

ui::Text* TowerPanelSkin::Text(ui::Text* t, float size, Color colour, ui::TextAnchor alignment) {
  K::StyleText(t, labels.font, size, colour, alignment);
  return t;
}

ui::Text* TowerPanelSkin::Label(const std::string& name, GameObject* parent, std::string_view key,
                                std::string_view fallback, float size, Color colour, ui::TextAnchor alignment) {
  return K::KeyLabel(parent, name, labels, key, fallback, size, colour, alignment);
}

// Each path is loaded once and whatever came back is kept, a null result included, so a picture
// that fails to load is not tried again on every redraw. Refresh depends on this, since it asks
// for the photo on each frame while a tower is being built. An empty path yields null and leaves
// no entry in the cache.
std::shared_ptr<render::Sprite> TowerPanelSkin::Picture(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = pictures_.find(path);
  if (it == pictures_.end()) it = pictures_.emplace(path, render::PixelSprite::LoadPicture(path)).first;
  return it->second;
}

void TowerPanelSkin::Build() {
  GameObject* root = Owner();
  // The font has to be found first: the labels, texts and pills made below all take it from
  // labels.font.
  labels.font = RankingPanelSkin::FontOf(root);
  R(root)->sizeDelta = {W, H};
  if (GameObject* bg = root->FindChild("Background")) bg->SetActive(false);

  K::Frame(root);
  // The fixed sibling positions 1 to 5 keep ornaments, header line and boxes near the start of the
  // child order, ahead of the content added later, which would otherwise end up underneath them.
  K::Ornament(root, "OrnamentLeft", {0.5f, 0.5f}, {-436, 256})->Owner()->SetSiblingIndex(1);
  K::Ornament(root, "OrnamentRight", {0.5f, 0.5f}, {436, 256})->Owner()->SetSiblingIndex(2);
  K::HeaderLine(root, 212)->Owner()->SetSiblingIndex(3);
  ui::Text* title = Label("Title", root, "TOWER_SKIN_TITLE", "Kule Yönetimi", 22, SettingsPanelSkin::Gold,
                          ui::TextAnchor::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  K::Place(R(title->Owner()), {0, 240}, {400, 36});
  K::Box(root, "CurrentTowerBox", LX0, LX1, Top, BoxBottom, labels, "TOWER_SKIN_CURRENT", "Mevcut Kule")
      ->Owner()
      ->SetSiblingIndex(4);
  K::Box(root, "UpgradeTowerBox", RX0, RX1, Top, BoxBottom, labels, "TOWER_SKIN_UPGRADE", "Geliştirme")
      ->Owner()
      ->SetSiblingIndex(5);
  ui::Text* arrow = MarketSkin::MakeText("Arrow", R(root), labels.font, 40, SettingsPanelSkin::Gold,
                                         ui::TextAnchor::MiddleCenter);
  arrow->text = "»";
  arrow->fontStyle = ui::FontStyle::Bold;
  K::Place(R(arrow->Owner()), {0, 41}, {40, 50});

  BuildLeft(root);
  BuildRight(root);

  GuildTowerManagePanelUI* p = panel.Get();
  // The message keeps its original text component, so what the panel writes there still appears.
  // It shrinks from 15 down to 11 to fit its strip along the bottom, starts out empty and is
  // placed last among the children to stay on top.
  if (ui::Text* message = p->messageText.Get()) {
    K::Reparent(message->Owner(), root);
    K::PlaceRect(R(message->Owner()), -475, 475, -208, -254);
    Text(message, 15, MarketSkin::GoldText, ui::TextAnchor::MiddleCenter);
    message->enableWordWrapping = true;
    message->enableAutoSizing = true;
    message->fontSizeMin = 11;
    message->fontSizeMax = 15;
    message->text.clear();
    message->Owner()->SetAsLastSibling();
  }
  if (ui::Button* close = p->closeButton.Get()) {
    K::Reparent(close->Owner(), root);
    K::Place(R(close->Owner()), {470, 240}, {32, 32});
    K::StyleClose(close, labels.font);
  }
  // Subscribing comes last, when the labels added during the build are already in the set.
  labels.SubscribeOnce(root->world());
}

// Builds the current tower's side from top to bottom: photo, hit point bar, two stat chips and the
// repair row. Child order inside the photo mask matters: picture, placeholder, name ribbon, then
// build overlay, so that the overlay covers the rest while a tower is under construction.
void TowerPanelSkin::BuildLeft(GameObject* root) {
  GuildTowerManagePanelUI* p = panel.Get();
  ui::Image* frame = Sliced(MarketSkin::MakeImage("CurrentPhotoFrame", R(root), MarketSkin::ImageFrame()));
  K::PlaceRect(R(frame->Owner()), -475, -45, ImgTop, ImgTop - ImgH);
  ui::Image* maskImg = K::Plate(root, "CurrentPhotoMask", Color::Black());
  GameObject* mask = maskImg->Owner();
  mask->AddComponent<ui::RectMask2D>();
  K::PlaceRect(R(mask), -470, -50, 157, -75);

  // The panel's own icon is reused where it exists, so both the panel and Refresh write to the
  // same image; Refresh therefore sets its sprite again on each call.
  ui::Image* pic = p->currentTowerIcon.Get();
  if (pic) K::Reparent(pic->Owner(), mask);
  else pic = MarketSkin::MakeImage("CurrentTowerIcon", R(mask), nullptr);
  K::Fill(R(pic->Owner()));
  pic->preserveAspect = false;
  pic->type = ui::ImageType::Simple;
  pic->raycastTarget = false;
  curImage = pic;

  // The placeholder fills the same area as the picture. Refresh shows one or the other, never
  // both.
  ui::Image* holder = Sliced(MarketSkin::MakeImage("EmptyPlaceholder", R(mask), MarketSkin::Panel()));
  holder->color = EmptyPlaceholder;
  K::Fill(R(holder->Owner()));
  curPlaceholder = holder;
  ui::Text* hint = MarketSkin::MakeText("Text", R(holder->Owner()), labels.font, 16, MarketSkin::MutedColor,
                                        ui::TextAnchor::MiddleCenter);
  hint->enableWordWrapping = true;
  K::Fill(R(hint->Owner()), 30);
  labels.Add(hint, "TOWER_SKIN_EMPTY_HINT", "Bu slot boş.\nSağdan bir kule seçip inşa et.");
  curPlaceholderText = hint;

  ui::Image* ribbon = K::Plate(mask, "NameRibbon", {0, 0, 0, 0.62f});
  auto* rr = R(ribbon->Owner());
  rr->anchorMin = {0, 0};
  rr->anchorMax = {1, 0};
  rr->pivot = {0.5f, 0};
  rr->anchoredPosition = {0, 0};
  rr->sizeDelta = {0, 34};
  if (ui::Text* name = p->towerNameText.Get()) {
    K::Reparent(name->Owner(), ribbon->Owner());
    Text(name, 19, MarketSkin::GoldText, ui::TextAnchor::MiddleLeft)->fontStyle = ui::FontStyle::Bold;
    // The 110 px inset on the right leaves room for the tier text, which shares the ribbon and is
    // aligned to its right edge.
    R(name->Owner())->Stretch(12, 0, 110, 0);
  }
  ui::Text* tier = MarketSkin::MakeText("TierText", rr, labels.font, 14, HeadText, ui::TextAnchor::MiddleRight);
  R(tier->Owner())->Stretch(12, 0, 12, 0);
  curTierText = tier;

  ui::Image* overlay = K::Plate(mask, "BuildOverlay", {0, 0, 0, 0.6f});
  K::Fill(R(overlay->Owner()));
  buildOverlay = overlay->Owner();
  ui::Text* label = MarketSkin::MakeText("Label", R(overlay->Owner()), labels.font, 16, HeadText, ui::TextAnchor::MiddleCenter);
  K::Place(R(label->Owner()), {0, 34}, {380, 24});
  buildLabel = label;
  ui::Text* timer = MarketSkin::MakeText("Timer", R(overlay->Owner()), labels.font, 40, MarketSkin::GoldText,
                                         ui::TextAnchor::MiddleCenter);
  timer->fontStyle = ui::FontStyle::Bold;
  K::Place(R(timer->Owner()), {0, -6}, {380, 50});
  buildTimer = timer;
  ui::Image* progress = Sliced(MarketSkin::MakeImage("Progress", R(overlay->Owner()), MarketSkin::InputBox()));
  K::Place(R(progress->Owner()), {0, -50}, {300, 14});
  ui::Image* fill = Sliced(MarketSkin::MakeImage("Fill", R(progress->Owner()), SettingsPanelSkin::PillSprite()));
  fill->color = BuildFill;
  SetFillEnd(R(fill->Owner()), 0);
  buildFill = R(fill->Owner());
  // The overlay starts hidden and Refresh switches it on from the snapshot's isBuilding flag.
  overlay->Owner()->SetActive(false);

  ui::Image* bar = Sliced(MarketSkin::MakeImage("HpBar", R(root), MarketSkin::InputBox()));
  K::PlaceRect(R(bar->Owner()), -475, -45, -90, -114);
  hpBar = bar->Owner();
  ui::Image* hp = Sliced(MarketSkin::MakeImage("Fill", R(bar->Owner()), SettingsPanelSkin::PillSprite()));
  hp->color = HpGood;
  SetFillEnd(R(hp->Owner()), 1);
  hpFill = R(hp->Owner());
  hpFillImg = hp;
  if (ui::Text* t = p->hpText.Get()) {
    K::Reparent(t->Owner(), bar->Owner());
    Text(t, 13, Color::White(), ui::TextAnchor::MiddleCenter)->fontStyle = ui::FontStyle::Bold;
    K::Fill(R(t->Owner()));
    // The number goes after the fill in the bar's child order, otherwise the growing fill would
    // cover it.
    t->Owner()->SetAsLastSibling();
  }

  // Makes a chip even when the panel has no text for it, so the row keeps its shape. The two calls
  // below split the 430 px column into two chips of 211 px with 8 px between them.
  auto statChip = [&](ui::Text* t, float x0, float x1) -> GameObject* {
    ui::Image* chip = Sliced(MarketSkin::MakeImage("StatChip", R(root), MarketSkin::Panel()));
    chip->color = RowColor;
    K::PlaceRect(R(chip->Owner()), x0, x1, -122, -152);
    if (t) {
      K::Reparent(t->Owner(), chip->Owner());
      Text(t, 14, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
      K::Fill(R(t->Owner()));
    }
    return chip->Owner();
  };
  statDamage = statChip(p->damageText.Get(), -475, -264);
  statReload = statChip(p->reloadText.Get(), -256, -45);

  if (ui::Text* repair = p->repairCostText.Get()) {
    K::Reparent(repair->Owner(), root);
    // The cost text ends at x = -205. The repair button, centred at -117 and 144 px wide, begins
    // at -189, so long text wraps or shrinks to size 10 instead of running under it.
    K::PlaceRect(R(repair->Owner()), -471, -205, -160, -194);
    Text(repair, 14, MarketSkin::TextColor, ui::TextAnchor::MiddleLeft);
    repair->enableWordWrapping = true;
    repair->enableAutoSizing = true;
    repair->fontSizeMin = 10;
    repair->fontSizeMax = 14;
  }
  if (ui::Button* b = p->repairButton.Get()) {
    K::Reparent(b->Owner(), root);
    Pill(b, {-117, -177}, {144, 34}, 16, labels);
  }
}

// Builds the selection side: the card row, the selected tower's name, three comparison rows, the
// cost row and the build button. The cards themselves wait for the definitions and are made by
// BuildCards during Refresh.
void TowerPanelSkin::BuildRight(GameObject* root) {
  GuildTowerManagePanelUI* p = panel.Get();
  GameObject* row = ui::CreateUiObject(root->world(), "TierCards", root);
  K::PlaceRect(R(row), 45, 475, 162, 61);
  cardRow = row;
  // The dropdown is hidden, not removed, because the tier cards take over the choice and report it
  // through SelectTier.
  if (ui::Dropdown* dd = p->towerDropdown.Get()) dd->Owner()->SetActive(false);
  if (ui::Text* t = p->selectedTowerNameText.Get()) {
    K::Reparent(t->Owner(), root);
    K::PlaceRect(R(t->Owner()), 49, 471, 49, 21);
    Text(t, 19, MarketSkin::GoldText, ui::TextAnchor::MiddleLeft)->fontStyle = ui::FontStyle::Bold;
  }
  // The order of the rows is fixed: hit points 0, damage 1, reload 2. Refresh addresses them by
  // these indices in SetRow, so a change here has to be made there too.
  const char* keys[3][2] = {{"TOWER_SKIN_HP", "Can"}, {"TOWER_SKIN_DAMAGE", "Hasar"}, {"TOWER_SKIN_RELOAD", "Yeniden Dolum"}};
  for (int i = 0; i < 3; ++i) {
    ui::Image* bar = Sliced(MarketSkin::MakeImage("StatRow" + std::to_string(i), R(root), MarketSkin::Panel()));
    bar->color = RowColor;
    const float top = 15 - RowH * static_cast<float>(i);
    K::PlaceRect(R(bar->Owner()), 45, 475, top, top - 30);
    ui::Text* key = Label("Key", bar->Owner(), keys[i][0], keys[i][1], 14, MarketSkin::MutedColor, ui::TextAnchor::MiddleLeft);
    R(key->Owner())->Stretch(12, 0, 200, 0);
    ui::Text* value = MarketSkin::MakeText("Value", R(bar->Owner()), labels.font, 15, MarketSkin::TextColor,
                                           ui::TextAnchor::MiddleRight);
    value->fontStyle = ui::FontStyle::Bold;
    // In a 430 px row the value ends at 334 and the difference runs from 340 to 420, so the two
    // right-aligned texts cannot meet.
    R(value->Owner())->Stretch(150, 0, 96, 0);
    rowValue[i] = value;
    ui::Text* diff = MarketSkin::MakeText("Diff", R(bar->Owner()), labels.font, 13, UpColor, ui::TextAnchor::MiddleRight);
    R(diff->Owner())->Stretch(340, 0, 10, 0);
    rowDiff[i] = diff;
  }
  // The panel's own texts for these values are hidden, as the rows above show the same figures.
  for (ui::Text* t : {p->selectedHpText.Get(), p->selectedDamageText.Get(), p->selectedReloadText.Get()})
    if (t) t->Owner()->SetActive(false);

  ui::Image* cost = Sliced(MarketSkin::MakeImage("CostRow", R(root), MarketSkin::InputBox()));
  K::PlaceRect(R(cost->Owner()), 45, 475, -91, -129);
  goldIcon = MarketSkin::MakeImage("GoldIcon", R(cost->Owner()), MarketSkin::CurrencyIcon(MarketCurrencyType::Gold, nullptr));
  pearlIcon = MarketSkin::MakeImage("PearlIcon", R(cost->Owner()), MarketSkin::CurrencyIcon(MarketCurrencyType::Pearl, nullptr));
  ui::Text* texts[3] = {p->goldCostText.Get(), p->pearlCostText.Get(), p->buildTimeText.Get()};
  // Texts the panel lacks are created here, so gold, pearl and time all have a text for the
  // placement below and for Refresh.
  for (int i = 0; i < 3; ++i) {
    if (texts[i]) K::Reparent(texts[i]->Owner(), cost->Owner());
    else texts[i] = MarketSkin::MakeText("Cost" + std::to_string(i), R(cost->Owner()), labels.font, 15, MarketSkin::TextColor,
                                         ui::TextAnchor::MiddleLeft);
    Text(texts[i], 15, MarketSkin::TextColor, ui::TextAnchor::MiddleLeft)->fontStyle = ui::FontStyle::Bold;
  }
  goldText = texts[0];
  pearlText = texts[1];
  timeText = texts[2];
  for (ui::Image* icon : {goldIcon.Get(), pearlIcon.Get()}) {
    icon->preserveAspect = true;
    icon->Owner()->SetActive(icon->sprite != nullptr);
  }
  PlaceCost(goldText.Get(), goldIcon.Get(), 0);
  PlaceCost(pearlText.Get(), pearlIcon.Get(), 1);
  PlaceCost(timeText.Get(), nullptr, 2);

  if (ui::Button* b = p->buildButton.Get()) {
    K::Reparent(b->Owner(), root);
    Pill(b, {260, -175}, {430, 36}, 17, labels);
    if (ui::Text* t = b->Owner()->GetComponentInChildren<ui::Text>(true)) {
      // Refresh chooses this caption from the slot's state, so the text's own LocalizedText is
      // switched off to keep it from writing a fixed caption over it.
      if (auto* loc = t->Owner()->GetComponent<LocalizedText>()) loc->SetEnabled(false);
      t->color = MarketSkin::GoldText;
      t->fontStyle = ui::FontStyle::Bold;
      buildButtonText = t;
    }
  }
  // What is left of the old containers goes to the front of the child order, behind the new
  // frames.
  for (const char* name : {"CurrentTowerPanel", "SelectedTowerPanel"})
    if (GameObject* old = root->FindChild(name)) old->SetAsFirstSibling();
}

// Lays out one cost column. An icon without a sprite counts as no icon: the text then starts 12 px
// into the column instead of 44. Either way it ends 4 px before the next column, because the width
// is worked out from the start position.
void TowerPanelSkin::PlaceCost(ui::Text* text, ui::Image* icon, int column) {
  const float x0 = static_cast<float>(column) * costColW;
  const bool hasIcon = icon && icon->sprite;
  if (icon) {
    K::Anchor(R(icon->Owner()), {0, 0.5f}, {x0 + 10, 0}, {28, 28});
  }
  if (!text) return;
  const float start = hasIcon ? x0 + 44 : x0 + 12;
  auto* r = R(text->Owner());
  r->anchorMin = {0, 0};
  r->anchorMax = {0, 1};
  r->pivot = {0, 0.5f};
  r->anchoredPosition = {start, 0};
  r->sizeDelta = {x0 + costColW - start - 4, 0};
}

void TowerPanelSkin::BuildCards(const std::vector<IslandTowerDefinition>& defs) {
  // The number of definitions is what triggers a rebuild. Otherwise the existing cards stay and
  // Refresh just recolours them, which keeps their buttons and listeners alive.
  if (defs.size() == cards.size()) return;
  for (Card& c : cards)
    if (ui::Image* bg = c.bg.Get()) bg->Owner()->world().Destroy(bg->Owner());
  cards.clear();
  // Pointers into defs are enough because they are used within this call. The sort orders the
  // cards by tier without touching the caller's list, and equal tiers keep their given order.
  std::vector<const IslandTowerDefinition*> sorted;
  for (const IslandTowerDefinition& d : defs) sorted.push_back(&d);
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->towerTier < b->towerTier; });
  GameObject* row = cardRow.Get();
  if (!row) return;
  const TowerSkinRules::CardSize size = TowerSkinRules::Cards(sorted.size(), R(row)->rect().width);
  for (size_t i = 0; i < sorted.size(); ++i) {
    const IslandTowerDefinition& d = *sorted[i];
    Card card;
    card.tier = d.towerTier;
    ui::Image* bg = Sliced(MarketSkin::MakeImage("Card_" + std::to_string(d.towerTier), R(row), MarketSkin::ImageFrame()));
    bg->raycastTarget = true;
    K::Anchor(R(bg->Owner()), {0, 1}, {(size.width + CardGap) * static_cast<float>(i), 0}, {size.width, size.height});
    card.bg = bg;
    ui::Image* mask = K::Plate(bg->Owner(), "Mask", Color::Black());
    mask->Owner()->AddComponent<ui::RectMask2D>();
    auto* mr = R(mask->Owner());
    mr->anchorMin = {0, 1};
    mr->anchorMax = {1, 1};
    mr->pivot = {0.5f, 1};
    // The mask hangs from the card's top edge and ends at photoHeight. The name sits 2 to 22 px
    // above the bottom edge, inside the 24 px that Cards adds below the photo.
    mr->SetOffsetMin({4, -size.photoHeight});
    mr->SetOffsetMax({-4, -4});
    // The preview picture is preferred. The tower icon stands in both when no preview is named and
    // when the named one does not load.
    ui::Image* photo = MarketSkin::MakeImage("Photo", mr, Picture(d.previewImage.empty() ? d.towerIcon : d.previewImage));
    if (!photo->sprite) photo->sprite = Picture(d.towerIcon);
    K::Fill(R(photo->Owner()));
    card.photo = photo;
    ui::Text* name = MarketSkin::MakeText("Name", R(bg->Owner()), labels.font, 14, MarketSkin::TextColor,
                                          ui::TextAnchor::MiddleCenter);
    name->fontStyle = ui::FontStyle::Bold;
    name->text = d.towerName;
    auto* nr = R(name->Owner());
    nr->anchorMin = {0, 0};
    nr->anchorMax = {1, 0};
    nr->pivot = {0.5f, 0};
    nr->SetOffsetMin({4, 2});
    nr->SetOffsetMax({-4, 22});
    card.name = name;
    ui::Image* chip = Sliced(MarketSkin::MakeImage("Chip", mr, SettingsPanelSkin::PillSprite()));
    chip->color = CardChip;
    K::Anchor(R(chip->Owner()), {1, 1}, {-4, -4}, {64, 20});
    ui::Text* chipText = MarketSkin::MakeText("Text", R(chip->Owner()), labels.font, 12, MarketSkin::GoldText,
                                              ui::TextAnchor::MiddleCenter);
    K::Fill(R(chipText->Owner()));
    card.chip = chipText;
    card.chipRoot = chip->Owner();
    auto* button = bg->Owner()->AddComponent<ui::Button>();
    button->targetGraphic = photo;
    K::SetTints(button, {1, 1.25f, 0.8f, 1, 1, 1.3f});
    // The listener outlives defs, so it captures a copy of the tier and not the definition. The
    // panel is looked up through its handle at the time of the click.
    const int32_t tier = d.towerTier;
    button->onClick.AddListener([this, tier] {
      if (auto* p = panel.Get()) p->SelectTier(tier);
    });
    card.button = button;
    cards.push_back(std::move(card));
  }
}

// ---- redrawing ----

void TowerPanelSkin::SetRow(int row, const std::string& value, float difference, bool lowerIsBetter, bool compare) {
  // The row index has to be 0 to 2. The value is written even if the difference text is missing,
  // and an empty difference clears whatever the previous selection left there.
  K::SetText(rowValue[row].Get(), value);
  ui::Text* diff = rowDiff[row].Get();
  if (!diff) return;
  TowerSkinRules::Diff d = TowerSkinRules::Difference(difference, lowerIsBetter, compare);
  if (!d.text.empty()) {
    diff->color = d.better ? UpColor : DownColor;
    // The minus sign U+2212 takes three bytes in UTF-8, hence the replacement of three characters:
    // a font without it shows a plain hyphen, as in "-250".
    if (d.text.rfind("\u2212", 0) == 0 && K::FontLacks(diff, U'\u2212')) d.text.replace(0, 3, "-");
  }
  K::SetText(diff, d.text);
}

// Draws in two stages. The picture and build overlay are handled on every call; the rest follows
// unless this is a frame-only redraw whose key equals the last one. A call with frameOnly false
// therefore always redraws everything.
void TowerPanelSkin::Refresh(const GuildTowerSlotSnapshot& s, int32_t selectedTier,
                             const std::vector<IslandTowerDefinition>& defs, const TierLookup& lookup,
                             bool frameOnly) {
  ++redraws;
  shownTier = selectedTier;
  GuildTowerManagePanelUI* p = panel.Get();
  // Either definition may be null: cur without a finished or known tower in the slot, sel when no
  // tier is selected (a negative number) or the lookup finds none. The code below has to check
  // both.
  const IslandTowerDefinition* cur = s.hasTower && lookup ? lookup(s.towerTier) : nullptr;
  const IslandTowerDefinition* sel = selectedTier >= 0 && lookup ? lookup(selectedTier) : nullptr;
  const bool building = s.isBuilding;
  // The frame loop's redraws while building change only the picture (the panel reset it),
  // the overlay and the name: everything else is drawn again only when what it shows changed.
  const ShownKey key{s.hasTower,  building,          s.towerTier, s.currentHp, s.maxHp, selectedTier, defs.size(),
                     cur,         sel,               LocalizationManager::LanguageNumber(world())};
  const bool steady = frameOnly && shown_ && *shown_ == key;
  // The key is stored on full redraws too, so the first frame redraw after one can already be
  // skipped. Anything new that the second stage shows must be added to the key, or frame redraws
  // will miss its changes.
  shown_ = key;

  // The picture: the panel put its own sprite there first.
  if (ui::Image* pic = curImage.Get()) {
    std::shared_ptr<render::Sprite> sprite;
    if (cur) sprite = Picture(cur->previewImage.empty() ? cur->towerIcon : cur->previewImage);
    if (cur && !sprite) sprite = Picture(cur->towerIcon);
    // This has to be worked out before the sprite is moved into the image on the next line, which
    // leaves the local pointer null.
    const bool shown = sprite && (s.hasTower || building);
    pic->sprite = std::move(sprite);
    pic->SetEnabled(true);
    pic->color = building ? Color{0.75f, 0.75f, 0.75f, 1} : Color::White();
    Show(pic->Owner(), shown);
    if (ui::Image* holder = curPlaceholder.Get()) Show(holder->Owner(), !shown);
    // During construction the overlay carries its own text, so the hint to choose a tower is
    // hidden even if the placeholder is showing.
    if (ui::Text* hint = curPlaceholderText.Get()) Show(hint->Owner(), !building);
  }
  if (!steady)
    if (ui::Text* tier = curTierText.Get()) {
      // Tiers count from 0 but are shown from 1: tower tier 1 with a highest tier of 2 reads 2/3.
      int32_t top = 0;
      for (const IslandTowerDefinition& d : defs) top = std::max(top, d.towerTier);
      if (cur) K::SetText(tier, GuildTowerManagePanelUI::SafeFormat(K::L("TOWER_SKIN_TIER", "Seviye {0}/{1}"), cur->towerTier + 1, top + 1));
      else K::SetText(tier, "");
    }

  // The build overlay, redrawn every frame while building.
  Show(buildOverlay.Get(), building);
  if (building) {
    // With a 30 minute build and 450 seconds left, total is 1800, the timer shows 07:30 and the
    // bar is filled to 0.75. Time already past counts as 0. The minimum of 1 for total avoids a
    // division by zero; without a definition the bar stays empty while a second or more remains.
    const double remaining = std::max(0.0, s.buildFinishTime - static_cast<double>(world().utc().UnixSeconds()));
    const double total = std::max(1.0, cur ? cur->buildMinutes * 60.0 : 1.0);
    const int language = LocalizationManager::LanguageNumber(world());
    // The label is formatted again when the tower or language changes or a new build begins, not
    // on every frame. Clearing labelBuilding_ in the else branch below is what makes the next
    // build count as new.
    if (labelFor_ != cur || labelLanguage_ != language || !labelBuilding_) {
      labelFor_ = cur;
      labelLanguage_ = language;
      labelBuilding_ = true;
      K::SetText(buildLabel.Get(), cur ? GuildTowerManagePanelUI::SafeFormat(K::L("TOWER_SKIN_BUILDING_NAME", "{0} inşa ediliyor"), cur->towerName)
                                       : K::L("TOWER_SKIN_BUILDING", "İnşa ediliyor"));
    }
    char timer[32];
    // Minutes are not split into hours, so 5400 seconds read 90:00.
    std::snprintf(timer, sizeof timer, "%02lld:%02lld", static_cast<long long>(std::floor(remaining / 60)),
                  static_cast<long long>(std::fmod(remaining, 60.0)));
    K::SetText(buildTimer.Get(), timer);
    SetFillEnd(buildFill.Get(), static_cast<float>(std::clamp(1 - remaining / total, 0.0, 1.0)));
    if (cur)
      if (ui::Text* name = p ? p->towerNameText.Get() : nullptr) K::SetText(name, cur->towerName);
  } else {
    labelBuilding_ = false;
  }
  // From here on a steady frame has nothing to change; the moving parts are already drawn.
  if (steady) return;

  // Hit points.
  const float f = !s.hasTower || building || s.maxHp < 1
                      ? 0.0f
                      : std::clamp(static_cast<float>(s.currentHp) / static_cast<float>(s.maxHp), 0.0f, 1.0f);
  SetFillEnd(hpFill.Get(), f);
  if (ui::Image* fill = hpFillImg.Get()) {
    // The fill is hidden near zero, where SetFillEnd leaves the sliced sprite practically no
    // width.
    Show(fill->Owner(), f > 0.001f);
    fill->color = TowerSkinRules::HpColour(f);
  }

  // Cards.
  BuildCards(defs);
  for (Card& c : cards) {
    const bool current = s.hasTower && c.tier == s.towerTier;
    const bool chosen = c.tier == selectedTier;
    if (ui::Image* bg = c.bg.Get()) {
      bg->sprite = chosen ? SettingsPanelSkin::TabActiveSprite() : MarketSkin::ImageFrame();
      bg->type = chosen ? ui::ImageType::Simple : ui::ImageType::Sliced;
    }
    if (ui::Image* photo = c.photo.Get()) photo->color = current || chosen ? Color::White() : Color{0.62f, 0.62f, 0.62f, 1};
    if (ui::Text* name = c.name.Get()) name->color = chosen ? MarketSkin::GoldText : MarketSkin::TextColor;
    Show(c.chipRoot.Get(), current);
    if (current && c.chip.Get())
      K::SetText(c.chip.Get(), building ? K::L("TOWER_SKIN_BUILDING_CHIP", "İnşada") : K::L("TOWER_SKIN_CURRENT_CHIP", "Mevcut"));
    // Cards cannot be clicked during construction, so the selection stays put until the build
    // ends.
    if (ui::Button* b = c.button.Get()) b->interactable = !building;
  }

  // Comparison.
  const bool compare = cur && sel && cur != sel && !building;
  if (sel) {
    SetRow(0, MarketSkin::Full(sel->maxHp), compare ? static_cast<float>(sel->maxHp - cur->maxHp) : 0, false, compare);
    SetRow(1, MarketSkin::Full(sel->damage), compare ? static_cast<float>(sel->damage - cur->damage) : 0, false, compare);
    SetRow(2, util::ToText(static_cast<double>(sel->reloadTime), "0.0", LocalizationManager::CurrentNumberCulture()) + " sn",
           compare ? sel->reloadTime - cur->reloadTime : 0, true, compare);
  } else {
    for (int i = 0; i < 3; ++i) SetRow(i, "-", 0, i == 2, false);
  }

  // Costs.
  bool goldShown = true, pearlShown = true;
  if (sel) {
    // A currency that costs nothing is hidden, except for a free tower, where both zeros are
    // shown. With 500 gold and 0 pearls, gold takes column 0 and the time moves up to column 1.
    const bool free = sel->goldCost < 1 && sel->pearlCost < 1;
    goldShown = sel->goldCost > 0 || free;
    pearlShown = sel->pearlCost > 0 || free;
    K::SetText(goldText.Get(), MarketSkin::Full(sel->goldCost));
    K::SetText(pearlText.Get(), MarketSkin::Full(sel->pearlCost));
    K::SetText(timeText.Get(), GuildTowerManagePanelUI::SafeFormat(K::L("TOWER_SKIN_MINUTES", "{0} dk"), sel->buildMinutes));
  } else {
    for (auto* t : {goldText.Get(), pearlText.Get(), timeText.Get()}) K::SetText(t, "-");
  }
  auto showCost = [](ui::Text* t, ui::Image* icon, bool shown) {
    if (t) Show(t->Owner(), shown);
    if (icon) Show(icon->Owner(), shown && icon->sprite);
  };
  showCost(goldText.Get(), goldIcon.Get(), goldShown);
  showCost(pearlText.Get(), pearlIcon.Get(), pearlShown);
  const TowerSkinRules::CostColumns cols = TowerSkinRules::Columns(goldShown, pearlShown);
  // Hidden costs are not placed, because their column is -1 and would lie left of the row.
  if (goldShown) PlaceCost(goldText.Get(), goldIcon.Get(), cols.gold);
  if (pearlShown) PlaceCost(pearlText.Get(), pearlIcon.Get(), cols.pearl);
  PlaceCost(timeText.Get(), nullptr, cols.time);
  if (ui::Text* t = timeText.Get()) {
    // The prefix is added only if it is not there yet, so a text left unchanged does not collect
    // several. If the font lacks the sign, the four bytes erased are exactly this prefix: three
    // for the sign and one for the blank.
    if (t->text.rfind("\u23F1 ", 0) != 0) t->text.insert(0, "\u23F1 ");
    if (K::FontLacks(t, U'\u23F1')) t->text.erase(0, 4);  // the sign and its blank
  }

  // The build button.
  if (ui::Text* t = buildButtonText.Get()) {
    // The order of the tests matters: a build in progress wins over the rest, then the empty slot.
    // With tier 1 standing, choosing 2 offers an upgrade and choosing 1 names the current tower;
    // choosing 0, or having no known selection, falls through to the change caption.
    if (building) K::SetText(t, K::L("TOWER_SKIN_BTN_BUILDING", "İnşa Ediliyor..."));
    else if (!s.hasTower) K::SetText(t, K::L("TOWER_SKIN_BTN_BUILD", "İnşa Et"));
    else if (sel && sel->towerTier == s.towerTier) K::SetText(t, K::L("TOWER_SKIN_BTN_SAME", "Mevcut Kule"));
    else if (sel && sel->towerTier > s.towerTier) K::SetText(t, K::L("TOWER_SKIN_BTN_UPGRADE", "Geliştir"));
    else K::SetText(t, K::L("TOWER_SKIN_BTN_CHANGE", "Kuleyi Değiştir"));
  }
}

}  // namespace tdw
