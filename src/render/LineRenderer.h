#pragma once
// A polyline of world points drawn as a ribbon of constant width facing the view, open or
// closed into a loop. Its texture is stretched once over the whole length, or tiled: the
// texture repeats every 1 / textureScale.x world units of length (dashed rings).
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "render/Drawable.h"
#include "render/Material.h"
#include "render/Texture.h"

namespace tdw::render {

enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public Drawable {
 public:
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  LineTextureMode textureMode = LineTextureMode::Stretch;
  // The material's "_MainTex" is the line's texture (plain colour without one).
  std::shared_ptr<Material> material;

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n) { points_.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
  void SetPosition(int i, engine::Vec3 p) { points_[static_cast<size_t>(i)] = p; }
  engine::Vec3 GetPosition(int i) const { return points_[static_cast<size_t>(i)]; }
  // The length along the line, the closing leg of a loop included.
  float Length() const;

  void Draw(DrawContext& ctx) override;

 private:
  std::vector<engine::Vec3> points_;
};

}  // namespace tdw::render
