// The admin window's black-market and VIP-market pages: every item that may be offered, what
// is on sale first, each with its currency, price and amount per purchase, added or removed.
#include <algorithm>
#include <functional>
#include <set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/shell/LocalizedText.h"
#include "game/admin/AdminSystem.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using namespace AdminLayout;

namespace {

// A value outside the three named cases gets the coin caption, so the button is never left without
// text.
std::string CurrencyName(MarketCurrencyType c) {
  switch (c) {
    case MarketCurrencyType::Cookie: return AdminPanelUI::Lz("ADMIN_CUR_COOKIE", "Kurabiye");
    case MarketCurrencyType::Pearl: return AdminPanelUI::Lz("ADMIN_CUR_PEARL", "İnci");
    case MarketCurrencyType::Gold: return AdminPanelUI::Lz("ADMIN_CUR_GOLD", "Altın");
    default: return AdminPanelUI::Lz("ADMIN_CUR_COIN", "Coin");
  }
}

// Steps through the underlying values 0 to 3 and wraps: 3 becomes 4 % 4 = 0. This holds only while
// the enum has four values numbered from 0 without gaps, so a further currency needs the 4 changed
// too.
MarketCurrencyType Next(MarketCurrencyType c) {
  return static_cast<MarketCurrencyType>((static_cast<int32_t>(c) + 1) % 4);
}

// One market row's editor: the currency being edited, the price and amount fields. A click on
// the currency button changes the caption at once; the currency goes out once, a second after
// the last click, so cycling through the four never puts each one live in turn.
class AdminPriceEditor : public engine::Component {
 public:
  // Seconds of unscaled time, so a paused or slowed game clock does not hold the send back.
  static constexpr double CurrencySendDelay = 1.0;
  using Sender = std::function<void(AdminSystem*, int32_t currency, int64_t price, int32_t amount)>;

  engine::Handle<AdminPanelUI> panel;
  // A copy of the definition as it stood when the row was built. Send compares the edited values
  // with it and stays quiet when nothing differs.
  MarketItemDefinition item;
  // The value being edited. It runs ahead of item.currencyType from the first click until the list
  // is rebuilt.
  MarketCurrencyType currency = MarketCurrencyType::Gold;
  engine::Handle<ui::InputField> price, amount;
  engine::Handle<ui::Text> caption;
  // Set per row by RebuildMarketList. It already holds the item's id and picks the command of the
  // right market, so this class needs to know neither.
  Sender sender;
  // Unscaled time at which the pending currency goes out; negative means nothing is pending.
  double sendAt = -1;

  void CycleCurrency() {
    currency = Next(currency);
    if (auto* t = caption.Get()) t->text = CurrencyName(currency);
    // Overwrites the earlier deadline: clicks at 10.0, 10.4 and 10.8 lead to one send at 11.8,
    // provided no field edit sends sooner.
    sendAt = world().time().unscaledTime + CurrencySendDelay;
  }

  // Reached from the deadline in Update and from the end of an edit in either field. All three
  // values travel together, so finishing a price within the second after a currency click takes
  // the new currency along.
  void Send() {
    // Cleared before the early returns below. If it stayed set, Update would call Send again each
    // frame and repeat the same refusal.
    sendAt = -1;
    AdminPanelUI* p = panel.Get();
    if (!p || !price.Get() || !amount.Get() || !sender) return;
    std::string priceText = price->text();
    // Dots and commas count as digit grouping, not as decimal marks: "1.500" is read as 1500. Only
    // the price gets this treatment; the amount is parsed as typed, apart from the trim.
    priceText.erase(std::remove_if(priceText.begin(), priceText.end(), [](char c) { return c == '.' || c == ','; }),
                    priceText.end());
    const auto pv = util::ParseLong(util::Trim(priceText));
    const auto av = util::ParseInt(util::Trim(amount->text()));
    // Both numbers must parse and be above zero. On refusal the typed text stays in the fields, so
    // the admin can correct it.
    if (!pv || !av || *pv <= 0 || *av <= 0) {
      p->SetStatus(AdminPanelUI::Lz("ADMIN_BLACKMARKET_PRICE_BAD", "Geçersiz fiyat veya adet."));
      return;
    }
    // Leaving a field without changing it ends here, with no command and no status message.
    if (*pv == item.price && *av == item.amountPerPurchase && currency == item.currencyType) return;
    // The role is looked up at the moment of sending, because a delayed currency change leaves a
    // second after the click that caused it.
    AdminSystem* a = p->GetLocalAdminSystem();
    if (!a || !a->IsAdmin()) {
      p->SetStatus(AdminPanelUI::Lz("ADMIN_NEED_ADMIN", "Admin yetkisi gerekli."));
      return;
    }
    sender(a, static_cast<int32_t>(currency), *pv, *av);
  }

 protected:
  void Update() override {
    if (sendAt >= 0 && world().time().unscaledTime >= sendAt) Send();
  }
};

// A market's sources: the pool, what is on sale, and the commands of its rows.
struct MarketSide {
  bool vip;
  // Owns the definitions. RebuildMarketList keeps pointers into this vector, so it must neither
  // change nor go away while those are in use.
  std::vector<MarketItemDefinition> pool;
  std::set<std::string> onSale;
};

// The two databases answer differently: the VIP one gives its listed ids directly, while for the
// black market the ids are gathered from the active items. Both end up as one set, so the list
// code can treat the markets alike.
MarketSide ReadSide(bool vip) {
  MarketSide s{vip, vip ? VipMarketDatabase::Pool() : BlackMarketDatabase::Pool(), {}};
  if (vip) s.onSale = VipMarketDatabase::ListedIds();
  else
    for (const auto& d : BlackMarketDatabase::ActiveItems())
      if (!d.itemId.empty()) s.onSale.insert(d.itemId);
  s.onSale.erase("");
  return s;
}

}  // namespace

// Runs once per page: the list is created last and its name, such as "VipMarketList", is the mark
// that the page is already filled. A second call returns before adding duplicates.
void AdminPanelUI::BuildMarketPage(bool vip) {
  GameObject* page = vip ? vipMarketPage.Get() : blackMarketPage.Get();
  const std::string prefix = vip ? "VipMarket" : "BlackMarket";
  if (!page || page->FindChild(prefix + "List")) return;
  // The VIP page gets no open and close buttons, so its status label may take 658 units of width.
  // On the black-market page the label stops at 322, as the two buttons share its line.
  if (vip) {
    vipStatusText = MakeLabel(*this, page, "VipMarketStatus", "", -232, 140, 658, 16, TitleColor, false);
  } else {
    bmStatusText = MakeLabel(*this, page, "BlackMarketStatus", "", -232, 140, 322, 16, TitleColor, false);
    // The callbacks hold a handle instead of a bare pointer and look it up on each call, so one
    // that fires after the panel is gone does nothing.
    engine::Handle<AdminPanelUI> self(this);
    // Makes one click handler per wanted state. RequireAdmin reports a missing role itself, so the
    // handler has nothing more to say.
    auto switcher = [self](bool on) {
      return [self, on] {
        auto* p = self.Get();
        if (!p) return;
        if (AdminSystem* a = p->RequireAdmin()) a->CmdAdminSetBlackMarket(on);
      };
    };
    Place(MakeButton(*this, page, "BlackMarketOpenButton", Lz("ADMIN_BLACKMARKET_BTN_ON", "Karaborsayı Aç"), switcher(true))->Owner(),
          ColB, 140, FieldW, FieldH);
    Place(MakeButton(*this, page, "BlackMarketCloseButton", Lz("ADMIN_BLACKMARKET_BTN_OFF", "Karaborsayı Kapat"), switcher(false))
              ->Owner(),
          ColC, 140, FieldW, FieldH);
  }
  MakeLabel(*this, page, prefix + "SearchLabel", Lz("ADMIN_LBL_SEARCH", "Ürün ara"), -232, 100, 150, 15, LabelColor, false);
  // If the copy fails, the page still gets its list, unfiltered. The rows then have no price and
  // amount fields either, since those are made only when the search field exists.
  if (ui::InputField* f = CloneTextInput("SearchInput", prefix + "SearchInput", page, 40)) {
    Place(f->Owner(), ColA, 100, FieldW, FieldH);
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph,
                                                                                      "ADMIN_BLACKMARKET_SEARCH_PH", "ad veya ID");
    engine::Handle<AdminPanelUI> self(this);
    // The typed text is not passed on: the rebuild reads it from the field again. Each change of
    // the text rebuilds the whole list.
    f->onValueChanged.AddListener([self, vip](const std::string&) {
      auto* p = self.Get();
      if (!p) return;
      if (vip) p->RefreshVipMarketItems();
      else p->RefreshBlackMarketItems();
    });
    (vip ? vipSearchInput : bmSearchInput) = f;
  }
  (vip ? vipCountText : bmCountText) = MakeLabel(*this, page, prefix + "Count", "", 94, 100, 332, 14, MutedColor, false);
  (vip ? vipList : bmList) = MakeList(page, prefix + "List", 76, 340);
}

void AdminPanelUI::RefreshBlackMarketStatus() {
  ui::Text* t = bmStatusText.Get();
  if (!t) return;
  std::string line = Lz("ADMIN_BLACKMARKET_LABEL", "Karaborsa");
  // The presence of the switch object is tested first, so a world without one reads as "no switch"
  // and not as closed.
  if (!world().GetSingleton<BlackMarketSwitch>())
    line += " — <color=#FF7864>" + Lz("ADMIN_BLACKMARKET_NO_SWITCH", "anahtar yok") + "</color>";
  else if (BlackMarketSwitch::IsOpen())
    line += " — <color=#78DC6E>" + Lz("ADMIN_EVENT_ON", "AÇIK") + "</color>";
  else
    line += " — <color=#AAA496>" + Lz("ADMIN_EVENT_OFF", "KAPALI") + "</color>";
  t->text = line;
}

void AdminPanelUI::RefreshVipMarketStatus() {
  ui::Text* t = vipStatusText.Get();
  if (!t) return;
  std::string line = Lz("ADMIN_VIPMARKET_LABEL", "VIP Market — starter pack'ler ve VIP ürünleri");
  // The VIP page relies on the same switch object as the black market, but shows only its absence,
  // not whether it is open.
  if (!world().GetSingleton<BlackMarketSwitch>())
    line += " — <color=#FF7864>" + Lz("ADMIN_BLACKMARKET_NO_SWITCH", "anahtar yok") + "</color>";
  t->text = line;
}

void AdminPanelUI::RefreshBlackMarketItems() { RebuildMarketList(false); }

void AdminPanelUI::RefreshVipMarketItems() {
  // Done before the rebuild because the rebuild returns early on a hidden page, and the status
  // line should be current even then.
  RefreshVipMarketStatus();
  RebuildMarketList(true);
}

// Destroys and recreates the rows from the databases, but only while the page is visible. On a
// hidden page the dirty flag stays set as a note that the rows are out of date.
void AdminPanelUI::RebuildMarketList(bool vip) {
  bool& dirty = vip ? vipDirty : bmDirty;
  dirty = true;
  GameObject* page = vip ? vipMarketPage.Get() : blackMarketPage.Get();
  GameObject* content = vip ? vipList.Get() : bmList.Get();
  // The whole chain of parents counts, so a closed window is treated like a page behind another
  // tab.
  if (!content || !page || !page->activeInHierarchy()) return;
  dirty = false;
  // Iterates over a copy, since destroying a child changes the content's own list.
  const auto kids = content->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) world().DestroyImmediate(*it);

  // Must outlive the candidates, whose def pointers lead into side.pool.
  MarketSide side = ReadSide(vip);
  struct Candidate {
    const MarketItemDefinition* def;
    std::string name, lowerName;
    bool onSale;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(side.pool.size());
  for (const auto& d : side.pool) {
    std::string name = MarketItemCardUI::GetLocalizedName(&d);
    // Lower-cased once here, then used by both the sort and the filter.
    std::string lower = util::ToLowerInvariant(name);
    candidates.push_back({&d, std::move(name), std::move(lower), side.onSale.count(d.itemId) > 0});
  }
  // Items on sale come first, then lower-cased names in byte order, not in the order of a
  // language's alphabet. Equal names keep their order from the pool.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.onSale != b.onSale) return a.onSale;
    return a.lowerName < b.lowerName;
  });
  ui::InputField* search = vip ? vipSearchInput.Get() : bmSearchInput.Get();
  // Trimmed and lower-cased like the names, so " AB " searches for "ab". An empty filter lets
  // everything through.
  const std::string filter = search ? util::ToLowerInvariant(util::Trim(search->text())) : std::string();
  // Without the switch only the add and remove buttons are disabled; the price editors stay
  // usable.
  const bool hasSwitch = world().GetSingleton<BlackMarketSwitch>() != nullptr;
  const auto* packs = world().GetSingleton<StarterPackDatabase>();
  engine::Handle<AdminPanelUI> self(this);
  int index = 0;
  for (const Candidate& c : candidates) {
    const MarketItemDefinition& d = *c.def;
    // A row stays when the filter occurs in the localised name, the item id or the definition's
    // own display name, so an item can be found by its id in any language.
    if (!filter.empty() && c.lowerName.find(filter) == std::string::npos &&
        util::ToLowerInvariant(d.itemId).find(filter) == std::string::npos &&
        util::ToLowerInvariant(d.displayName).find(filter) == std::string::npos)
      continue;
    // The index grows only for rows that are built, so items filtered out leave no gaps.
    GameObject* row = MakeRow(content, "Item_" + d.itemId, 36, index++, c.onSale);
    const std::string iconPath = MarketPanelUI::IconOf(d);
    if (auto sprite = iconPath.empty() ? nullptr : render::PixelSprite::LoadPicture(iconPath)) {
      GameObject* icon = ui::CreateUiObject(world(), "Icon", row);
      auto* rt = ui::RectTransform::Of(icon);
      rt->anchorMin = rt->anchorMax = {0, 0.5f};
      rt->pivot = {0, 0.5f};
      rt->anchoredPosition = {8, 0};
      rt->sizeDelta = {28, 28};
      auto* img = icon->AddComponent<ui::Image>();
      img->sprite = sprite;
      img->preserveAspect = true;
      // Keeps the picture from catching clicks meant for the row beneath it.
      img->raycastTarget = false;
    }
    std::string tag = "  <size=75%>";
    if (vip && packs && packs->GetPack(d.itemId))
      tag += "<color=#FFD27A>" + Lz("ADMIN_VIPMARKET_PACK_TAG", "Paket") + "</color> · ";
    tag += "<color=#7F7A6E>" + d.itemId + "</color></size>";
    MakeLabel(*this, row, "Name", c.name + tag, 44, 0, 262, 15, c.onSale ? OnColor : render::Color::White(), true);

    // The price editor: currency button, price, "x", amount.
    auto* editor = row->AddComponent<AdminPriceEditor>();
    editor->panel = this;
    editor->item = d;
    editor->currency = d.currencyType;
    // Captured by value in the handlers below. A reference to d would dangle, because side.pool
    // ends with this function while the handlers live on with the row.
    const std::string id = d.itemId;
    editor->sender = vip ? AdminPriceEditor::Sender([id](AdminSystem* a, int32_t cur, int64_t p, int32_t n) {
      a->CmdAdminSetVipMarketPrice(id, cur, p, n);
    })
                         : AdminPriceEditor::Sender([id](AdminSystem* a, int32_t cur, int64_t p, int32_t n) {
                             a->CmdAdminSetBlackMarketPrice(id, cur, p, n);
                           });
    engine::Handle<AdminPriceEditor> ed(editor);
    ui::Button* cur = MakeButton(*this, row, "Currency", CurrencyName(d.currencyType), [ed] {
      if (auto* e = ed.Get()) e->CycleCurrency();
    });
    RowButton(cur, 346);
    ui::RectTransform::Of(cur->Owner())->sizeDelta = {72, 26};
    editor->caption = cur->Owner()->GetComponentInChildren<ui::Text>(true);
    const std::string sourceName = search ? search->Owner()->name() : std::string();
    // Builds a number field from the data node of the search field, not from the live one, so text
    // typed into the search is not carried over. A null result leaves the editor's handle empty,
    // and Send then returns without sending.
    auto field = [&](const char* name, const std::string& text, int limit, float cx, float w) -> ui::InputField* {
      if (sourceName.empty()) return nullptr;
      GameObject* go = CloneNode("SearchInput", name, row);
      auto* f = go ? go->GetComponent<ui::InputField>() : nullptr;
      if (!f) return nullptr;
      f->contentType = ui::ContentType::IntegerNumber;
      f->characterLimit = limit;
      // Fills in the current value without raising a change event.
      f->SetTextWithoutNotify(text);
      if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) ph->text.clear();
      StyleInput(*this, f);
      BindTyping(f);
      auto* rt = ui::RectTransform::Of(go);
      rt->anchorMin = rt->anchorMax = {0, 0.5f};
      rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {cx, 0};
      rt->sizeDelta = {w, 26};
      f->onEndEdit.AddListener([ed](const std::string&) {
        if (auto* e = ed.Get()) e->Send();
      });
      return f;
    };
    // Twelve characters can exceed 32 bits, hence the 64-bit price. The amount's seven allow at
    // most 9999999, which fits an int32.
    editor->price = field("Price", std::to_string(d.price), 12, 438, 104);
    MakeLabel(*this, row, "AmountX", "x", 489, 0, 14, 13, MutedColor, true);
    editor->amount = field("Amount", std::to_string(d.amountPerPurchase), 7, 522, 56);

    // Fixed when the row is built, so the button asks for a definite state and does not flip one:
    // a second click before the rebuild repeats the same request.
    const bool onSale = c.onSale;
    ui::Button* toggle = MakeButton(*this, row, "Toggle",
                                    onSale ? Lz("ADMIN_BLACKMARKET_REMOVE", "Çıkar") : Lz("ADMIN_BLACKMARKET_ADD", "Ekle"),
                                    [self, id, onSale, vip] {
                                      auto* p = self.Get();
                                      if (!p) return;
                                      AdminSystem* a = p->RequireAdmin();
                                      if (!a) return;
                                      if (vip) a->CmdAdminSetVipMarketItem(id, !onSale);
                                      else a->CmdAdminSetBlackMarketItem(id, !onSale);
                                    });
    RowButton(toggle, 617);
    toggle->interactable = hasSwitch;
  }
  // Reading the lists may have brought the market switch: the status line follows it.
  if (vip) RefreshVipMarketStatus();
  else RefreshBlackMarketStatus();
  // Both numbers ignore the filter, so typing in the search does not change them. The total
  // includes the items already on sale.
  if (auto* t = (vip ? vipCountText : bmCountText).Get())
    t->text = util::Format(Lz("ADMIN_BLACKMARKET_COUNT", "Satışta {0} ürün · eklenebilecek toplam {1}"),
                           static_cast<int32_t>(side.onSale.size()), static_cast<int32_t>(candidates.size()));
}

void AdminPanelUI::OpenBlackMarket() {
  // The page has to be active before the refresh, or RebuildMarketList would only mark it dirty
  // and leave old rows showing.
  Open(blackMarketPage.Get(), blackMarketButton.Get());
  RefreshBlackMarketStatus();
  RefreshBlackMarketItems();
}

void AdminPanelUI::OpenVipMarket() {
  Open(vipMarketPage.Get(), vipMarketButton.Get());
  RefreshVipMarketItems();
}

}  // namespace tdw
