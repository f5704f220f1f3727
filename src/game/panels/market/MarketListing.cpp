/*
 * Decides which offers of the normal, black and VIP catalogues the market window lists, and sorts
 * offers into filter categories by their id. Each page function walks its catalogue in order and
 * keeps the offers that pass the ownership check, the search text and, for the normal and black
 * markets, the category filter; the normal page also narrows decks to the next one. Nothing is
 * stored between calls: the answers come from the database singletons and the local player's
 * components, so a changed deck, design or buff shows at the next listing. Search text must go
 * through SearchKey before it reaches a page function.
 */
#include "game/panels/common/LocalPart.h"
#include "game/panels/market/MarketListing.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/events/WinterEventManager.h"
#include "game/items/BokorSettings.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::MarketListing {
namespace {

// "ship_skin_12" with the prefix "ship_skin_" gives 12. A different prefix, or a rest that
// ParseInt rejects, gives nullopt, which the callers treat as no match.
std::optional<int32_t> NumberAfter(std::string_view id, std::string_view prefix) {
  return id.starts_with(prefix) ? util::ParseInt(id.substr(prefix.size())) : std::nullopt;
}

// Null stands both for a missing table and for an id that is no pack, so callers need one check
// only.
const StarterPackDefinition* PackOf(std::string_view id) {
  const auto* packs = StarterPackDatabase::Instance();
  return packs ? packs->GetPack(id) : nullptr;
}

// Compares by content, not by address, because the offer asked about may be a copy of the
// catalogue's entry.
bool Holds(const std::vector<MarketItemDefinition>& list, const MarketItemDefinition& offer) {
  return std::any_of(list.begin(), list.end(), [&](const MarketItemDefinition& d) { return SameOffer(d, offer); });
}

// Gold and elite decks: only the next one the player can buy (deck 1 without a deck component).
bool DeckListed(engine::World& world, std::string_view id) {
  const auto* decks = LocalPart<PlayerDeckOnline>(world);
  if (id.starts_with("gold_deck_")) {
    const auto n = NumberAfter(id, "gold_deck_");
    if (!n) return false;
    // With 3 as the next index, "gold_deck_3" is listed if CanBuyGoldDeck(3) agrees, while
    // "gold_deck_2" and "gold_deck_4" are dropped.
    return decks ? *n == decks->GetNextDeckIndex() && decks->CanBuyGoldDeck(*n) : *n == 1;
  }
  if (id.starts_with("elite_deck_")) {
    const auto n = NumberAfter(id, "elite_deck_");
    if (!n) return false;
    return decks ? !decks->HasEliteDeck(*n) && *n == decks->GetNextEliteDeckIndex() && decks->CanBuyEliteDeck(*n)
                 : *n == 1;
  }
  // Ids without either prefix pass here, special decks included; owned special decks are removed
  // by IsOwnedOneTimeItem instead.
  return true;
}

}  // namespace

// The order of the rules settles ids that fit several: the prefix tests for decks and designs come
// before any table is asked, so a pack whose id starts with "ship_skin_" counts as a design, and
// an id found in both the pirate and the ammunition table counts as a pirate.
MarketCategory GetCategory(const MarketItemDefinition* offer) {
  if (!offer || offer->itemId.empty()) return MarketCategory::Other;
  const std::string& id = offer->itemId;
  if (id.starts_with("gold_deck_") || id.starts_with("elite_deck_") || PlayerDeckOnline::IsSpecialDeckItem(id))
    return MarketCategory::Deck;
  if (id.starts_with("ship_skin_") || id.starts_with("skin_")) return MarketCategory::Design;
  if (id.starts_with("premium_") || PackOf(id)) return MarketCategory::Pack;
  if (const auto* t = PirateDatabase::Instance(); t && t->GetPirate(id)) return MarketCategory::Pirate;
  if (const auto* t = AmmoDatabase::Instance(); t && t->GetAmmo(id)) return MarketCategory::Ammo;
  if (const auto* t = CannonDatabase::Instance(); t && t->GetCannon(id)) return MarketCategory::Cannon;
  if (const auto* t = SailDatabase::Instance(); t && t->GetSail(id)) return MarketCategory::Sail;
  if (const auto* t = HarpoonDatabase::Instance(); t && t->Get(id)) return MarketCategory::Harpoon;
  return MarketCategory::Other;
}

std::string CategoryLabel(MarketCategory c) {
  switch (c) {
    case MarketCategory::Ammo: return LocalizationManager::Text("MARKET_CAT_AMMO", "Gülleler");
    case MarketCategory::Cannon: return LocalizationManager::Text("MARKET_CAT_CANNON", "Toplar");
    case MarketCategory::Harpoon: return LocalizationManager::Text("MARKET_CAT_HARPOON", "Zıpkınlar");
    case MarketCategory::Sail: return LocalizationManager::Text("MARKET_CAT_SAIL", "Yelkenler");
    case MarketCategory::Pirate: return LocalizationManager::Text("MARKET_CAT_PIRATE", "Korsanlar");
    case MarketCategory::Deck: return LocalizationManager::Text("MARKET_CAT_DECK", "Güverteler");
    case MarketCategory::Design: return LocalizationManager::Text("MARKET_CAT_DESIGN", "Tasarımlar");
    case MarketCategory::Pack: return LocalizationManager::Text("MARKET_CAT_PACK", "Paketler");
    case MarketCategory::Other: return LocalizationManager::Text("MARKET_CAT_OTHER", "Eşyalar");
    default: return LocalizationManager::Text("MARKET_CAT_ALL", "Tümü");
  }
}

bool IsHiddenWinterBuff(engine::World& world, const MarketItemDefinition* offer) {
  if (!offer) return false;
  const WinterBuff buff = WinterBuffForItem(offer->itemId);
  if (buff == WinterBuff::None) return false;
  // The event rule needs no player component, so a cookie-priced buff is hidden even before the
  // local player exists.
  if (offer->currencyType == MarketCurrencyType::Cookie && !WinterEventManager::ClientActive()) return true;
  const auto* buffs = LocalPart<PlayerTimedBuffOnline>(world);
  // Without a buff component the offer stays listed, in line with MaxBuyAmountFor, which then
  // assumes 14 buyable days.
  return buffs && buffs->WinterBuffBuyableDays(buff) < 1;
}

bool IsOwnedOneTimeItem(engine::World& world, const MarketItemDefinition* offer) {
  // Asked before the local player check below, as a winter buff can be hidden with no player at
  // all.
  if (IsHiddenWinterBuff(world, offer)) return true;
  if (!offer || offer->itemId.empty() || !net::NetworkClient::For(world).localPlayer()) return false;
  const std::string& id = offer->itemId;
  if (const auto* packs = LocalPart<PlayerStarterPackOnline>(world); packs && packs->IsRedeemedListed(id)) return true;
  // Special decks and lookouts return their answer at once, so the design and pack rules below
  // don't apply to them.
  if (PlayerDeckOnline::IsSpecialDeckItem(id)) {
    const auto* decks = LocalPart<PlayerDeckOnline>(world);
    return decks && decks->OwnsSpecialDeck(id);
  }
  if (const int tier = LookoutTierForItem(id); tier >= 1) {
    const auto* buffs = LocalPart<PlayerTimedBuffOnline>(world);
    return buffs && !buffs->CanBuyLookout(tier);
  }
  const auto* skins = LocalPart<PlayerShipSkinOnline>(world);
  if (!skins) return false;
  // A design that isn't owned falls through to the pack rule instead of returning false here.
  if (const auto n = NumberAfter(id, "ship_skin_"); n && skins->HasSpecialSkin(*n)) return true;
  const auto* pack = PackOf(id);
  // The test for an id above 0 keeps packs that name no design from being compared with the owned
  // ones.
  return pack && pack->oneTimeOnly && pack->specialSkinId > 0 && skins->HasSpecialSkin(pack->specialSkinId);
}

bool IsOneTimeItem(const MarketItemDefinition* offer) {
  if (!offer || offer->itemId.empty()) return false;
  const std::string& id = offer->itemId;
  if (id.starts_with("ship_skin_") || LookoutTierForItem(id) >= 1 || PlayerDeckOnline::IsSpecialDeckItem(id)) return true;
  const auto* pack = PackOf(id);
  return pack && pack->oneTimeOnly;
}

int32_t MaxBuyAmountFor(engine::World& world, const MarketItemDefinition* offer) {
  constexpr int32_t kMax = 9999;
  if (!offer) return kMax;
  const WinterBuff buff = WinterBuffForItem(offer->itemId);
  if (buff == WinterBuff::None) return kMax;
  const auto* buffs = LocalPart<PlayerTimedBuffOnline>(world);
  const int days = buffs ? buffs->WinterBuffBuyableDays(buff) : 14;
  // Only whole units count: 10 buyable days at 3 days a unit give 3 purchases. 2 days at 3 a unit
  // would give 0 and are raised to 1. The inner max keeps a unit size of 0 from dividing by zero.
  return std::max(1, days / std::max(1, offer->amountPerPurchase));
}

std::string SearchKey(std::string_view typed) { return util::ToLowerInvariant(util::Trim(typed)); }

// Only the names are lower-cased here, so the key has to arrive lower-cased already; a key holding
// capitals would find nothing.
bool MatchesSearch(const MarketItemDefinition& offer, const std::string& key) {
  if (util::IsNullOrWhiteSpace(key)) return true;
  if (util::ToLowerInvariant(offer.displayName).find(key) != std::string::npos) return true;
  const std::string localised = offer.nameKey.empty() ? std::string() : LocalizationManager::Text(offer.nameKey, offer.displayName);
  return util::ToLowerInvariant(localised).find(key) != std::string::npos;
}

// The pointers lead into the catalogue's own item list and hold only while that list is unchanged,
// so fill the list again before each use rather than keeping it. It is emptied even when there is
// no catalogue.
void ItemsPageInto(engine::World& world, const std::string& key, const CategoryMenuState& filter,
                   std::vector<const MarketItemDefinition*>& out) {
  out.clear();
  const auto* normal = MarketDatabase::Instance();
  if (!normal) return;
  for (const auto& d : normal->items)
    if (!IsOwnedOneTimeItem(world, &d) && DeckListed(world, d.itemId) && MatchesSearch(d, key) &&
        filter.Shows(GetCategory(&d)))
      out.push_back(&d);
}

// Copies what ItemsPageInto finds, for callers that need the offers to outlast a change of the
// catalogue.
std::vector<MarketItemDefinition> ItemsPage(engine::World& world, const std::string& key, const CategoryMenuState& filter) {
  std::vector<const MarketItemDefinition*> listed;
  ItemsPageInto(world, key, filter, listed);
  std::vector<MarketItemDefinition> out;
  out.reserve(listed.size());
  for (const auto* d : listed) out.push_back(*d);
  return out;
}

std::vector<MarketItemDefinition> BlackMarketPage(engine::World& world, const std::string& key,
                                                  const CategoryMenuState& filter) {
  std::vector<MarketItemDefinition> out;
  if (!BlackMarketDatabase::Instance()) return out;
  // The offer is moved out only after all three checks have read it; a check placed after the move
  // would see emptied strings.
  for (auto& d : BlackMarketDatabase::ActiveItems())
    if (!IsOwnedOneTimeItem(world, &d) && filter.Shows(GetCategory(&d)) && MatchesSearch(d, key)) out.push_back(std::move(d));
  return out;
}

// Takes no category filter, and decks aren't narrowed to the next one as on the normal page.
std::vector<MarketItemDefinition> VipPage(engine::World& world, const std::string& key) {
  std::vector<MarketItemDefinition> out;
  if (!VipMarketDatabase::Instance()) return out;
  for (auto& d : VipMarketDatabase::ActiveItems())
    if (MatchesSearch(d, key) && !IsOwnedOneTimeItem(world, &d) && !(d.itemId.starts_with("bokor_") && !BokorSettings::Enabled()))
      out.push_back(std::move(d));
  return out;
}

// The picture and both names count too, so an offer whose icon or name changed is a different one
// and the window builds its cards anew.
bool SameOffer(const MarketItemDefinition& a, const MarketItemDefinition& b) {
  return a.itemId == b.itemId && a.currencyType == b.currencyType && a.price == b.price &&
         a.amountPerPurchase == b.amountPerPurchase && a.icon == b.icon && a.nameKey == b.nameKey &&
         a.displayName == b.displayName;
}

// The set is ordered by enum value, so ammunition comes first and Other last, whatever the order
// of the offers.
std::set<MarketCategory> CategoriesOf(const std::vector<MarketItemDefinition>& offers) {
  std::set<MarketCategory> out;
  for (const auto& d : offers) out.insert(GetCategory(&d));
  return out;
}

// The black and VIP markets are searched among their active items only, so an offer that has left
// them is found in the normal catalogue or gives -1.
int32_t MarketOf(const MarketItemDefinition& offer) {
  if (VipMarketDatabase::Instance() && Holds(VipMarketDatabase::ActiveItems(), offer)) return 2;
  if (BlackMarketDatabase::Instance() && Holds(BlackMarketDatabase::ActiveItems(), offer)) return 1;
  if (const auto* normal = MarketDatabase::Instance(); normal && Holds(normal->items, offer)) return 0;
  return -1;
}

}  // namespace tdw::MarketListing
