#pragma once
// The world's authored data: the layout settings, one record per sea map with its
// coordinate grid and display entry, and the islands of every map as convex polygon
// parts. Read from data/world/maps.json and data/world/islands.json and checked as a
// whole; a world with any bad or missing entry is refused, each fault reported with its
// file and key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine {
class World;
class GameObject;
}  // namespace tdw::engine

namespace tdw {

struct IslandRecord {
  std::string name;
  // Convex parts, counter-clockwise, in coordinates relative to the map's lower-left corner.
  std::vector<std::vector<engine::Vec2>> parts;
};

// A marker of a safe haven (the voodoo shop, the ship design or the event-quest spot).
struct HavenSpotRecord {
  std::string className;  // "SafeHavenBokorSpot", "SafeHavenDesignSpot" or "SafeHavenInvadersSpot"
  engine::Vec2 position;  // relative to the map's lower-left corner
};

// The numbered columns and two-letter rows of a map's coordinates (rows count downward from
// the top edge). The sea maps and the head-up display's coordinate box hold one each.
struct CoordinateGridRecord {
  int minColumn = 1;
  int maxColumn = 60;
  std::string minRow = "AA";
  std::string maxRow = "CI";

  int ColumnCount() const { return maxColumn - minColumn + 1; }
  int RowCount() const { return RowToIndex(maxRow) - RowToIndex(minRow) + 1; }
  // Two letters to an index: "AA" 0, "AZ" 25, "BA" 26, "CI" 60. Each of the first two
  // letters is upper-cased and limited to A..Z; shorter text is 0.
  static int RowToIndex(std::string_view row);
};

// A sea map's coordinates with the size of one cell: the map is as large as its grid.
struct SeaGridRecord : CoordinateGridRecord {
  float cellWidth = 2.2f;
  float cellHeight = 2.2f;

  float Width() const { return cellWidth * static_cast<float>(ColumnCount()); }
  float Height() const { return cellHeight * static_cast<float>(RowCount()); }
};

struct SeaMapRecord {
  int mapNumber = 0;
  int mapLayer = 0;
  // Lower-left corner of a map outside the grid; grid maps take theirs from the layout.
  engine::Vec2 origin;
  SeaGridRecord grid;
  std::string displayName;
  std::string seaSprite;
  std::string minimapSprite;
  std::vector<IslandRecord> islands;
  std::vector<HavenSpotRecord> spots;
};

// The grid of open-sea maps: equal squares in columns and rows from an origin.
struct WorldLayoutSettings {
  int gridCols = 4;
  int gridRows = 8;
  float mapWorldWidth = 132.0f;
  float mapWorldHeight = 132.0f;
  float gapX = 0.0f;
  float gapY = 0.0f;
  float originX = 0.0f;
  float originY = 0.0f;
};

struct WorldMapData {
  static constexpr const char* kMapsFile = "world/maps.json";
  static constexpr const char* kIslandsFile = "world/islands.json";
  // Free water an island keeps from the edges of its map, so no land sits on an edge
  // crossing.
  static constexpr float kIslandEdgeMargin = 2.0f;
  // A haven's spots keep this far from its edges, where ships arrive and leave, and this
  // much water around them.
  static constexpr float kSpotEdgeMargin = 15.0f;
  static constexpr float kSpotLandClearance = 3.0f;
  // Drawing order on a map: the sea picture at the bottom, its islands just above, the
  // ships and their wakes (small positive orders) over both.
  static constexpr int kSeaSortingOrder = -1000;
  static constexpr int kIslandSortingOrder = -900;

  WorldLayoutSettings layout;
  std::vector<SeaMapRecord> maps;

  const SeaMapRecord* Find(int mapNumber, int mapLayer) const;

  // Reads both files from the world's data folder. On any fault returns nothing and
  // fills errors with "file: key: what is wrong" lines.
  static std::optional<WorldMapData> Load(const engine::World& world, std::vector<std::string>& errors);
  // The same check on texts already read (a missing file is passed as nothing).
  static std::optional<WorldMapData> Parse(const std::optional<std::string>& mapsText,
                                           const std::optional<std::string>& islandsText,
                                           std::vector<std::string>& errors);
};

// Builds the world's maps into a world: one object per sea map at its place with its
// islands as children, then the layout (which registers the sea maps as it wakes) and
// the display table. Returns the layout's object.
engine::GameObject* BuildWorldMaps(engine::World& world, const WorldMapData& data);

// Loads, checks and builds the world's maps unless the world already has a layout.
// Returns false, after logging every fault, when the data is broken.
bool EnsureWorldMaps(engine::World& world);

}  // namespace tdw
