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

namespace tdw::WorldAnchor {

// The point's distance in front of the camera along its view (the camera looks along +z);
// above 0 when the camera sees it.
float Depth(const render::Camera& camera, engine::Vec3 point);
// The camera of the root canvas above the object; none for a screen overlay or no canvas.
render::Camera* CanvasCamera(engine::GameObject* go);
// The scale factor of the root canvas above the object; 1 without a canvas.
float CanvasScale(engine::GameObject* go);

}  // namespace tdw::WorldAnchor
