/*
 * Measures the live interface in screen pixels and judges whether controls can be clicked.
 * Canvases are collected first, their graphics filtered by Visible and turned into boxes by
 * ScreenRect; BoundsOf and ClickCheck build on these two. ClickCheck then casts a ray at the
 * centre of a control's graphic and sorts the outcome into ok, miss or not counted. No state is
 * kept between calls, and the pointers handed out are raw, so use them before the scene changes.
 */
#include "game/panels/bot/BotScreenProbe.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/Selectable.h"

namespace tdw::BotScreen {

std::string Path(const engine::GameObject* go) {
  std::string path;
  // Walks upwards and puts each parent in front: C, then B/C, then A/B/C. A null object gives an
  // empty path.
  for (const engine::GameObject* g = go; g; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  return path;
}

std::vector<ui::Canvas*> ScreenCanvases(engine::World& world, bool activeOnly) {
  std::vector<ui::Canvas*> out;
  for (auto* c : world.FindObjectsOfType<ui::Canvas>(!activeOnly)) {
    if (!c->isRootCanvas() || c->renderMode == ui::RenderMode::WorldSpace) continue;
    // This also drops a canvas whose component is switched off while its object is active.
    if (activeOnly && !c->isActiveAndEnabled()) continue;
    out.push_back(c);
  }
  return out;
}

Box ScreenRect(ui::RectTransform* rt) {
  if (!rt) return {};
  auto* canvas = rt->gameObject().GetComponentInParent<ui::Canvas>();
  auto* root = canvas ? canvas->rootCanvas() : nullptr;
  render::Camera* cam =
      root && root->renderMode != ui::RenderMode::ScreenSpaceOverlay ? root->eventCamera() : nullptr;
  rt->SyncChain();
  engine::Vec3 corners[4];
  rt->GetWorldCorners(corners);
  // Corners 0 and 2: bottom-left and top-right.
  const auto a = ui::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const auto b = ui::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  // Taking min and max puts the corners in order again, so a mirrored element still has x0 <= x1
  // and y0 <= y1. Corners (300, 80) and (100, 40) give the box 100, 40, 300, 80.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool Visible(ui::Graphic* g) {
  if (!g || !g->enabled() || !g->gameObject().activeInHierarchy()) return false;
  if (g->color.a <= 0.02f) return false;
  if (!g->canvas() || g->culled()) return false;
  return g->inheritedAlpha() > 0.02f;
}

bool BoundsOf(engine::GameObject* go, Box& out) {
  if (!go || !go->activeInHierarchy()) return false;
  bool any = false;
  for (auto* g : go->GetComponentsInChildren<ui::Graphic>(false)) {
    if (!Visible(g)) continue;
    const Box b = ScreenRect(g->rectTransform());
    if (b.width() < 1 || b.height() < 1) continue;
    // The first box replaces whatever the caller had in out, later ones widen it. When nothing is
    // drawn out stays untouched, so test the return value before reading it.
    out = any ? out.Union(b) : b;
    any = true;
  }
  return any;
}

std::vector<ui::Graphic*> VisibleGraphics(engine::World& world) {
  std::vector<ui::Graphic*> out;
  for (auto* c : ScreenCanvases(world, false))
    for (auto* g : c->gameObject().GetComponentsInChildren<ui::Graphic>(false))
      if (Visible(g)) out.push_back(g);
  return out;
}

engine::GameObject* FindNamed(engine::World& world, std::string_view name) {
  // The world's own lookup goes first. The fallback looks only at objects with a RectTransform, so
  // an object that Find misses and that has none gives null.
  if (auto* go = world.Find(name)) return go;
  for (auto* rt : world.FindObjectsOfType<ui::RectTransform>(true))
    if (rt->gameObject().name() == name) return &rt->gameObject();
  return nullptr;
}

namespace {

bool IsInside(const engine::GameObject* go, const engine::GameObject* ancestor) {
  // The walk starts at the object itself, so an object counts as inside itself.
  for (const engine::GameObject* g = go; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

// The clip of the nearest rect mask on the control or above it, when it has one.
std::optional<Box> MaskBox(engine::GameObject* go) {
  // The nearest enabled mask wins, and on one object a RectMask2D is taken before a Mask.
  for (engine::GameObject* g = go; g; g = g->parent()) {
    if (auto* m = g->GetComponent<ui::RectMask2D>(); m && m->enabled()) {
      const auto r = m->canvasRect();
      return Box{r.xMin(), r.yMin(), r.xMax(), r.yMax()};
    }
    if (auto* m = g->GetComponent<ui::Mask>(); m && m->enabled()) return ScreenRect(ui::RectTransform::Of(g));
  }
  return std::nullopt;
}

}  // namespace

ClickResult ClickCheck(engine::World& world, engine::GameObject* scope) {
  ClickResult result;
  const auto& screen = render::Screen::Of(world);
  const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
  auto& events = ui::EventSystem::Of(world);
  for (auto* canvas : ScreenCanvases(world, true))
    for (auto* control : canvas->gameObject().GetComponentsInChildren<ui::Selectable>(false)) {
      engine::GameObject* go = &control->gameObject();
      if (scope && !IsInside(go, scope)) continue;
      if (!control->IsInteractable()) continue;
      auto* graphic = control->targetGraphic.Get();
      if (!graphic || !Visible(graphic)) continue;
      const Box box = ScreenRect(graphic->rectTransform());
      if (box.width() < 4 || box.height() < 4) continue;
      const auto c = box.centre();
      // A centre outside the screen is a miss without a raycast, kept with the offscreen flag and
      // an empty hit. On a screen 1920 wide x = 1920 still passes and x = 1921 does not.
      if (c.x < 0 || c.y < 0 || c.x > W || c.y > H) {
        ++result.miss;
        result.misses.push_back({Path(go), box, true, c, {}});
        continue;
      }
      const auto hits = events.RaycastAll(c);
      // Only the front hit counts. A label inside a button is good through IsInside; an element
      // elsewhere is good only if its click handler resolves to this very control.
      engine::GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
      const bool good =
          hit && (IsInside(hit, go) || ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(hit) == go);
      if (good) {
        ++result.ok;
        continue;
      }
      // Scrolled out of its view: not something a player can click, and not a fault.
      if (auto mask = MaskBox(go); mask && !(c.x >= mask->x0 && c.x <= mask->x1 && c.y >= mask->y0 && c.y <= mask->y1))
        continue;
      // What is left here is covered by something else or has nothing under its centre. Masked-out
      // controls were skipped before, so ok plus miss can be less than the number of controls
      // looked at.
      ++result.miss;
      result.misses.push_back({Path(go), box, false, c, hit ? Path(hit) : std::string("nothing")});
    }
  return result;
}

}  // namespace tdw::BotScreen
