#pragma once
// What the market window lists and how it classes an offer, asked of the local player's
// components: offers hidden because they are owned or cannot be bought now, the one-time
// offers (no amount on their card), the most units one purchase asks for, the next gold and
// elite deck only, "bokor_" offers only while the bokor runs, the search text, the offer's
// category for the filters, and which market an offer came from. Client only; previews and
// listings decide nothing, the server checks every purchase.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "game/market/MarketItemDefinition.h"

namespace tdw::engine {
class World;
}

namespace tdw {
namespace ui {
class Button;
}

enum class MarketCategory { All = 0, Ammo, Cannon, Harpoon, Sail, Pirate, Deck, Design, Pack, Other };

// The ticked categories of one filter panel and its rows.
struct CategoryMenuState {
  std::set<MarketCategory> enabled;
  // The rows made, in order; the filter counts as built once there is one.
  std::vector<std::pair<MarketCategory, engine::Handle<ui::Button>>> buttons;

  bool HasRow(MarketCategory c) const {
    for (const auto& b : buttons)
      if (b.first == c) return true;
    return false;
  }
  // Everything while nothing is ticked, else the ticked categories and, once rows exist,
  // those without a row (which no one could tick).
  bool Shows(MarketCategory c) const { return enabled.empty() || enabled.contains(c) || (!buttons.empty() && !HasRow(c)); }
};

namespace MarketListing {

// The first rule that holds: deck, design, pack, pirate, ammunition, cannon, sail, harpoon
// (a missing table finds nothing); else Other, as for a missing offer or an empty id.
MarketCategory GetCategory(const MarketItemDefinition* offer);
std::string CategoryLabel(MarketCategory c);

// A winter buff priced in cookies while the event is off, or one the local player can buy no
// day of.
bool IsHiddenWinterBuff(engine::World& world, const MarketItemDefinition* offer);
// Hidden winter buffs, then (with a local player) redeemed packs, owned special decks,
// lookouts no better than the own one, owned designs and one-time packs naming an owned design.
bool IsOwnedOneTimeItem(engine::World& world, const MarketItemDefinition* offer);
// Designs, lookouts, special decks and one-time starter packs.
bool IsOneTimeItem(const MarketItemDefinition* offer);
// 9999 but for winter buffs: the local player's buyable days (14 without) in whole units, at least 1.
int32_t MaxBuyAmountFor(engine::World& world, const MarketItemDefinition* offer);

// The search text as the listing compares it: lower-cased and trimmed.
std::string SearchKey(std::string_view typed);
// A blank key matches all; else the display name or the localised name, lower-cased, holds it.
bool MatchesSearch(const MarketItemDefinition& offer, const std::string& key);

// The offers each page lists, in catalogue order.
std::vector<MarketItemDefinition> ItemsPage(engine::World& world, const std::string& key, const CategoryMenuState& filter);
// The same as the catalogue's own definitions, into a list the caller keeps (nothing is
// allocated once it has room).
void ItemsPageInto(engine::World& world, const std::string& key, const CategoryMenuState& filter,
                   std::vector<const MarketItemDefinition*>& out);
std::vector<MarketItemDefinition> BlackMarketPage(engine::World& world, const std::string& key,
                                                  const CategoryMenuState& filter);
std::vector<MarketItemDefinition> VipPage(engine::World& world, const std::string& key);

// The same offer: id, currency, price and units (the catalogues hand out copies).
bool SameOffer(const MarketItemDefinition& a, const MarketItemDefinition& b);
// The categories of the offers, each once.
std::set<MarketCategory> CategoriesOf(const std::vector<MarketItemDefinition>& offers);

// 2 when the VIP offer holds this definition, else 1 for the black market's, else 0 for the
// normal catalogue's, else -1: the VIP market is asked first.
int32_t MarketOf(const MarketItemDefinition& offer);

}  // namespace MarketListing
}  // namespace tdw
