/*
 * Turns a plain content object into a sideways scrolling grid and fits the window's width to the
 * number of columns. The constructor does the lasting work once: it puts a grid and a size fitter
 * on the content and slips a masked viewport between the content and its parent. After each
 * rebuild of the rows the owner calls Apply, which sets the row limit and, if the column count has
 * changed, the width.
 */
#include "game/panels/items/InventoryGridLayout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/DraggablePanel.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/ScrollRect.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

InventoryGridLayout::InventoryGridLayout(RectTransform* window, RectTransform* content, float topInset,
                                         float bottomInset, float minWidth)
    : panel(window), minPanelWidth(minWidth) {
  // Without content there is nothing to scroll, and the grid and scroll handles stay empty. Apply
  // checks the grid handle and can still size the window.
  if (!content) return;
  GameObject* go = &content->gameObject();
  // A copy of a bag that was already set up brings its grid and scroll view along.
  if (auto* existing = go->GetComponent<ui::GridLayoutGroup>()) {
    GameObject* parent = go->parent();
    // The setup counts as done only if the content has a grid and its parent a scroll view. With a
    // grid alone, the steps below reuse that grid and build the viewport.
    if (auto* sr = parent ? parent->GetComponent<ui::ScrollRect>() : nullptr) {
      grid = existing;
      scroll = sr;
      sr->viewport = RectTransform::Of(parent);
      sr->content = content;
      return;
    }
  }
  // A vertical group would compete with the grid for the same children.
  if (auto* v = go->GetComponent<ui::VerticalLayoutGroup>()) go->world().Destroy(v);
  auto* g = go->GetComponent<ui::GridLayoutGroup>();
  if (!g) g = go->AddComponent<ui::GridLayoutGroup>();
  g->padding = {SidePadding, SidePadding, 6, 6};
  g->cellSize = CellSize;
  g->spacing = {Spacing, Spacing};
  g->startCorner = ui::GridLayoutGroup::Corner::UpperLeft;
  g->startAxis = ui::GridLayoutGroup::StartAxis::Vertical;
  g->childAlignment = ui::TextAnchor::UpperLeft;
  g->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
  g->constraintCount = MaxRows;
  grid = g;
  auto* fit = go->GetComponent<ui::ContentSizeFitter>();
  if (!fit) fit = go->AddComponent<ui::ContentSizeFitter>();
  // The content grows to the size the grid asks for; the part wider than the viewport is what can
  // be scrolled.
  fit->horizontalFit = fit->verticalFit = ui::FitMode::PreferredSize;

  GameObject* parent = go->parent();
  // Read before the content moves, so that the viewport takes over its place among the siblings.
  const int sibling = go->GetSiblingIndex();
  GameObject* viewport = ui::CreateUiObject(go->world(), "Viewport", parent);
  viewport->SetSiblingIndex(sibling);
  auto* vrt = RectTransform::Of(viewport);
  vrt->anchorMin = {0, 0};
  vrt->anchorMax = {1, 1};
  vrt->SetOffsetMin({0, bottomInset});
  vrt->SetOffsetMax({0, -topInset});
  viewport->AddComponent<ui::RectMask2D>();
  auto* sr = viewport->AddComponent<ui::ScrollRect>();
  content->SetParent(viewport, false);
  // Pinned to the upper left corner, the content grows to the right and downwards.
  content->anchorMin = content->anchorMax = content->pivot = {0, 1};
  content->anchoredPosition = {0, 0};
  sr->content = content;
  sr->viewport = vrt;
  sr->horizontal = true;
  sr->vertical = false;
  sr->movementType = ui::MovementType::Clamped;
  sr->inertia = false;
  sr->scrollSensitivity = 40;
  scroll = sr;
}

int InventoryGridLayout::ColumnsFor(int totalCount) {
  // Division rounded up: 17 items give (17 + 7) / 8 = 3 columns. No items still give one column,
  // and 60 items would need eight but are held at six.
  const int columns = (std::max(totalCount, 0) + MaxRows - 1) / MaxRows;
  return std::clamp(columns, 1, MaxColumns);
}

float InventoryGridLayout::WidthFor(int columns, float minWidth) {
  const float c = static_cast<float>(columns);
  // Two columns need one gap: 4 + 560 + 20 = 584.
  return std::max((c - 1) * Spacing + CellSize.x * c + 2 * SidePadding, minWidth);
}

void InventoryGridLayout::Apply(int visibleCount, int totalCount) {
  // The grid is as tall as the rows shown, so a short list makes a short window.
  if (auto* g = grid.Get()) g->constraintCount = std::clamp(visibleCount, 1, MaxRows);
  const int columns = ColumnsFor(totalCount);
  // Rows added within the same number of columns leave the window alone. The starting value of -1
  // matches no column count, so the first call goes on to the sizing.
  if (columns == lastColumns) return;
  lastColumns = columns;
  RectTransform* rt = panel.Get();
  if (!rt) return;
  const float width = WidthFor(columns, minPanelWidth);
  // The shift makes up for the pivot and keeps the left edge still: with a pivot of 0.5, growing
  // from 300 to 584 moves the position by 142.
  rt->anchoredPosition.x += (width - rt->sizeDelta.x) * rt->pivot.x;
  rt->sizeDelta.x = width;
  DraggablePanel::ClampToParent(rt);
}

}  // namespace tdw
