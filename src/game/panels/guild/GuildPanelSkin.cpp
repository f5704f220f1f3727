/*
 * Restyles the controls a guild panel already has and adds the boxes, captions and bars around
 * them. Apply does this once per panel: it first puts the font into the labels shared through the
 * world, because the helpers read it from there, then lays out the page without a guild and the
 * page with its sidebar and five tabs. The row methods are separate and run after a list is
 * filled; they mark the rows they have styled, so a repeated call touches new rows alone. Caption
 * positions and row columns are fixed numbers that have to agree with each other.
 */
#include "game/panels/guild/GuildPanelSkin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/common/SkinKit.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;
using K = SkinKit;
using A = ui::TextAnchor;

// Held as a service of the world, so the panels of one world share its labels and font.
struct GuildSkinWorld {
  SkinLabels labels;
};

ui::RectTransform* R(const GameObject* go) { return K::RectOf(go); }
// A missing component gives a null rectangle, which lets callers pass an unset control straight
// on.
template <class T>
ui::RectTransform* R(const T* c) {
  return c ? K::RectOf(c->Owner()) : nullptr;
}
// The reference points into the world's labels and holds no font until Apply has set one.
const std::shared_ptr<const ui::Font>& Font(const GameObject* go) { return GuildPanelSkin::Labels(go->world()).font; }

// A panel without a root of its own is styled on the object that carries the component.
GameObject* Root(GuildPanelUI& w) { return w.root.Get() ? w.root.Get() : w.Owner(); }

// Here y is the centre line and h half the height, at least 11: size 13 gives 11.75, size 20 gives
// 17, and size 11 would give 10.25 and is raised to 11.
ui::Text* Label(GameObject* parent, std::string_view key, std::string_view fallback, float x0, float x1, float y,
                float size, Color colour, A alignment) {
  if (!parent) return nullptr;
  SkinLabels& labels = GuildPanelSkin::Labels(parent->world());
  ui::Text* t = K::KeyLabel(parent, "Label_" + std::string(key), labels, key, fallback, size, colour, alignment);
  const float h = std::max(11.0f, size * 0.75f + 2);
  K::PlaceRect(R(t), x0, x1, y + h, y - h);
  return t;
}

ui::Text* ColumnLabel(GameObject* parent, std::string_view key, std::string_view fallback, float x0, float x1, float y,
                      A alignment = A::MiddleLeft) {
  return Label(parent, key, fallback, x0, x1, y, 13, MarketSkin::MutedColor, alignment);
}

// The bar is 24 high around y, so column captions given the same y, 23.5 high at size 13, sit
// inside it. Its ends stop 4 short of the box on both sides.
void HeaderBar(GameObject* parent, float x0, float x1, float y) {
  if (ui::Image* bar = K::Plate(parent, "ColumnBar", GuildPanelSkin::ColumnBar)) K::PlaceRect(R(bar), x0 + 4, x1 - 4, y + 12, y - 12);
}

// Callers number the boxes from 0, which puts them before the page's own controls among the
// siblings and so behind them when drawn.
ui::Image* Box(GameObject* parent, const std::string& name, float x0, float x1, float yTop, float yBottom,
               std::string_view key, std::string_view fallback, int siblingIndex) {
  if (!parent) return nullptr;
  ui::Image* box = K::Box(parent, name, x0, x1, yTop, yBottom, GuildPanelSkin::Labels(parent->world()), key, fallback);
  box->Owner()->SetSiblingIndex(siblingIndex);
  return box;
}

// Changes the look and leaves the position alone, for row buttons that a layout has placed
// already.
void SmallPill(ui::Button* b, float fontSize) {
  if (b) K::PillLook(b, Font(b->Owner()), fontSize, 10, {0.92f, 1.0f, 0.7f, 0.92f, 0.5f, 1});
}

template <class C>
void Place(C* c, engine::Vec2 position, engine::Vec2 size) {
  K::Place(R(c), position, size);
}
template <class C>
void PlaceRect(C* c, float x0, float x1, float yTop, float yBottom) {
  K::PlaceRect(R(c), x0, x1, yTop, yBottom);
}

void Pill(ui::Button* b, engine::Vec2 position, engine::Vec2 size, float fontSize) {
  if (!b) return;
  Place(b, position, size);
  SmallPill(b, fontSize);
}

void EnsureButtonText(ui::Button* b, std::string_view key, std::string_view fallback) {
  if (!b) return;
  // The old children are hidden first; done after the new label is made, this would hide it as
  // well.
  K::HideChildren(b->Owner());
  SkinLabels& labels = GuildPanelSkin::Labels(b->Owner()->world());
  K::KeyLabel(b->Owner(), "Label", labels, key, fallback, 15, Color::White(), A::MiddleCenter);
}

void Icon(GameObject* go, engine::Vec2 position) {
  if (!go) return;
  K::Place(R(go), position, {38, 38});
  // Keeps an icon that is not square from being stretched to the 38 by 38 box.
  if (auto* img = go->GetComponent<ui::Image>()) img->preserveAspect = true;
}

// The page fills the window, so its controls are placed from the window's centre, and shows
// no background of its own.
void HideBackground(GameObject* page) {
  if (!page) return;
  K::Fill(R(page));
  if (auto* img = page->GetComponent<ui::Image>()) {
    // Dropping the sprite is not enough, as an image without one is drawn as a plain rectangle;
    // hence the zero alpha. Without raycastTarget off, the unseen page would still catch presses.
    img->sprite = nullptr;
    img->color.a = 0;
    img->raycastTarget = false;
  }
}

// Gives the tab its idle look and takes its place from x. SetActiveTab swaps the sprite of the
// chosen tab afterwards.
void StyleTab(ui::Button* b, float x) {
  if (!b) return;
  Place(b, {x, GuildPanelSkin::TabY}, {GuildPanelSkin::TabW, GuildPanelSkin::TabH});
  if (auto* img = b->GetComponent<ui::Image>()) {
    img->sprite = SettingsPanelSkin::TabSprite();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
    img->preserveAspect = false;
  }
  K::SetTints(b, {1, 1.2f, 0.8f, 1, -1, 1.2f});
  if (ui::Text* t = b->Owner()->GetComponentInChildren<ui::Text>(true)) {
    if (const auto& f = Font(b->Owner())) t->font = f;
    t->fontSize = 15;
    t->color = Color::White();
    t->alignment = A::MiddleCenter;
    // A longer translation shrinks from 15 down to 11 to fit the fixed tab width.
    t->enableAutoSizing = true;
    t->fontSizeMin = 11;
    t->fontSizeMax = 15;
    t->fontStyle = ui::FontStyle::Normal;
  }
}

// A text in the theme's style with the skin's font.
ui::Text* Styled(ui::Text* t, float size, Color colour, A alignment) {
  if (t) K::StyleText(t, Font(t->Owner()), size, colour, alignment);
  return t;
}

// A list's scroll view in the rectangle, scrolling vertically to its ends, its bar along the
// right edge and its viewport beside the bar.
void PlaceList(GameObject* list, float x0, float x1, float yTop, float yBottom) {
  if (!list) return;
  ui::ScrollRect* scroll = list->GetComponent<ui::ScrollRect>();
  // The list may be the scroll view or the content inside it, so the search goes on up the tree.
  if (!scroll) scroll = list->GetComponentInParent<ui::ScrollRect>();
  // Without a scroll view the list itself gets the rectangle and nothing more is set.
  K::PlaceRect(scroll ? R(scroll->Owner()) : R(list), x0, x1, yTop, yBottom);
  if (!scroll) return;
  ui::Scrollbar* bar = scroll->verticalScrollbar.Get();
  if (!bar) bar = scroll->Owner()->GetComponentInChildren<ui::Scrollbar>(true);
  if (bar) {
    // The anchors below refer to the parent, so the bar has to be a child of the scroll view for
    // them to mean its right edge.
    K::Reparent(bar->Owner(), scroll->Owner());
    auto* r = R(bar);
    // Both x anchors at 1 and the y anchors at 0 and 1 tie the bar to the full height of the right
    // edge; sizeDelta then adds a width of 12 and no extra height.
    r->anchorMin = {1, 0};
    r->anchorMax = {1, 1};
    r->pivot = {1, 0.5f};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = {12, 0};
    bar->direction = ui::SliderDirection::BottomToTop;
    auto* ignore = bar->GetComponent<ui::LayoutElement>();
    if (!ignore) ignore = bar->Owner()->AddComponent<ui::LayoutElement>();
    // Keeps a layout group on the scroll view from moving the bar away from its anchors.
    ignore->ignore = true;
    scroll->verticalScrollbar = bar;
    bar->Owner()->SetAsLastSibling();
  }
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ui::MovementType::Clamped;
  // The 14 holds the bar's 12 and a gap of 2. A viewport that is the scroll view itself is left
  // alone, since stretching it would undo the rectangle set above.
  if (ui::RectTransform* vp = scroll->viewport.Get(); vp && vp != R(scroll->Owner())) vp->Stretch(0, 0, 14, 0);
}

// The icon is 40 wide around -452 and so ends at -432; the amount starts at -430, on the same
// centre line.
void BankRow(GameObject* icon, ui::Text* amount, float y) {
  if (icon) {
    K::Place(R(icon), {-452, y}, {40, 40});
    if (auto* img = icon->GetComponent<ui::Image>()) img->preserveAspect = true;
  }
  if (amount) {
    Styled(amount, 17, MarketSkin::GoldText, A::MiddleLeft);
    amount->fontStyle = ui::FontStyle::Bold;
    amount->enableAutoSizing = true;
    amount->fontSizeMin = 11;
    amount->fontSizeMax = 17;
    PlaceRect(amount, -430, -310, y + 14, y - 14);
  }
}

// ---- the pages ----

void StyleClose(GuildPanelUI& w, GameObject* root) {
  ui::Button* close = w.closeButton.Get();
  if (!close) return;
  Place(close, {470, 270}, {32, 32});
  K::StyleClose(close, Font(root));
}

// Two boxes side by side, the search from -480 to 150 and the founding from 160 to 480. In the
// first, the field spans -468 to 14 and its button 22 to 138, which leaves 12 at both edges of the
// box and 8 between them.
void NoGuildPage(GuildPanelUI& w) {
  GameObject* page = w.noGuildPage.Get();
  if (!page) return;
  HideBackground(page);
  ui::Text* title = Label(page, "GUILD_SKIN_FIND_TITLE", "Filolar", -200, 200, 270, 20, SettingsPanelSkin::Gold, A::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  Box(page, "SearchBox", -480, 150, 232, -284, "GUILD_SKIN_SEARCH", "Filo Ara", 0);
  Place(w.searchInput.Get(), {-227, 174}, {482, 32});
  Pill(w.searchButton.Get(), {80, 174}, {116, 32}, 15);
  EnsureButtonText(w.searchButton.Get(), "GUILD_SKIN_SEARCH_BUTTON", "Ara");
  HeaderBar(page, -480, 150, 136);
  // These ranges are the columns of StyleSearchRows moved by -165, the middle of the list's -476
  // to 146. The tag column, 80 wide around -40, becomes -245 to -165. Change both places together.
  ColumnLabel(page, "GUILD_SKIN_COL_NAME", "Filo Adı", -459, -229, 136);
  ColumnLabel(page, "GUILD_SKIN_COL_TAG", "Tag", -245, -165, 136, A::MiddleCenter);
  ColumnLabel(page, "GUILD_SKIN_COL_MEMBERS", "Üye", -155, -95, 136, A::MiddleCenter);
  PlaceList(w.searchResultContent.Get(), -476, 146, 120, -280);
  Box(page, "CreateBox", 160, 480, 232, -284, "GUILD_SKIN_CREATE", "Filo Kur", 1);
  ColumnLabel(page, "GUILD_SKIN_CREATE_NAME", "Filo Adı", 172, 468, 178);
  Place(w.createNameInput.Get(), {320, 152}, {296, 32});
  ColumnLabel(page, "GUILD_SKIN_CREATE_TAG", "Filo Tag (en fazla 3 harf)", 172, 468, 116);
  Place(w.createTagInput.Get(), {320, 90}, {296, 32});
  Pill(w.createButton.Get(), {320, 36}, {296, 34}, 16);
  EnsureButtonText(w.createButton.Get(), "GUILD_SKIN_CREATE_BUTTON", "Filo Kur");
  if (ui::Text* status = w.noGuildStatusText.Get()) {
    PlaceRect(status, 172, 468, 4, -272);
    // Removes whatever text the template carried, so the status stays blank until a message is
    // set.
    status->text.clear();
    Styled(status, 14, MarketSkin::TextColor, A::UpperCenter);
    status->enableWordWrapping = true;
    // A long message wraps at the box width and runs on downwards instead of being cut.
    status->overflow = ui::TextOverflow::Overflow;
  }
}

void Sidebar(GuildPanelUI& w, GameObject* page) {
  Box(page, "GuildInfoBox", GuildPanelSkin::SideX0, GuildPanelSkin::SideX1, 232, -60, "GUILD_SKIN_INFO", "Filo", 0);
  Box(page, "GuildBankBox", GuildPanelSkin::SideX0, GuildPanelSkin::SideX1, -70, -284, "GUILD_SKIN_BANK", "Filo Kasası", 1);
  int next = 2;
  // Moves a control to the page and behind the ones taken before it. The count rises for existing
  // controls alone, and it starts at 2 because the two boxes hold 0 and 1.
  auto take = [&](GameObject* go) {
    if (!go) return;
    K::Reparent(go, page);
    go->SetSiblingIndex(next++);
  };
  if (ui::Text* title = w.guildTitleText.Get()) {
    take(title->Owner());
    Styled(title, 18, MarketSkin::GoldText, A::MiddleCenter);
    title->fontStyle = ui::FontStyle::Bold;
    title->enableWordWrapping = true;
    title->enableAutoSizing = true;
    title->fontSizeMin = 13;
    title->fontSizeMax = 18;
    Place(title, {-390, 170}, {160, 46});
  }
  ui::Image* emblem = MarketSkin::MakeImage("Emblem", R(page), SettingsPanelSkin::DiamondSprite());
  emblem->preserveAspect = true;
  Place(emblem, {-390, 126}, {34, 34});
  emblem->Owner()->SetSiblingIndex(next++);
  // The lines stand at 88, 60 and 32. A missing text uses up no place: without the date, the
  // member count moves up to 88.
  float y = 88;
  for (ui::Text* t : {w.guildDateText.Get(), w.guildMemberCountText.Get(), w.guildRoleText.Get()}) {
    if (!t) continue;
    take(t->Owner());
    Styled(t, 14, MarketSkin::TextColor, A::MiddleLeft);
    Place(t, {-390, y}, {160, 22});
    y -= 28;
  }
  if (ui::Button* leave = w.leaveButton.Get()) {
    take(leave->Owner());
    Pill(leave, {-390, -34}, {160, 32}, 15);
    K::TextColour(leave, GuildPanelSkin::EnemyColor);
  }
  // The amounts must be children of the page before BankRow places them, because its coordinates
  // are measured from the page's centre.
  for (ui::Text* t : {w.guildBankGoldText.Get(), w.guildBankPearlText.Get()})
    if (t) take(t->Owner());
  ColumnLabel(page, "GUILD_SKIN_BANK_GOLD", "Altın", -468, -312, -147);
  BankRow(page->FindChild("GoldIcon"), w.guildBankGoldText.Get(), -171);
  ColumnLabel(page, "GUILD_SKIN_BANK_PEARL", "İnci", -468, -312, -217);
  BankRow(page->FindChild("PearlIcon"), w.guildBankPearlText.Get(), -241);
}

// Three boxes: settings above description on the left, the log on the right. Controls the panel
// lacks are skipped or passed on as null.
void GeneralPage(GuildPanelUI& w) {
  GameObject* page = w.generalPage.Get();
  if (!page) return;
  Box(page, "SettingsBox", -290, 90, 232, 96, "GUILD_SKIN_SETTINGS", "Filo Ayarları", 0);
  Box(page, "DescriptionBox", -290, 90, 86, -284, "GUILD_SKIN_DESC", "Filo Açıklaması", 1);
  Box(page, "LogBox", 100, 480, 232, -284, "GUILD_SKIN_LOG", "Seyir Defteri", 2);
  Place(w.changeNameInput.Get(), {-183, 170}, {190, 32});
  Pill(w.changeNameButton.Get(), {-2, 170}, {160, 32}, 14);
  Place(w.changeTagInput.Get(), {-183, 126}, {190, 32});
  Pill(w.changeTagButton.Get(), {-2, 126}, {160, 32}, 14);
  if (!w.leaderOnlyText.Get()) {
    ui::Text* t = Label(page, "GUILD_ONLY_LEADER_CAN_CHANGE", "Sadece lider değiştirebilir.", -280, 80, 148, 14,
                        MarketSkin::MutedColor, A::MiddleCenter);
    // A panel without this text gets one that starts hidden; it is stored in the panel so that
    // other code can show it.
    if (t) t->Owner()->SetActive(false);
    w.leaderOnlyText = t;
  }
  if (ui::Text* d = w.descriptionText.Get()) {
    PlaceRect(d, -280, 80, 46, -232);
    Styled(d, 15, MarketSkin::TextColor, A::UpperLeft);
    d->enableWordWrapping = true;
    d->margin = {6, 4, 6, 4};
  }
  // The same rectangle as the description text, so the field opens exactly where the text stood.
  PlaceRect(w.descriptionInput.Get(), -280, 80, 46, -232);
  Pill(w.editDescriptionButton.Get(), {-188, -258}, {180, 30}, 14);
  Pill(w.cancelDescriptionButton.Get(), {-28, -258}, {120, 30}, 14);
  HeaderBar(page, 100, 480, 184);
  // The captions follow StyleLogRows: the list starts at 104 and the row pads 8, so the date runs
  // 80 wide from 112 to 192; after a spacing of 6 the member takes 94, from 198 to 292, and the
  // action begins at 298.
  ColumnLabel(page, "GUILD_SKIN_COL_DATE", "Tarih", 112, 192, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_MEMBER", "Üye", 198, 292, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_ACTION", "İşlem", 298, 456, 184);
  PlaceList(w.logContent.Get(), 104, 476, 168, -280);
  if (GameObject* status = page->FindChild("StatusText")) status->SetActive(false);
}

// Places the two lists and also sets the column widths that DrawMemberRows and DrawApplicationRows
// read, so it has to run before rows are drawn.
void MembersPage(GuildPanelUI& w) {
  GameObject* page = w.membersPage.Get();
  if (!page) return;
  Box(page, "MembersBox", -290, 180, 232, -284, "GUILD_SKIN_MEMBERS", "Üyeler", 0);
  Box(page, "ApplicationsBox", 190, 480, 232, -284, "GUILD_SKIN_APPLICATIONS", "Başvurular", 1);
  HeaderBar(page, -290, 180, 184);
  // The captions are as wide as the columns set below: 80 from -278 to -198, 150 on to -48 and 40
  // on to -8.
  ColumnLabel(page, "GUILD_SKIN_COL_RANK", "Rütbe", -278, -198, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_PLAYER", "Kaptan", -198, -48, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_LEVEL", "Sv", -48, -8, 184);
  PlaceList(w.memberContent.Get(), -286, 176, 168, -280);
  HeaderBar(page, 190, 480, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_PLAYER", "Kaptan", 202, 306, 184);
  ColumnLabel(page, "GUILD_SKIN_COL_LEVEL", "Sv", 306, 340, 184);
  PlaceList(w.applicationContent.Get(), 194, 476, 168, -280);
  // These replace the fallbacks in DrawMemberRows. The icon lists keep that method's order of
  // status, rank, kick, and the gaps are those of the status icon and the kick button.
  w.memberColumnPixelWidths = {80, 150, 40, 0};
  w.memberIconColumnWidths = {14, 26, 26};
  w.memberIconColumnHeights = {14, 24, 24};
  w.memberIconColumnGaps = {14, 8};
  // Name, level, accept and reject. The first two match the captions at 202 to 306 and 306 to 340.
  w.applicationColumnPixelWidths = {104, 34, 64, 64};
}

void IslandsPage(GuildPanelUI& w) {
  GameObject* page = w.islandsPage.Get();
  if (!page) return;
  Box(page, "IslandsBox", -290, 480, 232, -284, "GUILD_SKIN_ISLANDS", "Filo Adaları", 0);
  // The scroll view just gets its rectangle here, unlike the lists that go through PlaceList, so
  // its scroll settings and bar placement stay as they are.
  if (GameObject* list = page->FindInChildren("Scroll View")) K::PlaceRect(R(list), -286, 476, 196, -280);
}

// Collects all direct children of the name in tree order, as a page can hold several icons called
// the same.
std::vector<GameObject*> NamedChildren(GameObject* page, std::string_view name) {
  std::vector<GameObject*> out;
  for (GameObject* c : page->children())
    if (c->name() == name) out.push_back(c);
  return out;
}

// Two boxes above and one across the bottom. The icons have to be told apart first, because
// several share a name.
void TaxesPage(GuildPanelUI& w) {
  GameObject* page = w.taxesPage.Get();
  if (!page) return;
  Box(page, "DonateBox", -290, 90, 232, -50, "GUILD_SKIN_DONATE", "Kasaya Bağış Yap", 0);
  Box(page, "TaxBox", 100, 480, 232, -50, "GUILD_SKIN_TAX", "Vergi Oranı", 1);
  Box(page, "PayBox", -290, 480, -60, -284, "GUILD_SKIN_PAY", "Üyeye Altın Gönder", 2);
  std::vector<GameObject*> golds = NamedChildren(page, "GoldIcon");
  // The icons are told apart by height: the higher one belongs to the donation, the next to the
  // payment. This must be done before Icon moves them. The stable sort keeps tree order where
  // heights are equal.
  std::stable_sort(golds.begin(), golds.end(), [](GameObject* a, GameObject* b) {
    return R(a)->anchoredPosition.y > R(b)->anchoredPosition.y;
  });
  std::vector<GameObject*> pearls = NamedChildren(page, "PearlIcon");
  if (!golds.empty()) Icon(golds[0], {-262, 142});
  if (!pearls.empty()) Icon(pearls.back(), {-262, 96});
  // The icon, 38 wide around -262, ends at -243, 5 before this field; both are centred on 142.
  PlaceRect(w.donateGoldInput.Get(), -238, 76, 158, 126);
  PlaceRect(w.donatePearlInput.Get(), -238, 76, 112, 80);
  Pill(w.donateButton.Get(), {-100, 40}, {240, 34}, 16);
  Label(page, "GUILD_SKIN_TAX_HINT", "Her gün üyelerin altınından kasaya kesilir (%1-15)", 114, 466, 142, 13,
        MarketSkin::MutedColor, A::MiddleCenter);
  PlaceRect(w.taxPercentInput.Get(), 140, 440, 112, 80);
  if (ui::Text* info = w.taxInfoText.Get()) {
    PlaceRect(info, 114, 466, 72, 52);
    Styled(info, 13, MarketSkin::TextColor, A::MiddleCenter);
  }
  Pill(w.taxSetButton.Get(), {290, 40}, {240, 34}, 16);
  ColumnLabel(page, "GUILD_SKIN_PAY_ID", "Üye ID", -276, -76, -166);
  ColumnLabel(page, "GUILD_SKIN_PAY_AMOUNT", "Miktar", -22, 178, -166);
  PlaceRect(w.payMemberIdInput.Get(), -276, -76, -182, -214);
  // With a single gold icon the donation has it and the payment goes without.
  if (golds.size() > 1) Icon(golds[1], {-50, -198});
  PlaceRect(w.payGoldInput.Get(), -22, 178, -182, -214);
  Pill(w.payButton.Get(), {346, -198}, {240, 34}, 16);
}

void AlliancePage(GuildPanelUI& w) {
  GameObject* page = w.alliancePage.Get();
  if (!page) return;
  // Colours the heading of a box; a box without that heading, or a heading without a text, is left
  // as it is.
  auto titled = [](ui::Image* box, Color c) {
    if (GameObject* t = box ? box->Owner()->FindChild("Header/Title") : nullptr)
      if (auto* text = t->GetComponent<ui::Text>()) text->color = c;
  };
  titled(Box(page, "EnemyBox", -290, -40, 232, -284, "GUILD_SKIN_ENEMIES", "Düşman Filolar", 0), GuildPanelSkin::EnemyColor);
  titled(Box(page, "FriendBox", -30, 220, 232, -284, "GUILD_SKIN_FRIENDS", "Dost Filolar", 1), GuildPanelSkin::FriendColor);
  Box(page, "RelationBox", 230, 480, 232, -284, "GUILD_SKIN_RELATIONS", "İlişkiler", 2);
  PlaceList(w.enemyContent.Get(), -286, -44, 196, -280);
  PlaceList(w.friendContent.Get(), -26, 216, 196, -280);
  ColumnLabel(page, "GUILD_SKIN_REL_ADD", "İlişki ekle (filo tag)", 242, 468, 178);
  Place(w.relationTagInput.Get(), {355, 150}, {226, 32});
  // The two buttons span 242 to 351 and 359 to 468, which is the width of the field above them
  // with 8 in between.
  Pill(w.enemyButton.Get(), {296.5f, 106}, {109, 32}, 15);
  K::TextColour(w.enemyButton.Get(), GuildPanelSkin::EnemyColor);
  Pill(w.friendButton.Get(), {413.5f, 106}, {109, 32}, 15);
  K::TextColour(w.friendButton.Get(), GuildPanelSkin::FriendColor);
  if (ui::Image* d = K::Plate(page, "Divider", GuildPanelSkin::Divider)) Place(d, {355, 70}, {226, 1});
  ColumnLabel(page, "GUILD_SKIN_REL_NEUTRAL", "Tarafsız yap (ilişkiyi kaldır)", 242, 468, 46);
  Place(w.neutralTagInput.Get(), {355, 18}, {226, 32});
  Pill(w.neutralAddButton.Get(), {355, -26}, {226, 32}, 15);
}

void GuildPage(GuildPanelUI& w) {
  GameObject* page = w.hasGuildPage.Get();
  if (!page) return;
  HideBackground(page);
  for (GameObject* p : {w.generalPage.Get(), w.membersPage.Get(), w.islandsPage.Get(), w.taxesPage.Get(), w.alliancePage.Get()})
    HideBackground(p);
  // Tabs the panel lacks are left out before the centres are worked out, so the others close up
  // and the row stays centred.
  std::vector<ui::Button*> tabs;
  for (ui::Button* b : {w.generalTabButton.Get(), w.membersTabButton.Get(), w.islandsTabButton.Get(), w.taxesTabButton.Get(),
                        w.allianceTabButton.Get()})
    if (b) tabs.push_back(b);
  const std::vector<float> xs = GuildPanelSkin::TabCentres(tabs.size());
  for (size_t i = 0; i < tabs.size(); ++i) {
    // TabCentres counts from the middle of the parent, so the bar that holds the tabs is moved to
    // the page's centre with its size kept. Tabs directly on the page need no such step, and the
    // page must not be resized by it.
    GameObject* bar = tabs[i]->Owner()->parent();
    if (bar && bar != page)
      if (auto* r = R(bar)) Place(bar->GetComponent<ui::RectTransform>(), {0, 0}, r->sizeDelta);
    StyleTab(tabs[i], xs[i]);
  }
  Sidebar(w, page);
  GeneralPage(w);
  MembersPage(w);
  IslandsPage(w);
  TaxesPage(w);
  AlliancePage(w);
}

// ---- rows ----

// The list's direct children to style: active, not styled yet, and accepted by `keep`.
template <class Keep>
std::vector<GameObject*> NewRows(GameObject* content, Keep keep) {
  // Active rows without the mark are gathered first and marked afterwards, so the child list is
  // walked before anything is added.
  std::vector<GameObject*> out;
  if (!content) return out;
  for (GameObject* c : content->children())
    if (c->activeSelf() && !c->Destroyed() && !c->GetComponent<GuildSkinStyledRow>() && keep(c)) out.push_back(c);
  // The mark is what makes a repeated call harmless: ShiftChildren adds to the position a child
  // already has, so a row styled twice would move twice.
  for (GameObject* c : out) c->AddComponent<GuildSkinStyledRow>();
  return out;
}

// The index counts the rows of this call, not of the whole list, so the stripes start with RowA in
// each batch of new rows.
void RowBase(GameObject* row, size_t index, float height) {
  if (auto* r = R(row)) r->sizeDelta.y = height;
  auto* element = row->GetComponent<ui::LayoutElement>();
  if (!element) element = row->AddComponent<ui::LayoutElement>();
  // The layout element carries the height as well, because a layout group on the list would
  // otherwise be free to set another one over sizeDelta.
  element->preferredHeightValue = element->minHeightValue = height;
  auto* bg = row->GetComponent<ui::Image>();
  if (!bg) {
    bg = row->AddComponent<ui::Image>();
    // A background added here must not catch presses; one the row already had keeps its own
    // setting.
    bg->raycastTarget = false;
  }
  bg->sprite = nullptr;
  bg->color = index % 2 == 0 ? GuildPanelSkin::RowA : GuildPanelSkin::RowB;
  if (GameObject* parent = row->parent())
    if (auto* v = parent->GetComponent<ui::VerticalLayoutGroup>(); v && v->spacing != 2) {
      // The row is all that is passed in, so the list's spacing is set through its parent. After
      // the first row the spacing is 2 and the step is skipped.
      v->spacing = 2;
      v->padding = {0, 0, 2, 2};
    }
}

// Centres the children vertically, whatever anchors the template gave them, and moves them right
// by dx. The x values are taken as they stand, so the columns must be laid out before.
void ShiftChildren(GameObject* row, float dx, float textHeight) {
  for (GameObject* c : row->children()) {
    auto* r = R(c);
    if (!r) continue;
    r->anchorMin.y = r->anchorMax.y = r->pivot.y = 0.5f;
    r->anchoredPosition = {r->anchoredPosition.x + dx, 0};
    if (c->GetComponent<ui::Text>()) r->sizeDelta.y = textHeight;
  }
}

// Passes the text's own alignment on, so it survives the restyling. Callers that want another one
// set it afterwards.
ui::Text* RowText(ui::Text* t, float size, Color colour) {
  if (t) K::RowText(t, Font(t->Owner()), size, colour, t->alignment);
  return t;
}
ui::Text* ChildText(GameObject* row, std::string_view name) {
  GameObject* c = row->FindChild(name);
  return c ? c->GetComponent<ui::Text>() : nullptr;
}

// With flexible 0 the column is fixed, minimum and preferred width being equal: the log's date is
// 80 and stays 80. With flexible above 0 the minimum drops to 0 and the column takes the spare
// width, as the log's action does from its preferred 60.
void ColumnWidth(GameObject* child, float width, float flexible, float size, Color colour) {
  if (!child) return;
  auto* e = child->GetComponent<ui::LayoutElement>();
  if (!e) e = child->AddComponent<ui::LayoutElement>();
  e->preferredWidthValue = width;
  e->minWidthValue = flexible == 0 ? width : 0;
  e->flexibleWidthValue = flexible;
  if (auto* t = child->GetComponent<ui::Text>()) {
    RowText(t, size, colour);
    t->alignment = A::MiddleLeft;
  }
}

void RowLayout(GameObject* row, float left, float right, float top, float bottom) {
  auto* h = row->GetComponent<ui::HorizontalLayoutGroup>();
  // A row without a horizontal group keeps its own arrangement.
  if (!h) return;
  h->SetEnabled(true);
  h->padding = {left, right, top, bottom};
  h->spacing = 6;
  h->childAlignment = A::MiddleLeft;
  h->childControlWidth = h->childControlHeight = true;
  h->childForceExpandHeight = true;
  // Spare width is not shared out among all columns, so it goes to the flexible one and the fixed
  // ones stay under their captions.
  h->childForceExpandWidth = false;
}

// The row's texts outside its buttons, and its buttons, in tree order.
std::vector<ui::Text*> OwnTexts(GameObject* row) {
  std::vector<ui::Text*> out;
  // The search for a button goes up past the row, so the whole list must not sit inside a button,
  // or no text would be returned.
  for (ui::Text* t : row->GetComponentsInChildren<ui::Text>(true))
    if (!t->Owner()->GetComponentInParent<ui::Button>()) out.push_back(t);
  return out;
}

}  // namespace

// The row of tabs is centred on 0, and the first centre lies half a tab in from its left end. With
// a width of 100 and a gap of 10, three tabs take 320, so the centres are -110, 0 and 110. A count
// of 0 gives an empty list.
std::vector<float> GuildPanelSkin::TabCentres(size_t count) {
  const float n = static_cast<float>(count);
  std::vector<float> out;
  float x = -(n * TabW + (n - 1) * TabGap) / 2 + TabW / 2;
  for (size_t i = 0; i < count; ++i, x += TabW + TabGap) out.push_back(x);
  return out;
}

SkinLabels& GuildPanelSkin::Labels(engine::World& world) { return world.Service<GuildSkinWorld>().labels; }

void GuildPanelSkin::RefreshLabels(engine::World& world) { Labels(world).Refresh(); }

void GuildPanelSkin::Apply(GuildPanelUI& w) {
  GameObject* root = Root(w);
  // A root that has the frame was styled before. Going on would add the emblem and the other new
  // objects a second time.
  if (root->FindChild("SkinFrame")) return;
  SkinLabels& labels = Labels(root->world());
  // The font comes before the pages, because the helpers below fetch it through the labels while
  // they style.
  labels.font = RankingPanelSkin::FontOf(root);
  labels.Prune();
  K::Frame(root);
  // The three are put at index 1 in turn, each pushing the earlier ones back, so the header line
  // ends up first and the left ornament last.
  K::Ornament(root, "OrnamentLeft", {0, 1}, {64, -14})->Owner()->SetSiblingIndex(1);
  K::Ornament(root, "OrnamentRight", {1, 1}, {-64, -14})->Owner()->SetSiblingIndex(1);
  K::HeaderLine(root, 242)->Owner()->SetSiblingIndex(1);
  StyleClose(w, root);
  NoGuildPage(w);
  GuildPage(w);
  for (ui::Scrollbar* bar : root->GetComponentsInChildren<ui::Scrollbar>(true)) K::StyleScrollbar(bar);
  ui::InputField* description = w.descriptionInput.Get();
  // The description is held back from the loop because it needs its own alignment after the common
  // style.
  for (ui::InputField* f : root->GetComponentsInChildren<ui::InputField>(true))
    if (f != description) K::StyleInput(f, labels.font);
  if (description) {
    K::StyleInput(description, labels.font);
    // The alignment comes after StyleInput so that it has the last word: long text starts at the
    // top left. A placeholder that is not a Text turns null in the cast and is skipped.
    for (ui::Text* t : {description->textComponent.Get(), dynamic_cast<ui::Text*>(description->placeholder.Get())})
      if (t) t->alignment = A::UpperLeft;
  }
  // The pages fill the window, so the close button goes last among the siblings to lie above them.
  if (ui::Button* close = w.closeButton.Get()) close->Owner()->SetAsLastSibling();
  // Runs after the pages, since StyleTab gives every tab the idle sprite and would wipe out the
  // active one.
  SetActiveTab(w, 0);
  labels.SubscribeOnce(root->world());
}

// Changes the tabs' look and does not switch pages. The order of the array gives the index its
// meaning, from 0 for general to 4 for alliance; an index outside that range leaves all tabs idle.
void GuildPanelSkin::SetActiveTab(GuildPanelUI& w, int index) {
  ui::Button* tabs[] = {w.generalTabButton.Get(), w.membersTabButton.Get(), w.islandsTabButton.Get(), w.taxesTabButton.Get(),
                        w.allianceTabButton.Get()};
  for (int i = 0; i < 5; ++i) {
    auto* img = tabs[i] ? tabs[i]->GetComponent<ui::Image>() : nullptr;
    if (!img) continue;
    img->sprite = i == index ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite();
    // The type goes with the sprite: the idle one is sliced, the active one is drawn whole, so the
    // two have to be changed together.
    img->type = i == index ? ui::ImageType::Simple : ui::ImageType::Sliced;
  }
}

void GuildPanelSkin::StyleMemberRows(GameObject* content) {
  // Rows are recognised by their marker component, so other children of the content are left
  // alone.
  const std::vector<GameObject*> rows = NewRows(content, [](GameObject* r) { return r->GetComponent<GuildListRowMarker>(); });
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i];
    RowBase(row, i, 30);
    ShiftChildren(row, RowPad, 26);
    if (ui::Text* rank = RowText(ChildText(row, "Rank"), 13, MarketSkin::MutedColor)) {
      // The skin sees just the written text, so the rank is recognised by comparing it with the
      // translated word. The keys here have to give the same words as RankName; a text that
      // matches neither stays muted.
      if (rank->text == GuildManagerOnline::L("GUILD_RANK_LEADER", "Lider")) {
        rank->color = MarketSkin::GoldText;
        rank->fontStyle = ui::FontStyle::Bold;
      } else if (rank->text == GuildManagerOnline::L("GUILD_RANK_OFFICER", "Yardımcı")) {
        rank->color = OfficerRank;
      }
    }
    RowText(ChildText(row, "Name"), 14, MarketSkin::TextColor);
    RowText(ChildText(row, "Level"), 14, MarketSkin::MutedColor);
    for (const char* b : {"RankButton", "KickButton", "DemoteButton"})
      if (GameObject* go = row->FindChild(b))
        if (auto* img = go->GetComponent<ui::Image>()) img->preserveAspect = true;
  }
}

void GuildPanelSkin::StyleApplicationRows(GameObject* content) {
  const std::vector<GameObject*> rows = NewRows(content, [](GameObject* r) { return r->GetComponent<GuildListRowMarker>(); });
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i];
    RowBase(row, i, 30);
    ShiftChildren(row, RowPad, 26);
    const std::vector<ui::Text*> texts = OwnTexts(row);
    if (!texts.empty()) RowText(texts[0], 14, MarketSkin::TextColor);
    if (texts.size() > 1) RowText(texts[1], 14, MarketSkin::MutedColor);
    const std::vector<ui::Button*> buttons = row->GetComponentsInChildren<ui::Button>(true);
    // Styles at most two buttons, in the order DrawApplicationRows wires them: accept gets the
    // friend colour, reject the enemy colour.
    for (size_t b = 0; b < std::min<size_t>(2, buttons.size()); ++b) {
      SmallPill(buttons[b], 12);
      // The width set for the column loses 4, so a button of 64 becomes 60 and neighbours do not
      // touch; 24 fits the row height of 30.
      if (auto* r = R(buttons[b])) r->sizeDelta = {r->sizeDelta.x - 4, 24};
      K::TextColour(buttons[b], b == 0 ? FriendColor : EnemyColor);
    }
  }
}

void GuildPanelSkin::StyleLogRows(GameObject* content) {
  // Here the filter accepts everything, so any active child of the log's content that is not yet
  // marked is styled as a row.
  const std::vector<GameObject*> rows = NewRows(content, [](GameObject*) { return true; });
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i];
    RowBase(row, i, 26);
    RowLayout(row, 8, 6, 1, 1);
    ColumnWidth(row->FindChild("Date"), 80, 0, 13, MarketSkin::MutedColor);
    ColumnWidth(row->FindChild("Member"), 94, 0, 13, MarketSkin::GoldText);
    ColumnWidth(row->FindChild("Process"), 60, 1, 13, MarketSkin::TextColor);
  }
}

// The same rows serve both lists, and the caller's colour tells enemies from friends.
void GuildPanelSkin::StyleAllianceRows(GameObject* content, Color tagColour) {
  const std::vector<GameObject*> rows = NewRows(content, [](GameObject* r) { return r->GetComponent<GuildListRowMarker>(); });
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i];
    RowBase(row, i, 30);
    RowLayout(row, 8, 18, 3, 3);
    ColumnWidth(row->FindChild("Tag"), 60, 1, 15, tagColour);
    if (ui::Text* tag = ChildText(row, "Tag")) tag->fontStyle = ui::FontStyle::Bold;
    // Fixed at a width of 0, this column gives its space to the tag, which is the flexible one.
    ColumnWidth(row->FindChild("Member"), 0, 0, 13, MarketSkin::MutedColor);
    if (GameObject* remove = row->FindChild("RemoveButton")) {
      auto* e = remove->GetComponent<ui::LayoutElement>();
      if (!e) e = remove->AddComponent<ui::LayoutElement>();
      // Minimum and preferred width are equal and nothing is flexible, so the button keeps 76
      // however long the tag is.
      e->preferredWidthValue = e->minWidthValue = 76;
      e->flexibleWidthValue = 0;
      SmallPill(remove->GetComponent<ui::Button>(), 12);
    }
  }
}

// The parts are placed by fixed offsets from the row's centre, which the captions in NoGuildPage
// repeat.
void GuildPanelSkin::StyleSearchRows(GameObject* content) {
  const std::vector<GameObject*> rows = NewRows(content, [](GameObject* r) { return r->GetComponent<GuildSearchRowUI>(); });
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i];
    RowBase(row, i, 34);
    auto* ui = row->GetComponent<GuildSearchRowUI>();
    auto text = [](ui::Text* t, float size, Color c, engine::Vec2 pos, engine::Vec2 box, A align) {
      if (!t) return;
      RowText(t, size, c);
      K::Place(R(t), pos, box);
      // Set after RowText, which would only have passed on the old alignment.
      t->alignment = align;
    };
    text(ui->guildNameText.Get(), 15, MarketSkin::TextColor, {-179, 0}, {230, 30}, A::MiddleLeft);
    text(ui->guildTagText.Get(), 15, MarketSkin::GoldText, {-40, 0}, {80, 30}, A::MiddleCenter);
    text(ui->memberCountText.Get(), 15, MarketSkin::MutedColor, {40, 0}, {60, 30}, A::MiddleCenter);
    for (ui::Button* b : {ui->applyButton.Get(), ui->cancelButton.Get()}) {
      if (!b) continue;
      // Both buttons get the same slot, 125 to 275 right of the row's centre, so whichever is
      // shown stands in the same place.
      K::Place(R(b), {200, 0}, {150, 26});
      if (auto* img = b->GetComponent<ui::Image>()) {
        img->sprite = SettingsPanelSkin::PillSprite();
        img->type = ui::ImageType::Sliced;
        img->preserveAspect = false;
      }
      for (ui::Text* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) {
        if (const auto& f = Font(row)) t->font = f;
        t->fontSize = 14;
        t->color = Color::White();
        t->alignment = A::MiddleCenter;
        t->enableAutoSizing = true;
        t->fontSizeMin = 10;
        t->fontSizeMax = 14;
      }
    }
    // The loop has just made both captions white, so the cancel button's own colour has to come
    // after it.
    K::TextColour(ui->cancelButton.Get(), EnemyColor);
  }
}

}  // namespace tdw
