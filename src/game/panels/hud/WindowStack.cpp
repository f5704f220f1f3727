/*
 * Compares the window table with the rows found open at the last read and acts on the differences.
 * Refresh is the centre: it numbers rows that newly show, drops those that no longer do, fits the
 * new ones except side windows, then closes older main windows. It runs from Update, from the late
 * frame hook and at the start of CloseTopmost; a repeat with nothing changed alters nothing. Fit
 * measures through FrameOf, FreeBox and WorldBox, which share one space, and turns the result into
 * the root's scale and anchored position.
 */
#include "game/panels/hud/WindowStack.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/hud/WindowTable.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/shell/InputBlocker.h"
#include "render/Input.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

// Needs no sorting: Refresh only appends to open_ and erases from it, so the opening order stays.
std::vector<const WindowRow*> WindowStack::OpenRows() const {
  std::vector<const WindowRow*> rows;
  for (const Open& o : open_) rows.push_back(o.row);
  return rows;
}

namespace {
// Looked up by object name. FreeBox tests for "MinimapPanel" by the same text, so a rename has to
// reach both places.
constexpr std::string_view kHudParts[] = {"Hotbar", "MinimapPanel", "HpBar", "XpBar", "BpBar", "ElpBar"};
constexpr float kMargin = 4;  // screen pixels kept between a window and the HUD
}  // namespace

std::span<const std::string_view> WindowStack::HudParts() { return kHudParts; }

std::optional<WindowStack::Box> WindowStack::WorldBox(engine::GameObject* g) {
  auto* rt = g ? ui::RectTransform::Of(g) : nullptr;
  if (!rt) return std::nullopt;
  rt->SyncChain();
  engine::Vec3 c[4];
  rt->GetWorldCorners(c);
  // Starts from a real corner, not from zeros, which would stretch the box to the origin. Taking
  // the extremes of all four corners also covers a rotated or mirrored rectangle.
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

namespace {
// The outermost canvas above an object: it spans the screen.
ui::Canvas* ScreenCanvas(engine::GameObject* g) {
  ui::Canvas* canvas = g ? g->GetComponentInParent<ui::Canvas>() : nullptr;
  for (auto* c = canvas; c;) {
    canvas = c;
    engine::GameObject* up = c->Owner()->parent();
    c = up ? up->GetComponentInParent<ui::Canvas>() : nullptr;
  }
  return canvas;
}
}  // namespace

ui::Image* WindowStack::FrameOf(engine::GameObject* root) {
  if (!root) return nullptr;
  ui::Canvas* canvas = ScreenCanvas(root);
  const auto screen = canvas ? WorldBox(canvas->Owner()) : std::nullopt;
  ui::Image* best = nullptr;
  float bestArea = 0;
  for (auto* img : root->GetComponentsInChildren<ui::Image>()) {
    // A dimmer behind a question (at most 0.6 opaque, or over the whole screen) is no frame.
    if (!img->isActiveAndEnabled() || img->color.a * img->tint.a <= 0.6f) continue;
    const auto b = WorldBox(img->Owner());
    // Both sides must reach 98 %: on a 1920 x 1080 screen a 1900 x 1070 picture is skipped, while
    // a full-width strip 200 high still counts. With no canvas found, this test is left out.
    if (b && screen && b->width() >= 0.98f * screen->width() && b->height() >= 0.98f * screen->height()) continue;
    if (b && b->width() * b->height() > bestArea) best = img, bestArea = b->width() * b->height();
  }
  return best;
}

std::optional<WindowStack::Box> WindowStack::FreeBox() const {
  engine::World& w = world();
  auto* top = TopPanelUI::Find(w);
  engine::GameObject* bar = top ? top->ButtonBar() : nullptr;
  ui::Canvas* canvas = ScreenCanvas(bar);
  const auto screen = canvas ? WorldBox(canvas->Owner()) : std::nullopt;
  const auto strip = bar ? WorldBox(bar) : std::nullopt;
  if (!screen || !strip) return std::nullopt;
  Box free = *screen;
  // With y pointing up, a bar whose lower edge is at 1000 leaves windows the space up to 996.
  free.y1 = std::min(free.y1, strip->y0 - kMargin);
  for (std::string_view name : kHudParts) {
    engine::GameObject* g = w.Find(name);
    const auto b = g && g->activeInHierarchy() ? WorldBox(g) : std::nullopt;
    // Absent, hidden or collapsed parts reserve no space.
    if (!b || b->width() < 1) continue;
    if (name == "MinimapPanel") free.x1 = std::min(free.x1, b->x0 - kMargin);
    else free.y0 = std::max(free.y0, b->y1 + kMargin);
  }
  if (free.width() < 100 || free.height() < 100) return std::nullopt;
  return free;
}

void WindowStack::Fit(const WindowRow& row) {
  engine::GameObject* root = row.shown ? row.shown(world()) : nullptr;
  auto* rt = root ? ui::RectTransform::Of(root) : nullptr;
  if (!rt) return;
  // From the window's own scale and place, whatever an earlier fit (at another screen size) did.
  auto it = std::find_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.root.Get() == root; });
  // Recorded at the first fit only. Restoring these values before measuring keeps repeated fits
  // from shrinking an already shrunk window further.
  if (it == placed_.end()) it = placed_.insert(placed_.end(), {root, root->transform().localScale, rt->anchoredPosition});
  root->transform().localScale = it->scale;
  rt->anchoredPosition = it->position;
  const auto free = FreeBox();
  const auto frame = free ? WorldBox(FrameOf(root) ? FrameOf(root)->Owner() : nullptr) : std::nullopt;
  // Without a free box or a measurable frame the window keeps its own scale and place, restored
  // just above.
  if (!frame || frame->width() < 1 || frame->height() < 1) return;
  // The cap of 1 means windows are never enlarged. A 1500 x 1000 frame in a 1200 x 900 box gives
  // min(1, 0.8, 0.9) = 0.8, used for both axes to keep the proportions.
  const float s = std::min({1.0f, free->width() / frame->width(), free->height() / frame->height()});
  if (s < 1) {
    root->transform().localScale = {it->scale.x * s, it->scale.y * s, it->scale.z};
    rt->SyncChain();
  }
  // Measured again because scaling has moved the frame's edges.
  const auto now = WorldBox(FrameOf(root)->Owner());
  if (!now) return;
  // Moved the least way into the free box.
  float dx = 0, dy = 0;
  // The frame is now no larger than the box, so at most one edge per axis sticks out, rounding
  // aside. A left edge at 50 with the box starting at 100 gives dx = 50.
  if (now->x0 < free->x0) dx = free->x0 - now->x0;
  else if (now->x1 > free->x1) dx = free->x1 - now->x1;
  if (now->y0 < free->y0) dy = free->y0 - now->y0;
  else if (now->y1 > free->y1) dy = free->y1 - now->y1;
  if (dx == 0 && dy == 0) return;
  // The shift is in world units but anchoredPosition is in the parent's: 30 pixels under a parent
  // scale of 1.5 become 20. The floor of 0.001 prevents division by zero.
  const engine::Vec3 parentScale = root->parent() ? root->parent()->transform().lossyScale() : engine::Vec3{1, 1, 1};
  rt->anchoredPosition = {rt->anchoredPosition.x + dx / std::max(0.001f, parentScale.x),
                          rt->anchoredPosition.y + dy / std::max(0.001f, parentScale.y)};
  rt->SyncChain();
}

void WindowStack::Refresh() {
  engine::World& w = world();
  std::vector<const WindowRow*> opened;
  for (const WindowRow& row : WindowTable()) {
    const bool shown = row.shown && row.shown(w) != nullptr;
    auto it = std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.row == &row; });
    if (shown && it == open_.end()) {
      // The counter only rises, so a window that closes and opens again counts as the newest.
      open_.push_back({&row, ++counter_});
      opened.push_back(&row);
    } else if (!shown && it != open_.end()) {
      open_.erase(it);
    }
  }
  for (const WindowRow* fresh : opened)
    if (fresh->kind != WindowKind::Side) Fit(*fresh);
  // A main window that opened closes the older main windows.
  for (const WindowRow* fresh : opened) {
    if (fresh->kind != WindowKind::Main) continue;
    for (size_t i = 0; i < open_.size();) {
      const WindowRow* r = open_[i].row;
      // The search in opened spares main windows first seen in this same read; without it two such
      // windows would close each other.
      if (r != fresh && r->kind == WindowKind::Main && std::find(opened.begin(), opened.end(), r) == opened.end()) {
        if (r->close) r->close(w);
        // The next entry slides into slot i, so i advances only when nothing is erased.
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

bool WindowStack::CloseTopmost() {
  // Reads the table first, so a window already closed by other means is not picked as the newest.
  Refresh();
  if (open_.empty()) return false;
  auto newest = std::max_element(open_.begin(), open_.end(), [](const Open& a, const Open& b) { return a.order < b.order; });
  // The row pointer is copied out because the erase invalidates newest; the row itself lives in
  // the constant table.
  const WindowRow* row = newest->row;
  open_.erase(newest);
  if (row->close) row->close(world());
  return true;
}

void WindowStack::Update() {
  Refresh();
  if (!render::Input::Of(world()).GetKeyDown(render::Key::Escape)) return;
  // Escape in a text field leaves the field; a key-binding row that waits takes the key.
  if (InputBlocker::IsTypingIn(world())) return;
  for (auto* keys : world().FindObjectsOfType<SettingsControlsUI>())
    if (keys->waitingRow >= 0) return;
  CloseTopmost();
}

void WindowStack::OnEnable() {
  if (endOfFrameHook_) return;
  engine::Handle<WindowStack> self(this);
  // The hook holds a handle instead of a bare pointer, so a call after the component is gone does
  // nothing.
  endOfFrameHook_ = world().AddFrameHook(engine::FramePhase::Late, [self] {
    if (WindowStack* s = self.Get(); s && s->isActiveAndEnabled()) s->Refresh();
  });
}

void WindowStack::OnDisable() {
  if (!endOfFrameHook_) return;
  world().RemoveFrameHook(endOfFrameHook_);
  // Zero marks "no hook", which lets the next OnEnable register one again.
  endOfFrameHook_ = 0;
}

void BuildWindowStack(engine::World& world) {
  if (world.FindObjectOfType<WindowStack>(true)) return;
  world.CreateObject("WindowStack")->AddComponent<WindowStack>();
}

}  // namespace tdw
