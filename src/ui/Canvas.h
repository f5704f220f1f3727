#pragma once
// A canvas is the root of a user interface: its rectangle covers the screen (screen-space
// overlay: canvas units are screen pixels divided by the scale factor), or it lives in the
// world and is seen through a camera. Nested canvases with overrideSorting draw in their
// own sorting order. CanvasScaler picks the scale factor; GraphicRaycaster makes a
// canvas receive pointer events; CanvasGroup fades and locks a subtree.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Camera.h"
#include "ui/RectTransform.h"

namespace tdw::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
// The printable name of a render mode ("ScreenSpaceOverlay", ...), for reports.
std::string_view Name(RenderMode mode);

class Canvas : public engine::Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  engine::Handle<render::Camera> worldCamera;
  int sortingOrder = 0;
  bool overrideSorting = false;
  float referencePixelsPerUnit = 100;

  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1; }
  // No canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // A root canvas, or a nested one that sorts by itself.
  bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
  int effectiveSortingOrder();

  // The camera for screen conversions; null for overlays.
  render::Camera* eventCamera() const;
  Vec2 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec2 screen) const;

  // Makes a root screen-space canvas cover the screen at the current scale.
  void UpdateRootRect();

  // Runs the layout rebuild hook of the world now.
  static void ForceUpdateCanvases(engine::World& world);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
std::string_view Name(ScaleMode mode);
std::string_view Name(ScreenMatchMode mode);

class CanvasScaler : public engine::Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float referencePixelsPerUnit = 100;
  float physicalUnitDpi = 96;  // what ConstantPhysicalSize assumes when the screen gives no dpi

  // The canvas scale for a screen of that size.
  float ComputeScaleFactor(Vec2 screenSize, float dpi = 0) const;
};

class GraphicRaycaster : public engine::Component {
 public:
  bool ignoreReversedGraphics = true;
};

class CanvasGroup : public engine::Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Combined over the object's groups, up to one that ignores its parents.
  static float EffectiveAlpha(const engine::GameObject* go);
  static bool IsInteractable(const engine::GameObject* go);
  static bool BlocksRaycasts(const engine::GameObject* go);
};

// A screen-space overlay canvas with a scaler and a raycaster, ready for panels.
Canvas* CreateCanvas(engine::World& world, std::string name, int sortingOrder = 0);

// The outermost object at or above `from` that holds a canvas (enabled or not): where a panel
// made beside `from` goes; null when there is none.
engine::GameObject* OutermostCanvasObject(engine::GameObject* from);

}  // namespace tdw::ui
