/*
 * Turns anchors, pivot, anchored position and size delta into rectangles and Transform positions.
 * Sizes are worked out on demand from the parents, but the Transform's local position is a stored
 * result that Sync writes. The sizing and placing setters change layout values only, so SyncChain
 * must run before world positions are read. Reparenting with the world position kept works
 * backwards, from the Transform to the layout values.
 */
#include "ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/World.h"
#include "ui/Canvas.h"

namespace tdw::ui {

RectTransform* RectTransform::Of(const engine::GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

RectTransform* RectTransform::Ensure(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt;
  return go->AddComponent<RectTransform>();
}

engine::GameObject* CreateUiObject(engine::World& world, std::string name, engine::GameObject* parent) {
  auto* go = world.CreateObject(std::move(name), parent);
  if (parent) go->layer = parent->layer;
  go->AddComponent<RectTransform>();
  return go;
}

// The anchor {0, 1} is the parent's top-left corner, and y is negated because layout y points up:
// (30, 20) becomes (30, -20). The default middle pivot makes this point the centre. The parent
// must not be null.
engine::GameObject* CreateUiObjectAt(engine::GameObject* parent, std::string name, float x, float y, float w, float h) {
  engine::GameObject* go = CreateUiObject(parent->world(), std::move(name), parent);
  RectTransform::Of(go)->Place({0, 1}, {x, -y}, {w, h});
  return go;
}

// Looks at the direct parent only. If that has no rect transform, this one counts as a root and
// its parent size is zero.
RectTransform* RectTransform::parentRect() const {
  engine::GameObject* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::parentSize() const {
  RectTransform* p = parentRect();
  return p ? p->size() : Vec2{};
}

Rect RectTransform::rect() const {
  Vec2 ps = parentSize();
  Vec2 s{ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The point between the anchors at the pivot's fraction, in the parent's local space, whose origin
// is the parent's pivot.
Vec2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  Vec2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, changing the offset from -50 to -30 gives size 80 and position 10, so the far edge stays at
// 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
}

// Solves the size formula of rect() for sizeDelta: 300 wide in a 400 wide parent with full-width
// anchors stores -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Vec2 ps = parentSize();
  if (axis == Axis::Horizontal) sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

// Collapses both anchors of this axis onto the edge and leaves the other axis alone. Right with
// inset 10, size 50 and pivot 0.5 gives -10 - 25 = -35.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  bool fromEnd = edge == Edge::Right || edge == Edge::Top;
  float a = fromEnd ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin.x = anchorMax.x = a;
    sizeDelta.x = size;
    anchoredPosition.x = fromEnd ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
  } else {
    anchorMin.y = anchorMax.y = a;
    sizeDelta.y = size;
    anchoredPosition.y = fromEnd ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
  }
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsetMin({left, bottom});
  // Negated because offsets point right and up, while insets count inwards.
  SetOffsetMax({-right, -top});
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Sync() {
  if (!parentRect()) {
    auto& lp = transform().localPosition;
    // A canvas in the world sits where its Transform puts it (a label over a moving ship):
    // the anchored position follows the Transform, never the other way round.
    if (auto* c = GetComponent<Canvas>(); c && c->enabled() && c->renderMode == RenderMode::WorldSpace) {
      anchoredPosition = {lp.x, lp.y};
      return;
    }
    // Screen-space roots are placed through their anchored position.
    lp.x = anchoredPosition.x;
    lp.y = anchoredPosition.y;
    return;
  }
  // Only x and y are written, so a z set on the Transform survives.
  Vec2 p = AnchorReference() + anchoredPosition;
  auto& lp = transform().localPosition;
  lp.x = p.x;
  lp.y = p.y;
}

// Objects without a rect transform are skipped, but the climb goes on past them.
void RectTransform::SyncChain() {
  std::vector<RectTransform*> chain;
  for (engine::GameObject* g = &gameObject(); g; g = g->parent())
    if (auto* rt = g->GetComponent<RectTransform>()) chain.push_back(rt);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::GetLocalCorners(Vec3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
  SyncChain();
  GetLocalCorners(out);
  for (int i = 0; i < 4; ++i) out[i] = transform().TransformPoint(out[i]);
}

void RectTransform::SetParent(engine::GameObject* parent, bool worldPositionStays) {
  if (!worldPositionStays) {
    gameObject().SetParent(parent, false);
    Sync();
    return;
  }
  Vec3 corners[4];
  // Measured before the move, while the old parent's scale still applies.
  GetWorldCorners(corners);
  // The new parent's position must be current too, as the kept world position is converted into
  // its space.
  if (RectTransform* np = Of(parent)) np->SyncChain();
  gameObject().SetParent(parent, true);
  // The engine kept the world position of the pivot; express it, and the on-screen
  // size, in the new parent's layout.
  Vec3 s = transform().lossyScale();
  Vec2 worldSize{Vec2::Distance(corners[0].xy(), corners[3].xy()), Vec2::Distance(corners[0].xy(), corners[1].xy())};
  Vec2 ps = parentSize();
  // Undoes the new scale: 200 units in the world under a scale of 2 need a local size of 100. A
  // zero scale gives size 0 instead of a division by zero.
  Vec2 local{s.x != 0 ? worldSize.x / std::fabs(s.x) : 0, s.y != 0 ? worldSize.y / std::fabs(s.y) : 0};
  sizeDelta = {local.x - ps.x * (anchorMax.x - anchorMin.x), local.y - ps.y * (anchorMax.y - anchorMin.y)};
  Vec3 lp = transform().localPosition;
  // The reverse of what Sync computes, so the next Sync leaves the object in place.
  anchoredPosition = Vec2{lp.x, lp.y} - AnchorReference();
}

}  // namespace tdw::ui
