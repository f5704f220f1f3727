/*
 * Answers whether an item id belongs to a kind of goods that can be handed over. A disabled id is
 * refused before anything else; after that the first match is enough, from fixed ids and name
 * patterns to table lookups. MarketDatabase uses the answer only to log warnings while it loads,
 * so the tables asked here should be in the current world by then.
 */
#include "game/market/MarketGoods.h"

#include <climits>

#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

// Both bounds are included: with 1 to 8, "gold_deck_8" passes and "gold_deck_9" does not.
bool NumberedFrom(std::string_view id, std::string_view prefix, int low, int high) {
  if (!id.starts_with(prefix)) return false;
  const auto n = util::ParseInt(id.substr(prefix.size()));
  return n && *n >= low && *n <= high;
}

}  // namespace

bool MarketGoodsDeliverable(std::string_view id) {
  if (id.empty() || ItemDatabase::IsDisabled(id)) return false;
  // In the purchase's order of kinds.
  if (id == "crystal" || WinterBuffForItem(id) != WinterBuff::None || LookoutTierForItem(id) >= 1 ||
      !PlayerMarketBuyerOnline::CookieAmmoIdForItem(id).empty() || PlayerDeckOnline::IsSpecialDeckItem(id) ||
      NumberedFrom(id, "gold_deck_", 1, 8) || NumberedFrom(id, "elite_deck_", 1, 8) ||
      NumberedFrom(id, "ship_skin_", 1, INT32_MAX) || id.starts_with(VipMarketDatabase::PuzzlePrefix))
    return true;
  // A table that is not in the world counts as delivering nothing, so a pack known only to this
  // table is refused when the check runs before the table exists.
  if (const auto* packs = StarterPackDatabase::Instance(); packs && packs->GetPack(id)) return true;
  if (const auto* pirates = PirateDatabase::Instance(); pirates && pirates->GetPirate(id)) return true;
  // The two prefixes accept any ending, so a mistyped bokor or premium id is not noticed here.
  if (id == "gunner_support" || id == "repairman_john" || id == "fuse_boy" || id == "gun_loader" ||
      id == "crystal_blessing" || id.starts_with("bokor_") || id.starts_with("premium_"))
    return true;
  const auto* ammo = AmmoDatabase::Instance();
  const auto* cannons = CannonDatabase::Instance();
  const auto* sails = SailDatabase::Instance();
  const auto* harpoons = HarpoonDatabase::Instance();
  const auto* items = ItemDatabase::Instance();
  return (ammo && ammo->GetAmmo(id)) || (cannons && cannons->GetCannon(id)) || (sails && sails->GetSail(id)) ||
         (harpoons && harpoons->Get(id)) || (items && items->GetItem(id));
}

}  // namespace tdw
