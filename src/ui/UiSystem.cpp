/*
 * Runs a world's interface from layout to drawing. An early frame hook runs the registered
 * handlers, RebuildLayouts among them unless it was taken away, and then routes pointer events;
 * the overlay pass runs the handlers again and draws. For drawing, CollectBatches flattens the
 * object tree of each canvas that sorts by itself into items carrying clip, alpha and depth, which
 * Render goes through in order. Canvases and controllers are held as plain pointers, so they must
 * leave the lists before they are destroyed.
 */
#include "ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"
#include "render/Graphics.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/LayoutRebuilder.h"
#include "ui/Mask.h"
#include "ui/RectTransformUtility.h"

namespace tdw::ui {

// --- CanvasUpdateRegistry ---

CanvasUpdateRegistry& CanvasUpdateRegistry::Of(engine::World& world) { return world.Service<CanvasUpdateRegistry>(); }

void CanvasUpdateRegistry::PerformUpdate() {
  // Runs a copy, so a handler may add handlers or take them all away without upsetting the loop.
  auto handlers = willRenderCanvases;
  for (auto& h : handlers) {
    // Calling an empty std::function would throw.
    if (!h) continue;
    try {
      h();
    } catch (const std::exception& e) {
      engine::Log::Error("[CanvasUpdateRegistry] Arayüz yeniden kurulumu hata verdi: {}", e.what());
    } catch (...) {
      engine::Log::Error("[CanvasUpdateRegistry] Arayüz yeniden kurulumu bilinmeyen hata verdi");
    }
  }
}

std::vector<CanvasUpdateRegistry::Handler> CanvasUpdateRegistry::TakeHandlers(engine::World& world) {
  auto& r = Of(world);
  std::vector<Handler> out = std::move(r.willRenderCanvases);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  r.willRenderCanvases.clear();
  return out;
}

int DisableAllCanvases(engine::World& world) {
  int n = 0;
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    c->SetEnabled(false);
    ++n;
  }
  return n;
}

// --- UiSystem ---

UiSystem& UiSystem::Of(engine::World& world) {
  UiSystem& s = world.Service<UiSystem>();
  if (!s.world_) s.Init(world);
  // Tried again on each access, because the graphics may not have been there at an earlier one;
  // once the pass exists this does nothing.
  s.EnsurePass();
  return s;
}

void UiSystem::Init(engine::World& world) {
  world_ = &world;
  CanvasUpdateRegistry::Of(world).willRenderCanvases.push_back([this] { RebuildLayouts(); });
  // Worlds that never draw (the dedicated server) route no pointer events.
  if (world.hasGraphicsDevice()) {
    frameHook_ = world.AddFrameHook(engine::FramePhase::Early, [this] {
      // The order matters: layouts are brought up to date first, so that pointer events are tested
      // against current rectangles.
      EnsurePass();
      CanvasUpdateRegistry::Of(*world_).PerformUpdate();
      EventSystem::Of(*world_).Process();
    });
  }
}

UiSystem::~UiSystem() {
  if (!world_) return;
  if (frameHook_) world_->RemoveFrameHook(frameHook_);
  if (passId_)
    if (auto* g = world_->FindService<render::Graphics>()) g->RemovePass(passId_);
}

void UiSystem::EnsurePass() {
  if (passId_ || !world_) return;
  render::Graphics* g = render::Graphics::Of(*world_);
  if (!g) return;
  passId_ = g->AddOverlayPass(100, [this](render::Renderer& r) {
    // Second run in the frame, which picks up layout changes made since the early hook.
    CanvasUpdateRegistry::Of(*world_).PerformUpdate();
    Render(r);
  });
}

// The order of registration decides which canvas is drawn first among equal sorting orders.
// Registering twice has no effect.
void UiSystem::Register(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::Unregister(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UiSystem::AddController(engine::Component* c) {
  if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) controllers_.push_back(c);
}

void UiSystem::RemoveController(engine::Component* c) {
  controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), c), controllers_.end());
}

namespace {

// Walks depth first, parent before children, numbering the graphics of one canvas from 0, so a
// higher depth is drawn later. Clip, alpha and blocking are passed by value, so what one branch
// sets does not reach its siblings.
struct Walker {
  CanvasBatch& batch;
  render::Camera* cam;
  int depth = 0;

  void Walk(engine::GameObject* go, std::optional<Rect> clip, float alpha, bool blocks, bool isRoot) {
    if (!isRoot) {
      if (!go->activeSelf() || go->Destroyed()) return;
      // A nested canvas with its own sorting is left out of this batch together with everything
      // below it.
      if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
    }
    RectTransform* rt = RectTransform::Of(go);
    if (rt) rt->Sync();
    if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its parents
      // starts again from its own value.
      alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
      blocks = cg->ignoreParentGroups ? cg->blocksRaycasts : blocks && cg->blocksRaycasts;
    }
    auto* mask = go->GetComponent<Mask>();
    bool masking = rt && ((mask && mask->enabled()) || [&] {
      auto* m2 = go->GetComponent<RectMask2D>();
      return m2 && m2->enabled();
    }());
    // The item is added before the clip is narrowed below, so a mask cuts its descendants but not
    // its own graphic.
    if (auto* g = go->GetComponent<Graphic>(); g && g->enabled()) {
      DrawItem item;
      item.graphic = g;
      item.canvas = batch.canvas;
      item.clip = clip;
      item.alpha = alpha;
      item.blocksRaycasts = blocks;
      item.depth = depth++;
      // A hidden mask graphic still takes a depth and stays in the batch; Render passes it over.
      item.visible = !(mask && mask->enabled() && !mask->showMaskGraphic);
      batch.items.push_back(item);
    }
    if (masking) {
      Rect r = RectTransformUtility::ScreenRect(rt, cam);
      // Nested masks add up: what remains is the area common to all of them.
      clip = clip ? Rect::Intersect(*clip, r) : r;
    }
    auto kids = go->children();
    for (engine::GameObject* ch : kids) Walk(ch, clip, alpha, blocks, false);
  }
};

}  // namespace

std::vector<CanvasBatch> UiSystem::CollectBatches() {
  std::vector<CanvasBatch> out;
  auto list = canvases_;
  for (Canvas* c : list) {
    if (!c->isActiveAndEnabled() || !c->sortsOnItsOwn()) continue;
    CanvasBatch b;
    b.canvas = c;
    b.sortingOrder = c->sortingOrder;
    // The walk syncs from the canvas downwards, so a nested canvas needs the transforms above it
    // synced first.
    if (c->isRootCanvas()) c->UpdateRootRect();
    else if (auto* rt = RectTransform::Of(&c->gameObject())) rt->SyncChain();
    Walker w{b, c->eventCamera()};
    w.Walk(&c->gameObject(), std::nullopt, CanvasGroup::EffectiveAlpha(&c->gameObject()),
           CanvasGroup::BlocksRaycasts(&c->gameObject()), true);
    out.push_back(std::move(b));
  }
  // Canvases in the world (labels over ships) lie under every screen overlay, whatever their
  // orders; each group draws by its own sorting order.
  auto overlay = [](const CanvasBatch& b) {
    return b.canvas->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay;
  };
  std::stable_sort(out.begin(), out.end(), [&](const CanvasBatch& a, const CanvasBatch& b) {
    const bool ao = overlay(a), bo = overlay(b);
    // True when only b is an overlay: a world canvas of order 50 still comes before an overlay of
    // order 0.
    if (ao != bo) return bo;
    return a.sortingOrder < b.sortingOrder;
  });
  return out;
}

void UiSystem::Render(render::Renderer& r) {
  for (CanvasBatch& b : CollectBatches()) {
    for (DrawItem& it : b.items) {
      if (!it.visible || it.alpha <= 0) continue;
      if (it.clip) r.PushClip(*it.clip);
      UiDrawContext ctx{r, *b.canvas, it.alpha};
      it.graphic->Draw(ctx);
      if (it.clip) r.PopClip();
    }
  }
}

void UiSystem::RebuildLayouts() {
  if (!world_) return;
  // Every object at or above an enabled controller: the canvases among them are the only ones
  // whose layout the pass can change (the labels over the ships hold none).
  controllerAncestors_.clear();
  for (engine::Component* ctl : controllers_)
    for (engine::GameObject* g = ctl->Owner(); g; g = g->parent()) controllerAncestors_.push_back(g);
  // Controllers share ancestors, so objects occur repeatedly. Sorting brings equal pointers
  // together for unique and is also what the binary search below requires.
  std::sort(controllerAncestors_.begin(), controllerAncestors_.end());
  controllerAncestors_.erase(std::unique(controllerAncestors_.begin(), controllerAncestors_.end()), controllerAncestors_.end());
  for (Canvas* c : std::vector<Canvas*>(canvases_)) {
    const bool controlled = std::binary_search(controllerAncestors_.begin(), controllerAncestors_.end(), c->Owner());
    // A canvas in the world without one has neither a layout nor a screen rectangle to set.
    if (!controlled && c->renderMode == RenderMode::WorldSpace) continue;
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // The root rectangle is set before the rebuild, so the layout starts from the current size.
    c->UpdateRootRect();
    if (controlled) LayoutRebuilder::Rebuild(&c->gameObject());
  }
}

}  // namespace tdw::ui
