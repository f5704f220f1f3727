#include "game/panels/hud/ActiveBuffPanelResizer.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/hud/HudConfigManager.h"
#include "render/PixelSprite.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

int Clamp99(int v) { return std::clamp(v, 1, ActiveBuffPanelResizer::SingleRow); }
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

ActiveBuffPanelResizer* ActiveBuffPanelResizer::Attach(engine::GameObject* panel) {
  if (!panel) return nullptr;
  if (auto* r = panel->GetComponent<ActiveBuffPanelResizer>()) return r;
  return panel->AddComponent<ActiveBuffPanelResizer>();
}

bool ActiveBuffPanelResizer::Configuring() {
  auto* m = HudConfigManager::Instance();
  return m && m->isConfiguring;
}

void ActiveBuffPanelResizer::Start() {
  rect = ui::RectTransform::Of(&gameObject());
  columns = Clamp99(world().prefs().GetInt(PrefColumns, SingleRow));
  BuildGrid();
  BuildHandle();
  started_ = true;
  Apply(true);
}

void ActiveBuffPanelResizer::OnEnable() {
  mode_ = HudConfigManager::SubscribeConfigModeChanged(world(), [this](const HudConfigManager::ConfigModeChangedEvent&) {
    if (started_) Apply(true);
  });
}

void ActiveBuffPanelResizer::BuildGrid() {
  if (auto* g = GetComponent<ui::GridLayoutGroup>()) {
    grid = g;
    return;
  }
  ui::RectOffset padding;
  ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
  ui::HorizontalOrVerticalLayoutGroup* line = GetComponent<ui::HorizontalLayoutGroup>();
  if (!line) line = GetComponent<ui::VerticalLayoutGroup>();
  if (line) {
    padding = line->padding;
    colGap = line->spacing;
    alignment = line->childAlignment;
    // Two layout controllers must not fight over the children for a frame.
    line->SetEnabled(false);
    world().Destroy(line);
  }
  for (auto* child : gameObject().children()) {
    auto* crt = ui::RectTransform::Of(child);
    if (crt && crt->sizeDelta.x > 1 && crt->sizeDelta.y > 1) {
      cell = crt->sizeDelta;
      break;
    }
  }
  auto* g = gameObject().AddComponent<ui::GridLayoutGroup>();
  g->padding = padding;
  g->childAlignment = alignment;
  g->startCorner = ui::GridLayoutGroup::Corner::UpperLeft;
  g->startAxis = ui::GridLayoutGroup::StartAxis::Horizontal;
  g->cellSize = cell;
  g->spacing = {colGap, rowGap};
  g->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 1;
  grid = g;
}

void ActiveBuffPanelResizer::BuildHandle() {
  engine::GameObject* go = ui::CreateUiObject(world(), "ResizeHandle", &gameObject());
  auto* hrt = ui::RectTransform::Of(go);
  hrt->anchorMin = hrt->anchorMax = {1, 1};
  hrt->pivot = {0, 0.5f};
  hrt->sizeDelta = {handleSize, handleSize};
  hrt->anchoredPosition = {6, -cell.y * 0.5f};
  auto* img = go->AddComponent<ui::Image>();
  img->raycastTarget = true;
  if (auto pic = render::PixelSprite::LoadPicture("BuffPanel/buff_resize")) {
    img->sprite = std::move(pic);
    img->preserveAspect = true;
  } else {
    img->color = {0.85f, 0.7f, 0.35f, 0.9f};
  }
  go->AddComponent<ui::LayoutElement>()->ignore = true;
  go->AddComponent<ActiveBuffResizeHandle>()->owner = this;
  handle = hrt;
}

int ActiveBuffPanelResizer::ActiveIconCount() const {
  int n = 0;
  engine::GameObject* h = handle ? handle->Owner() : nullptr;
  for (auto* child : gameObject().children()) {
    if (child == h || !child->activeSelf()) continue;
    auto* le = child->GetComponent<ui::LayoutElement>();
    if (!le || !le->ignore) ++n;
  }
  return n;
}

void ActiveBuffPanelResizer::Apply(bool force) {
  auto* g = grid.Get();
  if (!g) return;
  const int count = ActiveIconCount();
  const bool configuring = Configuring();
  const int used = Clamp99(std::max(1, std::min(columns, count)));
  if (!force && count == lastActive && used == appliedColumns && configuring == lastConfiguring) return;
  lastActive = count;
  appliedColumns = used;
  lastConfiguring = configuring;
  g->constraintCount = used;
  if (used < count && !gapMeasured) MeasureRowGap();
  g->spacing = {colGap, rowGap};
  if (auto* h = handle.Get()) {
    h->gameObject().SetActive(count > 0 && configuring);
    h->gameObject().SetAsLastSibling();
  }
  if (auto* r = rect.Get()) ui::LayoutRebuilder::Rebuild(&r->gameObject());
}

void ActiveBuffPanelResizer::MeasureRowGap() {
  engine::GameObject* h = handle ? handle->Owner() : nullptr;
  for (auto* child : gameObject().children()) {
    if (child == h || !child->activeSelf()) continue;
    auto* crt = ui::RectTransform::Of(child);
    if (!crt) continue;
    for (auto* t : child->GetComponentsInChildren<ui::Text>(false)) {
      if (!t->enabled() || t->text.empty()) continue;
      auto* trt = t->rectTransform();
      if (!trt) continue;
      const float blockHeight = t->layout().height;
      if (blockHeight <= 0.01f) continue;
      // The block's bottom in the text's own rectangle, by its vertical alignment.
      const render::Rect r = trt->rect();
      const int row = static_cast<int>(t->alignment) / 3;  // 0 upper, 1 middle, 2 lower
      float bottom = r.y;
      if (row == 0) bottom = r.y + r.height - blockHeight;
      else if (row == 1) bottom = r.y + (r.height - blockHeight) * 0.5f;
      // Into the child's coordinates through world space (both sit on one canvas).
      crt->SyncChain();
      trt->SyncChain();
      engine::Vec3 cc[4], tc[4];
      crt->GetWorldCorners(cc);
      trt->GetWorldCorners(tc);
      const render::Rect cr = crt->rect();
      const float scale = cr.height > 0 ? (cc[1].y - cc[0].y) / cr.height : 1.0f;
      const float textBottomWorld = tc[0].y + (bottom - r.y) * (r.height > 0 ? (tc[1].y - tc[0].y) / r.height : scale);
      const float lowest = scale != 0 ? (textBottomWorld - cc[0].y) / scale + cr.y : cr.y;
      rowGap = std::clamp(cr.y - lowest + 6.0f, 6.0f, 60.0f);
      gapMeasured = true;
      return;
    }
  }
}

float ActiveBuffPanelResizer::CanvasScale() const {
  auto* c = GetComponentInParent<ui::Canvas>();
  return c ? std::max(0.01f, c->scaleFactor()) : 1.0f;
}

void ActiveBuffPanelResizer::SetColumns(int cols, bool save) {
  cols = Clamp99(cols);
  if (cols == columns) return;
  columns = cols;
  Apply(true);
  if (save) Save();
}

void ActiveBuffPanelResizer::EditorPreview(int cols) {
  if (!grid) {
    rect = ui::RectTransform::Of(&gameObject());
    BuildGrid();
    BuildHandle();
  }
  columns = Clamp99(cols);
  Apply(true);
}

void ActiveBuffPanelResizer::Save() {
  world().prefs().SetInt(PrefColumns, columns);
  world().prefs().Save();
}

void ActiveBuffPanelResizer::BeginDrag(const ui::PointerEventData& e) {
  const int n = std::max(1, ActiveIconCount());
  dragStartCols = std::min(columns, n);
  dragStartRows = CeilDiv(n, dragStartCols);
  dragStartPointer = e.position;
}

void ActiveBuffPanelResizer::Drag(const ui::PointerEventData& e) {
  const int n = std::max(1, ActiveIconCount());
  const float s = CanvasScale();
  const float dx = (e.position.x - dragStartPointer.x) / s;
  const float dy = (e.position.y - dragStartPointer.y) / s;
  int candidate;
  if (std::fabs(dy) > std::fabs(dx)) {
    const int rows = std::clamp(dragStartRows + util::RoundToInt(-dy / (cell.y + rowGap)), 1, n);
    candidate = CeilDiv(n, rows);
  } else {
    candidate = std::clamp(dragStartCols + util::RoundToInt(dx / (cell.x + colGap)), 1, n);
  }
  const int next = candidate >= n ? SingleRow : Clamp99(candidate);
  if (next != columns) {
    columns = next;
    Apply(true);
  }
}

void ActiveBuffPanelResizer::EndDrag() {
  if (columns != SingleRow) world().prefs().SetInt(PrefLastColumns, columns);
  Save();
}

void ActiveBuffPanelResizer::Click() {
  int next;
  if (columns == SingleRow) {
    next = world().prefs().GetInt(PrefLastColumns, 0);
    if (next < 1) next = CeilDiv(std::max(1, ActiveIconCount()), 2);
  } else {
    world().prefs().SetInt(PrefLastColumns, columns);
    next = SingleRow;
  }
  SetColumns(next, true);
}

void ActiveBuffResizeHandle::OnPointerDown(ui::PointerEventData&) { dragged = false; }

void ActiveBuffResizeHandle::OnPointerClick(ui::PointerEventData&) {
  auto* o = owner.Get();
  if (!o) return;
  if (dragged) {
    dragged = false;
    return;
  }
  o->Click();
}

void ActiveBuffResizeHandle::OnBeginDrag(ui::PointerEventData& e) {
  auto* o = owner.Get();
  if (!o) return;
  dragged = true;
  o->BeginDrag(e);
}

void ActiveBuffResizeHandle::OnDrag(ui::PointerEventData& e) {
  if (auto* o = owner.Get()) o->Drag(e);
}

void ActiveBuffResizeHandle::OnEndDrag(ui::PointerEventData&) {
  if (auto* o = owner.Get()) o->EndDrag();
}

}  // namespace tdw
