/*
 * Answers what the VIP market offers, from a pool of loaded default items and entries generated
 * from the starter packs. Once the market switch has its list, ids are resolved through
 * FindInPool, given their price override and filtered by the winter event; before that the
 * defaults are used at their own prices. ActiveItems gives the whole offer and FindActive a single
 * entry, and both must follow the same rules. Generated entries and overridden copies are kept in
 * the singleton and shared between callers.
 */
#include "game/market/VipMarketDatabase.h"

#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/events/WinterEventManager.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/market/MarketPriceOverride.h"
#include "game/market/StarterPackDatabase.h"
#include "util/Text.h"

namespace tdw {
namespace {

bool Has(const std::vector<MarketItemDefinition>& list, std::string_view id) {
  for (const auto& d : list)
    if (d.itemId == id) return true;
  return false;
}

}  // namespace

// A null or blank entry is not reported as hidden, so callers handle null themselves.
bool VipMarketDatabase::IsHiddenByEvent(const MarketItemDefinition* item) {
  return item && !item->itemId.empty() && item->itemId.starts_with(PuzzlePrefix) && !WinterEventManager::ClientActive();
}

std::vector<MarketItemDefinition> VipMarketDatabase::DefaultItems() {
  auto* db = Instance();
  return db ? db->items : std::vector<MarketItemDefinition>{};
}

// Built on first use, not at load, because the starter pack table may appear after this object.
// The empty static list exists so that a reference can be returned when there is no database.
const std::vector<MarketItemDefinition>& VipMarketDatabase::Generated() {
  static const std::vector<MarketItemDefinition> kNone;
  auto* db = Instance();
  if (!db) return kNone;
  const auto* packs = StarterPackDatabase::Instance();
  if (db->generatedStored_ && packs) return db->generated_;
  db->generated_.clear();
  if (packs) {
    for (const auto& p : packs->packs) {
      // A default offer wins over a pack of the same id, and of two packs with one id the first
      // wins. This keeps ids unique among the generated entries.
      if (util::IsNullOrWhiteSpace(p.packId) || Has(db->items, p.packId) || Has(db->generated_, p.packId) ||
          MarketDatabase::IsRetired(p.packId))
        continue;
      MarketItemDefinition d;
      d.itemId = p.packId;
      d.displayName = util::IsNullOrWhiteSpace(p.displayName) ? p.packId : p.displayName;
      d.nameKey = p.nameKey;
      d.description = p.description;
      d.icon = p.icon;
      d.currencyType = MarketCurrencyType::Coin;
      // A pack "skin_red" costs 15 coins, while "captain_pack" costs 999.
      d.price = p.packId.starts_with("skin_") ? GeneratedSkinPrice : GeneratedDefaultPrice;
      d.amountPerPurchase = 1;
      db->generated_.push_back(std::move(d));
    }
    db->generatedStored_ = true;
  }
  return db->generated_;
}

// Returns the entry with its own price; overrides are applied by the callers. The pointer refers
// into the singleton's vectors.
const MarketItemDefinition* VipMarketDatabase::FindInPool(std::string_view itemId) {
  auto* db = Instance();
  if (!db || itemId.empty()) return nullptr;
  for (const auto& d : db->items)
    if (d.itemId == itemId) return &d;
  for (const auto& d : Generated())
    if (d.itemId == itemId) return &d;
  return nullptr;
}

std::vector<MarketItemDefinition> VipMarketDatabase::ActiveItems() {
  if (const auto* s = BlackMarketSwitch::Instance(); s && s->vipListReady.Value())
    return ActiveFrom(s->vipItemIds.items(), [](const MarketItemDefinition* d) { return Effective(d); });
  std::vector<MarketItemDefinition> out;
  for (const auto& d : DefaultItems())
    if (!IsHiddenByEvent(&d)) out.push_back(d);
  return out;
}

// Ids hidden by the event are still included, unlike in ActiveItems: this tells what is listed,
// not what can be bought now.
std::set<std::string> VipMarketDatabase::ListedIds() {
  if (const auto* s = BlackMarketSwitch::Instance(); s && s->vipListReady.Value()) return ListedIdsFrom(s->vipItemIds.items());
  std::set<std::string> ids;
  for (const auto& d : DefaultItems()) ids.insert(d.itemId);
  return ids;
}

const MarketItemDefinition* VipMarketDatabase::FindActive(std::string_view itemId) {
  auto* db = Instance();
  if (!db || itemId.empty()) return nullptr;
  const auto* s = BlackMarketSwitch::Instance();
  // Mirrors the fallback in ActiveItems: default entries only, without overrides, and hidden
  // puzzle pieces are not found.
  if (!s || !s->vipListReady.Value()) {
    for (const auto& d : db->items)
      if (d.itemId == itemId) return IsHiddenByEvent(&d) ? nullptr : &d;
    return nullptr;
  }
  // The list resolves each id through the pool, so the offer of an id is its own entry.
  if (!s->VipContains(itemId)) return nullptr;
  // Effective and IsHiddenByEvent both accept null, so a listed id that the pool does not know
  // ends as null.
  const MarketItemDefinition* d = Effective(FindInPool(itemId));
  return IsHiddenByEvent(d) ? nullptr : d;
}

// The event filter is left out on purpose of the listing: puzzle pieces stay in the pool outside
// the event too.
std::vector<MarketItemDefinition> VipMarketDatabase::Pool() {
  std::vector<MarketItemDefinition> out;
  for (const auto& d : DefaultItems())
    if (!d.itemId.empty() && !Has(out, d.itemId)) out.push_back(d);
  for (const auto& d : Generated())
    if (!Has(out, d.itemId)) out.push_back(d);
  // Without an override, Effective returns &d itself and the element is merely assigned to itself.
  for (auto& d : out) d = *Effective(&d);
  return out;
}

template <class EffectiveOf>
std::vector<MarketItemDefinition> VipMarketDatabase::ActiveFrom(const std::vector<std::string>& ids,
                                                                EffectiveOf&& effective) {
  std::vector<MarketItemDefinition> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& id : ids) {
    const MarketItemDefinition* d = effective(FindInPool(id));
    // The ids a, b, a, x with x unknown give a and b. Unknown ids must be dropped first, since the
    // next test reads d.
    if (!d || !seen.insert(d->itemId).second || IsHiddenByEvent(d)) continue;
    // The entry is copied because d may point to the shared override copy, which a later call can
    // rewrite.
    out.push_back(*d);
  }
  return out;
}

std::vector<MarketItemDefinition> VipMarketDatabase::ActiveItemsFrom(const std::vector<std::string>& ids,
                                                          const std::vector<std::string>& overrides) {
  return ActiveFrom(ids, [&](const MarketItemDefinition* d) { return EffectiveWith(d, overrides); });
}

// Repeated ids collapse in the set and its order is alphabetical, not that of the list. The event
// plays no part.
std::set<std::string> VipMarketDatabase::ListedIdsFrom(const std::vector<std::string>& ids) {
  std::set<std::string> out;
  for (const auto& id : ids)
    if (FindInPool(id)) out.insert(id);
  return out;
}

const MarketItemDefinition* VipMarketDatabase::EffectiveWith(const MarketItemDefinition* entry,
                                                          const std::vector<std::string>& overrides) {
  return entry ? WithOverride(entry, FindMarketPriceOverride(overrides, entry->itemId)) : nullptr;
}

const MarketItemDefinition* VipMarketDatabase::WithOverride(const MarketItemDefinition* entry,
                                                         const std::optional<MarketPriceOverride>& o) {
  auto* db = Instance();
  if (!entry || !o || !db) return entry;
  // There is one cache slot per id, used by both Effective and EffectiveWith. A pointer from an
  // earlier call may therefore show a newer price, so copy the entry to keep its values.
  return MarketDatabase::Overridden(db->effectiveCache_[entry->itemId], *entry, *o);
}

const MarketItemDefinition* VipMarketDatabase::Effective(const MarketItemDefinition* entry) {
  const auto* s = BlackMarketSwitch::Instance();
  return entry && s ? WithOverride(entry, s->TryGetVipPrice(entry->itemId)) : entry;
}

// Only the default items are loaded here, so this does not need the starter pack table to exist
// yet. After a fault nothing is created and a later call loads again.
VipMarketDatabase* VipMarketDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<VipMarketDatabase>()) return existing;
  TableErrors errors;
  auto items = MarketDatabase::LoadCatalogue(world, SceneFile, ExtraResourcesPath, errors);
  for (const auto& e : errors) engine::Log::Error("[VipMarketDatabase] {}", e);
  if (!items) return nullptr;
  auto* db = world.CreateObject("VipMarketDatabase")->AddComponent<VipMarketDatabase>();
  db->items = std::move(*items);
  return db;
}

}  // namespace tdw
