#pragma once
// What the screen icons that stand over a point of the sea share: whether the main camera
// looks at the point, and the camera and scale of the canvas an icon is drawn on.
#include "engine/Math.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Camera;
}
namespace tdw::ui {
class RectTransform;
}

namespace tdw::WorldAnchor {

// The point's distance in front of the camera along its view (the camera looks along +z).
float Depth(const render::Camera& camera, engine::Vec3 point);
// Whether the camera sees the point: at or beyond its own plane. The sea view's camera sits in
// the sea's plane and draws everything there, so depth 0 counts as in front.
inline bool InFront(const render::Camera& camera, engine::Vec3 point) { return Depth(camera, point) >= 0; }
// The camera of the root canvas above the object; none for a screen overlay or no canvas.
render::Camera* CanvasCamera(engine::GameObject* go);
// The scale factor of the root canvas above the object; 1 without a canvas.
float CanvasScale(engine::GameObject* go);
// Puts the icon over the point on its layer (the icon's parent rectangle) and returns the
// screen height, in pixels, of `worldSize` standing at the point, for the icon's own size.
float PlaceOver(const render::Camera& camera, engine::GameObject* layer, ui::RectTransform& icon, engine::Vec3 point,
                float worldSize);

}  // namespace tdw::WorldAnchor
