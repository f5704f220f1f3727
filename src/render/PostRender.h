#pragma once
// Drawing after a camera has rendered its drawables (debug views, gizmos): lines in world
// space, clipped to the camera's viewport. A recorder can keep every line drawn, so tools
// and tests can check what was drawn without reading pixels.
#include <vector>

#include "engine/Math.h"
#include "render/Color.h"
#include "render/Renderer.h"

namespace tdw::render {

class Camera;

struct LineRecord {
  engine::Vec3 a, b;
  Color color;
  const Camera* camera = nullptr;
};

class CameraPostRender {
 public:
  CameraPostRender(Renderer& renderer, const Camera& camera, std::vector<LineRecord>* recorder)
      : renderer_(renderer), camera_(camera), recorder_(recorder) {}
  Renderer& renderer() { return renderer_; }
  const Camera& camera() const { return camera_; }
  // A line between two world points.
  void DrawLine(engine::Vec3 a, engine::Vec3 b, Color color);

 private:
  Renderer& renderer_;
  const Camera& camera_;
  std::vector<LineRecord>* recorder_;
};

}  // namespace tdw::render
