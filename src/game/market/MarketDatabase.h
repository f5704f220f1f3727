#pragma once
// The normal market: its whole offer, the scene's list without retired ids followed by the
// offers under "Market/MarketExtra" (file-name order, ids not yet listed). It has no staff list.
// Placed in the server's world and the client's game scene; holds no player state.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/market/MarketItemDefinition.h"
#include "game/market/MarketPriceOverride.h"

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
  // A catalogue: the scene list without retired ids, then the folder's extras under new ids;
  // nothing when any file is faulty (every fault in `errors`).
  static std::optional<std::vector<MarketItemDefinition>> LoadCatalogue(const engine::World& world, std::string_view sceneFile,
                                                                        std::string_view extrasFolder, TableErrors& errors);
  static std::optional<std::vector<MarketItemDefinition>> Load(const engine::World& world, TableErrors& errors) {
    return LoadCatalogue(world, SceneFile, ExtraResourcesPath, errors);
  }
  // `entry` as an override prices it, kept in `slot` (made once, refreshed from the entry on
  // every call so the texts follow the catalogue).
  static const MarketItemDefinition* Overridden(std::unique_ptr<MarketItemDefinition>& slot,
                                                const MarketItemDefinition& entry, const MarketPriceOverride& o);
  static MarketDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<MarketDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<MarketDatabase>(this); }
};

}  // namespace tdw
