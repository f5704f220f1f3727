#pragma once
// The guild islands of the shipped world ("world/guild_islands.json"): one per grid map 4..15
// and layer, each on one of that map's islands with twelve tower slot anchors, placed under a
// "Map_N_L" object beneath its sea map. Both sides build them; the start-up check refuses two
// islands with one id, an island without its twelve anchors and a tier list that names a tier
// twice.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct IslandTowerDefinition;

struct GuildIslandRecord {
  int mapNumber = 0, mapLayer = 0;
  int island = 0;  // the authored island of the map (its index in the map's list)
  int part = 0;    // the outline's path in that island, when it brings one
  std::string name, sprite;
  engine::Vec2 position;                // from the map's lower-left corner
  std::vector<engine::Vec2> slots;      // slot 1..12, from the map's lower-left corner
  std::vector<engine::Vec2> outline;    // the island's own collider, around `position`
};

namespace GuildIslands {
constexpr const char* File = "world/guild_islands.json";
// The records of a text; false with every fault logged (file and island id named).
bool Parse(const std::string& text, std::vector<GuildIslandRecord>& out);
// False with the fault logged when a tier is named twice.
bool CheckTiers(const std::vector<IslandTowerDefinition>& tiers);
// Loads the shipped records and builds the island objects under their sea maps; false when the
// file is missing or refused.
bool Build(engine::World& world);
}  // namespace GuildIslands

}  // namespace tdw
