#pragma once
// Screen frames: the game view can be shown inside a picture frame instead of filling the
// screen. A preset shrinks the viewport of every game camera to a fixed rectangle of the
// screen and shows its frame picture over the whole screen around it; full screen hides
// the picture. The choice is stored, applied when the scene starts and again whenever the
// screen size changes.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Rect.h"

namespace tdw::engine {
class World;
}
namespace tdw::render {
class Camera;
class Sprite;
}  // namespace tdw::render
namespace tdw::ui {
class Image;
}

namespace tdw {

class ScreenFrameManager : public engine::Component {
 public:
  struct FrameOption {
    std::string label;
    std::shared_ptr<render::Sprite> frameSprite;
    // Fractions of the screen: x, y of the lower-left corner, width, height.
    render::Rect cameraViewport;
  };

  static constexpr const char* PrefKey = "ScreenFrameSelectedIndex";
  static constexpr int FullscreenIndex = -1;
  // Where the frame pictures live: "ScreenFrames/frame_" + the preset's label.
  static constexpr const char* FramePicturePrefix = "ScreenFrames/frame_";

  // The manager of the current world's scene, or null.
  static ScreenFrameManager* Instance();
  // The four presets (pictures not loaded).
  static std::vector<FrameOption> DefaultFrameOptions();

  std::vector<engine::Handle<render::Camera>> gameCameras;
  engine::Handle<ui::Image> frameOverlayImage;
  std::vector<FrameOption> frameOptions = DefaultFrameOptions();
  int currentIndex = FullscreenIndex;
  int cachedScreenW = 0, cachedScreenH = 0;

  // A preset by index, or full screen for any index that names none (-1 by convention).
  void ApplyFrame(int index);
  // The index last passed to ApplyFrame, also when it named no preset.
  int GetCurrentIndex() const { return currentIndex; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

// Adds the manager to a scene: an overlay canvas "ScreenFrameCanvas" under the HUD with
// the full-screen image "ScreenFrameOverlay", the preset pictures from the data folder,
// and the given cameras. Returns the manager (the existing one when there is one).
ScreenFrameManager* BuildScreenFrames(engine::World& world, std::vector<render::Camera*> cameras);
// The game scene's frames, round its main camera.
void BuildGameSceneFrames(engine::World& world);

}  // namespace tdw
