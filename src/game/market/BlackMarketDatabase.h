#pragma once
// The black market: its default offers (the scene's list without retired ids, then the offers
// under "Market/BlackMarketExtra") and a pool of generated pearl-priced entries for every item,
// ammunition, cannon, harpoon, sail, pirate and "premium_" package the other markets do not
// already list. Staff choose the black market's list from this pool through the market switch;
// until the switch has its list the black market offers its defaults.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/market/MarketItemDefinition.h"
#include "game/market/MarketPriceOverride.h"

namespace tdw {

class BlackMarketDatabase : public engine::Component, public engine::WorldSingleton<BlackMarketDatabase> {
 public:
  static constexpr const char* SceneFile = "tables/black_market.json";
  static constexpr const char* ExtraResourcesPath = "Market/BlackMarketExtra";
  static constexpr int64_t GeneratedDefaultPrice = 1000000;

  std::vector<MarketItemDefinition> items;

  static std::vector<MarketItemDefinition> DefaultItems();
  // Generated in table order (items, ammunition x1000, cannons, harpoons x100, sails, pirates,
  // "premium_" packages for their days); rebuilt on every call until the tables it needs exist.
  static const std::vector<MarketItemDefinition>& Generated();
  // The black defaults, the normal market, the VIP market's scene list, then the generated pool.
  static const MarketItemDefinition* FindInPool(std::string_view itemId);
  // The current offer: the switch's list once it is ready, else the defaults as they are.
  static std::vector<MarketItemDefinition> ActiveItems();
  // The first offer of ActiveItems with that id, found without building the list; none for an
  // empty id.
  static const MarketItemDefinition* FindActive(std::string_view itemId);
  // Every listable entry once, in lookup order.
  static std::vector<MarketItemDefinition> Pool();
  // The ids of the extra offers, in file-name order.
  static std::vector<std::string> ExtraItemIds();

  // The offer of a staff list: each id the pool knows, once, in list order, with its override.
  static std::vector<MarketItemDefinition> ActiveItemsFrom(const std::vector<std::string>& ids,
                                                           const std::vector<std::string>& overrides);
  // The entry with the first override line of its id applied, or the entry itself when its id
  // has none. An overridden entry is one copy per id, refreshed from the entry on every call.
  static const MarketItemDefinition* EffectiveWith(const MarketItemDefinition* entry,
                                                   const std::vector<std::string>& overrides);
  // The entry with the market switch's black override applied.
  static const MarketItemDefinition* Effective(const MarketItemDefinition* entry);

  static BlackMarketDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<BlackMarketDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<BlackMarketDatabase>(this); }

 private:
  static const MarketItemDefinition* WithOverride(const MarketItemDefinition* entry,
                                                  const std::optional<MarketPriceOverride>& o);
  std::unordered_map<std::string, std::unique_ptr<MarketItemDefinition>> effectiveCache_;
  std::vector<MarketItemDefinition> generated_;
  std::unordered_map<std::string, size_t> generatedIndex_;
  bool generatedComplete_ = false;
};

}  // namespace tdw
