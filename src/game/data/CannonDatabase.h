#pragma once
// The cannon table (data/tables/cannons.json): every cannon kind a ship can own and mount.
// The inventory checks ids against it and ranks cannons by their two ammunition damage
// bonuses; cannon combat reads range, reload, hit chance and the per-salvo rewards. A
// repeated id answers with its last record (the loader warns about the repeat).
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
  std::string nameKey;
  int hitChancePercent = 45;
  float range = 18;
  // Also the cannon's reload group: kinds whose reloads round to the same millisecond fire together.
  float reloadSeconds = 10;
  int elitePointPerCannonPerSalvo = 0;
  int experiencePerCannonPerSalvo = 0;
  std::string icon;  // resource path
  // Fires heal ammunition only; attack cannons fire every other kind.
  bool isHealCannon = false;
};

class CannonDatabase {
 public:
  static constexpr const char* kFile = "tables/cannons.json";

  std::vector<CannonDefinition> cannons;
  // What the loader noticed without refusing the table (repeated ids).
  std::vector<std::string> warnings;

  // The definition of an id; null for a blank (or white-space) or unknown id.
  const CannonDefinition* GetCannon(std::string_view cannonId) const;

  // A table built from definitions made in code; a later entry with an id replaces an
  // earlier one, entries with a blank id are left out.
  static CannonDatabase FromDefinitions(std::vector<CannonDefinition> definitions);
  // {"cannons":[{"cannonId":..,"displayName":..,"nonHollowAmmoDamageBonus":..,
  // "hollowAmmoDamageBonus":..,"range":..,"reloadSeconds":..,...}]}; nothing when any record
  // is faulty (each fault reported); a repeated id is a warning.
  static std::optional<CannonDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static std::optional<CannonDatabase> Load(const engine::World& world, TableErrors& errors);

  // The current world's table; null when none is installed.
  static const CannonDatabase* Instance();
  static void Install(engine::World& world, CannonDatabase table);

 private:
  std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace tdw
