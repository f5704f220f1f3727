#pragma once
// The minimum player level of each map number (the map gates). A scene object, one per
// world; the game's table is data/tables/map_levels.json, where grid map N wants level N.
// A map number without an entry wants `defaultRequiredLevel`.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"

namespace tdw {

struct MapLevelEntry {
  int mapNumber = 0;
  int requiredLevel = 1;
};

class MapLevelRequirementDatabase : public engine::Component,
                                    public engine::WorldSingleton<MapLevelRequirementDatabase> {
 public:
  static constexpr const char* kFile = "tables/map_levels.json";
  static constexpr const char* kObjectName = "MapLevelRequirementDatabase";

  int defaultRequiredLevel = 1;
  std::vector<MapLevelEntry> requirements;

  // The listed level of the map number, else the default.
  int GetRequiredLevel(int mapNumber);
  // Rebuilds the lookup from `requirements` in order: a later entry for the same map
  // number replaces an earlier one.
  void BuildLookup();

  // The table file: {"defaultRequiredLevel":1,"requirements":[{"mapNumber":1,"requiredLevel":1},..]}.
  // Nothing (faults reported with the file and entry) for a broken table.
  struct Data {
    int defaultRequiredLevel = 1;
    std::vector<MapLevelEntry> requirements;
  };
  static std::optional<Data> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Puts the table object into the world's scene from its data folder, once; false (logged)
  // when the table is missing or broken.
  static bool Ensure(engine::World& world);
  // The same from given data (tests, tools).
  static MapLevelRequirementDatabase* Build(engine::World& world, const Data& data);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<MapLevelRequirementDatabase>(this); }

 private:
  std::optional<std::unordered_map<int, int>> lookup_;
};

}  // namespace tdw
