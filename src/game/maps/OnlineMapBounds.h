#pragma once
// The stand-alone coordinate box read by the head-up display's coordinate label: columns
// written with two digits ("07/AG").
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/WorldMapData.h"

namespace tdw {

class OnlineMapBounds : public engine::Component, public engine::WorldSingleton<OnlineMapBounds> {
 public:
  // Its columns and rows, in the form the world data gives a map's.
  CoordinateGridRecord grid;

  // Without a map renderer (none exists yet) the box is centred on the origin, 100 by 100.
  MapBox Bounds() const;
  std::string GetCoordinateText(engine::Vec3 worldPos) const;
  engine::Vec3 ClampWorldPoint(engine::Vec3 worldPos) const;
  static int TwoLettersToIndex(std::string_view letters);
  static std::string IndexToTwoLetters(int index);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
