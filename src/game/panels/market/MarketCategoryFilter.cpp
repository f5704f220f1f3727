// The category filters of the market window's items and black-market pages: a column of
// ticked rows under a "Filtre" header, one per category the page's offer holds, with the
// balances at the panel's foot. The black market's rows follow its offer: when the set of
// categories it holds changes, the rows are made again (ticks kept, new categories ticked).
#include <set>

#include "engine/GameObject.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/MarketDatabase.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/market/MarketBalanceRows.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/shell/AudioManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using ui::RectTransform;

// Used for the row objects' names, such as "Filter_Sail"; the words a player reads come from
// MarketListing::CategoryLabel.
const char* EnumName(MarketCategory c) {
  switch (c) {
    case MarketCategory::Ammo: return "Ammo";
    case MarketCategory::Cannon: return "Cannon";
    case MarketCategory::Harpoon: return "Harpoon";
    case MarketCategory::Sail: return "Sail";
    case MarketCategory::Pirate: return "Pirate";
    case MarketCategory::Deck: return "Deck";
    case MarketCategory::Design: return "Design";
    case MarketCategory::Pack: return "Pack";
    case MarketCategory::Other: return "Other";
    default: return "All";
  }
}

// Distances are given downwards from the parent's top edge and negated because y grows upwards.
// With 1, 29 and an inset of 1 the result is a bar 28 high that starts 1 below the top and stops 1
// short of each side.
void StretchTop(RectTransform* r, float fromTop, float toTop, float inset) {
  r->anchorMin = {0, 1};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 1};
  r->SetOffsetMin({inset, -toTop});
  r->SetOffsetMax({-inset, -fromTop});
}

// A set drops the order of the rows, so it can be compared directly with the categories of an
// offer list.
std::set<MarketCategory> RowCategories(const CategoryMenuState& menu) {
  std::set<MarketCategory> out;
  for (const auto& b : menu.buttons) out.insert(b.first);
  return out;
}

}  // namespace

// While itemsMenu has rows, later calls return, so its categories stay those of the first build
// that succeeded. If BuildFilter gives up for want of a list, template or items, the menu stays
// empty and the next call tries again.
void MarketPanelUI::BuildCategoryButtons() {
  const auto* normal = MarketDatabase::Instance();
  if (!normal || !itemsMenu.buttons.empty()) return;
  BuildFilter(itemsMenu, categoryList.Get(), categoryTitleText.Get(), categoryButtonTemplate.Get(), normal->items, false);
}

void MarketPanelUI::BuildBlackMarketCategoryButtons() {
  if (!BlackMarketDatabase::Instance()) return;
  // An offer that has become empty differs from the existing rows too, but BuildFilter returns
  // before it touches them, so they stay until there is something to list.
  const auto offers = BlackMarketDatabase::ActiveItems();
  // Built once for an unchanged set of categories; a category entering or leaving the offer
  // makes the rows again, so that no offer hides behind a row that does not exist.
  if (!blackMarketMenu.buttons.empty() && RowCategories(blackMarketMenu) == MarketListing::CategoriesOf(offers)) return;
  BuildFilter(blackMarketMenu, blackMarketCategoryList.Get(), blackMarketCategoryTitleText.Get(),
              blackMarketCategoryButtonTemplate.Get(), offers, true);
}

// Styles the panel on the first run, then replaces the rows and brings the ticks in line with the
// offers. The list, the template and at least one offer are required; the title and the parent
// panel are optional and only their own parts are skipped.
void MarketPanelUI::BuildFilter(CategoryMenuState& menu, engine::GameObject* list, ui::Text* title, ui::Button* templateButton,
                                const std::vector<MarketItemDefinition>& offers, bool blackMarket) {
  if (!list || !templateButton || offers.empty()) return;
  engine::World& w = world();
  // The template is only hidden: the rows below are made from scratch and copy nothing from it.
  templateButton->Owner()->SetActive(false);
  std::shared_ptr<const ui::Font> font = title ? title->font : nullptr;
  RectTransform* panel = list->parent() ? RectTransform::Of(list->parent()) : nullptr;
  // The "FilterHeader" child marks a styled panel, so when the rows are made again this whole
  // block is skipped.
  if (panel && !panel->gameObject().FindChild("FilterHeader")) {
    if (auto* img = panel->gameObject().GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::Panel();
      img->type = ui::ImageType::Sliced;
      img->color = render::Color::White();
    }
    if (auto* outline = panel->gameObject().GetComponent<ui::Outline>()) outline->SetEnabled(false);
    if (auto* sep = panel->gameObject().FindChild("Separator")) sep->SetActive(false);
    ui::Image* header = MarketSkin::MakeImage("FilterHeader", panel, MarketSkin::Header());
    header->type = ui::ImageType::Sliced;
    StretchTop(RectTransform::Of(header->Owner()), 1, 29, 1);
    // The bar goes to the back and the title, below, to the front, so the title is drawn over the
    // bar that shares its place.
    header->Owner()->SetAsFirstSibling();
    if (title) {
      title->text = L("MARKET_FILTER_TITLE", "Filtre");
      MarketSkin::Style(title, 17, render::Color::White(), ui::TextAnchor::MiddleCenter);
      StretchTop(RectTransform::Of(title->Owner()), 1, 29, 0);
      title->Owner()->SetAsLastSibling();
    }
    auto* lrt = RectTransform::Of(list);
    lrt->Stretch(8, 70, 6, 36);
    if (auto* column = list->GetComponent<ui::VerticalLayoutGroup>()) {
      column->spacing = 4;
      column->childAlignment = ui::TextAnchor::UpperLeft;
      column->childControlWidth = true;
      column->childForceExpandWidth = true;
      // The column sets the rows' widths but not their heights, so each row keeps the 26 given to
      // its own rectangle.
      column->childControlHeight = false;
      column->childForceExpandHeight = false;
    }
  }

  // Rows made before (the black market's, when its categories changed) go; their ticks stay.
  // They leave at the end of the frame: a click on one of them may be what relists the page.
  const std::set<MarketCategory> hadRows = RowCategories(menu);
  // The set of old categories is taken before this loop because the list is cleared right after
  // it, and the tick rule further down needs to know which rows existed.
  for (auto& [c, button] : menu.buttons)
    if (auto* b = button.Get()) {
      // Destruction waits for the end of the frame, so hiding the row now keeps old and new rows
      // from showing together until then.
      b->Owner()->SetActive(false);
      w.Destroy(b->Owner());
    }
  menu.buttons.clear();

  const std::set<MarketCategory> present = MarketListing::CategoriesOf(offers);
  // The listeners hold a handle rather than a bare pointer, so a click that arrives after the
  // window has gone finds null and does nothing.
  engine::Handle<MarketPanelUI> self(this);
  // Rows follow the order of the enum, not of the offers. Counting starts at 1, so the value 0
  // gets no row, and Other has to stay the last enumerator or those after it would get none.
  for (int i = 1; i <= static_cast<int>(MarketCategory::Other); ++i) {
    const auto c = static_cast<MarketCategory>(i);
    if (!present.contains(c)) continue;
    auto* row = RectTransform::Of(ui::CreateUiObject(w, std::string("Filter_") + EnumName(c), list));
    row->sizeDelta = {0, 26};
    row->gameObject().AddComponent<ui::LayoutElement>()->preferredHeightValue = 26;
    auto* bg = row->gameObject().AddComponent<ui::Image>();
    // A fully transparent image draws nothing, but it gives the button a graphic that takes clicks
    // across the whole row.
    bg->color = render::Color(1, 1, 1, 0);
    auto* button = row->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Transition::None;
    button->targetGraphic = bg;
    // ShowTicks finds this image by the name "Box", so the two names must stay the same.
    ui::Image* box = MarketSkin::MakeImage("Box", row, MarketSkin::CheckOn());
    box->preserveAspect = true;
    auto* brt = RectTransform::Of(box->Owner());
    brt->anchorMin = brt->anchorMax = {0, 0.5f};
    brt->pivot = {0, 0.5f};
    brt->anchoredPosition = {0, 0};
    brt->sizeDelta = {24, 24};
    ui::Text* label = MarketSkin::MakeText("Label", row, font, 15, MarketSkin::TextColor, ui::TextAnchor::MiddleLeft);
    RectTransform::Of(label->Owner())->Stretch(32, 0, 0, 0);
    label->text = MarketListing::CategoryLabel(c);
    button->onClick.AddListener([self, c, blackMarket] {
      if (auto* p = self.Get()) blackMarket ? p->SelectBlackMarketCategory(c) : p->SelectCategory(c);
    });
    menu.buttons.emplace_back(c, engine::Handle<ui::Button>(button));
    // Only a category without a row before is ticked, so a player's unticking survives. With rows
    // Sail and Deck, Deck unticked, and a new offer of Deck and Pack, Deck stays off and Pack
    // starts on. Sail loses its tick below, yet would start ticked if it came back later. On a
    // first build everything starts ticked.
    if (!hadRows.contains(c)) menu.enabled.insert(c);
  }
  // Ticks of categories that left the offer go with their rows.
  std::erase_if(menu.enabled, [&](MarketCategory c) { return !present.contains(c); });
  if (panel && !panel->gameObject().FindChild("Balances")) MarketBalanceRows::Build(panel, this);
  // The boxes are created ticked, so this corrects those whose category was left unticked.
  ShowTicks(menu);
}

// Sprites are derived from menu.enabled, so this has to run after each change to that set. Rows or
// boxes that are gone are passed over.
void MarketPanelUI::ShowTicks(CategoryMenuState& menu) {
  for (auto& [c, button] : menu.buttons) {
    auto* b = button.Get();
    engine::GameObject* box = b ? b->Owner()->FindChild("Box") : nullptr;
    if (auto* img = box ? box->GetComponent<ui::Image>() : nullptr)
      img->sprite = menu.enabled.contains(c) ? MarketSkin::CheckOn() : MarketSkin::CheckOff();
  }
}

void MarketPanelUI::SelectCategory(MarketCategory c) {
  // erase returns how many it removed: 0 means the category was not ticked, so it is added.
  // Nothing keeps a last tick, so the set can become empty.
  if (!itemsMenu.enabled.erase(c)) itemsMenu.enabled.insert(c);
  UIAudioManager::PlayClick();
  ShowTicks(itemsMenu);
  RefreshItems();
  // 1 is the top of the list. The scroll comes after the refresh, because a new filter can change
  // the length of the content.
  if (auto* s = itemsScroll.Get()) s->SetVerticalNormalizedPosition(1);
}

void MarketPanelUI::SelectBlackMarketCategory(MarketCategory c) {
  // The same toggle on the other menu; the two pages keep separate ticks.
  if (!blackMarketMenu.enabled.erase(c)) blackMarketMenu.enabled.insert(c);
  UIAudioManager::PlayClick();
  ShowTicks(blackMarketMenu);
  RefreshBlackMarketItems();
  if (auto* s = blackMarketScroll.Get()) s->SetVerticalNormalizedPosition(1);
}

void MarketPanelUI::RelabelCategoryMenus() {
  auto relabel = [](CategoryMenuState& menu, ui::Text* title) {
    // A menu without rows is left alone, title included; BuildFilter writes the current words when
    // it makes them.
    if (menu.buttons.empty()) return;
    if (title) title->text = L("MARKET_FILTER_TITLE", "Filtre");
    // Only the words change, so rows, ticks and listeners survive a change of language. The first
    // text under a row is its "Label", the one text BuildFilter puts there.
    for (auto& [c, button] : menu.buttons)
      if (auto* b = button.Get())
        if (auto texts = b->Owner()->GetComponentsInChildren<ui::Text>(true); !texts.empty())
          texts.front()->text = MarketListing::CategoryLabel(c);
  };
  relabel(itemsMenu, categoryTitleText.Get());
  relabel(blackMarketMenu, blackMarketCategoryTitleText.Get());
}

}  // namespace tdw
