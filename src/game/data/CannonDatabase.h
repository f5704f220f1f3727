#pragma once
// The cannon table (data/tables/cannons.json): every cannon kind a ship can own and mount.
// The inventory checks ids against it and ranks cannons by their two ammunition damage
// bonuses; cannon combat reads the rest of each record as it grows.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct CannonDefinition {
  std::string cannonId;
  std::string displayName;
  int nonHollowAmmoDamageBonus = 0;
  int hollowAmmoDamageBonus = 0;
};

class CannonDatabase {
 public:
  static constexpr const char* kFile = "tables/cannons.json";

  std::vector<CannonDefinition> cannons;

  // The definition of an id; null for a blank or unknown id.
  const CannonDefinition* GetCannon(std::string_view cannonId) const;

  // A table built from definitions made in code; a later entry with an id replaces an
  // earlier one, entries with a blank id are left out.
  static CannonDatabase FromDefinitions(std::vector<CannonDefinition> definitions);
  // {"cannons":[{"cannonId":..,"displayName":..,"nonHollowAmmoDamageBonus":..,
  // "hollowAmmoDamageBonus":..}]}; nothing when any record is faulty (each fault reported).
  static std::optional<CannonDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static std::optional<CannonDatabase> Load(const engine::World& world, TableErrors& errors);

  // The current world's table; null when none is installed.
  static const CannonDatabase* Instance();
  static void Install(engine::World& world, CannonDatabase table);

 private:
  std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace tdw
