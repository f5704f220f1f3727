#pragma once
// The coin packages the web shop sells; a coin file of the grant folders names one by id.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"

namespace tdw {

struct CoinPackageDefinition {
  std::string packId;
  std::string displayName;
  std::string icon;
  int64_t coinAmount = 50;
  std::string displayPriceHint;
};

class CoinPackageDatabase : public engine::Component, public engine::WorldSingleton<CoinPackageDatabase> {
 public:
  static constexpr const char* File = "tables/coin_packages.json";
  std::vector<CoinPackageDefinition> packages;

  // The first package of exactly that id; none for a blank id.
  const CoinPackageDefinition* GetPackage(std::string_view packId) const;

  static std::optional<std::vector<CoinPackageDefinition>> Parse(const std::optional<std::string>& text,
                                                                 TableErrors& errors);
  // Made from the world's data when there is none; null (faults logged) for a broken file.
  static CoinPackageDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<CoinPackageDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<CoinPackageDatabase>(this); }
};

}  // namespace tdw
