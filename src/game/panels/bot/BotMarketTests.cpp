// The bot's two purchase tests: every market item bought through the market window's own
// confirmation, twice, and every coin item of the VIP and black markets bought with the
// purchase commands. Each row sets what the confirmation showed and the notice the player saw
// beside what the wallet actually lost.
#include <optional>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotTestRules.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/events/WinterEventManager.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

struct Balances {
  int64_t gold = 0, pearl = 0, coin = 0;
};
// Copies the three amounts, so a reading taken before a purchase stays as it was while the wallet
// changes. A wallet that is gone reads as zeros.
Balances Read(const engine::Handle<PlayerWalletOnline>& wallet) {
  const auto* w = wallet.Get();
  return w ? Balances{w->gold, w->pearl, w->coin} : Balances{};
}

// Cookies are the winter event's balance as the client shows it; none before it is known.
std::optional<int64_t> Cookies() {
  const auto* state = WinterEventManager::ClientState();
  return state ? std::optional<int64_t>(state->cookies) : std::nullopt;
}

// A market's current offer as its page lists it; none without its table.
template <class Table>
std::optional<std::vector<MarketItemDefinition>> OfferNow() {
  // A missing table gives no value at all, which keeps it apart from a market whose offer is
  // empty.
  if (!Table::Instance()) return std::nullopt;
  return Table::ActiveItems();
}

}  // namespace

// Buys one item at a time and waits for each, so that a change in the wallet can be put down to
// the purchase just made. The rows carry the figures next to each other and pass no judgement.
engine::Routine Bot::BuyAllTest(net::NetworkIdentity& me, std::string) {
  engine::Handle<engine::GameObject> hero(me.Owner());
  // Gives the player and the interface time to load before their components are looked up. The
  // handle on the player object covers the case that it is gone by then.
  co_await engine::WaitSeconds(9);
  auto* owner = hero.Get();
  engine::Handle<PlayerWalletOnline> wallet(owner ? owner->GetComponent<PlayerWalletOnline>() : nullptr);
  engine::Handle<PlayerPremiumOnline> premium(owner ? owner->GetComponent<PlayerPremiumOnline>() : nullptr);
  engine::Handle<MarketPanelUI> panel(world().FindObjectOfType<MarketPanelUI>(true));
  const Balances start = Read(wallet);
  ev.Line(fmt::format("buy_start,0,gold={} pearl={} coin={}", start.gold, start.pearl, start.coin));
  // Without the window nothing can be bought, so the run reports it and ends the process instead
  // of leaving it idle.
  if (!panel.Get()) {
    ev.Line("buy_error,0,no MarketPanelUI");
    world().RequestQuit(ExitDone);
    co_return;
  }
  const auto* market = MarketDatabase::Instance();
  // The black and VIP markets as they offer now (the staff's lists, the event's pieces).
  const auto black = OfferNow<BlackMarketDatabase>();
  const auto vip = OfferNow<VipMarketDatabase>();
  // Built once before the first pass, so both passes work through the same list even if an offer
  // changes meanwhile. A missing market is passed as null.
  const auto list = BotTestRules::PurchaseList(market ? &market->items : nullptr, black ? &*black : nullptr,
                                               vip ? &*vip : nullptr);
  // The pass number is also the amount given to OpenConfirm and printed after "x". An item priced
  // 50 is asked for once in the first pass and as two pieces in the second, where a plain price
  // would give shown=100 and charged=100.
  for (int pass = 1; pass <= 2; ++pass) {
    for (const auto& [marketName, item] : list) {
      if (pass == 2 && BotTestRules::FirstPassOnly(item.itemId)) continue;
      const bool cookies = item.currencyType == MarketCurrencyType::Cookie;
      // The winter window's own request: the shown cookie balance is fresh before and after.
      if (cookies) {
        WinterEventManager::ClientRequestState();
        co_await engine::WaitSeconds(0.5);
      }
      // The balances are read after the cookie refresh and before the window opens, so the
      // difference spans the whole purchase.
      const Balances before = Read(wallet);
      const std::optional<int64_t> cookiesBefore = cookies ? Cookies() : std::nullopt;
      // Taken before buying, because the purchase itself may change the premium state while the
      // row must tell which state the price was shown under.
      const bool wasPremium = premium.Get() && premium->IsPremium();
      // The earlier notice is kept so that NoticeText can compare it with the one found after the
      // purchase.
      const std::string noticeBefore = LastRewardMessage();
      auto* window = panel.Get();
      // Leaves the item loop alone. The second pass then stops in the same way at the first item
      // it would buy, and the end row and the quit still follow.
      if (!window) break;
      window->OpenConfirm(item, pass, marketName == "vip");
      const auto* confirm = window->confirmMessageText.Get();
      // The price is taken from the confirmation's text before ConfirmBuy, while the window still
      // shows this item. Without a text object an empty text is parsed.
      const int64_t shown = BotTestRules::ShownPrice(confirm ? std::string_view(confirm->text) : std::string_view());
      window->ConfirmBuy();
      // Sent after the purchase, so that the answer can include its cost. The wait below has to
      // cover both the purchase and this answer.
      if (cookies) WinterEventManager::ClientRequestState();
      co_await engine::WaitSeconds(2.2);
      const Balances after = Read(wallet);
      std::string charged;
      // Charged counts what was lost, while the d columns count the change: gold going from 1000
      // to 900 prints charged=100 and dGold=-100.
      switch (item.currencyType) {
        case MarketCurrencyType::Gold: charged = fmt::format("{}", before.gold - after.gold); break;
        case MarketCurrencyType::Pearl: charged = fmt::format("{}", before.pearl - after.pearl); break;
        case MarketCurrencyType::Coin: charged = fmt::format("{}", before.coin - after.coin); break;
        case MarketCurrencyType::Cookie: {
          const auto cookiesAfter = Cookies();
          // Both readings are needed for a difference; "n/a" keeps an unknown balance from looking
          // like a charge of zero.
          charged = cookiesBefore && cookiesAfter ? fmt::format("{}", *cookiesBefore - *cookiesAfter) : "n/a";
          break;
        }
      }
      // All three wallet changes are printed whatever the item's currency, so a payout or a charge
      // in another balance shows up too.
      ev.Line(fmt::format("buy{}_{}_{},0,cur={} price={} x{} shown={} charged={} premium={} dGold={} dPearl={} dCoin={} msg={}",
                          pass, marketName, BotRows::ValueText(item.itemId), BotTestRules::CurrencyName(item.currencyType),
                          item.price, pass, shown, charged, wasPremium ? "True" : "False", after.gold - before.gold,
                          after.pearl - before.pearl, after.coin - before.coin,
                          BotTestRules::NoticeText(noticeBefore, LastRewardMessage())));
    }
  }
  const Balances end = Read(wallet);
  ev.Line(fmt::format("buy_end,0,gold={} pearl={} coin={}", end.gold, end.pearl, end.coin));
  co_await engine::WaitSeconds(1);
  world().RequestQuit(ExitDone);
}

// Sends the purchase commands directly, without the market window, so there is no shown price to
// record and the listed price stands in the row beside the changes.
engine::Routine Bot::CoinBuyTest(net::NetworkIdentity& me, std::string) {
  engine::Handle<engine::GameObject> hero(me.Owner());
  co_await engine::WaitSeconds(8);
  auto* owner = hero.Get();
  engine::Handle<PlayerWalletOnline> wallet(owner ? owner->GetComponent<PlayerWalletOnline>() : nullptr);
  engine::Handle<PlayerMarketBuyerOnline> buyer(owner ? owner->GetComponent<PlayerMarketBuyerOnline>() : nullptr);
  const Balances start = Read(wallet);
  ev.Line(fmt::format("coin_start,0,{} pearl={}", start.coin, start.pearl));
  // Chooses the command that names no market. The other one also carries the market's number, 2
  // for VIP and 1 for black.
  const bool oldCommand = LoadTestMode::HasArg("-oldbuy");
  for (const char* marketName : {"vip", "black"}) {
    const bool isVip = std::string_view(marketName) == "vip";
    // The offer is held by value for the whole loop, so it stays intact across the waits between
    // purchases.
    const auto items = isVip ? OfferNow<VipMarketDatabase>() : OfferNow<BlackMarketDatabase>();
    if (!items) continue;
    for (const auto& item : *items) {
      if (item.currencyType != MarketCurrencyType::Coin) continue;
      const Balances before = Read(wallet);
      const std::string noticeBefore = LastRewardMessage();
      // If the buyer is gone nothing is sent, but the row is still written.
      if (auto* b = buyer.Get()) {
        if (oldCommand) b->CmdBuyMarketItem(item.itemId, 1);
        else b->CmdBuyMarketItemFrom(item.itemId, 1, isVip ? 2 : 1);
      }
      // The command does not return the result, so the wallet is given two seconds to change
      // before it is read again.
      co_await engine::WaitSeconds(2);
      const Balances after = Read(wallet);
      ev.Line(fmt::format("coinbuy_{}_{},0,price={} coinDelta={} pearlDelta={} goldDelta={} msg={}", marketName,
                          BotRows::ValueText(item.itemId), item.price, after.coin - before.coin, after.pearl - before.pearl,
                          after.gold - before.gold, BotTestRules::NoticeText(noticeBefore, LastRewardMessage())));
    }
  }
  ev.Line(fmt::format("coin_end,0,{}", Read(wallet).coin));
  co_await engine::WaitSeconds(1);
  world().RequestQuit(ExitDone);
}

}  // namespace tdw
