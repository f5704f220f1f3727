#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"

namespace tdw::render {

Screen& Screen::Of(engine::World& world) { return world.Service<Screen>(); }

std::string_view Name(FullScreenMode mode) {
  switch (mode) {
    case FullScreenMode::ExclusiveFullScreen: return "ExclusiveFullScreen";
    case FullScreenMode::FullScreenWindow: return "FullScreenWindow";
    case FullScreenMode::MaximizedWindow: return "MaximizedWindow";
    case FullScreenMode::Windowed: return "Windowed";
  }
  return "?";
}

namespace {
// The cameras enabled on active objects, in the order they were enabled: kept as cameras are
// added, removed, enabled, disabled or their objects switched, so that finding the main camera
// reads these few instead of searching every component of the world.
struct ActiveCameras {
  std::vector<Camera*> list;
};

// What a search of the world's components would find: a live, enabled camera on an active
// object that is not a template. A camera marked for destruction no longer counts, though
// its OnDisable runs only at the end of the frame.
bool Counts(const Camera& c) { return !c.Destroyed() && c.isActiveAndEnabled() && !c.Owner()->isTemplate; }
}  // namespace

Camera* Camera::Main(engine::World& world) {
  // In the world's order of components (their ids): the first tagged "MainCamera", else the
  // first. Tags are read here, so a camera tagged or untagged since counts at once.
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  for (Camera* c : world.Service<ActiveCameras>().list) {
    if (!Counts(*c)) continue;
    if (!first || c->InstanceId() < first->InstanceId()) first = c;
    if ((!tagged || c->InstanceId() < tagged->InstanceId()) && c->gameObject().tag == "MainCamera") tagged = c;
  }
  return tagged ? tagged : first;
}

const std::vector<Camera*>& Camera::Active(engine::World& world) { return world.Service<ActiveCameras>().list; }

void Camera::OnEnable() {
  auto& list = world().Service<ActiveCameras>().list;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
  auto& list = world().Service<ActiveCameras>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool Camera::AnySees(const SpriteRenderer& r) {
  if (!r.sprite || !r.isActiveAndEnabled() || r.forceRenderingOff) return false;
  const Rect b = r.WorldBounds();
  const float x0 = b.xMin(), x1 = b.xMax(), y0 = b.yMin(), y1 = b.yMax();
  const unsigned layerBit = 1u << (static_cast<unsigned>(r.gameObject().layer) & 31u);
  for (const Camera* cam : Active(r.world())) {
    if ((cam->cullingMask & layerBit) == 0) continue;
    const Rect v = cam->ViewRect();
    if (x1 >= v.xMin() && x0 <= v.xMax() && y1 >= v.yMin() && y0 <= v.yMax()) return true;
  }
  return false;
}

void Camera::SetZoom(float size) {
  orthographicSize = std::clamp(size, minOrthographicSize, maxOrthographicSize);
}

Rect Camera::pixelRect() const {
  const Screen& s = Screen::Of(world());
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  auto frac = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
  float x0 = frac(rect.xMin()), y0 = frac(rect.yMin()), x1 = frac(rect.xMax()), y1 = frac(rect.yMax());
  return Rect::MinMax(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::pixelsPerUnit() const {
  return std::max(pixelRect().height, 1.0f) / (2.0f * std::max(orthographicSize, 1e-4f));
}

Vec2 Camera::WorldToScreenPoint(engine::Vec3 p) const {
  Vec2 c = transform().position().xy();
  Vec2 o = pixelRect().center();
  float k = pixelsPerUnit();
  return {(p.x - c.x) * k + o.x, (p.y - c.y) * k + o.y};
}

engine::Vec3 Camera::ScreenToWorldPoint(Vec2 sp) const {
  Vec2 c = transform().position().xy();
  Vec2 o = pixelRect().center();
  float k = pixelsPerUnit();
  return {(sp.x - o.x) / k + c.x, (sp.y - o.y) / k + c.y, 0};
}

Rect Camera::ViewRect() const {
  float halfH = orthographicSize, halfW = orthographicSize * aspect();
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
