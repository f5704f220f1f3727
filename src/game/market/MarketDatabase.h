#pragma once
// The normal market: its whole offer, the scene's list without retired ids followed by the
// offers under "Market/MarketExtra" (file-name order, ids not yet listed). It has no staff list.
// Placed in the server's world and the client's game scene; holds no player state.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/market/MarketItemDefinition.h"

namespace tdw {

class MarketDatabase : public engine::Component, public engine::WorldSingleton<MarketDatabase> {
 public:
  static constexpr const char* SceneFile = "tables/market.json";
  static constexpr const char* ExtraResourcesPath = "Market/MarketExtra";
  static constexpr const char* kObjectName = "MarketDatabase";
  static constexpr std::array<std::string_view, 5> RetiredItemIds = {
      "crystal", "repairman_john", "crystal_pack_small", "crystal_pack_middle", "crystal_pack_big"};

  std::vector<MarketItemDefinition> items;

  static bool IsRetired(std::string_view itemId);
  static std::vector<MarketItemDefinition> WithoutRetired(std::vector<MarketItemDefinition> list);
  // The list followed by the extras whose id is not empty and not yet in the list built so far.
  static std::vector<MarketItemDefinition> WithExtras(std::vector<MarketItemDefinition> list,
                                                      const std::vector<MarketItemDefinition>& extras);

  // {"items":[...]} or, for an extra asset, one offer object. Nothing when a record is faulty.
  static std::optional<std::vector<MarketItemDefinition>> Parse(std::string_view file,
                                                                const std::optional<std::string>& text,
                                                                TableErrors& errors, bool single);
  // The offers of every asset under a resource folder, in file-name order; faults reported.
  static std::vector<MarketItemDefinition> LoadExtras(const engine::World& world, std::string_view folder,
                                                      TableErrors& errors);
  static std::optional<std::vector<MarketItemDefinition>> Load(const engine::World& world, TableErrors& errors);
  static MarketDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<MarketDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<MarketDatabase>(this); }
};

}  // namespace tdw
