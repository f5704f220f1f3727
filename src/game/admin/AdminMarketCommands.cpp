// The admin's server-wide switches on the staff component: the black market open or closed,
// the black and VIP markets' items and prices, announcements to every player, and the manual
// restart. Each runs in the staff audit frame and answers the admin once.
#include <string>

#include <fmt/format.h>

#include "game/admin/AdminSystem.h"
#include "game/admin/Announcement.h"
#include "game/chat/ChatTexts.h"
#include "game/common/PlayerTextGate.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketItemDefinition.h"
#include "game/market/VipMarketDatabase.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;

namespace {

// The two markets have separate pools, so the vip flag picks where an id is looked up. Callers
// take a null result as an unknown item.
const MarketItemDefinition* FindInPool(bool vip, const std::string& itemId) {
  return vip ? VipMarketDatabase::FindInPool(itemId) : BlackMarketDatabase::FindInPool(itemId);
}

// Falls back to the id, so an item without a display name can still be told apart in a reply.
std::string DisplayName(const MarketItemDefinition& def) {
  return def.displayName.empty() ? def.itemId : def.displayName;
}

// The audit names the market's own id for a known item, and a typed one only after the text gate.
std::string AuditedItemId(bool vip, const std::string& itemId) {
  const MarketItemDefinition* def = FindInPool(vip, itemId);
  return def ? def->itemId : PlayerTextGate::CleanLine(itemId);
}

// Gives the audit one compact form, with the currency as its raw number: currency 1, price 1500
// and amount 3 for item abc become "abc 1:1500 x3".
std::string PriceDetail(const std::string& itemId, int32_t currency, int64_t price, int32_t amount) {
  return fmt::format("{} {}:{} x{}", itemId, currency, price, amount);
}

}  // namespace

// Any number other than 0, 1 or 2 gets the last label, so this does not validate. SetMarketPrice
// checks that the currency is 0 to 3 before asking for a label, which leaves 3 as the one value
// that reaches the default there.
std::string AdminSystem::MarketCurrencyLabel(int32_t currency) {
  switch (currency) {
    case 0:
      return L("ADMIN_CUR_GOLD", "Altın");
    case 1:
      return L("ADMIN_CUR_PEARL", "İnci");
    case 2:
      return L("ADMIN_CUR_COIN", "Coin");
    default:
      return L("WINTER_COOKIES", "Kurabiye Adam");
  }
}

void AdminSystem::CmdAdminSetBlackMarketBody(bool on) {
  // The scope is a local that lives until the method returns, so the admin check, the change and
  // the reply all happen while it is held. The other commands here that open one follow the same
  // order.
  auto scope = StaffAudit("blackmarket", 0, on ? "on" : "off", true);
  if (!IsAdmin()) return;
  auto* sw = BlackMarketSwitch::Instance();
  if (!sw) {
    Reply(L("ADMIN_BLACKMARKET_MISSING", "Karaborsa anahtarı sahnede yok (Setup çalıştırılmamış)."));
    return;
  }
  sw->ServerSetOpen(on);
  // The text follows the requested state, so opening a market that is already open gets the same
  // answer as opening a closed one.
  Reply(on ? L("ADMIN_BLACKMARKET_ON", "Karaborsa AÇILDI.") : L("ADMIN_BLACKMARKET_OFF", "Karaborsa KAPATILDI."));
}

namespace {

// The item in or out of one market's list; no reply when the list already was so.
template <class Reply>
void SetMarketItem(bool vip, const std::string& itemId, bool inMarket, Reply reply) {
  auto* sw = BlackMarketSwitch::Instance();
  if (!sw) {
    reply(L("ADMIN_BLACKMARKET_MISSING", "Karaborsa anahtarı sahnede yok (Setup çalıştırılmamış)."));
    return;
  }
  // From here on the pool's own id is used in place of the typed one, so the switch receives the
  // id that the market itself defines.
  const MarketItemDefinition* def = FindInPool(vip, itemId);
  if (!def) {
    reply(util::Format(L("ADMIN_BLACKMARKET_ITEM_UNKNOWN", "'{0}' adında bir market ürünü yok."), itemId));
    return;
  }
  const bool changed = vip ? sw->ServerSetVipItem(def->itemId, inMarket) : sw->ServerSetItem(def->itemId, inMarket);
  if (!changed) return;
  // Text key and fallback are picked by the same two flags and must stay in step: vip with
  // inMarket false gives ADMIN_VIPMARKET_ITEM_REMOVED and the matching VIP removal sentence.
  const char* key = vip ? (inMarket ? "ADMIN_VIPMARKET_ITEM_ADDED" : "ADMIN_VIPMARKET_ITEM_REMOVED")
                        : (inMarket ? "ADMIN_BLACKMARKET_ITEM_ADDED" : "ADMIN_BLACKMARKET_ITEM_REMOVED");
  const char* fallback = vip ? (inMarket ? "'{0}' VIP Market'e eklendi." : "'{0}' VIP Market'ten çıkarıldı.")
                             : (inMarket ? "'{0}' Karaborsa'ya eklendi." : "'{0}' Karaborsa'dan çıkarıldı.");
  reply(util::Format(L(key, fallback), DisplayName(*def)));
}

// Same order of checks as SetMarketItem: the switch, then the item, then the numbers. An unknown
// item with a bad price is therefore answered as unknown. A price that the switch reports as
// unchanged gets no reply.
template <class Reply>
void SetMarketPrice(bool vip, const std::string& itemId, int32_t currency, int64_t price, int32_t amount,
                    Reply reply) {
  auto* sw = BlackMarketSwitch::Instance();
  if (!sw) {
    reply(L("ADMIN_BLACKMARKET_MISSING", "Karaborsa anahtarı sahnede yok (Setup çalıştırılmamış)."));
    return;
  }
  const MarketItemDefinition* def = FindInPool(vip, itemId);
  if (!def) {
    reply(util::Format(L("ADMIN_BLACKMARKET_ITEM_UNKNOWN", "'{0}' adında bir market ürünü yok."), itemId));
    return;
  }
  // Bad values are refused, not clamped, and nothing is stored: price 0, amount 0 or currency 4
  // each end here, while price 1 with amount 1 and currency 3 passes.
  if (price < 1 || price > AdminSystem::MaxMarketPrice || amount < 1 || amount > AdminSystem::MaxMarketAmount ||
      currency < 0 || currency > 3) {
    reply(L("ADMIN_BLACKMARKET_PRICE_BAD", "Geçersiz fiyat veya adet."));
    return;
  }
  const bool changed = vip ? sw->ServerSetVipPrice(def->itemId, currency, price, amount)
                           : sw->ServerSetPrice(def->itemId, currency, price, amount);
  if (!changed) return;
  // The placeholders are name, price, currency label and amount in that order, and a translated
  // text must keep those numbers. With the fallback texts, currency 1 and amount 3 end the line in
  // "İnci → x3".
  const std::string text =
      vip ? L("ADMIN_VIPMARKET_PRICE_SET", "'{0}' VIP Market fiyatı: {1} {2} → x{3}")
          : L("ADMIN_BLACKMARKET_PRICE_SET", "'{0}' Karaborsa fiyatı: {1} {2} → x{3}");
  reply(util::Format(text, DisplayName(*def), util::ToText(price, "N0"), AdminSystem::MarketCurrencyLabel(currency),
                     amount));
}

}  // namespace

// The sign in the audit detail tells the direction: "+" puts the item in the market, "-" takes it
// out. The vip flag must be the same for the audit lookup and for SetMarketItem, or the entry
// could name an item from the other pool.
void AdminSystem::CmdAdminSetBlackMarketItemBody(std::string itemId, bool inMarket) {
  auto scope = StaffAudit("blackmarket_item", 0, (inMarket ? "+" : "-") + AuditedItemId(false, itemId), true);
  if (!IsAdmin()) return;
  SetMarketItem(false, itemId, inMarket, [this](const std::string& t) { Reply(t); });
}

void AdminSystem::CmdAdminSetVipMarketItemBody(std::string itemId, bool inMarket) {
  auto scope = StaffAudit("vipmarket_item", 0, (inMarket ? "+" : "-") + AuditedItemId(true, itemId), true);
  if (!IsAdmin()) return;
  SetMarketItem(true, itemId, inMarket, [this](const std::string& t) { Reply(t); });
}

void AdminSystem::CmdAdminSetBlackMarketPriceBody(std::string itemId, int32_t currency, int64_t price,
                                                  int32_t amount) {
  // The numbers are written as they arrived, before SetMarketPrice checks their range, so the
  // detail of a refused price shows what was asked for.
  auto scope =
      StaffAudit("blackmarket_price", 0, PriceDetail(AuditedItemId(false, itemId), currency, price, amount), true);
  if (!IsAdmin()) return;
  SetMarketPrice(false, itemId, currency, price, amount, [this](const std::string& t) { Reply(t); });
}

void AdminSystem::CmdAdminSetVipMarketPriceBody(std::string itemId, int32_t currency, int64_t price, int32_t amount) {
  auto scope = StaffAudit("vipmarket_price", 0, PriceDetail(AuditedItemId(true, itemId), currency, price, amount), true);
  if (!IsAdmin()) return;
  SetMarketPrice(true, itemId, currency, price, amount, [this](const std::string& t) { Reply(t); });
}

void AdminSystem::CmdAdminAnnounceBody(std::string title, std::string text) {
  // The text gate first: what every player's client shows must hold no hidden characters.
  const std::string cutTitle =
      util::TruncateUtf16(util::Trim(PlayerTextGate::CleanLine(title)), Announcement::MaxTitle);
  // Trimming comes before the cut, so blanks at the start do not use up the length limit. Unlike
  // the title, the text goes through the multiline gate.
  const std::string cutText =
      util::TruncateUtf16(util::Trim(PlayerTextGate::CleanMultiline(text)), Announcement::MaxText);
  // The audit detail is built from the same gated and cut strings that are broadcast, not from the
  // raw input.
  auto scope = StaffAudit("announce", 0, cutTitle + " | " + cutText, true);
  if (!IsAdmin()) return;
  // Tested after trimming, so a text of nothing but spaces is refused too. An empty title is let
  // through.
  if (cutText.empty()) {
    Reply(L("ADMIN_ANNOUNCE_EMPTY", "Duyuru yazısı boş olamaz."));
    return;
  }
  const int sent = Announcement::ServerBroadcast(cutTitle, cutText);
  Reply(util::Format(L("ADMIN_ANNOUNCE_SENT", "Duyuru {0} oyuncuya gönderildi."), sent));
}

// The operations write their own audit entry: the chat's commands reach them too.
void AdminSystem::CmdAdminRestartServerBody(int32_t seconds) { ServerAdminRestartServer(seconds); }

void AdminSystem::CmdAdminCancelRestartBody() { ServerAdminCancelRestart(); }

}  // namespace tdw
