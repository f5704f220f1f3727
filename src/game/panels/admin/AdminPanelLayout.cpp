/*
 * Positions and styles the controls of the admin window and builds the ones it makes in code.
 * ApplyLayout settles the font first, then lays out the menu and six pages, each on the same
 * column and row grid. The page functions look controls up through the panel's handles or by child
 * name and pass them to the kit's functions, which skip null, so a missing control leaves its cell
 * empty. Labels created along the way are looked up by name first, so another run adds no
 * duplicates. PageTitle also registers its selected-player lines with the panel, and these are
 * updated last.
 */
#include "game/panels/admin/AdminPanelLayout.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw::AdminLayout {

using engine::GameObject;
using ui::RectTransform;

// Anchors and pivot all go to the centre, so cx and y give the control's middle measured from the
// parent's middle. With ColA = 2 and a width of 160 the control covers x from -78 to 82.
void Place(GameObject* t, float cx, float y, float w, float h) {
  auto* rt = t ? RectTransform::Of(t) : nullptr;
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {cx, y};
  rt->sizeDelta = {w, h};
}

// Only the pivot differs from Place: it sits on the left edge, so left is where the control starts
// and a wider w grows to the right. A label at -232 with a width of 150 ends at -82, 4 short of
// the ColA field.
void PlaceLeft(GameObject* t, float left, float y, float w, float h) {
  auto* rt = t ? RectTransform::Of(t) : nullptr;
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = {left, y};
  rt->sizeDelta = {w, h};
}

// Gives a fixed size on one line. Auto sizing is switched off here, so a caller that wants a
// caption to shrink must switch it on after this call, as StyleButton and Label do. Without a
// panel font the text keeps its own.
void StyleText(const AdminPanelUI& panel, ui::Text* text, float size, render::Color colour, ui::TextAnchor alignment) {
  if (!text) return;
  if (panel.uiFont) text->font = panel.uiFont;
  text->fontSize = size;
  text->enableAutoSizing = false;
  text->color = colour;
  text->alignment = alignment;
  text->fontStyle = ui::FontStyle::Normal;
  text->enableWordWrapping = false;
}

namespace {

// The tint multiplies the image's colour, so the normal state at 0.92 leaves room for the
// highlight at 1 to look brighter. Selected equals normal, so a button does not stay lit after a
// click.
void ButtonColours(ui::Selectable* s) {
  s->transition = ui::Transition::ColorTint;
  s->colors.normalColor = {0.92f, 0.92f, 0.92f, 1};
  s->colors.highlightedColor = {1, 1, 1, 1};
  s->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
  s->colors.selectedColor = {0.92f, 0.92f, 0.92f, 1};
  s->colors.disabledColor = {0.45f, 0.45f, 0.45f, 0.7f};
  s->colors.colorMultiplier = 1;
  s->colors.fadeDuration = 0.08f;
}

// White leaves the sprite's own colours unchanged. Sliced keeps the sprite's borders from
// stretching with the control's size.
void SlicedWhite(ui::Image* image, std::shared_ptr<render::Sprite> sprite) {
  if (!image) return;
  image->sprite = std::move(sprite);
  image->type = ui::ImageType::Sliced;
  image->color = render::Color::White();
}

}  // namespace

// Can be run again on the same button: an existing image is reused, and one is added only when
// none is there. Every text below the button is restyled, not just the first.
void StyleButton(const AdminPanelUI& panel, ui::Button* button) {
  if (!button) return;
  auto* image = button->Owner()->GetComponent<ui::Image>();
  if (!image) image = button->Owner()->AddComponent<ui::Image>();
  SlicedWhite(image, SettingsPanelSkin::PillSprite());
  image->preserveAspect = false;
  image->raycastTarget = true;
  // The colour tint acts on the target graphic, so it has to be the image that was just styled.
  button->targetGraphic = image;
  ButtonColours(button);
  for (auto* t : button->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    StyleText(panel, t, 14, render::Color::White(), ui::TextAnchor::MiddleCenter);
    // Must follow StyleText, which turns auto sizing off. Captions then start at 14 and shrink to
    // no less than 10 when the text is too long for the button.
    t->enableAutoSizing = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 14;
    // The caption does not take the pointer; the button's image does.
    t->raycastTarget = false;
  }
}

// Styles the typed text and the placeholder separately, since either can be absent. The
// placeholder is one point smaller and has its own colour, so an empty field does not look filled
// in.
void StyleInput(const AdminPanelUI& panel, ui::InputField* field) {
  if (!field) return;
  auto* image = field->Owner()->GetComponent<ui::Image>();
  if (!image) image = field->Owner()->AddComponent<ui::Image>();
  SlicedWhite(image, MarketSkin::InputBox());
  if (auto* t = field->textComponent.Get()) {
    if (panel.uiFont) t->font = panel.uiFont;
    t->color = render::Color::White();
    t->fontSize = 14;
    t->enableAutoSizing = false;
  }
  // The placeholder can be some other kind of graphic. The cast gives null for that, and it is
  // then left as it is.
  if (auto* ph = dynamic_cast<ui::Text*>(field->placeholder.Get())) {
    if (panel.uiFont) ph->font = panel.uiFont;
    ph->color = PlaceholderColor;
    ph->fontSize = 13;
    ph->enableAutoSizing = false;
    // Only the exact default text is replaced, so a field that has its own prompt keeps it.
    if (ph->text == "Enter text...") LocalizedText::Keep(ph, "ADMIN_INPUT_PLACEHOLDER", "yaz...");
  }
  field->caretColor = render::Color::White();
  field->selectionColor = SelectionColor;
}

// Styles two things: the closed control, through its image, caption and arrow, and the opened
// list, through the colours and sizes stored on the dropdown. The caption size is fixed at 14, so
// a page that needs other sizes must set them after this call, as LayoutBuffs does.
void StyleDropdown(const AdminPanelUI& panel, ui::Dropdown* list) {
  if (!list) return;
  auto* image = list->Owner()->GetComponent<ui::Image>();
  if (!image) image = list->Owner()->AddComponent<ui::Image>();
  SlicedWhite(image, MarketSkin::InputBox());
  list->targetGraphic = image;
  if (auto* caption = list->captionText.Get()) {
    if (panel.uiFont) caption->font = panel.uiFont;
    caption->color = render::Color::White();
    caption->fontSize = 14;
    caption->enableAutoSizing = false;
  }
  if (GameObject* arrow = list->Owner()->FindChild("Arrow"))
    if (auto* a = arrow->GetComponent<ui::Image>()) a->color = SettingsPanelSkin::Gold;
  // The toolkit draws the opened list itself: its background, items and their text.
  list->listSprite = MarketSkin::InputBox();
  list->listColor = render::Color::White();
  list->itemColor = DropdownItemColor;
  // Brightens the item colour by 1.8 for the highlight: 0x1C is 28, about 0.11, which becomes
  // about 0.2. The factor must keep each channel at 1 or below, so a lighter item colour would
  // need a smaller one.
  list->itemHighlightColor = {1.8f * DropdownItemColor.r, 1.8f * DropdownItemColor.g, 1.8f * DropdownItemColor.b, 1};
  list->itemTextColor = render::Color::White();
  list->itemFontSize = 14;
  if (panel.uiFont) list->font = panel.uiFont;
}

// Writes a plain text into the first caption found and registers no key for it. KeepButtonText is
// the variant for captions tied to a key.
void SetButtonText(ui::Button* button, const std::string& text) {
  if (!button) return;
  AdminPanelUI::StripLocalized(button->Owner());
  if (auto* t = button->Owner()->GetComponentInChildren<ui::Text>(true)) t->text = text;
}

// The strip runs before Keep; in the reverse order it would act on what Keep has just set up.
void KeepButtonText(ui::Button* button, const char* key, const char* fallback) {
  if (!button) return;
  AdminPanelUI::StripLocalized(button->Owner());
  LocalizedText::Keep(button, key, fallback);
}

// A text on the object itself wins and is never stretched, because its rectangle is the one the
// caller places. A child's text is stretched to fill the object when asked, so that placing the
// object also places the text. Gives null when there is no text at all.
ui::Text* FirstText(GameObject* t, bool stretchChild) {
  if (!t) return nullptr;
  if (auto* own = t->GetComponent<ui::Text>()) return own;
  auto* child = t->GetComponentInChildren<ui::Text>(true);
  if (child && stretchChild)
    if (auto* rt = RectTransform::Of(child->Owner())) rt->Stretch(0, 0, 0, 0);
  return child;
}

// Puts the label in the first column of the given row: row 2 is y = 140 - 80 = 60, level with a
// field placed at 60. The text starts at 15 and can shrink to 11 to fit the 150 wide column.
void Label(const AdminPanelUI& panel, GameObject* t, int row, const std::string& text) {
  if (!t) return;
  AdminPanelUI::StripLocalized(t);
  PlaceLeft(t, GridLeft, Row(row), LabelW, FieldH);
  if (auto* label = FirstText(t, true)) {
    label->text = text;
    StyleText(panel, label, 15, LabelColor, ui::TextAnchor::MiddleLeft);
    label->enableAutoSizing = true;
    label->fontSizeMin = 11;
    label->fontSizeMax = 15;
  }
}

void Label(const AdminPanelUI& panel, GameObject* t, int row, const char* key, const char* fallback) {
  // The plain overload does the stripping, placing and styling with an empty text, and Keep fills
  // the text in afterwards. The second lookup passes false because the child was already stretched
  // by the first.
  Label(panel, t, row, std::string());
  if (auto* label = FirstText(t, false)) LocalizedText::Keep(label, key, fallback);
}

// Changes only position and style, so the object's own text stays. The box runs from -232 to 408,
// across the columns, for headings that stand above a group of fields.
void Title(const AdminPanelUI& panel, GameObject* t, float y) {
  if (!t) return;
  PlaceLeft(t, -232, y, 640, 30);
  if (auto* label = FirstText(t, true)) StyleText(panel, label, 16, TitleColor, ui::TextAnchor::MiddleLeft);
}

void Hint(const AdminPanelUI& panel, GameObject* page, const std::string& name, const std::string& text, float y) {
  // A hint already on the page is left alone, so its text stays as it was when first created, even
  // if a later call passes another one.
  if (!page || page->FindChild(name)) return;
  MakeLabel(panel, page, name, text, -232, y, ListW, 14, MutedColor, false);
}

// The title and the selected-player line are checked separately, so a page that has one still gets
// the other. With the line present the title is 270 wide and ends at 38; the line starts at 44 and
// ends at 426, the right edge of ColC.
void PageTitle(AdminPanelUI& panel, GameObject* page, const std::string& text, bool withSelected) {
  if (!page) return;
  if (!page->FindChild("PageTitle")) MakeLabel(panel, page, "PageTitle", text, -232, 140, withSelected ? 270 : 480, 17, TitleColor, false);
  if (withSelected && !page->FindChild("SelectedPlayer")) {
    ui::Text* line = MakeLabel(panel, page, "SelectedPlayer", "", 44, 140, 382, 14, LabelColor, false);
    line->alignment = ui::TextAnchor::MiddleRight;
    // Done only when the line is created, so each page's line enters the list once however often
    // the layout runs.
    panel.selectedPlayerLabels.emplace_back(line);
  }
}

// The new text does not take the pointer and is cut with an ellipsis when too long. The inRow flag
// decides what left and y are measured from, so a value meant for a page lands elsewhere when used
// in a row.
ui::Text* MakeLabel(const AdminPanelUI& panel, GameObject* parent, const std::string& name, const std::string& text,
                    float left, float y, float w, float size, render::Color colour, bool inRow) {
  if (!parent) return nullptr;
  ui::Text* t = MarketSkin::MakeText(name, RectTransform::Ensure(parent), panel.uiFont, size, colour,
                                     ui::TextAnchor::MiddleLeft);
  t->text = text;
  t->raycastTarget = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  if (inRow) {
    auto* rt = RectTransform::Of(t->Owner());
    // Anchored to the middle of the row's left edge: left = 10 starts the text 10 inside the row,
    // whatever the row's width.
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {left, y};
    rt->sizeDelta = {w, 30};
  } else {
    PlaceLeft(t->Owner(), left, y, w, 30);
  }
  return t;
}

// Comes out one grid cell in size but with no position of its own; the caller sets that with Place
// or, inside a list row, with RowButton. It does not look for an existing child of that name, so
// each call makes another button.
ui::Button* MakeButton(const AdminPanelUI& panel, GameObject* parent, const std::string& name, const std::string& text,
                       std::function<void()> onClick) {
  if (!parent) return nullptr;
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  go->layer = parent->layer;
  auto* rt = RectTransform::Of(go);
  rt->sizeDelta = {FieldW, FieldH};
  go->AddComponent<ui::Image>();
  auto* button = go->AddComponent<ui::Button>();
  ui::Text* caption = MarketSkin::MakeText("Text", rt, panel.uiFont, 14, render::Color::White(), ui::TextAnchor::MiddleCenter);
  RectTransform::Of(caption->Owner())->Stretch(6, 0, 6, 0);
  caption->text = text;
  // An empty function is not registered, since calling one would throw on the first click.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  // Comes after the caption is made, because StyleButton styles only the texts it finds under the
  // button at that moment.
  StyleButton(panel, button);
  return button;
}

// Here cx is the button's centre measured from the row's left edge, not from the page's centre.
// With a width of 120, cx = 60 puts the button flush with that edge.
void RowButton(ui::Button* button, float cx) {
  auto* rt = button ? RectTransform::Of(button->Owner()) : nullptr;
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = {0, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {cx, 0};
  rt->sizeDelta = {120, 28};
}

// Builds a scrolling list and returns its content, not the list itself: rows must be added to the
// content to be stacked and scrolled. The pivot is the top left corner, so top is the list's upper
// edge and height extends downwards.
GameObject* MakeList(GameObject* parent, const std::string& name, float top, float height) {
  if (!parent) return nullptr;
  GameObject* list = ui::CreateUiObject(parent->world(), name, parent);
  list->layer = parent->layer;
  auto* rt = RectTransform::Of(list);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0, 1};
  rt->anchoredPosition = {ListLeft, top};
  rt->sizeDelta = {ListW, height};
  auto* image = list->AddComponent<ui::Image>();
  SlicedWhite(image, MarketSkin::Panel());
  // Clips the rows that lie outside the list's rectangle; without it a long list would draw over
  // the controls around it.
  list->AddComponent<ui::RectMask2D>();
  GameObject* content = ui::CreateUiObject(parent->world(), "Content", list);
  content->layer = parent->layer;
  auto* crt = RectTransform::Of(content);
  // Stretched along the list's top edge with no extra width, so the content is as wide as the
  // list. The pivot at the top makes it grow downwards as rows are added, which keeps the first
  // row in place.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->anchoredPosition = {0, 0};
  crt->sizeDelta = {0, 0};
  auto* layout = content->AddComponent<ui::VerticalLayoutGroup>();
  layout->padding = {4, 4, 4, 4};
  layout->spacing = 2;
  // The group sets the rows' heights from their layout elements, which is why MakeRow gives each
  // row one. With height expansion off, a few rows stay at their own height instead of spreading
  // out.
  layout->childControlWidth = layout->childControlHeight = true;
  layout->childForceExpandWidth = true;
  layout->childForceExpandHeight = false;
  // Makes the content as tall as its rows, which gives the scroll view its range. Three rows of 30
  // come to 4 + 90 + 2 * 2 + 4 = 102.
  content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  auto* scroll = list->AddComponent<ui::ScrollRect>();
  scroll->content = crt;
  // The list's own rectangle serves as the viewport, so there is no separate viewport object
  // between the list and its content.
  scroll->viewport = rt;
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ui::MovementType::Clamped;
  scroll->scrollSensitivity = 30;
  scroll->inertia = false;
  return content;
}

// The parent has to be the content that MakeList returned, since the layout group there sets the
// row's position and width.
GameObject* MakeRow(GameObject* listContent, const std::string& name, float height, int index, bool highlight) {
  if (!listContent) return nullptr;
  GameObject* row = ui::CreateUiObject(listContent->world(), name, listContent);
  row->layer = listContent->layer;
  auto* image = row->AddComponent<ui::Image>();
  image->raycastTarget = true;
  // The highlight takes precedence over the stripes. Otherwise index 0, 2, 4 get the even colour
  // and 1, 3, 5 the odd one, so the index should follow the order in which the rows are added.
  image->color = highlight ? RowHighlightColor : (index % 2 == 0 ? RowEvenColor : RowOddColor);
  auto* el = row->AddComponent<ui::LayoutElement>();
  // Minimum and preferred height are equal, so the layout group does not squeeze the row below the
  // height asked for.
  el->preferredHeightValue = el->minHeightValue = height;
  return row;
}

// The page is centred on the window, so grid positions mean the same on it as on the window
// itself. Each call creates a new page, so the caller should keep the result.
GameObject* MakePage(AdminPanelUI& panel, const std::string& name) {
  GameObject* owner = panel.Owner();
  GameObject* page = ui::CreateUiObject(owner->world(), name, owner);
  page->layer = owner->layer;
  Place(page, 0, 0, 1000, 600);
  // A sibling index only has meaning among children of one parent, so the page is moved next to
  // the punishments page only when both belong to the window. Otherwise it stays where it was
  // created.
  if (GameObject* after = panel.punishmentsPage.Get(); after && after->parent() == owner)
    page->SetSiblingIndex(after->GetSiblingIndex() + 1);
  // Starts hidden; whoever opens the page has to activate it.
  page->SetActive(false);
  return page;
}

}  // namespace tdw::AdminLayout

namespace tdw {

using namespace AdminLayout;
using engine::GameObject;

namespace {

// Turns an unset or expired handle into null, which Place and PlaceLeft ignore, so the layout
// functions need no check for each control.
template <typename T> GameObject* Of(const engine::Handle<T>& h) { return h.Get() ? h->Owner() : nullptr; }
GameObject* Under(GameObject* page, const char* name) { return page ? page->FindChild(name) : nullptr; }

}  // namespace

void AdminPanelUI::ApplyLayout() {
  // Must come before the layout calls, as they hand uiFont to every text they style. A font that
  // is already set is kept.
  if (!uiFont) uiFont = RankingPanelSkin::FontOf(Owner());
  LayoutMenu();
  LayoutPlayers();
  LayoutEconomy();
  LayoutInventory();
  LayoutBuffs();
  LayoutPunishments();
  LayoutStaff();
  // Comes last because the page functions above may have just created selected-player lines, which
  // start out empty.
  UpdateSelectedPlayerLabels();
}

void AdminPanelUI::LayoutMenu() {
  // The list is rebuilt from the buttons that exist, so a second run does not add the tabs twice.
  menuTabs.clear();
  struct Tab {
    ui::Button* button;
    const char* key;
    const char* fallback;
  };
  const Tab tabs[] = {
      {playersButton.Get(), "ADMIN_TAB_PLAYERS", "Oyuncular"},
      {economyButton.Get(), "ADMIN_TAB_ECONOMY", "Ekonomi"},
      {inventoryButton.Get(), "ADMIN_TAB_INVENTORY", "Envanter"},
      {buffsButton.Get(), "ADMIN_TAB_BUFFS", "Takviyeler"},
      {punishmentsButton.Get(), "ADMIN_TAB_PUNISH", "Ban & Ceza"},
      {viewStaffButton.Get(), "ADMIN_TAB_STAFF", "Yetkililer"},
      {eventsButton.Get(), "ADMIN_TAB_EVENTS", "Etkinlikler"},
      {blackMarketButton.Get(), "ADMIN_TAB_BLACKMARKET", "Karaborsa"},
      {vipMarketButton.Get(), "ADMIN_TAB_VIPMARKET", "VIP Market"},
      {announceButton.Get(), "ADMIN_TAB_ANNOUNCE", "Duyuru"},
  };
  // The players button defines the column. Without it no tab is moved, though captions and fonts
  // are still set.
  GameObject* column = playersButton.Get() ? playersButton->Owner()->parent() : nullptr;
  int g = 0;
  for (const Tab& t : tabs) {
    if (!t.button) continue;
    menuTabs.emplace_back(t.button);
    KeepButtonText(t.button, t.key, t.fallback);
    if (uiFont)
      for (auto* text : t.button->Owner()->GetComponentsInChildren<ui::Text>(true)) text->font = uiFont;
    // The counter advances only for tabs actually placed in the column, so a missing one leaves no
    // gap. Without the economy button, inventory takes g = 1 and y = -22 instead of -52.
    if (column && t.button->Owner()->parent() == column) Place(t.button->Owner(), 0, TabY(g++), TabW, TabH);
  }
  HighlightTab(nullptr);
  if (GameObject* perf = Owner()->FindChild("PerformanceText"))
    if (auto* rt = ui::RectTransform::Of(perf)) rt->anchoredPosition.y = -508;
}

void AdminPanelUI::LayoutPlayers() {
  GameObject* page = playersPage.Get();
  if (!page) return;
  Label(*this, Under(page, "AccountIdLabel"), 0, "ADMIN_LBL_ACCOUNT_ID", "Hesap ID ile ara");
  Place(Of(searchInput), ColA, 140, FieldW, FieldH);
  StyleInput(*this, searchInput.Get());
  Place(Of(searchButton), ColB, 140, FieldW, FieldH);
  KeepButtonText(searchButton.Get(), "ADMIN_BTN_SEARCH", "Ara");
  StyleButton(*this, searchButton.Get());
  if (auto* t = onlinePlayerCountText.Get()) {
    PlaceLeft(t->Owner(), 266, 140, 160, 30);
    StyleText(*this, t, 14, TitleColor, ui::TextAnchor::MiddleRight);
  }
  const std::pair<const char*, std::pair<const char*, const char*>> labels[] = {
      {"PlayerNameLabel", {"ADMIN_LBL_NAME", "Oyuncu Adı"}}, {"PlayerIDLabel", {"ADMIN_LBL_ID", "Hesap ID"}},
      {"GuildLabel", {"ADMIN_LBL_GUILD", "Filo"}},          {"LevelLabel", {"ADMIN_LBL_LEVEL", "Seviye"}},
      {"EliteLabel", {"ADMIN_LBL_ELITE", "Elit"}},          {"MapLabel", {"ADMIN_LBL_MAP", "Harita"}},
  };
  // Labels and the details below are matched by index, and entry i goes to row i + 1 because row 0
  // holds the search. The two arrays must stay in the same order, or a value would appear beside
  // the wrong label.
  for (int i = 0; i < 6; ++i) Label(*this, Under(page, labels[i].first), i + 1, labels[i].second.first, labels[i].second.second);
  ui::Text* details[] = {playerNameText.Get(), accountIdText.Get(), guildText.Get(), levelText.Get(), eliteText.Get(), mapText.Get()};
  for (int i = 0; i < 6; ++i) {
    if (!details[i]) continue;
    // Left edge -78 and width 160 are exactly the ColA cell, so the values line up with the search
    // field above.
    PlaceLeft(details[i]->Owner(), -78, Row(i + 1), 160, 30);
    StyleText(*this, details[i], 15, render::Color::White(), ui::TextAnchor::MiddleLeft);
    details[i]->overflow = ui::TextOverflow::Ellipsis;
  }
  if (auto* t = statusText.Get()) {
    // On row 7 and 322 wide, so it ends at 90, just before ColB starts at 94.
    PlaceLeft(t->Owner(), -232, -140, 322, 30);
    StyleText(*this, t, 14, MutedColor, ui::TextAnchor::MiddleLeft);
  }
  if (GameObject* label = Under(page, "RenameLabel")) {
    Place(label, ColB, 100, FieldW, FieldH);
    StyleText(*this, FirstText(label, true), 15, LabelColor, ui::TextAnchor::MiddleCenter);
  }
  Place(Of(renameInput), ColB, 60, FieldW, FieldH);
  StyleInput(*this, renameInput.Get());
  if (auto* b = Under(page, "RenameButton")) {
    Place(b, ColB, 20, FieldW, FieldH);
    StyleButton(*this, b->GetComponent<ui::Button>());
  }
  Place(Of(completeAllQuestsButton), ColB, -60, FieldW, FieldH);
  StyleButton(*this, completeAllQuestsButton.Get());
  // Buttons and captions are paired by index, so an entry added or moved in one array needs the
  // same change in the other, and the loop's count must match. They fill rows 1 to 7 of ColC; the
  // role dropdown and its button continue at rows 8 and 9.
  ui::Button* column[] = {teleportToPlayerButton.Get(), bringPlayerButton.Get(), invisibleOnButton.Get(),
                          invisibleOffButton.Get(),     respawnButton.Get(),     maxLevelButton.Get(),
                          completeAllTrophiesButton.Get()};
  // The data's captions, kept in the language shown.
  const std::pair<const char*, const char*> captions[] = {
      {"ADMIN_BTN_TELEPORT_TO", "Yanına Işınlan"}, {"ADMIN_BTN_BRING", "Yanına Getir"},
      {"ADMIN_BTN_INVISIBLE_ON", "Görünmez Yap"},  {"ADMIN_BTN_INVISIBLE_OFF", "Görünür Yap"},
      {"ADMIN_BTN_RESPAWN", "Yeniden Doğur"},      {"ADMIN_BTN_MAX_LEVEL", "Son Seviye"},
      {"ADMIN_BTN_ALL_TROPHIES", "Tüm Kupalar"}};
  for (int i = 0; i < 7; ++i) {
    Place(Of(engine::Handle<ui::Button>(column[i])), ColC, Row(i + 1), FieldW, FieldH);
    StyleButton(*this, column[i]);
    KeepButtonText(column[i], captions[i].first, captions[i].second);
  }
  KeepButtonText(completeAllQuestsButton.Get(), "ADMIN_BTN_ALL_QUESTS", "Tüm Görevler");
  KeepButtonText(applyStaffRoleButton.Get(), "ADMIN_BTN_APPLY_ROLE", "Rolü Uygula");
  Place(Of(staffRoleDropdown), ColC, -180, FieldW, FieldH);
  StyleDropdown(*this, staffRoleDropdown.Get());
  Place(Of(applyStaffRoleButton), ColC, -220, FieldW, FieldH);
  StyleButton(*this, applyStaffRoleButton.Get());
  // The added controls take the free cells of the second column and the row below the status.
  Place(Of(healButton), ColB, -100, FieldW, FieldH);
  StyleButton(*this, healButton.Get());
  // Two narrow buttons share row 8: the first covers -36 to 40, the second 48 to 124. The pair
  // reaches into ColB's range, so another control placed in ColB on this row would overlap it.
  Place(Of(godOnButton), ColA, -180, 76, FieldH);
  StyleButton(*this, godOnButton.Get());
  Place(Of(godOffButton), ColA + 84, -180, 76, FieldH);
  StyleButton(*this, godOffButton.Get());
  Place(Of(speedInput), ColA, -220, FieldW, FieldH);
  StyleInput(*this, speedInput.Get());
  Place(Of(speedButton), ColB, -220, FieldW, FieldH);
  StyleButton(*this, speedButton.Get());
  if (GameObject* own = Under(page, "OwnShipLabel")) Label(*this, own, 8, "ADMIN_LBL_OWN_SHIP", "Kendi gemin");
}

void AdminPanelUI::LayoutEconomy() {
  GameObject* page = economyPage.Get();
  if (!page) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_ECONOMY", "Altın / İnci / Puan ver veya al"), true);
  GameObject* amountLabel = Under(page, "AmountLabel");
  Label(*this, amountLabel, 1, "ADMIN_LBL_AMOUNT", "Miktar");
  Place(Of(economyAmountInput), ColA, 100, FieldW, FieldH);
  StyleInput(*this, economyAmountInput.Get());
  GameObject* typeLabel = Under(page, "TypeLabel");
  // A page without a type label gets a copy of the amount label, which Label then moves to row 2
  // with its own text. The copy is found by name on the next run, so it is made once.
  if (!typeLabel && amountLabel) typeLabel = CloneNode("AmountLabel", "TypeLabel", page);
  Label(*this, typeLabel, 2, "ADMIN_LBL_TYPE", "Tür");
  Place(Of(economyTypeDropdown), ColA, 60, FieldW, FieldH);
  StyleDropdown(*this, economyTypeDropdown.Get());
  Place(Of(giveEconomyButton), ColA, 20, FieldW, FieldH);
  KeepButtonText(giveEconomyButton.Get(), "ADMIN_BTN_GIVE", "Ver");
  StyleButton(*this, giveEconomyButton.Get());
  Place(Of(takeEconomyButton), ColB, 20, FieldW, FieldH);
  KeepButtonText(takeEconomyButton.Get(), "ADMIN_BTN_TAKE", "Al");
  StyleButton(*this, takeEconomyButton.Get());
  auto button = [&](const char* name, float cx, float y) {
    GameObject* b = Under(page, name);
    Place(b, cx, y, FieldW, FieldH);
    if (b) StyleButton(*this, b->GetComponent<ui::Button>());
  };
  button("GiveCrystalButton", ColC, 20);
  // The heading sits between grid rows: 30 high at -26 it covers -11 to -41, clear of the buttons
  // ending at 5 and the field starting at -45. The heading at -106 fits its gap the same way.
  Title(*this, Under(page, "BonusLimitLabel"), -26);
  Place(Of(bonusLimitInput), ColA, -60, FieldW, FieldH);
  StyleInput(*this, bonusLimitInput.Get());
  button("BonusLimitSaveButton", ColB, -60);
  if (auto* t = bonusLimitCurrent.Get()) {
    // The text may sit directly on the page or inside a holder. In the second case the holder is
    // moved, so the text goes along with it.
    GameObject* placed = t->Owner()->parent() == page ? t->Owner() : t->Owner()->parent();
    PlaceLeft(placed, 266, -60, 200, 30);
    StyleText(*this, t, 14, MutedColor, ui::TextAnchor::MiddleLeft);
    t->text.clear();
  }
  // Goes with clearing the text above: the remembered value must not claim that a limit is
  // displayed while the label is empty.
  shownBonusLimit = NothingShown;
  Title(*this, Under(page, "ItemImageLabel"), -106);
  button("ItemImageUploadButton", ColA, -140);
  button("ItemImageFolderButton", ColB, -140);
  button("ItemImageResetButton", ColB, -180);
  Place(Of(itemImageKeyInput), ColA, -180, FieldW, FieldH);
  StyleInput(*this, itemImageKeyInput.Get());
}

void AdminPanelUI::LayoutInventory() {
  GameObject* page = inventoryPage.Get();
  if (!page) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_INVENTORY", "Eşya ver veya sil"), true);
  Label(*this, Under(page, "ItemNameText"), 1, "ADMIN_LBL_ITEM_ID", "Eşya ID");
  Place(Of(itemIdInput), ColA, 100, FieldW, FieldH);
  StyleInput(*this, itemIdInput.Get());
  Label(*this, Under(page, "ItemAmountText"), 2, "ADMIN_LBL_COUNT", "Adet");
  Place(Of(itemAmountInput), ColA, 60, FieldW, FieldH);
  StyleInput(*this, itemAmountInput.Get());
  Place(Of(giveItemButton), ColA, 20, FieldW, FieldH);
  KeepButtonText(giveItemButton.Get(), "ADMIN_BTN_GIVE", "Ver");
  StyleButton(*this, giveItemButton.Get());
  Place(Of(takeItemButton), ColB, 20, FieldW, FieldH);
  KeepButtonText(takeItemButton.Get(), "ADMIN_BTN_DELETE", "Sil");
  StyleButton(*this, takeItemButton.Get());
  Hint(*this, page, "InventoryHint",
       Lz("ADMIN_HINT_SHIP_SKIN", "Gemi tasarımı vermek için Eşya ID: ship_skin_<ID>  (ör. ship_skin_142)"), -20);
}

void AdminPanelUI::LayoutBuffs() {
  GameObject* page = buffsPage.Get();
  if (!page) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_BUFFS", "Takviye ver veya temizle"), true);
  Label(*this, Under(page, "ItemLabel"), 1, "ADMIN_LBL_BUFF", "Takviye");
  Place(Of(buffDropdown), ColA, 100, FieldW, FieldH);
  if (auto* list = buffDropdown.Get()) {
    StyleDropdown(*this, list);
    if (auto* caption = list->captionText.Get()) {
      // These settings must come after StyleDropdown, which fixes the caption at 14 and the items
      // at 14. Long captions can now shrink to 10, and the opened list uses 13.
      caption->enableAutoSizing = true;
      caption->fontSizeMin = 10;
      caption->fontSizeMax = 14;
    }
    list->itemFontSize = 13;
  }
  Label(*this, Under(page, "ItemAmountLabel"), 2, "ADMIN_LBL_DAYS", "Gün");
  Place(Of(buffDaysInput), ColA, 60, FieldW, FieldH);
  StyleInput(*this, buffDaysInput.Get());
  Place(Of(applyBuffButton), ColA, 20, FieldW, FieldH);
  StyleButton(*this, applyBuffButton.Get());
  Place(Of(clearBuffsButton), ColB, 20, FieldW, FieldH);
  StyleButton(*this, clearBuffsButton.Get());
}

void AdminPanelUI::LayoutPunishments() {
  GameObject* page = punishmentsPage.Get();
  if (!page) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_PUNISH", "Atma / susturma / ban"), true);
  Label(*this, Under(page, "ReasonLabel"), 1, "ADMIN_LBL_REASON", "Sebep");
  // Spans ColA and ColB: two cells of 160 and the gap of 12 make 332, and the centre is halfway
  // between 2 and 174.
  Place(Of(punishmentReasonInput), 88, 100, 332, 30);
  StyleInput(*this, punishmentReasonInput.Get());
  Label(*this, Under(page, "MuteMinutesLabel"), 2, "ADMIN_LBL_MUTE_MIN", "Susturma (dk)");
  Place(Of(muteMinutesInput), ColA, 60, FieldW, FieldH);
  StyleInput(*this, muteMinutesInput.Get());
  Label(*this, Under(page, "BanMinutesLabel"), 3, "ADMIN_LBL_BAN_MIN", "Ban (dk, 0 = süresiz)");
  Place(Of(banMinutesInput), ColA, 20, FieldW, FieldH);
  StyleInput(*this, banMinutesInput.Get());
  const std::tuple<ui::Button*, float, float> buttons[] = {
      {kickButton.Get(), ColA, -20},  {muteButton.Get(), ColB, -20}, {unmuteButton.Get(), ColC, -20},
      {banButton.Get(), ColA, -60},   {unbanButton.Get(), ColB, -60}};
  for (auto [b, x, y] : buttons) {
    Place(Of(engine::Handle<ui::Button>(b)), x, y, FieldW, FieldH);
    StyleButton(*this, b);
  }
  // Deleting a player's recent chat lines: a count field and its button in the free row below.
  if (GameObject* label = Under(page, "DeleteMessagesLabel"))
    Label(*this, label, 6, "ADMIN_LBL_DELETE_COUNT", "Silinecek mesaj");
  Place(Of(deleteCountInput), ColA, Row(6), FieldW, FieldH);
  StyleInput(*this, deleteCountInput.Get());
  Place(Of(deleteMessagesButton), ColB, Row(6), FieldW, FieldH);
  StyleButton(*this, deleteMessagesButton.Get());
}

void AdminPanelUI::LayoutStaff() {
  GameObject* page = staffListPage.Get();
  if (!page) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_STAFF", "Yetkililer"), false);
  if (GameObject* view = Under(page, "Scroll View"))
    if (auto* rt = ui::RectTransform::Of(view)) {
      rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
      rt->pivot = {0, 1};
      // The same left edge, width and top left pivot as MakeList uses. From 116 it reaches down
      // 360 to -244, which leaves 5 above the restart controls, whose top is at -249.
      rt->anchoredPosition = {-232, 116};
      rt->sizeDelta = {691, 360};
      auto* image = view->GetComponent<ui::Image>();
      if (!image) image = view->AddComponent<ui::Image>();
      SlicedWhite(image, MarketSkin::Panel());
    }
  // The restart controls sit below the list.
  Place(Of(restartSecondsInput), ColA, -264, FieldW, FieldH);
  StyleInput(*this, restartSecondsInput.Get());
  Place(Of(restartButton), ColB, -264, FieldW, FieldH);
  StyleButton(*this, restartButton.Get());
  Place(Of(cancelRestartButton), ColC, -264, FieldW, FieldH);
  StyleButton(*this, cancelRestartButton.Get());
  if (GameObject* label = Under(page, "RestartLabel")) {
    AdminPanelUI::StripLocalized(label);
    // Placed by hand because -264 is not a grid row: row 10 would be -260. The styling otherwise
    // follows Label, but with a fixed size of 15.
    PlaceLeft(label, GridLeft, -264, LabelW, FieldH);
    if (auto* t = FirstText(label, true)) {
      t->text = Lz("ADMIN_LBL_RESTART", "Yeniden başlat (sn)");
      StyleText(*this, t, 15, LabelColor, ui::TextAnchor::MiddleLeft);
    }
  }
}

}  // namespace tdw
