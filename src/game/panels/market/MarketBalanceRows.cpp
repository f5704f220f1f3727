/*
 * Builds a two-row wallet readout at the bottom of a panel and keeps it current by polling. Build
 * makes the box, its top line and the rows, then stores handles to the two value texts in the
 * component it adds. From then on Update calls Write at most once per interval, measured in
 * unscaled time so that a changed time scale does not slow it. Write compares each balance with
 * the last one shown and formats text only when they differ.
 */
#include "game/panels/market/MarketBalanceRows.h"
#include "game/data/LocalizationManager.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/theme/MarketSkin.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using ui::RectTransform;

// The row hangs from the top of the box and is placed by its middle, hence the minus sign on a
// distance given downwards. The caller gets the value text, the one part that changes later.
ui::Text* BalanceRow(RectTransform* box, const char* name, float centreBelowTop, MarketCurrencyType currency, MarketPanelUI* window) {
  auto* row = RectTransform::Of(ui::CreateUiObject(box->world(), name, &box->gameObject()));
  row->anchorMin = {0, 1};
  row->anchorMax = {1, 1};
  row->pivot = {0.5f, 0.5f};
  row->anchoredPosition = {0, -centreBelowTop};
  row->sizeDelta = {0, 26};
  ui::Image* icon = MarketSkin::MakeImage("Icon", row, MarketSkin::CurrencyIcon(currency, window));
  icon->preserveAspect = true;
  // An image without a sprite draws as a plain rectangle, as the box's line does on purpose, so an
  // icon that was not found is switched off.
  icon->SetEnabled(icon->sprite != nullptr);
  auto* irt = RectTransform::Of(icon->Owner());
  irt->anchorMin = irt->anchorMax = {0, 0.5f};
  irt->pivot = {0, 0.5f};
  irt->anchoredPosition = {4, 0};
  irt->sizeDelta = {34, 26};
  ui::Text* value = MarketSkin::MakeText("Value", row, nullptr, 15, render::Color::White(), ui::TextAnchor::MiddleLeft);
  auto* vrt = RectTransform::Of(value->Owner());
  vrt->anchorMin = {0, 0.5f};
  vrt->anchorMax = {1, 0.5f};
  vrt->pivot = {0.5f, 0.5f};
  // The value starts at 40, just past the icon, which ends at 4 + 34 = 38.
  vrt->SetOffsetMin({40, -11});
  vrt->SetOffsetMax({-6, 11});
  value->text.assign(1, '-');  // (a one-letter literal trips a false -Wrestrict in GCC 12 at -O2)
  return value;
}

}  // namespace

MarketBalanceRows* MarketBalanceRows::Build(ui::RectTransform* panel, MarketPanelUI* window) {
  engine::World& w = panel->world();
  auto* box = RectTransform::Of(ui::CreateUiObject(w, "Balances", &panel->gameObject()));
  box->anchorMin = {0, 0};
  box->anchorMax = {1, 0};
  box->pivot = {0.5f, 0};
  // The box is 64 - 1 = 63 high. Rows 26 high centred at 18 and 44 take 5 to 31 and 31 to 57 below
  // its top, so they meet without overlapping and stay inside.
  box->SetOffsetMin({1, 1});
  box->SetOffsetMax({-1, 64});
  ui::Image* line = MarketSkin::MakeImage("Line", box, nullptr);
  line->color = render::Color::FromBytes(0x76, 0x6C, 0x54, 255);
  auto* lrt = RectTransform::Of(line->Owner());
  lrt->anchorMin = {0, 1};
  lrt->anchorMax = {1, 1};
  lrt->pivot = {0.5f, 1};
  lrt->anchoredPosition = {0, 0};
  lrt->sizeDelta = {0, 1};
  auto* rows = box->gameObject().AddComponent<MarketBalanceRows>();
  rows->goldText = engine::Handle<ui::Text>(BalanceRow(box, "GoldRow", 18, MarketCurrencyType::Gold, window));
  rows->pearlText = engine::Handle<ui::Text>(BalanceRow(box, "PearlRow", 44, MarketCurrencyType::Pearl, window));
  return rows;
}

// Making the next update due now lets the first Update after enabling write at once instead of
// waiting out an interval.
void MarketBalanceRows::OnEnable() { next = world().time().unscaledTime; }

void MarketBalanceRows::Update() {
  const double now = world().time().unscaledTime;
  if (now < next) return;
  next = now + Interval;
  Write();
}

void MarketBalanceRows::Write() {
  // The shown values start at -2, so a first balance of 0 or -1 still counts as a change and is
  // written. When the text is gone the shown value is left alone, so it does not claim something
  // that was never displayed.
  auto put = [](ui::Text* t, int64_t balance, int64_t& shown) {
    if (!t || balance == shown) return;
    shown = balance;
    t->text = balance < 0 ? std::string("-") : LocalizationManager::Amount(balance);
  };
  put(goldText.Get(), MarketSkin::Balance(MarketCurrencyType::Gold), shownGold_);
  put(pearlText.Get(), MarketSkin::Balance(MarketCurrencyType::Pearl), shownPearl_);
}

}  // namespace tdw
