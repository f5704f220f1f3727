#pragma once
// Base of every visible interface element. A graphic builds a mesh in its rectangle's
// local space; the canvas maps it to the screen. Its colour is multiplied by `tint`
// (selectables set it for their states) and by the alpha of the canvas groups above it.
#include <vector>

#include "engine/Component.h"
#include "render/Camera.h"
#include "render/Color.h"
#include "render/Renderer.h"
#include "ui/RectTransform.h"

namespace tdw::ui {

class Canvas;

struct UIVertex {
  Vec2 position;  // local to the rect transform
  render::Color color;
  Vec2 uv;
};

struct UiMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() { vertices.clear(); indices.clear(); }
  // Axis-aligned quad from min to max with the uv rectangle.
  void AddQuad(Vec2 min, Vec2 max, Rect uv, render::Color color);
  // Triangle fan around vertex `first` over the vertices after it.
  void AddFan(int first, int count);
};

struct UiDrawContext {
  render::Renderer& renderer;
  Canvas& canvas;
  float alpha = 1;
};

// Answers whether a pointer at a screen point hits an element; any component of the
// element or of its parents may veto.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, render::Camera* eventCamera) = 0;
};

// Sizes an element asks of layout groups and fitters; -1 means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() { return -1; }
  virtual float preferredWidth() { return -1; }
  virtual float flexibleWidth() { return -1; }
  virtual float minHeight() { return -1; }
  virtual float preferredHeight() { return -1; }
  virtual float flexibleHeight() { return -1; }
  virtual int layoutPriority() { return 0; }
};

// Sets the rectangles of its own object or of its children during a layout rebuild.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class Graphic : public engine::Component {
 public:
  render::Color color = render::Color::White();
  render::Color tint = render::Color::White();
  bool raycastTarget = true;

  RectTransform* rectTransform();
  // The nearest canvas above (or on) this object.
  Canvas* canvas() const;

  // The mesh in local space; the default is the whole rectangle in `color`.
  virtual void PopulateMesh(UiMesh& mesh);
  virtual const render::Texture* mainTexture() const { return nullptr; }
  virtual void Draw(UiDrawContext& ctx);
  // Whether the screen point lies in the rectangle.
  virtual bool ContainsScreenPoint(Vec2 screenPoint);
  // The alpha the canvas groups above hand down (the graphic's own colour not included).
  float inheritedAlpha() const;
  // Whether the masks above clip the whole element away, so nothing of it is drawn.
  bool culled();

 protected:
  void Awake() override;
  // Maps the local mesh to the screen and draws it.
  void Submit(UiDrawContext& ctx, const UiMesh& mesh, const render::Texture* texture);
  UiMesh mesh_;
};

}  // namespace tdw::ui
