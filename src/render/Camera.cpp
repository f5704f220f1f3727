#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "render/Screen.h"

namespace tdw::render {

Screen& Screen::Of(engine::World& world) { return world.Service<Screen>(); }

Camera* Camera::Main(engine::World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (c->gameObject().tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::SetZoom(float size) {
  orthographicSize = std::clamp(size, minOrthographicSize, maxOrthographicSize);
}

float Camera::pixelsPerUnit() const {
  const Screen& s = Screen::Of(world());
  return s.height / (2.0f * std::max(orthographicSize, 1e-4f));
}

Vec2 Camera::WorldToScreenPoint(engine::Vec3 p) const {
  const Screen& s = Screen::Of(world());
  Vec2 c = transform().position().xy();
  float k = pixelsPerUnit();
  return {(p.x - c.x) * k + s.width * 0.5f, (p.y - c.y) * k + s.height * 0.5f};
}

engine::Vec3 Camera::ScreenToWorldPoint(Vec2 sp) const {
  const Screen& s = Screen::Of(world());
  Vec2 c = transform().position().xy();
  float k = pixelsPerUnit();
  return {(sp.x - s.width * 0.5f) / k + c.x, (sp.y - s.height * 0.5f) / k + c.y, 0};
}

Rect Camera::ViewRect() const {
  const Screen& s = Screen::Of(world());
  float halfH = orthographicSize, halfW = orthographicSize * s.width / std::max(1, s.height);
  Vec2 c = transform().position().xy();
  return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2};
}

void Camera::SnapToTarget() {
  engine::GameObject* t = followTarget.Get();
  if (!t) return;
  engine::Vec3 p = transform().position();
  Vec2 goal = t->transform().position().xy() + followOffset;
  transform().SetPosition({goal.x, goal.y, p.z});
}

void Camera::LateUpdate() {
  engine::GameObject* t = followTarget.Get();
  if (!t) return;
  if (followSharpness <= 0) {
    SnapToTarget();
    return;
  }
  engine::Vec3 p = transform().position();
  Vec2 goal = t->transform().position().xy() + followOffset;
  float k = 1.0f - std::exp(-followSharpness * world().time().deltaTime);
  Vec2 np = p.xy() + (goal - p.xy()) * k;
  transform().SetPosition({np.x, np.y, p.z});
}

}  // namespace tdw::render
