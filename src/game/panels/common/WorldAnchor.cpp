/*
 * Places interface icons over world points by projecting a point to the screen and then into the
 * icon's layer, with the camera of the canvas that draws the layer.
 */
#include "game/panels/common/WorldAnchor.h"

#include "engine/GameObject.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"

namespace tdw::WorldAnchor {

float Depth(const render::Camera& camera, engine::Vec3 point) {
  return point.z - camera.transform().position().z;
}

render::Camera* CanvasCamera(engine::GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  // The nearest canvas may be nested in another, so the render mode and camera are read from the
  // root.
  if (c && c->rootCanvas()) c = c->rootCanvas();
  if (!c || c->renderMode == ui::RenderMode::ScreenSpaceOverlay) return nullptr;
  return c->worldCamera.Get();
}

float CanvasScale(engine::GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  if (c && c->rootCanvas()) c = c->rootCanvas();
  return c ? c->scaleFactor() : 1.0f;
}

float PlaceOver(const render::Camera& camera, engine::GameObject* layer, ui::RectTransform& icon, engine::Vec3 point,
                float worldSize) {
  const engine::Vec2 screen = camera.WorldToScreenPoint(point);
  // If the screen point cannot be mapped into the layer, the icon keeps its old position, but the
  // height is still returned.
  if (auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(ui::RectTransform::Of(layer), screen,
                                                                               CanvasCamera(layer)))
    icon.anchoredPosition = *local;
  // Projecting a second point makes the size follow the camera: screen heights of 300 and 340 give
  // 40.
  const engine::Vec2 top = camera.WorldToScreenPoint({point.x, point.y + worldSize, point.z});
  return top.y - screen.y;
}

}  // namespace tdw::WorldAnchor
