#pragma once
// Per-world state of the interface toolkit: the canvases, the hook through which layouts
// are rebuilt before every frame (a dedicated server takes its handlers away and runs
// them rarely), and the drawing of canvases after the cameras.
#include <functional>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "render/Rect.h"
#include "render/Renderer.h"

namespace tdw::ui {

class Canvas;
class Graphic;

// Handlers run before each rendered frame and before pointer events are routed.
struct CanvasUpdateRegistry {
  using Handler = std::function<void()>;
  // Public on purpose: whoever owns the frame loop may take the handlers out.
  std::vector<Handler> willRenderCanvases;
  // Runs every handler once; a throwing handler is logged and the others still run.
  void PerformUpdate();
  static CanvasUpdateRegistry& Of(engine::World& world);
  // Takes every handler off the world's hook (it is empty afterwards).
  static std::vector<Handler> TakeHandlers(engine::World& world);
};

// Switches off every enabled canvas of the world; returns how many.
int DisableAllCanvases(engine::World& world);

// One element in draw order, with what its ancestors impose on it.
struct DrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  std::optional<render::Rect> clip;  // screen-space clip from masks
  float alpha = 1;
  bool blocksRaycasts = true;
  bool visible = true;  // false for a mask that hides its own graphic
  int depth = 0;
};

struct CanvasBatch {
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  std::vector<DrawItem> items;
};

class UiSystem {
 public:
  static UiSystem& Of(engine::World& world);
  ~UiSystem();

  // Every canvas that sorts by itself, with its elements in draw order, bottom first.
  std::vector<CanvasBatch> CollectBatches();
  void Render(render::Renderer& r);
  void RebuildLayouts();

  void Register(Canvas* c);
  void Unregister(Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Layout controllers (groups, fitters) tell the system while they are enabled and active:
  // a canvas holding none has nothing for the layout pass to change, and is passed over.
  void AddController(engine::Component* c);
  void RemoveController(engine::Component* c);

 private:
  void Init(engine::World& world);
  void EnsurePass();
  engine::World* world_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<engine::Component*> controllers_;
  std::vector<engine::GameObject*> controllerAncestors_;  // scratch of RebuildLayouts
  uint64_t frameHook_ = 0;
  int passId_ = 0;
};

}  // namespace tdw::ui
