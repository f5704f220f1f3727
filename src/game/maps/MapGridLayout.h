#pragma once
// The world layout: fifteen open-sea maps in two layers on a grid of equal squares, the
// registry of the scene's sea-map objects, bounds of every map and the map beyond an edge.
// On a client it shows the local player's map and hides the others.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/WorldMapData.h"

namespace tdw {

class OnlineSeaMap;

class MapGridLayout : public engine::Component, public engine::WorldSingleton<MapGridLayout> {
 public:
  // The grid's columns, rows, square size, gaps and origin, as the world data gives them.
  WorldLayoutSettings layout;

  // Scene registry, keyed by SceneKey.
  std::map<std::pair<int, int>, engine::Handle<OnlineSeaMap>> maps;
  std::vector<engine::Handle<OnlineSeaMap>> stagedHide;
  uint64_t stagedHideRoutine = 0;

  // Lower-left corner of a grid map (number limited to 1..15).
  engine::Vec2 GetMapOrigin(int mapNumber, int mapLayer) const;
  MapBox GetMapBounds(int mapNumber, int mapLayer) const;
  bool TryGetNeighbor(int n, int l, int dCol, int dRow, int& nn, int& nl) const;
  bool TryRight(int n, int l, int& nn, int& nl) const { return TryGetNeighbor(n, l, +1, 0, nn, nl); }
  bool TryLeft(int n, int l, int& nn, int& nl) const { return TryGetNeighbor(n, l, -1, 0, nn, nl); }
  // "Up" is the next row, toward larger world y.
  bool TryUp(int n, int l, int& nn, int& nl) const { return TryGetNeighbor(n, l, 0, +1, nn, nl); }
  bool TryDown(int n, int l, int& nn, int& nl) const { return TryGetNeighbor(n, l, 0, -1, nn, nl); }
  void MapToGrid(int mapNumber, int mapLayer, int& col, int& row) const;
  void GridToMap(int col, int row, int& mapNumber, int& mapLayer) const;
  OnlineSeaMap* GetMap(int mapNumber, int mapLayer) const;
  // Every instance of a bonus map uses the scene map registered under layer 1.
  static std::pair<int, int> SceneKey(int mapNumber, int mapLayer);

  // Client: shows that map, hides the others (those beside it at once, the rest one per frame).
  void OnLocalPlayerMapChanged(int mapNumber, int mapLayer);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RegisterSceneMaps();
  void UpdateNpcVisibility(int mapNumber, int mapLayer);
  engine::Routine HideStaged();
  bool isInstance_ = false;
};

}  // namespace tdw
