#include "game/panels/common/WorldAnchor.h"

#include "engine/GameObject.h"
#include "render/Camera.h"
#include "ui/Canvas.h"

namespace tdw::WorldAnchor {

float Depth(const render::Camera& camera, engine::Vec3 point) {
  return point.z - camera.transform().position().z;
}

render::Camera* CanvasCamera(engine::GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  if (c && c->rootCanvas()) c = c->rootCanvas();
  if (!c || c->renderMode == ui::RenderMode::ScreenSpaceOverlay) return nullptr;
  return c->worldCamera.Get();
}

float CanvasScale(engine::GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  if (c && c->rootCanvas()) c = c->rootCanvas();
  return c ? c->scaleFactor() : 1.0f;
}

}  // namespace tdw::WorldAnchor
