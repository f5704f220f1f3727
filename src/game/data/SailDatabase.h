#pragma once
// The sail table (data/tables/sails.json): every sail a ship can own and mount. A mounted
// sail adds its flat speed bonus to the ship's speed; the market, the staff tools and the
// depot look sails up here.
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

struct SailDefinition {
  static constexpr float DefaultFlatSpeedBonus = 35;
  std::string sailId;
  std::string displayName;
  std::string nameKey;
  std::string icon;  // picture path under data/
  float flatSpeedBonus = DefaultFlatSpeedBonus;
};

class SailDatabase {
 public:
  static constexpr const char* kFile = "tables/sails.json";

  std::vector<SailDefinition> sails;

  // Null for a blank id or an id the table does not hold.
  const SailDefinition* GetSail(std::string_view sailId) const;

  // The lookup is built in the order of `definitions`: entries with a blank id are left out
  // and a later entry with an id replaces an earlier one.
  static SailDatabase FromDefinitions(std::vector<SailDefinition> definitions);
  // {"sails":[{"sailId":..,"displayName":..,"nameKey":..,"icon":..,"flatSpeedBonus":..}]}.
  // The shipped table must have no blank or repeated id; nothing when any record is faulty.
  static std::optional<SailDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors,
                                           std::function<bool(std::string_view)> pictureExists = {});
  static std::optional<SailDatabase> Load(const engine::World& world, TableErrors& errors);

  static const SailDatabase* Instance();
  static void Install(engine::World& world, SailDatabase table);

 private:
  std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace tdw
