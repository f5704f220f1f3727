#pragma once
// The pirate table (data/tables/pirates.json): the kinds of boarding crew a ship can own
// and take aboard, each with its boarding power.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct PirateDefinition {
  static constexpr int DefaultBoardingPower = 10;
  std::string pirateId;
  std::string displayName;
  std::string nameKey;
  std::string icon;  // picture path under data/
  std::string description;
  int boardingPower = DefaultBoardingPower;
};

class PirateDatabase {
 public:
  static constexpr const char* kFile = "tables/pirates.json";

  std::vector<PirateDefinition> pirates;

  // The first entry whose id equals `pirateId` exactly; null for a blank or unknown id.
  // There is no index: the table holds a handful of kinds.
  const PirateDefinition* GetPirate(std::string_view pirateId) const;

  // {"pirates":[{"pirateId":..,"displayName":..,"nameKey":..,"icon":..,"description":..,
  // "boardingPower":..}]}. The shipped table must have no blank or repeated id; nothing
  // when any record is faulty.
  static std::optional<PirateDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors,
                                             std::function<bool(std::string_view)> pictureExists = {});
  static std::optional<PirateDatabase> Load(const engine::World& world, TableErrors& errors);

  static const PirateDatabase* Instance();
  static void Install(engine::World& world, PirateDatabase table);
};

}  // namespace tdw
