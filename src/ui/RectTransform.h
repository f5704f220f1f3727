#pragma once
// The rectangle of a user-interface element, laid out in its parent's rectangle: anchors
// (fractions of the parent), a pivot (fraction of itself), an anchored position (pivot
// relative to the anchor reference point) and a size delta (size minus the anchors'
// span). It drives the object's Transform position; rotation and scale come from the
// Transform as usual.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "render/Rect.h"

namespace tdw::ui {

using engine::Vec2;
using engine::Vec3;
using render::Rect;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public engine::Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // The object's rect transform, or null.
  static RectTransform* Of(const engine::GameObject* go);
  // The object's rect transform, added when missing.
  static RectTransform* Ensure(engine::GameObject* go);

  // The rectangle in local space (origin at the pivot).
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  RectTransform* parentRect() const;
  Vec2 parentSize() const;

  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Anchors spanning the parent, edges inset by the given amounts.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Fixed size at an anchor point, pivot at the same point unless given.
  void Place(Vec2 anchor, Vec2 position, Vec2 size);

  // Writes the object's local position from the layout values (parent must be current).
  void Sync();
  // Sync of every rect transform from the top of the hierarchy down to this one.
  void SyncChain();
  // Corners in world (for overlay canvases: screen) space: bottom-left, top-left,
  // top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]);
  void GetLocalCorners(Vec3 out[4]) const;

  // Reparents. With worldPositionStays the rectangle keeps its place and size on
  // screen; otherwise its layout values are kept as they are.
  void SetParent(engine::GameObject* parent, bool worldPositionStays = true);

 private:
  Vec2 AnchorReference() const;
};

// Creates an object with a rect transform under a parent (null for a root).
engine::GameObject* CreateUiObject(engine::World& world, std::string name, engine::GameObject* parent);
// One under `parent` with its centre at (x, y) from the parent's top-left corner, y downward.
engine::GameObject* CreateUiObjectAt(engine::GameObject* parent, std::string name, float x, float y, float w, float h);

}  // namespace tdw::ui
