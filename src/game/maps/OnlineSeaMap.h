#pragma once
// One sea map of the scene: its place in the world and its coordinate grid of numbered
// columns and two-letter rows (rows count downward from the top edge).
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/WorldMapData.h"

namespace tdw {

class OnlineSeaMap : public engine::Component {
 public:
  int mapNumber = 1;
  int mapLayer = 1;
  // Its columns, rows and cell size, as the world data gives them.
  SeaGridRecord grid;
  // The sea picture's file; a client's view draws it tiled over exactly the grid's box.
  std::string seaSprite;

  // The sea map currently shown (on a client, the local player's map).
  static OnlineSeaMap* Instance();
  static void SetActiveInstance(OnlineSeaMap* map);

  // The box the map covers: centred on the object, cellWidth x columns by cellHeight x rows.
  // (The sea picture is drawn tiled at exactly that size, so its drawn bounds are the same.)
  MapBox MapBounds() const;
  int GetColumnCount() const { return grid.ColumnCount(); }
  int GetRowCount() const { return grid.RowCount(); }

  static int RowToIndex(std::string_view row) { return SeaGridRecord::RowToIndex(row); }
  static std::string IndexToRow(int index);

  int GetColumnFromWorldX(float worldX) const;
  std::string GetRowFromWorldY(float worldY) const;
  float GetWorldXForColumn(int column) const;
  float GetWorldYForRowIndex(int rowIndex) const;
  // "31/AG": the column without leading zeros and the row letters.
  std::string GetCoordText(engine::Vec3 worldPos) const;
  engine::Vec3 ClampWorldPoint(engine::Vec3 worldPos) const;

  // Moves a grid map's object onto its layout position (special maps stay where they are).
  void PositionSelf();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace tdw
