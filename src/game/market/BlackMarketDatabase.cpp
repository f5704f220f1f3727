/*
 * Decides which items the black market offers and at what price, and builds the wider pool that
 * offers are picked from. A lookup tries this catalogue, the normal market, the VIP market and
 * then generated entries, so the earliest source sets an item's price and amount.
 * BlackMarketSwitch supplies the active ids and price overrides; until its list is ready, the
 * catalogue's own items stand in. Single lookups return pointers into databases or the override
 * cache, while the list functions other than Generated return copies. EnsureSceneObject has to
 * create the singleton first, as lookups find nothing without it.
 */
#include "game/market/BlackMarketDatabase.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/data/TableReader.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketPriceOverride.h"
#include "game/market/PremiumDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "util/Text.h"

namespace tdw {
namespace {

const MarketItemDefinition* Find(const std::vector<MarketItemDefinition>& list, std::string_view id) {
  for (const auto& d : list)
    if (d.itemId == id) return &d;
  return nullptr;
}

}  // namespace

std::vector<MarketItemDefinition> BlackMarketDatabase::DefaultItems() {
  auto* db = Instance();
  return db ? db->items : std::vector<MarketItemDefinition>{};
}

// Creates default-priced pearl offers for content that none of the three market catalogues sells.
const std::vector<MarketItemDefinition>& BlackMarketDatabase::Generated() {
  static const std::vector<MarketItemDefinition> kNone;
  auto* db = Instance();
  if (!db) return kNone;
  // An incomplete list is rebuilt on each call, so tables that appear later are picked up. A
  // rebuild clears the vector, so pointers into it must not be kept across calls.
  if (db->generatedComplete_) return db->generated_;
  db->generated_.clear();
  db->generatedIndex_.clear();
  std::unordered_map<std::string, bool> taken;
  auto take = [&](const std::vector<MarketItemDefinition>& list) {
    for (const auto& d : list)
      if (!d.itemId.empty()) taken[d.itemId] = true;
  };
  take(db->items);
  const auto* normal = MarketDatabase::Instance();
  if (normal) take(normal->items);
  if (const auto* vip = VipMarketDatabase::Instance()) take(vip->items);
  auto add = [&](const std::string& id, const std::string& name, const std::string& nameKey, const std::string& icon,
                 int64_t amount) {
    // The generatedIndex_ test also settles ids found in two tables: the table added first wins,
    // items before ammo and so on.
    if (util::IsNullOrWhiteSpace(id) || taken.contains(id) || db->generatedIndex_.contains(id) ||
        ItemDatabase::IsDisabled(id))
      return;
    MarketItemDefinition d;
    d.itemId = id;
    d.displayName = util::IsNullOrWhiteSpace(name) ? id : name;
    d.nameKey = nameKey;
    d.icon = icon;
    d.currencyType = MarketCurrencyType::Pearl;
    d.price = GeneratedDefaultPrice;
    // The amount is at least 1 and capped at the 32-bit limit, so a premium with 0 days becomes 1.
    d.amountPerPurchase = static_cast<int32_t>(std::clamp<int64_t>(amount, 1, INT32_MAX));
    // The size before the push is the position the new entry will take.
    db->generatedIndex_.emplace(id, db->generated_.size());
    db->generated_.push_back(std::move(d));
  };
  const auto* itemTable = ItemDatabase::Instance();
  const auto* ammo = AmmoDatabase::Instance();
  const auto* cannons = CannonDatabase::Instance();
  const auto* harpoons = HarpoonDatabase::Instance();
  const auto* sails = SailDatabase::Instance();
  if (itemTable)
    for (const auto& i : itemTable->items) add(i.itemId, i.displayName, i.nameKey, i.GetMainIcon(), 1);
  if (ammo)
    for (const auto& a : ammo->allAmmos) add(a.ammoId, a.displayName, a.nameKey, a.icon, 1000);
  if (cannons)
    for (const auto& c : cannons->cannons) add(c.cannonId, c.displayName, c.nameKey, c.icon, 1);
  if (harpoons)
    for (const auto& h : harpoons->harpoons) add(h.harpoonId, h.displayName, h.nameKey, h.icon, 100);
  if (sails)
    for (const auto& s : sails->sails) add(s.sailId, s.displayName, s.nameKey, s.icon, 1);
  if (const auto* pirates = PirateDatabase::Instance())
    for (const auto& p : pirates->pirates) add(p.pirateId, p.displayName, p.nameKey, p.icon, 1);
  // The amount per purchase is the number of days, and only ids with this prefix qualify.
  if (const auto* premiums = PremiumDatabase::Instance())
    for (const auto& p : premiums->premiums)
      if (p.premiumId.starts_with("premium_")) add(p.premiumId, p.displayName, {}, p.icon, p.days);
  // Pirates, premiums and the VIP market are not part of this test, so they must exist by the time
  // it passes to be taken into account.
  db->generatedComplete_ = itemTable && ammo && cannons && harpoons && sails && normal;
  return db->generated_;
}

const MarketItemDefinition* BlackMarketDatabase::FindInPool(std::string_view itemId) {
  auto* db = Instance();
  if (!db || itemId.empty()) return nullptr;
  if (const auto* d = Find(db->items, itemId)) return d;
  if (const auto* normal = MarketDatabase::Instance())
    if (const auto* d = Find(normal->items, itemId)) return d;
  if (const auto* vip = VipMarketDatabase::Instance())
    if (const auto* d = Find(vip->items, itemId)) return d;
  // Has to run before the index lookup, because it may rebuild generatedIndex_, whose positions
  // refer to this vector.
  const auto& generated = Generated();
  auto it = db->generatedIndex_.find(std::string(itemId));
  return it == db->generatedIndex_.end() ? nullptr : &generated[it->second];
}

std::vector<MarketItemDefinition> BlackMarketDatabase::ActiveItems() {
  const auto* s = BlackMarketSwitch::Instance();
  // The fallback list carries the catalogue's prices, without overrides.
  if (!s || !s->listReady.Value()) return DefaultItems();
  std::vector<MarketItemDefinition> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& id : s->itemIds) {
    const MarketItemDefinition* d = Effective(FindInPool(id));
    // Keeps the order of the switch's list, skips ids the pool does not know and shows a repeated
    // id once.
    if (d && seen.insert(d->itemId).second) out.push_back(*d);
  }
  return out;
}

const MarketItemDefinition* BlackMarketDatabase::FindActive(std::string_view itemId) {
  auto* db = Instance();
  if (!db || itemId.empty()) return nullptr;
  const auto* s = BlackMarketSwitch::Instance();
  // Uses the same fallback as ActiveItems, so lookup and list agree before the switch is ready.
  if (!s || !s->listReady.Value()) return Find(db->items, itemId);
  // The list resolves each id through the pool, so the offer of an id is its own entry.
  return s->Contains(itemId) ? Effective(FindInPool(itemId)) : nullptr;
}

const MarketItemDefinition* BlackMarketDatabase::Effective(const MarketItemDefinition* entry) {
  const auto* s = BlackMarketSwitch::Instance();
  return entry && s ? WithOverride(entry, s->TryGetPrice(entry->itemId)) : entry;
}

std::vector<MarketItemDefinition> BlackMarketDatabase::Pool() {
  std::vector<MarketItemDefinition> out;
  std::unordered_map<std::string, bool> seen;
  auto append = [&](const std::vector<MarketItemDefinition>& list) {
    for (const auto& d : list)
      if (!d.itemId.empty() && seen.emplace(d.itemId, true).second) out.push_back(d);
  };
  auto* db = Instance();
  if (!db) return out;
  append(db->items);
  if (const auto* normal = MarketDatabase::Instance()) append(normal->items);
  if (const auto* vip = VipMarketDatabase::Instance()) append(vip->items);
  append(Generated());
  // Without an override, Effective returns the address of d itself and the assignment changes
  // nothing; otherwise the overridden entry is copied in.
  for (auto& d : out) d = *Effective(&d);
  return out;
}

std::vector<std::string> BlackMarketDatabase::ExtraItemIds() {
  std::vector<std::string> ids;
  auto* db = Instance();
  if (!db) return ids;
  TableErrors errors;
  for (const auto& d : MarketDatabase::LoadExtras(db->world(), ExtraResourcesPath, errors))
    if (!d.itemId.empty()) ids.push_back(d.itemId);
  return ids;
}

// Works like ActiveItems, but from the ids and overrides passed in instead of the switch's state.
std::vector<MarketItemDefinition> BlackMarketDatabase::ActiveItemsFrom(const std::vector<std::string>& ids,
                                                          const std::vector<std::string>& overrides) {
  std::vector<MarketItemDefinition> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& id : ids) {
    const MarketItemDefinition* d = EffectiveWith(FindInPool(id), overrides);
    if (!d || !seen.insert(d->itemId).second) continue;
    // Copied at once, because the pointer may refer to a cache slot shared by later lookups of the
    // same item.
    out.push_back(*d);
  }
  return out;
}

const MarketItemDefinition* BlackMarketDatabase::EffectiveWith(const MarketItemDefinition* entry,
                                                          const std::vector<std::string>& overrides) {
  return entry ? WithOverride(entry, FindMarketPriceOverride(overrides, entry->itemId)) : nullptr;
}

const MarketItemDefinition* BlackMarketDatabase::WithOverride(const MarketItemDefinition* entry,
                                                         const std::optional<MarketPriceOverride>& o) {
  auto* db = Instance();
  // With no override to apply, the caller gets the original entry back, null included.
  if (!entry || !o || !db) return entry;
  // There is one cache slot per item id, used for overrides from the switch and from passed lists
  // alike. Copy the result before asking for the same id with another override.
  return MarketDatabase::Overridden(db->effectiveCache_[entry->itemId], *entry, *o);
}

BlackMarketDatabase* BlackMarketDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  // Makes repeated calls harmless: the existing database is returned and nothing is loaded again.
  if (auto* existing = world.GetSingleton<BlackMarketDatabase>()) return existing;
  TableErrors errors;
  auto items = MarketDatabase::LoadCatalogue(world, SceneFile, ExtraResourcesPath, errors);
  // Errors are logged even when the load yields items, so problems in single entries still show
  // up.
  for (const auto& e : errors) engine::Log::Error("[BlackMarketDatabase] {}", e);
  // The object is created only after a successful load, so a failed one leaves no singleton
  // behind.
  if (!items) return nullptr;
  auto* db = world.CreateObject("BlackMarketDatabase")->AddComponent<BlackMarketDatabase>();
  db->items = std::move(*items);
  return db;
}

}  // namespace tdw
