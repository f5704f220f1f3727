#pragma once
// The sea map's grid read off the edges of the game view: column numbers along the top edge
// and row letters along the left edge, each where its grid line crosses that edge. Labels
// come from pools that only grow; the layout is computed only when the camera, the screen or
// the map changes (and twice more after, for layouts that settle a frame late). Client only.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Rect.h"

namespace tdw::render {
class Camera;
}
namespace tdw::ui {
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class OnlineSeaMap;

class SeaMapCoordinateOverlay : public engine::Component {
 public:
  static constexpr float EdgeMargin = 10;  // interface-scaled pixels
  static constexpr int TopPoolStart = 30, LeftPoolStart = 25;

  engine::Handle<render::Camera> targetCamera;
  engine::Handle<ui::RectTransform> topContainer, leftContainer;
  engine::Handle<ui::Text> labelPrefab;
  int32_t extraLabels = 3;
  float topY = -6;
  float leftX = 6;
  std::vector<engine::Handle<ui::Text>> topLabels, leftLabels;
  int32_t settleFrames = 0;
  engine::Vec3 lastCamPos{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  float lastOrtho = 0;
  render::Rect lastPixelRect{};
  int32_t lastScreenW = 0, lastScreenH = 0;
  engine::Handle<OnlineSeaMap> lastMap;
  // How many times the labels were laid out (read by tests and the performance overlay).
  int computations = 0;

  void ForceRefresh() { lastCamPos = {std::numeric_limits<float>::quiet_NaN(), 0, 0}; }
  static const std::string& ColText(int column);
  static const std::string& RowText(int rowIndex);

  // Whether a screen coordinate lies within the margin of either side of the view.
  static bool NearEdge(float screen, float low, float high, float margin) {
    return std::fabs(screen - low) < margin || std::fabs(screen - high) < margin;
  }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void UpdateTop(render::Camera& cam, OnlineSeaMap& map);
  void UpdateLeft(render::Camera& cam, OnlineSeaMap& map);
  void HideCornerOverlap();
  void Grow(std::vector<engine::Handle<ui::Text>>& pool, ui::RectTransform* container, size_t count);
  float ScaleFactor() const;
  render::Camera* UiCamera() const;
};

// The local ship's grid coordinate: "07/AC", or "--/--" without a ship or coordinate box.
class PlayerCoordinateUI : public engine::Component {
 public:
  engine::Handle<ui::Text> coordinateText;
  engine::Handle<engine::GameObject> localPlayer;

 protected:
  void Update() override;
};

// Builds the overlay into the game scene's HUD (nothing without one). Idempotent.
void BuildSeaMapOverlay(engine::World& world);
// The ship's coordinate text under the minimap, on the game scene's HUD. Idempotent.
void BuildPlayerCoordinate(engine::World& world);

}  // namespace tdw
