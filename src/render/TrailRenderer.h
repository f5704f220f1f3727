#pragma once
// A ribbon behind a moving object (ship wakes): a point is kept each time the object has
// moved minVertexDistance, points older than `time` seconds fall away, and the ribbon
// narrows and fades from the object to its tail.
#include <deque>
#include <memory>

#include "render/Drawable.h"
#include "render/Texture.h"

namespace tdw::render {

class TrailRenderer : public Drawable {
 public:
  float time = 1;
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  bool emitting = true;
  std::shared_ptr<Texture> texture;  // stretched along the ribbon; plain colour when null

  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec2 GetPosition(int i) const { return points_[static_cast<size_t>(i)].position; }
  // Records the current position and drops old points (the frame does this by itself).
  void Sample();

  void Draw(DrawContext& ctx) override;

 protected:
  void LateUpdate() override;

 private:
  struct Point {
    Vec2 position;
    double born;
  };
  std::deque<Point> points_;
};

}  // namespace tdw::render
