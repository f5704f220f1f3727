#pragma once
// Orthographic 2-D camera: shows orthographicSize world units from its centre to the top
// edge of its viewport. The viewport `rect` is a rectangle of the screen in fractions
// (x, y of the lower-left corner, width, height); the camera clears and draws only there.
// It can follow a target object, smoothly or at once.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "render/Color.h"
#include "render/Rect.h"

namespace tdw::render {

class SpriteRenderer;

class Camera : public engine::Component {
 public:
  float orthographicSize = 5.0f;
  // Limits for SetZoom.
  float minOrthographicSize = 0.5f;
  float maxOrthographicSize = 100.0f;
  Color backgroundColor = Color::FromBytes(25, 62, 96);
  bool clearBackground = true;
  float depth = 0;
  // Viewport in fractions of the screen; (0, 0, 1, 1) is the whole screen.
  Rect rect{0, 0, 1, 1};
  // Kept for views that depend on the projection kind; this renderer draws every camera
  // orthographically.
  bool orthographic = true;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Object layers this camera draws (bit per layer).
  unsigned cullingMask = ~0u;

  engine::Handle<engine::GameObject> followTarget;
  Vec2 followOffset;
  // 0 snaps to the target; higher values approach it exponentially (1/s).
  float followSharpness = 0;

  // The main camera: the first active one tagged "MainCamera", else the first active one.
  static Camera* Main(engine::World& world);

  void SetZoom(float orthoSize);
  // The viewport in screen pixels (the fractions clipped to the screen).
  Rect pixelRect() const;
  // Width / height of the viewport.
  float aspect() const;
  // Screen pixels per world unit at the current size.
  float pixelsPerUnit() const;
  Vec2 WorldToScreenPoint(engine::Vec3 world) const;
  engine::Vec3 ScreenToWorldPoint(Vec2 screen) const;
  // The world rectangle in view.
  Rect ViewRect() const;
  // Moves the camera onto its target at once.
  void SnapToTarget();

  // The cameras enabled on active objects, in the order they were enabled (kept as they
  // come and go, so asking costs nothing).
  static const std::vector<Camera*>& Active(engine::World& world);
  // Whether the renderer is drawn by some active camera: enabled, active, with a sprite, on a
  // layer the camera draws, and with part of it inside the camera's view.
  static bool AnySees(const SpriteRenderer& renderer);

 protected:
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tdw::render
