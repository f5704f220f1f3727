/*
 * Draws collider outlines and the local ship's path data as lines from a hook that runs after a
 * camera renders. Update switches the view on or off with the toggle key, and the flag is kept per
 * world, so views in one world share it. DrawFor refreshes the list of nearby colliders at
 * intervals through Scan, then draws that list, and reads the ship's own data afresh on each call.
 * The hook is added once graphics are available and removed in OnDestroy.
 */
#include "game/shell/CollisionDebugView.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsScene.h"
#include "physics/PolygonCollider2D.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/PostRender.h"

namespace tdw {

namespace {

struct DebugViewState {
  bool visible = false;
};

using engine::Vec2;
using engine::Vec3;

void Circle(render::CameraPostRender& post, Vec2 c, float r, int segments, render::Color color) {
  // The circle is a closed polygon that starts at angle 0; 20 segments give steps of 18 degrees.
  // The segment count must be above zero.
  const float step = 2.0f * engine::mathf::kPi / static_cast<float>(segments);
  Vec3 prev{c.x + r, c.y, 0};
  for (int i = 1; i <= segments; ++i) {
    float a = step * static_cast<float>(i);
    Vec3 p{c.x + r * std::cos(a), c.y + r * std::sin(a), 0};
    post.DrawLine(prev, p, color);
    prev = p;
  }
}

void Collider(render::CameraPostRender& post, physics::Collider2D& c, render::Color color) {
  const auto& t = c.transform();
  if (auto* poly = dynamic_cast<physics::PolygonCollider2D*>(&c)) {
    for (int i = 0; i < poly->pathCount(); ++i) {
      const auto& path = poly->GetPath(i);
      for (size_t k = 0; k < path.size(); ++k) {
        // The modulo joins the last point to the first: with 4 points, k = 3 draws from point 3
        // back to point 0. The offset is added in local space, before the transform.
        Vec2 a = path[k] + poly->offset(), b = path[(k + 1) % path.size()] + poly->offset();
        post.DrawLine(t.TransformPoint(a), t.TransformPoint(b), color);
      }
    }
    return;
  }
  if (auto* box = dynamic_cast<physics::BoxCollider2D*>(&c)) {
    Vec2 h = box->size() * 0.5f, o = box->offset();
    Vec3 p[4] = {t.TransformPoint(Vec2{o.x - h.x, o.y - h.y}), t.TransformPoint(Vec2{o.x - h.x, o.y + h.y}),
                 t.TransformPoint(Vec2{o.x + h.x, o.y + h.y}), t.TransformPoint(Vec2{o.x + h.x, o.y - h.y})};
    for (int i = 0; i < 4; ++i) post.DrawLine(p[i], p[(i + 1) % 4], color);
    return;
  }
  if (auto* circle = dynamic_cast<physics::CircleCollider2D*>(&c)) {
    Circle(post, t.TransformPoint(circle->offset()).xy(), circle->radius() * t.lossyScale().x, 20, color);
    return;
  }
  // Other collider types are drawn as their axis-aligned bounds, which can be larger than the real
  // shape.
  physics::Bounds2D b = c.bounds();
  Vec3 p[4] = {Vec2{b.min.x, b.min.y}, Vec2{b.min.x, b.max.y}, Vec2{b.max.x, b.max.y}, Vec2{b.max.x, b.min.y}};
  for (int i = 0; i < 4; ++i) post.DrawLine(p[i], p[(i + 1) % 4], color);
}

engine::GameObject* LocalShip(engine::World& w) {
  auto* client = w.FindService<net::NetworkClient>();
  // Null until the client has a local player; DrawFor then leaves out the ship part.
  net::NetworkIdentity* id = client ? client->localPlayer() : nullptr;
  return id ? id->Owner() : nullptr;
}

}  // namespace

bool& CollisionDebugView::VisibleIn(engine::World& world) { return world.Service<DebugViewState>().visible; }

bool CollisionDebugView::Visible() {
  engine::World* w = engine::World::Current();
  return w && VisibleIn(*w);
}

void CollisionDebugView::Awake() {
  nearby.reserve(Capacity);
  EnsureHook();
}

void CollisionDebugView::OnDestroy() {
  if (hookId_ != 0)
    if (auto* g = render::Graphics::Of(world())) g->RemovePostRenderHook(hookId_);
  hookId_ = 0;
}

void CollisionDebugView::EnsureHook() {
  // An id of 0 means no hook is registered. Update calls this every frame, so a view that woke
  // before graphics existed still gets its hook, and never a second one.
  if (hookId_ != 0) return;
  if (auto* g = render::Graphics::Of(world())) {
    // The hook captures a handle, not the raw pointer, and looks the view up on each render. It
    // also stays registered while the component is disabled, hence the active check inside.
    engine::Handle<CollisionDebugView> self(this);
    hookId_ = g->AddPostRenderHook([self](render::CameraPostRender& post) {
      if (CollisionDebugView* v = self.Get(); v && v->isActiveAndEnabled()) v->DrawFor(post);
    });
  }
}

void CollisionDebugView::Update() {
  EnsureHook();
  if (render::Input::Of(world()).GetKeyDown(ToggleKey)) {
    bool& visible = VisibleIn(world());
    visible = !visible;
    engine::Log::Info("[CollisionDebugView] {}", visible ? "AÇIK" : "kapalı");
  }
}

void CollisionDebugView::Scan() {
  nearby.clear();
  render::Camera* c = cam.Get();
  // The camera found is kept and looked up again only when its handle comes back empty. Without a
  // camera the list stays empty.
  if (!c) {
    c = render::Camera::Main(world());
    cam = c;
  }
  if (!c) return;
  const float halfH = c->orthographicSize + ScanMargin;
  // An orthographic size of 10 with an aspect of 1.5 gives a half height of 14 and a half width of
  // 14 * 1.5 + 4 = 25.
  const float halfW = halfH * c->aspect() + ScanMargin;
  const Vec2 centre = c->transform().position().xy();
  auto& scene = physics::PhysicsScene::Of(world());
  for (physics::Collider2D* col : scene.OverlapAreaAll(centre - Vec2{halfW, halfH}, centre + Vec2{halfW, halfH}, ~0)) {
    // Triggers are not stored and do not use up capacity. Once 256 colliders are held, the rest of
    // the area is left out until the next scan.
    if (nearby.size() >= Capacity) break;
    if (!col->isTrigger) nearby.emplace_back(col);
  }
}

void CollisionDebugView::DrawFor(render::CameraPostRender& post) {
  if (!VisibleIn(world())) return;
  const double now = world().time().unscaledTime;
  // The scan time belongs to the view, so several cameras rendering within one interval share a
  // single scan. Unscaled time keeps scans going while game time is stopped.
  if (now >= nextScan) {
    nextScan = now + ScanInterval;
    Scan();
  }
  // A negative index means there is no such layer, and then every nearby collider gets OtherColor.
  const int island = physics::PhysicsScene::Of(world()).layers().NameToLayer("Island");
  for (auto& h : nearby) {
    physics::Collider2D* c = h.Get();
    // Colliders can be destroyed or disabled between scans, so each handle is checked again before
    // drawing.
    if (!c || !c->isActiveAndEnabled()) continue;
    Collider(post, *c, island >= 0 && c->gameObject().layer == island ? IslandColor : OtherColor);
  }

  engine::GameObject* ship = LocalShip(world());
  if (!ship) return;
  const Vec2 pos = ship->transform().position().xy();
  float halfDiagonal = 0;
  for (physics::Collider2D* c : ship->GetComponentsInChildren<physics::Collider2D>()) {
    if (c->isTrigger) continue;
    Collider(post, *c, ShipColor);
    // Keeps the largest half diagonal among the ship's solid colliders: extents of 3 by 4 give 5.
    // It is the radius of the last circle, which is centred on the ship's position, not on the
    // collider.
    halfDiagonal = std::max(halfDiagonal, c->bounds().extents().Magnitude());
  }
  if (auto* mover = ship->GetComponent<ShipMovement>()) {
    Circle(post, pos, mover->physicsPathCheckRadius, 40, PathCheckColor);
    if (mover->DebugHasWaypoint()) {
      Vec2 wp = mover->DebugCurrentWaypoint();
      post.DrawLine(Vec3{pos}, Vec3{wp}, WaypointColor);
      Circle(post, wp, 0.25f, 16, WaypointColor);
    }
  }
  Circle(post, pos, halfDiagonal, 40, ShipBoundsColor);
}

}  // namespace tdw
