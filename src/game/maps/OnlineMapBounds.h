#pragma once
// The stand-alone coordinate box read by the head-up display's coordinate label: columns
// written with two digits ("07/AG"). The client points it at the sea map it shows, so the
// label reads the grid of the ship's own map.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/WorldMapData.h"

namespace tdw {

class OnlineSeaMap;

class OnlineMapBounds : public engine::Component, public engine::WorldSingleton<OnlineMapBounds> {
 public:
  // The sea map whose box the grid covers.
  engine::Handle<OnlineSeaMap> map;
  // Its columns and rows, in the form the world data gives a map's.
  CoordinateGridRecord grid;

  // The shown map's box (its sea picture is drawn over exactly that box); before a map is
  // shown, centred on the origin, 100 by 100.
  MapBox Bounds() const;
  // Takes a sea map's picture and grid.
  void ShowMap(OnlineSeaMap& map);
  std::string GetCoordinateText(engine::Vec3 worldPos) const;
  engine::Vec3 ClampWorldPoint(engine::Vec3 worldPos) const;
  static int TwoLettersToIndex(std::string_view letters);
  static std::string IndexToTwoLetters(int index);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
