#pragma once
// The sea camera: one orthographic camera looking straight down on the sea. It follows the
// local ship smoothly, pans away with the movement keys or the touch joystick, comes back
// with the centre-ship key, zooms through the on-screen slider between a closest and a
// farthest view (the value is kept between runs) and keeps the view inside the map the
// ship is on. It switches itself off on the dedicated server. The own ship's map jumps
// (MapJumpStarted, MapJumpFinished, MapJumpSettling) and respawn (LocalShipRespawned) steer
// it; of several controllers, the one Find gives obeys.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapBox.h"

namespace tdw::engine {
class World;
}
namespace tdw::render {
class Camera;
}
namespace tdw::ui {
class Slider;
}

namespace tdw {

class MapLocationOnline;

class SeaCameraController : public engine::Component {
 public:
  static constexpr float MinMaxZoomOut = 16;  // the farthest view is never closer than this
  static constexpr float ClosestZoom = 6;     // the closest view
  static constexpr const char* ZoomPrefKey = "Camera_Zoom_Value";
  static constexpr const char* PanSpeedPrefKey = "Camera_Pan_Speed_Multiplier";
  static constexpr float DefaultZoomValue = 0.5f;
  // Maps narrower than this are not clamped.
  static constexpr float MinClampedMapWidth = 10;

  // --- tuning (the scene may set other values) ---
  float moveSpeed = 20;   // world units per second at pan-speed multiplier 1
  float minZoom = 5;      // orthographic size of the closest view (6 once awake)
  float maxZoom = 25;     // orthographic size of the farthest view (at least 16 once awake)
  engine::Handle<ui::Slider> zoomSlider;
  bool saveZoom = true;
  bool followPlayerOnStart = true;
  float followSmooth = 8;                 // fraction of the remaining distance per second
  float maxPlayerOffsetFraction = 0.7f;   // of the half view, used clamped to 0.1..1

  // --- run time ---
  engine::Handle<render::Camera> cam;
  engine::Handle<engine::GameObject> localPlayer;
  bool followPlayer = true;
  engine::Handle<MapLocationOnline> localPlayerMap;
  float baseMaxZoom = -1, baseMinZoom = -1;  // limits before a vision bonus; -1 until the first
  float lastZoomValue = -1;                  // last zoom value applied (0..1); -1 before the first

  // Pan input from another source (the touch joystick), per world: each component in
  // -1..1, length at most 1; zero when nothing pans.
  static engine::Vec2& ExternalPanInputOf(engine::World& world);

  // Applies a zoom value: 0 is the farthest view, 1 the closest.
  void SetZoomFromSlider(float value);
  // Follows the local ship again and puts the view over it at once (when it is known).
  void ReturnToLocalPlayerNow();
  void SetFollowPlayer(bool follow) { followPlayer = follow; }
  // Widens both zoom limits by a percent of the base limits (negative counts as 0).
  void SetVisionBonusPercent(float percent);
  float VisionMultiplier() const { return baseMaxZoom > 0 ? maxZoom / baseMaxZoom : 1.0f; }
  // The stored pan-speed multiplier of the current world, default 1.
  static float GetSavedPanSpeedMultiplier();

  // The orthographic size for a zoom value between the farthest and the closest view.
  static float OrthoSizeFor(float value, float minZoom, float maxZoom);
  // The pan direction of this frame from the held keys and the external input.
  static engine::Vec2 PanVector(bool up, bool down, bool left, bool right, engine::Vec2 external);
  // Where the view's centre may be: the map box shrunk by the half view; while following, also
  // within `fraction` of the half view around the ship. An empty range means the map's centre.
  static engine::Vec2 ClampViewCenter(engine::Vec2 center, const MapBox& box, float halfHeight, float aspect,
                                      const engine::Vec2* followedShip, float fraction);

  // The map box the view stays in (the local ship's map, else the shown sea map).
  MapBox CurrentMapBox();
  // Keeps the view inside the map box.
  void ClampToMap();

  // The controller on the main camera, else any in the world.
  static SeaCameraController* Find(engine::World& world);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ListenToTheOwnShip();
  void FindLocalPlayer();
  void SnapToShip();
  float CameraAspect() const;
  float CurrentSliderValue() const;
  void ListenToSlider();

  engine::Handle<ui::Slider> listenedSlider_;
  // The clamp after every other update of the frame, the ships' late moves included.
  uint64_t afterUpdatesHook_ = 0;
  ViewSubscription jumpStarted_, jumpFinished_, jumpSettling_, respawned_;
};

// The game scene's sea camera controller on its main camera, and the zoom slider on the HUD.
void BuildSeaCamera(engine::World& world);

}  // namespace tdw
