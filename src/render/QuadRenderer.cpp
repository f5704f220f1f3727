/*
 * Draws one material-covered quad: WorldCorners transforms the unit square, Draw projects it to
 * the screen, and DrawWithMaterial picks the effect or the plain path.
 */
#include "render/QuadRenderer.h"

#include "engine/GameObject.h"
#include "render/Camera.h"

namespace tdw::render {

void QuadRenderer::WorldCorners(engine::Vec3 out[4]) const {
  const auto& t = transform();
  out[0] = t.TransformPoint({-0.5f, -0.5f, 0});
  out[1] = t.TransformPoint({-0.5f, 0.5f, 0});
  out[2] = t.TransformPoint({0.5f, 0.5f, 0});
  out[3] = t.TransformPoint({0.5f, -0.5f, 0});
}

void QuadRenderer::Draw(DrawContext& ctx) {
  if (!material) return;
  engine::Vec3 w[4];
  WorldCorners(w);
  Color c = color;
  const Texture* tex = nullptr;
  // Owns the texture until the draw call returns, since tex is only a raw pointer.
  std::shared_ptr<Texture> main;
  if (material->effect().empty()) {
    if (material->HasVector("_Color")) {
      Vec4 v = material->GetVector("_Color");
      c = c * Color(v.x, v.y, v.z, v.w);
    }
    main = material->GetTexture("_MainTex");
    tex = main.get();
  }
  // Only the plain path may skip at zero alpha; an effect still gets its draw, as it may not use
  // the vertex colour.
  if (c.a <= 0 && material->effect().empty()) return;
  Vertex v[4] = {{ctx.ToScreen(w[0]), c, {0, 0}},
                 {ctx.ToScreen(w[1]), c, {0, 1}},
                 {ctx.ToScreen(w[2]), c, {1, 1}},
                 {ctx.ToScreen(w[3]), c, {1, 0}}};
  static constexpr int idx[6] = {0, 1, 2, 2, 3, 0};
  DrawWithMaterial(ctx.renderer, ctx.camera, material.get(), tex, v, idx, &gameObject());
}

}  // namespace tdw::render
