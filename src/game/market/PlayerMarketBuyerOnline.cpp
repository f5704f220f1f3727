/*
 * Runs a market purchase on the server from the owner's command to the answer, and raises the
 * client's view events when that answer arrives. A command passes the sender and login checks,
 * then the rate limit, the offer lookup and the pricing, and reaches a list of delivery functions
 * tried in a fixed order, with a general fallback for what none of them takes. Each path takes the
 * payment once its own checks have passed; where a grant reports refusal, the same sum goes back.
 * A pointer to the running transaction is shared state for the length of one purchase: while it is
 * set, answers wait until the transaction is durable.
 */
#include "game/market/PlayerMarketBuyerOnline.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <optional>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/BokorSettings.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketDiscount.h"
#include "game/market/MarketItemDefinition.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Names this class in log lines and server guards; the constant below labels the wallet and
// inventory calls of every delivery, however deep in the call chain they are made.
constexpr const char* kClass = "PlayerMarketBuyerOnline";
constexpr const char* kCaller = "ServerBuyMarketItem";

// A linear search in which the first match wins, so of two offers with the same id only the
// earlier one can be bought. The result points into the list and is valid only as long as the list
// is unchanged.
const MarketItemDefinition* FindIn(const std::vector<MarketItemDefinition>& list, std::string_view id) {
  for (const auto& d : list)
    if (d.itemId == id) return &d;
  return nullptr;
}

// a × b, or none when it does not fit in 64 bits.
std::optional<int64_t> Times(int64_t a, int64_t b) {
  // The builtin reports overflow instead of wrapping, so a huge price times a large amount gives
  // none and never a small or negative cost. For example, 5,000,000,000 × 9,999 fits and is
  // returned, while 10^16 × 9,999 exceeds the 64-bit limit of about 9.22 × 10^18.
  int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// Takes the cost from the wallet and returns false when nothing was taken. Cookies are not wallet
// money: they fall to the default and are refused here, so a delivery that accepts them must go
// through the winter event's manager instead.
bool Spend(PlayerWalletOnline& wallet, MarketCurrencyType currency, int64_t cost) {
  switch (currency) {
    case MarketCurrencyType::Gold:
      return wallet.ServerSpendGoldCounted(cost, kCaller, __FILE__);
    case MarketCurrencyType::Pearl:
      return wallet.ServerSpendPearl(cost, kCaller, __FILE__);
    case MarketCurrencyType::Coin:
      return wallet.ServerSpendCoin(cost, kCaller, __FILE__);
    default:
      return false;
  }
}

// The mirror of Spend: it must be given the same currency and the same cost that Spend took. A
// currency that Spend refuses is ignored here too, since nothing was paid. A currency added to one
// switch has to be added to the other, or refused grants would keep the money.
void Refund(PlayerWalletOnline& wallet, MarketCurrencyType currency, int64_t cost) {
  switch (currency) {
    case MarketCurrencyType::Gold:
      wallet.ServerAddGold(cost, kCaller, __FILE__);
      break;
    case MarketCurrencyType::Pearl:
      wallet.ServerAddPearl(cost, kCaller, __FILE__);
      break;
    case MarketCurrencyType::Coin:
      wallet.ServerAddCoin(cost, kCaller, __FILE__);
      break;
    default:
      break;
  }
}

// The winter event's manager while its event runs, else null.
WinterEventManager* RunningWinter() {
  // The manager can exist while the event is not active, so both conditions count. Callers treat
  // null as "event closed" and refuse before any cookies are spent.
  auto* winter = WinterEventManager::Instance();
  return winter && winter->eventActive.Value() ? winter : nullptr;
}

// The offer's name for answers. A blank display name gives way to the item id, so the text is not
// empty for an offer that has an id; with a name key, the translation is asked for and that same
// text serves as its fallback.
std::string Name(const MarketItemDefinition& offer) {
  const std::string& shown = util::IsNullOrWhiteSpace(offer.displayName) ? offer.itemId : offer.displayName;
  return offer.nameKey.empty() ? shown : PlayerMarketBuyerOnline::L(offer.nameKey, shown);
}

// Reads the number behind an id's prefix; none means the id has no usable number, which callers
// answer with the generic error.
std::optional<int32_t> ParseIndex(std::string_view digits) { return util::ParseInt(digits); }

}  // namespace

std::string PlayerMarketBuyerOnline::L(std::string_view key, std::string_view turkishFallback) {
  return LocalizationManager::Text(key, turkishFallback);
}

std::string PlayerMarketBuyerOnline::FormatSpentSuffix(int64_t amount, MarketCurrencyType currency) {
  // Groups the digits in the current culture and then turns commas into dots: 12500 written as
  // "12,500" becomes "12.500". Only commas are replaced; another culture's separator stays as it
  // is.
  std::string n = util::ToText(amount, "N0", LocalizationManager::CurrentNumberCulture());
  for (char& c : n)
    if (c == ',') c = '.';
  std::string text;
  switch (currency) {
    case MarketCurrencyType::Cookie:
      text = L("MARKET_SPENT_COOKIE", "-{0} Kurabiye Adam");
      break;
    case MarketCurrencyType::Coin:
      text = L("MARKET_SPENT_COIN", "-{0} Coin");
      break;
    case MarketCurrencyType::Gold:
      text = L("MARKET_SPENT_GOLD", "-{0} Altın");
      break;
    // Any currency without a case of its own is shown with the pearl text, so a new currency needs
    // a case here.
    default:
      text = L("MARKET_SPENT_PEARL", "-{0} İnci");
      break;
  }
  return "\n" + util::Format(text, n);
}

std::string PlayerMarketBuyerOnline::CookieAmmoIdForItem(std::string_view itemId) {
  constexpr std::string_view suffix = "_cookie";
  const auto* ammo = AmmoDatabase::Instance();
  // The length test asks for at least one character before the suffix, so a bare "_cookie" yields
  // nothing. Without an ammunition table nothing matches either.
  if (!ammo || itemId.size() <= suffix.size() || !itemId.ends_with(suffix)) return {};
  // For an item "x_cookie" this leaves "x", which counts only when the ammunition table knows it.
  // An unknown id returns empty, so CookieAmmunition leaves the offer to the later kinds.
  const std::string_view id = itemId.substr(0, itemId.size() - suffix.size());
  return ammo->GetAmmo(id) ? std::string(id) : std::string();
}

const MarketItemDefinition* PlayerMarketBuyerOnline::FindMarketItem(std::string_view itemId, int32_t preferredMarket,
                                                                    bool& vip) const {
  // Reset first so that every early return and every non-VIP match leaves it false; only a hit in
  // the VIP market sets it. The caller uses it for the activity context and to withhold the guild
  // discount.
  vip = false;
  if (!RequireServer(*this, kClass, "FindMarketItem")) return nullptr;
  // The black market counts as open when no switch exists. While it is closed, a request that
  // prefers it is treated as having no preference, and the general search below skips it as well.
  const bool blackOpen = !BlackMarketSwitch::Instance() || BlackMarketSwitch::IsOpen();
  if (preferredMarket == MarketBlack && !blackOpen) preferredMarket = -1;
  const auto* normal = MarketDatabase::Instance();
  auto search = [&](int market) -> const MarketItemDefinition* {
    if (market == MarketNormal) return normal ? FindIn(normal->items, itemId) : nullptr;
    if (market == MarketBlack) return BlackMarketDatabase::FindActive(itemId);
    if (market == MarketVip) return VipMarketDatabase::FindActive(itemId);
    return nullptr;
  };
  // The preferred market is only a first choice: if the id is not on sale there, the search goes
  // on through normal, black and VIP. An id sold in several markets at different prices therefore
  // depends on this argument, and -1 gives the normal market's offer first.
  if (preferredMarket >= MarketNormal && preferredMarket <= MarketVip)
    if (const auto* d = search(preferredMarket)) {
      vip = preferredMarket == MarketVip;
      return d;
    }
  if (const auto* d = search(MarketNormal)) return d;
  if (blackOpen)
    if (const auto* d = search(MarketBlack)) return d;
  if (const auto* d = search(MarketVip)) {
    vip = true;
    return d;
  }
  return nullptr;
}

void PlayerMarketBuyerOnline::ServerFlushAfterPurchase() {
  // A player without the session component is simply not saved here; the purchase goes on.
  if (auto* save = GetComponent<PlayerSessionSaveOnline>()) save->ServerSaveNow();
}

void PlayerMarketBuyerOnline::Answer(const std::string& message) {
  if (purchase_) {
    // The callback may run after this function has returned, so it holds the text by value and the
    // player through a handle. If the player object is gone by then, or has no connection, the
    // answer is dropped and the purchase itself is unaffected.
    purchase_->OnDurable([self = engine::Handle<PlayerMarketBuyerOnline>(this), message] {
      if (!self) return;
      if (auto* conn = self->connectionToClient()) self->TargetMarketResult(conn, message);
    });
    return;
  }
  if (auto* conn = connectionToClient()) TargetMarketResult(conn, message);
}

void PlayerMarketBuyerOnline::TargetMarketResultBody(net::NetworkConnection*, std::string message) {
  // Runs on the client for refusals as well as for purchases, so an open market page is refreshed
  // even when nothing was bought.
  ViewEvent<ShortNotice>::Raise(world(), {message});
  ViewEvent<MarketResultShown>::Raise(world(), {message});
  ViewEvent<MarketOpenPageRefresh>::Raise(world(), {});
}

void PlayerMarketBuyerOnline::ServerCommand(const std::string& itemId, int32_t amount, int32_t market) {
  if (!RequireServer(*this, kClass, "CmdBuyMarketItem")) return;
  // The layer takes commands from the owner only; a call from anywhere else is refused too.
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return;
  // Checked before the id is used in any lookup, and only the length is logged, so an oversized id
  // does not fill the log. An id of exactly 64 bytes still passes.
  if (itemId.size() > MaxItemIdLength) {
    engine::Log::Warning("[{}] CmdBuyMarketItem: ürün kimliği çok uzun ({} bayt), reddedildi.", kClass, itemId.size());
    return;
  }
  // Purchases before the login's load would be overwritten by the saved state.
  auto* identity = GetComponent<PlayerIdentityOnline>();
  auto* session = GetComponent<PlayerSessionSaveOnline>();
  // Three states block a purchase: no valid player id yet, a login load still running, or a
  // session that reports itself not loaded. A player without a session component is judged by the
  // first two alone.
  if (!identity || identity->playerId.Value() < 1 || identity->serverLoginLoadRoutine != 0 ||
      (session && !session->IsSessionLoaded())) {
    engine::Log::Warning("[{}] CmdBuyMarketItem: giriş tamamlanmadı, komut reddedildi.", kClass);
    return;
  }
  ServerBuyMarketItem(itemId, amount, market);
}

void PlayerMarketBuyerOnline::ServerBuyMarketItem(const std::string& itemId, int32_t amount, int32_t preferredMarket) {
  if (!RequireServer(*this, kClass, "ServerBuyMarketItem")) return;
  const double now = world().time().unscaledTime;
  // Requests closer than 0.2 s to the last accepted one are dropped without an answer. After one
  // at 10.0 s, a request at 10.1 s is dropped and does not move the mark, so one at 10.25 s
  // passes.
  if (now - lastBuyTime < MinRequestSeconds) return;
  // Set before the remaining checks, so a request that is refused further down uses up the
  // interval too.
  lastBuyTime = now;
  // The price and the goods reach the disk together, and the buyer hears of it after.
  ValueTransaction tx;
  // From here to the end of the function, Answer defers its message to this transaction.
  purchase_ = &tx;
  // Clears the pointer on every way out, including the many early returns. It is declared after
  // the transaction and so destroyed before it, which means the pointer never refers to a
  // transaction that has ended.
  struct Clear {
    ValueTransaction*& at;
    ~Clear() { at = nullptr; }
  } clear{purchase_};
  // Malformed requests, unknown offers and disabled items end without an answer; nothing has been
  // taken at this point.
  if (util::IsNullOrWhiteSpace(itemId) || amount < 1 || amount > MaxAmount) return;
  bool vip = false;
  const MarketItemDefinition* found = FindMarketItem(itemId, preferredMarket, vip);
  if (!found || ItemDatabase::IsDisabled(found->itemId)) return;
  // A copy, so the id, price and currency stay the same for the whole purchase even if the
  // market's list changes meanwhile. The deliveries hold references to this copy, not to the list.
  const MarketItemDefinition offer = *found;
  if (offer.itemId.starts_with("bokor_") && !BokorSettings::Enabled()) {
    Answer(L("BOKOR_DISABLED", "Bokor Kadehi şu an kapalı."));
    return;
  }
  // Puzzle pieces leave the common path here: the winter manager takes the payment and makes up
  // the answer, so neither the wallet lookup nor the discounts below apply. The player is saved
  // whatever the answer says.
  if (offer.itemId.starts_with(VipMarketDatabase::PuzzlePrefix)) {
    auto scope = ActivityLog::Context("vip_market", offer.itemId, std::nullopt);
    // Pieces are sold for coins whatever the offer's currency and amount.
    auto* winter = WinterEventManager::Instance();
    if (!winter) return Answer(L("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil."));
    const std::string text = winter->ServerBuyPiece(Owner(), offer.itemId, offer.price);
    ServerFlushAfterPurchase();
    Answer(text);
    return;
  }
  const std::string detail =
      (util::IsNullOrWhiteSpace(offer.displayName) ? offer.itemId : offer.displayName) + " x" + std::to_string(amount);
  // The named scope object lives until the function returns, so it spans everything Deliver does,
  // refunds included.
  auto scope = ActivityLog::Context(vip ? "vip_market" : "market", detail, std::nullopt);
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet) return;
  const auto total = Times(offer.price, amount);
  // Rejects an overflowing total as well as a zero or negative one: an offer priced 0 cannot be
  // bought, and a price of -5 for 2 units (-10) cannot pay the buyer.
  if (!total || *total < 1) return;
  Deliver(offer, amount, *total, vip, *wallet);
}

// One purchase on its way to the goods: what every kind's delivery reads, and its answers.
// The answers return true: the offer was of the delivering kind, whatever came of it.
struct PlayerMarketBuyerOnline::Purchase {
  // Holds references to the buyer, to the offer copy in ServerBuyMarketItem and to the wallet, so
  // it must not outlive the Deliver call that builds it.
  PlayerMarketBuyerOnline& buyer;
  const MarketItemDefinition& offer;
  int32_t amount;
  int64_t total;
  bool vip;
  PlayerWalletOnline& wallet;

  const std::string& id() const { return offer.itemId; }
  MarketCurrencyType currency() const { return offer.currencyType; }
  // At least 1, so an offer whose amount per purchase is left at 0 still delivers one piece per
  // unit bought.
  int64_t perUnit() const { return std::max<int64_t>(1, offer.amountPerPurchase); }
  template <typename T>
  T* Part() const {
    return buyer.GetComponent<T>();
  }
  bool Say(const std::string& text) const {
    buyer.Answer(text);
    return true;
  }
  bool Fail(std::string_view key, std::string_view fallback) const { return Say(L(key, fallback)); }
  bool Funds() const { return Fail("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!"); }
  bool Generic() const { return Fail("MARKET_ERROR_GENERIC", "Hata!"); }
  // The cost passed in must be what was really charged, which can differ from the total: one
  // unit's price, a discounted sum or fewer units. The buyer reads it in the last line of the
  // answer.
  bool Done(const std::string& text, int64_t cost) const {
    buyer.ServerFlushAfterPurchase();
    return Say(text + FormatSpentSuffix(cost, currency()));
  }
  // The discounts of the later kinds: premium, then the guild islands' (never on a VIP offer).
  int64_t Discounted(int64_t amountDue) const {
    auto* premium = Part<PlayerPremiumOnline>();
    const bool isPremium = premium && premium->IsPremium();
    // A VIP offer only loses the guild percentage; the premium state is still handed to the
    // calculation.
    const int32_t guildPercent = vip ? 0 : PlayerGuildOnline::MarketDiscountPercentOf(&buyer.gameObject());
    return MarketDiscountedTotal(amountDue, isPremium, currency(), guildPercent);
  }
};

// The kinds of goods, tried in their order; each returns false for an offer not of its kind.
struct PlayerMarketBuyerOnline::Deliveries {
  // The simplest kind shows the common pattern: return false before touching anything when the id
  // is not of this kind, and from then on end with an answer.
  static bool Crystals(const Purchase& p) {
    if (p.id() != "crystal") return false;
    if (!Spend(p.wallet, p.currency(), p.total)) return p.Funds();
    const int64_t count = p.amount * p.perUnit();
    p.wallet.ServerAddCrystal(count, kCaller, __FILE__);
    return p.Done(util::Format(L("MARKET_ITEM_BOUGHT", "{0} x{1} satın alındı."), Name(p.offer), count), p.total);
  }

  // Only the days that can be granted are paid for, in whole units.
  static bool WinterBuffDays(const Purchase& p) {
    // None means the id is not a winter buff. That is the only false return here, and it comes
    // before any payment.
    const WinterBuff buff = WinterBuffForItem(p.id());
    if (buff == WinterBuff::None) return false;
    auto* buffs = p.Part<PlayerTimedBuffOnline>();
    if (!buffs) return p.Generic();
    const int buyable = buffs->WinterBuffBuyableDays(buff);
    if (buyable < 1)
      return p.Say(util::Format(L("WINTER_BUFF_MAX_REACHED", "Bu buff'tan en fazla {0} gün alabilirsin."), 14));
    // The amount counts units and the limit counts days. A unit is worth at least one day, so more
    // units than free days can never all fit, and the request is refused rather than cut down.
    if (p.amount > buyable)
      return p.Say(util::Format(L("WINTER_BUFF_ONLY_DAYS_LEFT", "Bu buff'tan en fazla {0} gün daha alabilirsin."), buyable));
    const int64_t perUnit = p.perUnit();
    // The days are cut to the free room and the units rounded up to cover them. With 7 days per
    // unit, 3 units and 5 free days: min(21, 5) = 5 days, and (5 + 6) / 7 = 1 unit is paid instead
    // of 3. With 10 free days it is 10 days and (10 + 6) / 7 = 2 units.
    const int days = static_cast<int>(std::min<int64_t>(p.amount * perUnit, buyable));
    const int64_t units = (days + perUnit - 1) / perUnit;
    const auto cost = Times(p.offer.price, units);
    if (!cost || *cost < 1) return true;
    // Stays null when the wallet pays. The refund below reads it to send the money back to where
    // it came from, so it must be set only on the cookie path.
    WinterEventManager* winter = nullptr;
    if (p.currency() == MarketCurrencyType::Cookie) {
      winter = RunningWinter();
      if (!winter) return p.Fail("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil.");
      if (!winter->ServerSpendCookies(p.buyer.Owner(), *cost)) return p.Funds();
    } else if (!Spend(p.wallet, p.currency(), *cost)) {
      return p.Funds();
    }
    if (!buffs->ServerAddWinterBuffDays(buff, days)) {
      if (winter) winter->ServerRefundCookies(p.buyer.Owner(), *cost);
      else Refund(p.wallet, p.currency(), *cost);
      return p.Fail("WINTER_BUFF_FAILED_REFUNDED", "Buff eklenemedi! Ödemeniz iade edildi.");
    }
    return p.Done(util::Format(L("WINTER_BUFF_BOUGHT", "{0} {1} gün aktif edildi."), PlayerTimedBuffOnline::WinterBuffName(buff), days),
                  *cost);
  }

  static bool CookieAmmunition(const Purchase& p) {
    const std::string ammoId = CookieAmmoIdForItem(p.id());
    if (ammoId.empty()) return false;
    // An id of this kind priced in another currency is refused here, not passed on to the later
    // kinds.
    if (p.currency() != MarketCurrencyType::Cookie) return p.Fail("WINTER_COOKIE_ONLY", "Bu ürün sadece Kurabiye Adam ile satılır.");
    auto* winter = RunningWinter();
    if (!winter) return p.Fail("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil.");
    auto* ammo = p.Part<PlayerAmmoInventoryOnline>();
    if (!ammo) return p.Generic();
    const int64_t count = p.amount * p.perUnit();
    // The inventory takes an int, so the count is checked before any cookies are spent. For
    // example, 9,999 × 300,000 = 2,999,700,000 is above 2,147,483,647 and is refused.
    if (count > INT32_MAX) return p.Generic();
    if (!winter->ServerSpendCookies(p.buyer.Owner(), p.total)) return p.Funds();
    if (!ammo->ServerAddAmmo(ammoId, static_cast<int>(count), kCaller, __FILE__)) {
      winter->ServerRefundCookies(p.buyer.Owner(), p.total);
      return p.Generic();
    }
    return p.Done(util::Format(L("MARKET_ITEM_BOUGHT", "{0} x{1} satın alındı."), Name(p.offer), count), p.total);
  }

  static bool Lookout(const Purchase& p) {
    const int tier = LookoutTierForItem(p.id());
    if (tier < 1) return false;
    auto* buffs = p.Part<PlayerTimedBuffOnline>();
    if (!buffs) return p.Generic();
    // Asked before the payment, so a buyer who already has this tier or a better one is not
    // charged. The refund below covers a grant that is refused all the same.
    if (!buffs->CanBuyLookout(tier)) return p.Fail("MARKET_LOOKOUT_ALREADY_OWNED", "Bu gözcüye ya da daha iyisine zaten sahipsin!");
    // Charges a single unit's price whatever amount was requested, since a tier is granted once.
    // The refund and the answer use that same price.
    if (!Spend(p.wallet, p.currency(), p.offer.price)) return p.Funds();
    if (!buffs->ServerGrantLookout(tier)) {
      Refund(p.wallet, p.currency(), p.offer.price);
      return p.Fail("MARKET_LOOKOUT_FAILED_REFUNDED", "Gözcü alınamadı! Ödemeniz iade edildi.");
    }
    return p.Done(util::Format(L("MARKET_LOOKOUT_BOUGHT", "{0} satın alındı! Görüş alanı +{1}."), Name(p.offer),
                               LookoutCellsForTier(tier)),
                  p.offer.price);
  }

  static bool SpecialDeck(const Purchase& p) {
    const std::string& id = p.id();
    if (!PlayerDeckOnline::IsSpecialDeckItem(id)) return false;
    auto* decks = p.Part<PlayerDeckOnline>();
    if (!decks) return p.Fail("MARKET_DECK_SYSTEM_NOT_FOUND", "Güverte sistemi bulunamadı!");
    if (decks->OwnsSpecialDeck(id)) return p.Fail("MARKET_SPECIAL_DECK_OWNED", "Bu güverteye zaten sahipsin!");
    if (!Spend(p.wallet, p.currency(), p.offer.price)) return p.Funds();
    if (!decks->ServerGrantSpecialDeck(id)) {
      Refund(p.wallet, p.currency(), p.offer.price);
      return p.Fail("MARKET_GOLD_DECK_FAILED_REFUNDED", "Güverte satın alınamadı! Ödemeniz iade edildi.");
    }
    std::string text;
    // Only the text depends on the id and the VIP state; the grant has already happened. Any
    // special deck other than "ebony_deck" gets the ivory text, so a new one needs its own branch.
    if (id == "ebony_deck")
      text = decks->IsVip()
                 ? L("MARKET_EBONY_DECK_BOUGHT_VIP", "Abanoz Güverte satın alındı! (+10000 HP, +10 top slotu) Süresi VIP sürenle aynı.")
                 : util::Format(L("MARKET_EBONY_DECK_BOUGHT_DAYS",
                                  "Abanoz Güverte satın alındı! (+10000 HP, +10 top slotu) {0} gün geçerli; VIP alırsan süresi "
                                  "VIP'inle aynı olur."),
                                7);
    else
      text = L("MARKET_IVORY_DECK_BOUGHT", "Fildişi Güverte satın alındı! (+10000 HP, +10 top slotu) Süresiz.");
    return p.Done(text, p.offer.price);
  }

  static bool GoldDeck(const Purchase& p) {
    if (!p.id().starts_with("gold_deck_")) return false;
    // The prefix "gold_deck_" is 10 characters long, so the number starts at position 10.
    const auto n = ParseIndex(std::string_view(p.id()).substr(10));
    if (!n) return p.Generic();
    auto* decks = p.Part<PlayerDeckOnline>();
    if (!decks) return p.Fail("MARKET_DECK_SYSTEM_NOT_FOUND", "Güverte sistemi bulunamadı!");
    // Gold and elite decks share 8 places, and gold decks are bought strictly in order. With 3
    // gold and 2 elite decks only "gold_deck_4" passes; with 5 gold and 3 elite the sum is 8 and
    // every number is refused.
    const int g = std::clamp<int>(decks->ownedDeckCount, 0, 8), e = std::clamp<int>(decks->eliteDeckCount, 0, 8);
    if (*n < 1 || *n > 8 || g + e > 7 || *n != g + 1)
      return p.Fail("MARKET_GOLD_DECK_UNAVAILABLE", "Bu altın güverte şu anda alınamaz.");
    if (!Spend(p.wallet, p.currency(), p.offer.price)) return p.Funds();
    if (!decks->ServerTryBuyDeck(*n)) {
      Refund(p.wallet, p.currency(), p.offer.price);
      return p.Fail("MARKET_GOLD_DECK_FAILED_REFUNDED", "Güverte satın alınamadı! Ödemeniz iade edildi.");
    }
    return p.Done(util::Format(L("MARKET_GOLD_DECK_BOUGHT", "Altın Güverte {0} satın alındı! (+2500 HP, +8 top slotu)"), *n),
                  p.offer.price);
  }

  static bool EliteDeck(const Purchase& p) {
    if (!p.id().starts_with("elite_deck_")) return false;
    // "elite_deck_" is 11 characters long, one more than the gold prefix.
    const auto n = ParseIndex(std::string_view(p.id()).substr(11));
    if (!n) return p.Generic();
    auto* decks = p.Part<PlayerDeckOnline>();
    if (!decks) return p.Fail("MARKET_DECK_SYSTEM_NOT_FOUND", "Güverte sistemi bulunamadı!");
    const int e = decks->eliteDeckCount;
    // Elite decks also go in order: with 2 owned only number 3 passes, and with 8 none does.
    // Unlike for gold decks, the shared total is not tested, because an elite deck may replace a
    // gold one instead of taking a new place.
    if (*n < 1 || *n > 8 || *n != std::clamp(e, 0, 8) + 1 || e >= 8)
      return p.Fail("MARKET_ELITE_DECK_UNAVAILABLE", "Bu elit güverte şu anda alınamaz.");
    if (!Spend(p.wallet, p.currency(), p.offer.price)) return p.Funds();
    // Filled in by the purchase call: true when a gold deck was turned into the elite one. It only
    // selects the answer's text.
    bool turned = false;
    if (!decks->ServerTryBuyEliteDeck(*n, turned)) {
      Refund(p.wallet, p.currency(), p.offer.price);
      return p.Fail("MARKET_ELITE_DECK_FAILED_REFUNDED", "Elit güverte satın alınamadı! Ödemeniz iade edildi.");
    }
    return p.Done(turned ? util::Format(L("MARKET_ELITE_DECK_BOUGHT", "Elit Güverte {0} satın alındı! 1 altın güverte elit "
                                                                        "güverteye dönüştü. (+10000 HP, +10 top slotu)"),
                                        *n)
                         : util::Format(L("MARKET_ELITE_DECK_BOUGHT_NEW", "Elit Güverte {0} satın alındı! (+10000 HP, +10 top slotu)"), *n),
                  p.offer.price);
  }

  static bool StarterPack(const Purchase& p) {
    const auto* packs = StarterPackDatabase::Instance();
    // The pack table decides the kind, not a prefix, so any offer id listed there is handled as a
    // pack.
    const auto* pack = packs ? packs->GetPack(p.id()) : nullptr;
    if (!pack) return false;
    if (!Spend(p.wallet, p.currency(), p.offer.price)) return p.Funds();
    auto* owned = p.Part<PlayerStarterPackOnline>();
    // The payment is already taken when ownership is tested, so both a missing component and a
    // refused redemption must refund before answering.
    if (!owned || !owned->ServerRedeemPack(pack)) {
      Refund(p.wallet, p.currency(), p.offer.price);
      return p.Fail("MARKET_STARTER_PACK_ALREADY_OWNED", "Bu paketi zaten aldın! Ödemeniz iade edildi.");
    }
    return p.Done(util::Format(L("MARKET_STARTER_PACK_BOUGHT", "{0} satın alındı!"), pack->displayName), p.offer.price);
  }

  // Unlocked once, so one unit is paid for.
  static bool ShipDesign(const Purchase& p) {
    if (!p.id().starts_with("ship_skin_")) return false;
    const auto n = ParseIndex(std::string_view(p.id()).substr(10));
    auto* skins = p.Part<PlayerShipSkinOnline>();
    if (!n || !skins) return p.Generic();
    // This test has to stay ahead of the payment: the unlock below returns nothing that is
    // checked, so there is no refund on this path.
    if (skins->HasSpecialSkin(*n)) return p.Fail("MARKET_SKIN_ALREADY_OWNED", "Bu tasarıma zaten sahipsin!");
    const int64_t cost = p.Discounted(p.offer.price);
    if (!Spend(p.wallet, p.currency(), cost)) return p.Funds();
    skins->ServerUnlockSpecialSkin(*n);
    const auto* skin = skins->GetSkinById(*n);
    // Prefers the skin's own name and falls back to the offer's when the skin is unknown or
    // unnamed.
    const std::string name = skin && !util::IsNullOrWhiteSpace(skin->skinName) ? skin->skinName : Name(p.offer);
    return p.Done(util::Format(L("MARKET_SKIN_BOUGHT", "{0} satın alındı!"), name), cost);
  }

  static bool Pirate(const Purchase& p) {
    const auto* table = PirateDatabase::Instance();
    const auto* pirate = table ? table->GetPirate(p.id()) : nullptr;
    if (!pirate) return false;
    auto* crew = p.Part<PlayerPirateInventoryOnline>();
    if (!crew) return p.Generic();
    // The discount applies to the whole total, and the refund must use this discounted sum, since
    // returning the full total would hand back more than was paid.
    const int64_t cost = p.Discounted(p.total);
    if (!Spend(p.wallet, p.currency(), cost)) return p.Funds();
    if (!crew->ServerAddPirateToDepot(pirate->pirateId, p.amount, kCaller, __FILE__)) {
      Refund(p.wallet, p.currency(), cost);
      return p.Fail("MARKET_PIRATE_FAILED_REFUNDED", "Korsan eklenemedi! Ödemeniz iade edildi.");
    }
    return p.Done(util::Format(L("MARKET_PIRATE_BOUGHT", "{0} adet {1} satın alındı!"), p.amount, pirate->displayName), cost);
  }
};

void PlayerMarketBuyerOnline::Deliver(const MarketItemDefinition& offer, int32_t amount, int64_t total, bool vip,
                                      PlayerWalletOnline& wallet) {
  const Purchase purchase{*this, offer, amount, total, vip, wallet};
  using Kind = bool (*)(const Purchase&);
  // The order is part of the behaviour: the first kind that returns true ends the purchase, even
  // if it refused it. A kind may return false only before it has spent anything, otherwise a later
  // kind would charge the buyer again. A new kind has to be added here to be reached.
  static constexpr Kind kKinds[] = {&Deliveries::Crystals,    &Deliveries::WinterBuffDays, &Deliveries::CookieAmmunition,
                                    &Deliveries::Lookout,     &Deliveries::SpecialDeck,    &Deliveries::GoldDeck,
                                    &Deliveries::EliteDeck,   &Deliveries::StarterPack,    &Deliveries::ShipDesign,
                                    &Deliveries::Pirate};
  for (Kind kind : kKinds)
    if (kind(purchase)) return;
  // Only offers that no kind claimed get here, and they are discounted before the fallback sees
  // the cost.
  DeliverOther(offer, amount, purchase.Discounted(total), wallet);
}

// 11. Everything else: every check comes before the spend, and a refused grant gives the
// money back.
void PlayerMarketBuyerOnline::DeliverOther(const MarketItemDefinition& offer, int32_t amount, int64_t cost,
                                           PlayerWalletOnline& wallet) {
  const std::string& id = offer.itemId;
  const MarketCurrencyType currency = offer.currencyType;
  const int64_t perUnitRaw = offer.amountPerPurchase;
  // Any of these may be null. Each row below tests the ones it needs; for table goods a missing
  // inventory or table just skips the row, and the offer falls through to the usable items.
  auto* buffs = GetComponent<PlayerTimedBuffOnline>();
  auto* premium = GetComponent<PlayerPremiumOnline>();
  auto* ammo = GetComponent<PlayerAmmoInventoryOnline>();
  auto* cannons = GetComponent<PlayerCannonInventoryOnline>();
  auto* sails = GetComponent<PlayerShipInventoryOnline>();
  auto* harpoons = GetComponent<PlayerHarpoonOnline>();
  auto* items = GetComponent<PlayerItemInventoryOnline>();
  const auto* ammoTable = AmmoDatabase::Instance();
  const auto* cannonTable = CannonDatabase::Instance();
  const auto* sailTable = SailDatabase::Instance();
  const auto* harpoonTable = HarpoonDatabase::Instance();
  const auto* itemTable = ItemDatabase::Instance();
  const std::string name = Name(offer);

  // The row that delivers: its count, its grant and its answer.
  int64_t count = 0;
  // The rows only prepare the grant; it runs once, after the count check and the payment further
  // down. Capturing the wallet by reference works because the function object does not outlive
  // this call.
  std::function<bool()> grant;
  std::string text;
  if (id == "gunner_support") {
    if (!buffs) return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
    // A one-time unlock: the count of 1 exists only to pass the range check, and the requested
    // amount does not change the grant.
    count = 1;
    grant = [=] { return buffs->ServerUnlockGunnerSupport(); };
    text = L("MARKET_GUNNER_SUPPORT_ACTIVATED", "Topçu desteği aktif edildi.");
  } else if (id == "repairman_john" || id == "fuse_boy" || id == "gun_loader" || id == "crystal_blessing") {
    if (!buffs) return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
    // Days per unit are fixed here and the offer's amount per purchase is not read: 2 units of
    // "repairman_john" give 14 days, 2 of "fuse_boy" give 28. At the cap of 9,999 units the
    // largest result is 139,986 days, which fits an int.
    const int perAmount = id == "repairman_john" ? 7 : id == "crystal_blessing" ? 1 : 14;
    count = static_cast<int64_t>(amount) * perAmount;
    const int days = static_cast<int>(count);
    if (id == "repairman_john") {
      grant = [=] { return buffs->ServerAddRepairmanJohnDays(days); };
      // The premium state changes only the text; the same number of days is passed to the grant
      // either way.
      text = premium && premium->IsPremium()
                 ? L("MARKET_REPAIRMAN_JOHN_PREMIUM_SYNCED", "Tamirci John aktif edildi! Premium'un süresi boyunca geçerli.")
                 : util::Format(L("MARKET_REPAIRMAN_JOHN_ACTIVATED", "Tamirci John {0} gün aktif edildi."), days);
    } else if (id == "fuse_boy") {
      grant = [=] { return buffs->ServerAddFuseBoyDays(days); };
      text = util::Format(L("MARKET_FUSE_BOY_ACTIVATED", "Fuse Boy {0} gün aktif edildi."), days);
    } else if (id == "gun_loader") {
      grant = [=] { return buffs->ServerAddGunLoaderDays(days); };
      text = util::Format(L("MARKET_GUN_LOADER_ACTIVATED", "Gun Loader {0} gün aktif edildi."), days);
    } else {
      grant = [=] { return buffs->ServerAddCrystalBlessingDays(days); };
      text = util::Format(L("MARKET_CRYSTAL_BLESSING_ACTIVATED", "Kristal Nimeti {0} günlük aktif edildi."), days);
    }
  } else if (id.starts_with("bokor_")) {
    // Crates count at least one per unit. The rows below use the raw amount per purchase, so there
    // a value of 0 gives a count of 0, which is refused before payment.
    count = amount * std::max<int64_t>(1, perUnitRaw);
    grant = [&wallet, c = count] {
      wallet.ServerAddVoodooCrates(c, kCaller, __FILE__);
      return true;
    };
    text = util::Format(L("MARKET_VOODOO_CRATES_BOUGHT", "{0} Voodoo Sandığı satın alındı."), count);
  } else if (id.starts_with("premium_")) {
    if (!premium) return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
    count = perUnitRaw * amount;
    grant = [=, c = count] {
      premium->AddPremiumDays(static_cast<int>(c));
      return true;
    };
    text = util::Format(L("MARKET_PREMIUM_ACTIVATED", "Premium {0} gün eklendi."), count);
  } else if (ammo && ammoTable && ammoTable->GetAmmo(id)) {
    count = perUnitRaw * amount;
    grant = [=, c = count] { return ammo->ServerAddAmmo(id, static_cast<int>(c), kCaller, __FILE__); };
    text = util::Format(L("MARKET_ADDED_TO_INVENTORY", "{0} x{1} envantere eklendi."), name, count);
  } else if (cannons && cannonTable && cannonTable->GetCannon(id)) {
    count = perUnitRaw * amount;
    grant = [=, c = count] { return cannons->ServerAddCannonToDepot(id, static_cast<int>(c), kCaller, __FILE__); };
    text = util::Format(L("MARKET_ADDED_TO_DEPOT", "{0} x{1} depoya eklendi."), name, count);
  } else if (sails && sailTable && sailTable->GetSail(id)) {
    count = perUnitRaw * amount;
    grant = [=, c = count] { return sails->ServerAddSail(id, static_cast<int>(c), kCaller, __FILE__); };
    text = util::Format(L("MARKET_ADDED_TO_DEPOT", "{0} x{1} depoya eklendi."), name, count);
  } else if (harpoons && harpoonTable && harpoonTable->Get(id)) {
    count = perUnitRaw * amount;
    grant = [=, c = count] { return harpoons->ServerAddHarpoon(id, static_cast<int>(c), kCaller, __FILE__); };
    text = util::Format(L("MARKET_ADDED_TO_INVENTORY", "{0} x{1} envantere eklendi."), name, count);
  } else {
    // A usable item: the item table must know it.
    if (!items || (itemTable && !itemTable->GetItem(id))) return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
    count = amount * perUnitRaw;
    grant = [=, c = count] { return items->ServerAddItem(id, static_cast<int32_t>(c), kCaller, __FILE__); };
    text = util::Format(L("MARKET_ITEM_BOUGHT", "{0} x{1} satın alındı."), name, amount);
  }
  // The last gate before money moves. It also guarantees that the narrowing casts inside the
  // grants, which run only after it, keep the count's value.
  if (count < 1 || count > INT32_MAX || ItemDatabase::IsDisabled(id)) return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
  if (!Spend(wallet, currency, cost)) return Answer(L("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!"));
  // The crate and premium grants return true unconditionally, so the refund serves only the rows
  // whose inventory or buff call can refuse.
  if (!grant()) {
    Refund(wallet, currency, cost);
    return Answer(L("MARKET_ERROR_GENERIC", "Hata!"));
  }
  // Reached only with both the payment and the grant done, so the save holds the two together.
  ServerFlushAfterPurchase();
  Answer(text + FormatSpentSuffix(cost, currency));
}

}  // namespace tdw
