/*
 * Finds the canvas that governs an object by walking up its parents, and takes sorting order and
 * event camera from it. Canvases are registered with the world's UiSystem while enabled.
 * UpdateRootRect fits a root screen-space canvas to the screen, asking an enabled CanvasScaler for
 * the scale before it computes the size. The CanvasGroup queries walk the same parent chain,
 * multiplying alpha or looking for a group that forbids input.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "render/Screen.h"
#include "ui/UiSystem.h"

namespace tdw::ui {

// --- Canvas ---

void Canvas::Awake() { RectTransform::Ensure(Owner()); }
void Canvas::OnEnable() { UiSystem::Of(world()).Register(this); }
void Canvas::OnDisable() { UiSystem::Of(world()).Unregister(this); }

// Disabled canvases above do not count, so switching off a parent canvas can turn a nested one
// into a root.
bool Canvas::isRootCanvas() const {
  for (engine::GameObject* g = gameObject().parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (engine::GameObject* g = gameObject().parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

engine::GameObject* OutermostCanvasObject(engine::GameObject* from) {
  engine::GameObject* found = nullptr;
  // Starts at the object itself and, unlike rootCanvas, also accepts disabled canvases.
  for (engine::GameObject* at = from; at; at = at->parent())
    if (at->GetComponent<Canvas>()) found = at;
  return found;
}

int Canvas::effectiveSortingOrder() { return sortsOnItsOwn() ? sortingOrder : rootCanvas()->sortingOrder; }

render::Camera* Canvas::eventCamera() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  // The root's mode decides, not this canvas's own; ScreenSpaceCamera is treated like an overlay
  // here and gets no camera.
  if (root->renderMode != RenderMode::WorldSpace) return nullptr;
  if (auto* c = root->worldCamera.Get()) return c;
  return render::Camera::Main(world());
}

Vec2 Canvas::WorldToScreen(Vec3 w) const {
  render::Camera* cam = eventCamera();
  // Without a camera, world x and y are already screen pixels, because UpdateRootRect scales the
  // root to match.
  return cam ? cam->WorldToScreenPoint(w) : w.xy();
}

Vec3 Canvas::ScreenToWorld(Vec2 s) const {
  render::Camera* cam = eventCamera();
  return cam ? cam->ScreenToWorldPoint(s) : Vec3{s.x, s.y, 0};
}

void Canvas::UpdateRootRect() {
  if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  const render::Screen& s = render::Screen::Of(world());
  Vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    // The scale has to be set before the size below is divided by it.
    SetScaleFactor(scaler->ComputeScaleFactor(screen, s.dpi));
    referencePixelsPerUnit = scaler->referencePixelsPerUnit;
  }
  RectTransform* rt = RectTransform::Ensure(Owner());
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  // A 1920 x 1080 screen at scale 1.5 gives 1280 x 720 units centred at (960, 540); the local
  // scale brings that back to full pixels.
  rt->sizeDelta = screen / scaleFactor_;
  rt->anchoredPosition = screen / 2;
  transform().localScale = {scaleFactor_, scaleFactor_, 1};
  transform().localEulerAngles = {};
  rt->Sync();
}

void Canvas::ForceUpdateCanvases(engine::World& world) {
  UiSystem::Of(world);
  CanvasUpdateRegistry::Of(world).PerformUpdate();
}

// --- CanvasScaler ---

float CanvasScaler::ComputeScaleFactor(Vec2 screen, float dpi) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1;
    case ScaleMode::ConstantPhysicalSize: {
      // A screen of 144 dpi gives 1.5; an unknown dpi (0) falls back to physicalUnitDpi.
      float d = dpi > 0 ? dpi : physicalUnitDpi;
      return d / 96.0f;
    }
    case ScaleMode::ScaleWithScreenSize: break;
  }
  // Keeps zero sizes out of the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // A 1600 x 600 screen against 800 x 600 has ratios 2 and 1: Expand takes 1, so the whole
    // reference area fits, and Shrink takes 2.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that doubling one side and halving the other cancel out.
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(sx), lh = std::log2(sy);
  // Ratios 2 and 0.5 have logarithms 1 and -1; at m = 0.5 they blend to 0, which gives scale 1.
  return std::pow(2.0f, lw + (lh - lw) * m);
}

// --- CanvasGroup ---

float CanvasGroup::EffectiveAlpha(const engine::GameObject* go) {
  float a = 1;
  for (const engine::GameObject* g = go; g; g = g->parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      a *= cg->alpha;
      // Tested after the multiplication, so a group that ignores its parents still applies its own
      // alpha: 0.5 inside 0.5 gives 0.25, or 0.5 when the inner one ignores parents.
      if (cg->ignoreParentGroups) break;
    }
  return a;
}

bool CanvasGroup::IsInteractable(const engine::GameObject* go) {
  for (const engine::GameObject* g = go; g; g = g->parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      // One forbidding group is enough; an inner group can escape a locked parent only through
      // ignoreParentGroups, which ends the walk before reaching it.
      if (!cg->interactable) return false;
      if (cg->ignoreParentGroups) break;
    }
  return true;
}

bool CanvasGroup::BlocksRaycasts(const engine::GameObject* go) {
  for (const engine::GameObject* g = go; g; g = g->parent())
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) break;
    }
  return true;
}

Canvas* CreateCanvas(engine::World& world, std::string name, int sortingOrder) {
  auto* go = CreateUiObject(world, std::move(name), nullptr);
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  go->AddComponent<CanvasScaler>();
  go->AddComponent<GraphicRaycaster>();
  // Runs after the scaler is added, so the first rectangle already uses its scale.
  c->UpdateRootRect();
  return c;
}

std::string_view Name(RenderMode mode) {
  switch (mode) {
    case RenderMode::ScreenSpaceOverlay: return "ScreenSpaceOverlay";
    case RenderMode::ScreenSpaceCamera: return "ScreenSpaceCamera";
    case RenderMode::WorldSpace: return "WorldSpace";
  }
  return "?";
}

std::string_view Name(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::ConstantPixelSize: return "ConstantPixelSize";
    case ScaleMode::ScaleWithScreenSize: return "ScaleWithScreenSize";
    case ScaleMode::ConstantPhysicalSize: return "ConstantPhysicalSize";
  }
  return "?";
}

std::string_view Name(ScreenMatchMode mode) {
  switch (mode) {
    case ScreenMatchMode::MatchWidthOrHeight: return "MatchWidthOrHeight";
    case ScreenMatchMode::Expand: return "Expand";
    case ScreenMatchMode::Shrink: return "Shrink";
  }
  return "?";
}

}  // namespace tdw::ui
