#pragma once
// The premium definitions: codes name their premium reward by id, and the black market lists
// the ones whose id starts with "premium_".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"

namespace tdw {

struct PremiumDefinition {
  std::string premiumId;
  std::string displayName;
  int32_t days = 0;
  std::string icon;
};

class PremiumDatabase : public engine::Component, public engine::WorldSingleton<PremiumDatabase> {
 public:
  static constexpr const char* File = "tables/premiums.json";
  std::vector<PremiumDefinition> premiums;

  // The first definition of exactly that id; none when absent.
  const PremiumDefinition* Get(std::string_view premiumId) const;

  static std::optional<std::vector<PremiumDefinition>> Parse(const std::optional<std::string>& text,
                                                                 TableErrors& errors);
  // Made from the world's data when there is none; null (faults logged) for a broken file.
  static PremiumDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<PremiumDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<PremiumDatabase>(this); }
};

}  // namespace tdw
