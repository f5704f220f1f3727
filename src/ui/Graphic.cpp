/*
 * Builds a graphic's triangles in local space and sends them to the renderer in screen space. Draw
 * fills the mesh through PopulateMesh and hands it to Submit, which applies transform, tint and
 * inherited alpha and draws the shadow copies first. Hit testing and culling work from the
 * rectangle, not the mesh.
 */
#include "ui/Graphic.h"

#include <optional>

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/Mask.h"
#include "ui/RectTransformUtility.h"
#include "ui/Shadow.h"

namespace tdw::ui {

void UiMesh::AddQuad(Vec2 min, Vec2 max, Rect uv, render::Color color) {
  // Indices are relative to the vertices already present: with 4 in the mesh, the quad adds 4, 5,
  // 6 and 6, 7, 4.
  int b = static_cast<int>(vertices.size());
  vertices.push_back({{min.x, min.y}, color, {uv.xMin(), uv.yMin()}});
  vertices.push_back({{min.x, max.y}, color, {uv.xMin(), uv.yMax()}});
  vertices.push_back({{max.x, max.y}, color, {uv.xMax(), uv.yMax()}});
  vertices.push_back({{max.x, min.y}, color, {uv.xMax(), uv.yMin()}});
  for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(b + i);
}

// Adds indices only; the vertices must be in the mesh already. first = 8 and count = 5 give (8, 9,
// 10), (8, 10, 11), (8, 11, 12); a count below 3 gives nothing.
void UiMesh::AddFan(int first, int count) {
  for (int i = 1; i + 1 < count; ++i) {
    indices.push_back(first);
    indices.push_back(first + i);
    indices.push_back(first + i + 1);
  }
}

void Graphic::Awake() { RectTransform::Ensure(Owner()); }

RectTransform* Graphic::rectTransform() { return RectTransform::Ensure(Owner()); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::PopulateMesh(UiMesh& mesh) {
  Rect r = rectTransform()->rect();
  mesh.AddQuad(r.min(), r.max(), {0, 0, 1, 1}, color);
}

void Graphic::Draw(UiDrawContext& ctx) {
  mesh_.Clear();
  PopulateMesh(mesh_);
  Submit(ctx, mesh_, mainTexture());
}

void Graphic::Submit(UiDrawContext& ctx, const UiMesh& mesh, const render::Texture* texture) {
  if (mesh.vertices.empty()) return;
  std::vector<render::Vertex> out(mesh.vertices.size());
  const auto& t = transform();
  render::Color mul = tint;
  mul.a *= ctx.alpha;
  // Shadows and outlines first, beneath the graphic.
  for (Shadow* fx : gameObject().GetComponents<Shadow>()) {
    if (!fx->isActiveAndEnabled()) continue;
    // Each offset is a separate draw of the whole mesh. It is added before the transform, so
    // shadows turn and scale with the object.
    for (Vec2 off : fx->Offsets()) {
      for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const UIVertex& v = mesh.vertices[i];
        render::Color c = fx->effectColor;
        // The colour is the effect's own; only alpha follows the graphic. Effect 0.5, vertex 0.8,
        // tint 1 and group alpha 0.5 give 0.2, or 0.25 without useGraphicAlpha.
        c.a *= (fx->useGraphicAlpha ? v.color.a : 1.0f) * mul.a;
        out[i].position = ctx.canvas.WorldToScreen(t.TransformPoint({v.position.x + off.x, v.position.y + off.y, 0}));
        out[i].color = c;
        out[i].uv = v.uv;
      }
      ctx.renderer.DrawTriangles(texture, out, mesh.indices);
    }
  }
  // Overwrites every entry of out, so nothing of the shadow pass remains.
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const UIVertex& v = mesh.vertices[i];
    out[i].position = ctx.canvas.WorldToScreen(t.TransformPoint({v.position.x, v.position.y, 0}));
    out[i].color = v.color * mul;
    out[i].uv = v.uv;
  }
  ctx.renderer.DrawTriangles(texture, out, mesh.indices);
}

bool Graphic::ContainsScreenPoint(Vec2 screenPoint) {
  Canvas* c = canvas();
  return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, c ? c->eventCamera() : nullptr);
}

float Graphic::inheritedAlpha() const { return CanvasGroup::EffectiveAlpha(&gameObject()); }

bool Graphic::culled() {
  // The masks above clip exactly as the drawing walk does: each enabled mask or rect mask
  // narrows the clip to its screen rectangle.
  std::optional<Rect> clip;
  // Starts at the parent, since a mask on this object doesn't clip the object itself here.
  for (engine::GameObject* g = gameObject().parent(); g; g = g->parent()) {
    auto* rt = RectTransform::Of(g);
    if (!rt) continue;
    auto* mask = g->GetComponent<Mask>();
    auto* rectMask = g->GetComponent<RectMask2D>();
    if (!((mask && mask->enabled()) || (rectMask && rectMask->enabled()))) continue;
    Canvas* c = g->GetComponentInParent<Canvas>();
    // Brings the rectangle chain up to date before its screen rectangle is read.
    rt->SyncChain();
    const Rect r = RectTransformUtility::ScreenRect(rt, c ? c->eventCamera() : nullptr);
    clip = clip ? Rect::Intersect(*clip, r) : r;
  }
  // Without a mask above, nothing can cull the graphic, even when it lies off screen.
  if (!clip) return false;
  Canvas* c = canvas();
  auto* own = rectTransform();
  if (!own) return false;
  own->SyncChain();
  const Rect mine = RectTransformUtility::ScreenRect(own, c ? c->eventCamera() : nullptr);
  const Rect inside = Rect::Intersect(*clip, mine);
  // Touching the clip only along an edge leaves zero width or height and counts as culled.
  return inside.width <= 0 || inside.height <= 0;
}

}  // namespace tdw::ui
