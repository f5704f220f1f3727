#pragma once
// The VIP market: its default offers (the scene's list without retired ids, then the offers
// under "Market/VipMarketExtra") and a generated coin-priced entry for every starter pack. Staff
// choose the VIP market's list from this pool through the market switch; until the switch has
// its list, the VIP market offers its defaults. Winter puzzle pieces are offered only while the
// winter event runs.
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/market/MarketItemDefinition.h"
#include "game/market/MarketPriceOverride.h"

namespace tdw {

class VipMarketDatabase : public engine::Component, public engine::WorldSingleton<VipMarketDatabase> {
 public:
  static constexpr const char* SceneFile = "tables/vip_market.json";
  static constexpr const char* ExtraResourcesPath = "Market/VipMarketExtra";
  static constexpr int64_t GeneratedSkinPrice = 15;
  static constexpr int64_t GeneratedDefaultPrice = 999;
  static constexpr const char* PuzzlePrefix = "winter_puzzle_";

  std::vector<MarketItemDefinition> items;

  static bool IsHiddenByEvent(const MarketItemDefinition* item);
  static std::vector<MarketItemDefinition> DefaultItems();
  // One entry per starter pack (in table order) not among the defaults and not retired; kept
  // once the starter pack table exists.
  static const std::vector<MarketItemDefinition>& Generated();
  static const MarketItemDefinition* FindInPool(std::string_view itemId);
  // The current offer: the switch's VIP list once it is ready, else the defaults the event
  // does not hide.
  static std::vector<MarketItemDefinition> ActiveItems();
  static std::set<std::string> ListedIds();
  static const MarketItemDefinition* FindActive(std::string_view itemId);
  // Every listable entry once: the defaults, then the generated entries.
  static std::vector<MarketItemDefinition> Pool();

  // The offer of a staff list: each id the pool knows, once, in list order, with its override (puzzle pieces only while the winter event runs).
  static std::vector<MarketItemDefinition> ActiveItemsFrom(const std::vector<std::string>& ids,
                                                           const std::vector<std::string>& overrides);
  // The ids of a staff list the pool knows.
  static std::set<std::string> ListedIdsFrom(const std::vector<std::string>& ids);
  // The entry with the first override line of its id applied, or the entry itself when its id
  // has none. An overridden entry is one copy per id, refreshed from the entry on every call.
  static const MarketItemDefinition* EffectiveWith(const MarketItemDefinition* entry,
                                                   const std::vector<std::string>& overrides);
  // The entry with the market switch's VIP override applied.
  static const MarketItemDefinition* Effective(const MarketItemDefinition* entry);

  static VipMarketDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<VipMarketDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<VipMarketDatabase>(this); }

 private:
  template <class EffectiveOf>
  static std::vector<MarketItemDefinition> ActiveFrom(const std::vector<std::string>& ids, EffectiveOf&& effective);
  static const MarketItemDefinition* WithOverride(const MarketItemDefinition* entry,
                                                  const std::optional<MarketPriceOverride>& o);
  std::unordered_map<std::string, std::unique_ptr<MarketItemDefinition>> effectiveCache_;
  std::vector<MarketItemDefinition> generated_;
  bool generatedStored_ = false;
};

}  // namespace tdw
