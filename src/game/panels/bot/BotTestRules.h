#pragma once
// The rules of the bot's interface tests that need no world: the purchase list of the
// buy-everything test and its second pass, the price a confirmation shows, the notice seen
// after a purchase, the guild search rows' description and the Freedom test's file names.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/market/MarketCurrencyType.h"
#include "game/market/MarketItemDefinition.h"

namespace tdw::BotTestRules {

// --- market ---
struct Purchase {
  std::string market;  // "market", "black" or "vip"
  MarketItemDefinition item;
};
// Every item of the normal, then the black market in table order, then the VIP items whose id
// does not start with "premium" followed by those that do; a missing table (null) adds nothing.
std::vector<Purchase> PurchaseList(const std::vector<MarketItemDefinition>* market,
                                   const std::vector<MarketItemDefinition>* black,
                                   const std::vector<MarketItemDefinition>* vip);
// Bought in the first pass only: ids holding "deck" or "skin", starting with "premium" or
// "starter", and "gunner_support".
bool FirstPassOnly(std::string_view itemId);
// The total a confirmation shows: every digit after its last line feed, in order, as one
// number (no digit: 0; so "1.250 Altın" is 1250).
int64_t ShownPrice(std::string_view confirmText);
std::string_view CurrencyName(MarketCurrencyType currency);
// The notice after a purchase: "(no new message)" when it equals the notice before, else the
// newest notice with commas turned into semicolons and line feeds into blanks.
std::string NoticeText(std::string_view before, std::string_view after);

// --- guild search rows ---
struct SearchRowView {
  std::string tag;
  int32_t guildId = 0;
  bool hasCancelButton = false, cancelActive = false;
  bool hasApplyButton = false, applyActive = false, applyInteractable = false;
  std::string applyCaption;
};
struct RowsDescription {
  std::string text;
  int count = 0;
  int cancelRow = -1;  // index of the last row in the cancel state, -1 for none
  int32_t cancelGuildId = 0;
};
// A row with a cancel button is in the cancel state when that button is active; one without
// when its apply caption is `cancelCaption` (the localised "GUILD_SEARCH_CANCEL").
RowsDescription DescribeRows(const std::vector<SearchRowView>& rows, std::string_view cancelCaption);
// The guild id of the last row whose tag is `tag`, 0 when none.
int32_t LastGuildWithTag(const std::vector<SearchRowView>& rows, std::string_view tag);

// --- Freedom ship ---
// "freedom_" + shot + "_" + sprite + ".png"; a missing sprite ("?" in the rows) is written as
// "unknown" and any character a file system refuses as "_", so the name stays one file name.
std::string FreedomShotFileName(int shot, std::string_view spriteName);

}  // namespace tdw::BotTestRules
