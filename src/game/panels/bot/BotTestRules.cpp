/*
 * Pure functions that prepare and judge the interface tests: tables, captions and row views go in,
 * and purchase order, prices, notices and file names come out. They read only their arguments and
 * return results without keeping state, so nothing has to be called before them.
 */
#include "game/panels/bot/BotTestRules.h"

#include <fmt/format.h>

namespace tdw::BotTestRules {

std::vector<Purchase> PurchaseList(const std::vector<MarketItemDefinition>* market,
                                   const std::vector<MarketItemDefinition>* black,
                                   const std::vector<MarketItemDefinition>* vip) {
  std::vector<Purchase> list;
  // Items are copied into the list, so it does not depend on the tables afterwards. With premium 0
  // an id such as "premium_x" is skipped; with 1 only such ids are kept.
  auto add = [&](const char* name, const std::vector<MarketItemDefinition>* table, int premium) {
    if (!table) return;
    for (const auto& item : *table) {
      // -1: every item; 0: those not starting with "premium"; 1: those that do.
      if (premium >= 0 && item.itemId.starts_with("premium") != (premium == 1)) continue;
      list.push_back({name, item});
    }
  };
  add("market", market, -1);
  add("black", black, -1);
  // Premium is bought last, so the other VIP items see the premium state the account had.
  add("vip", vip, 0);
  // The two VIP filters are opposites, so together they cover the table once, with no item lost or
  // doubled.
  add("vip", vip, 1);
  return list;
}

bool FirstPassOnly(std::string_view id) {
  return id.find("deck") != std::string_view::npos || id.find("skin") != std::string_view::npos ||
         id.starts_with("premium") || id.starts_with("starter") || id == "gunner_support";
}

int64_t ShownPrice(std::string_view text) {
  // Cutting at the last line feed keeps digits of the lines above out of the price. For
  // "x5\n1.250" the loop runs through 1, 12, 125 and 1250.
  if (const auto lf = text.rfind('\n'); lf != std::string_view::npos) text.remove_prefix(lf + 1);
  int64_t n = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

std::string_view CurrencyName(MarketCurrencyType currency) {
  switch (currency) {
    case MarketCurrencyType::Gold: return "Gold";
    case MarketCurrencyType::Pearl: return "Pearl";
    case MarketCurrencyType::Coin: return "Coin";
    case MarketCurrencyType::Cookie: return "Cookie";
  }
  return "Gold";
}

std::string NoticeText(std::string_view before, std::string_view after) {
  if (after == before) return "(no new message)";
  std::string text(after);
  for (char& c : text) {
    if (c == ',') c = ';';
    else if (c == '\n') c = ' ';
  }
  return text;
}

RowsDescription DescribeRows(const std::vector<SearchRowView>& rows, std::string_view cancelCaption) {
  RowsDescription d;
  d.count = static_cast<int>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const SearchRowView& r = rows[i];
    // An existing cancel button decides alone, whatever the caption says.
    const bool cancel = r.hasCancelButton ? r.cancelActive : r.applyCaption == cancelCaption;
    const bool applyOk = r.hasApplyButton && r.applyActive && r.applyInteractable;
    // Tag ABC with id 7, an active cancel button and no apply button becomes "[ABC id=7 CANCEL
    // apply-blocked] "; the blank at the end parts the rows and is trimmed after the loop.
    d.text += fmt::format("[{} id={}{}{}] ", r.tag, r.guildId, cancel ? " CANCEL" : "", applyOk ? " apply-ok" : " apply-blocked");
    if (cancel) {
      d.cancelRow = static_cast<int>(i);
      d.cancelGuildId = r.guildId;
    }
  }
  const auto first = d.text.find_first_not_of(' ');
  const auto last = d.text.find_last_not_of(' ');
  d.text = first == std::string::npos ? std::string() : d.text.substr(first, last - first + 1);
  return d;
}

int32_t LastGuildWithTag(const std::vector<SearchRowView>& rows, std::string_view tag) {
  int32_t id = 0;
  for (const auto& r : rows)
    if (r.tag == tag) id = r.guildId;
  return id;
}

std::string FreedomShotFileName(int shot, std::string_view spriteName) {
  const bool known = !spriteName.empty() && spriteName != "?";
  std::string name(known ? spriteName : std::string_view("unknown"));
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
  // below 0x20 and turn into underscores. Shot 3 with sprite "a/b" gives "freedom_3_a_b.png".
  for (char& c : name)
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) c = '_';
  return fmt::format("freedom_{}_{}.png", shot, name);
}

}  // namespace tdw::BotTestRules
