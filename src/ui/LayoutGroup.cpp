/*
 * Measures the children of layout groups, places them, and sizes objects to their content. On each
 * axis a group first computes its minimum, preferred and flexible totals, and the placing step
 * then shares out the real size using them, so measuring must come first. The horizontal axis must
 * be settled before the vertical one, because a grid derives its row count from its actual width.
 * Positions are distances from the top-left corner, with padding included.
 */
#include "ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "ui/LayoutElement.h"
#include "ui/UiSystem.h"

namespace tdw::ui {

namespace {
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float RectSize(RectTransform* rt, int axis) { return Get(rt->rect().size(), axis); }
}  // namespace

// --- LayoutGroup ---

std::vector<RectTransform*> LayoutGroup::rectChildren() {
  std::vector<RectTransform*> out;
  for (engine::GameObject* ch : gameObject().children()) {
    // Measuring and placing each gather the children anew through this filter, so both work on the
    // same set as long as nothing changes in between.
    if (ch->Destroyed() || !ch->activeInHierarchy()) continue;
    auto* rt = RectTransform::Of(ch);
    if (!rt || LayoutUtility::IgnoresLayout(ch)) continue;
    out.push_back(rt);
  }
  return out;
}

// The system is handed a plain pointer, so each registration here is paired with a removal on
// disable.
void LayoutGroup::OnEnable() { UiSystem::Of(world()).AddController(this); }
void LayoutGroup::OnDisable() { UiSystem::Of(world()).RemoveController(this); }
void ContentSizeFitter::OnEnable() { UiSystem::Of(world()).AddController(this); }
void ContentSizeFitter::OnDisable() { UiSystem::Of(world()).RemoveController(this); }

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // The alignment counts row by row through a 3 x 3 table: 5 gives 5 % 3 = 2, so 1.0 or right, and
  // 5 / 3 = 1, so 0.5 or middle. The whole-number division is intended.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) {
  float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = RectSize(RectTransform::Ensure(Owner()), axis);
  // With 200 available, padding of 10 on both sides and 80 required, the surplus is 100, and
  // centring starts at 10 + 50 = 60. A negative surplus spreads the overflow by the same rule.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  // Children are placed from the parent's top-left corner.
  child->anchorMin = {0, 1};
  child->anchorMax = {0, 1};
  Set(child->sizeDelta, axis, size);
  // The anchored position refers to the pivot, and y grows upwards, hence the minus signs below:
  // pos 10, size 40 and pivot 0.5 give y = -30.
  if (axis == 0) child->anchoredPosition.x = pos + size * child->pivot.x;
  else child->anchoredPosition.y = -pos - size * (1 - child->pivot.y);
}

// For children whose size the group does not control: they are moved but keep their size.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, Get(child->sizeDelta, axis));
}

// --- HorizontalOrVerticalLayoutGroup ---

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) {
  // An uncontrolled child counts with its present size as both minimum and preferred, so it never
  // shrinks or grows.
  if (!control) {
    min = Get(child->sizeDelta, axis);
    pref = min;
    flex = 0;
  } else {
    Axis ax = axis == 0 ? Axis::Horizontal : Axis::Vertical;
    min = LayoutUtility::GetMinSize(child, ax);
    pref = LayoutUtility::GetPreferredSize(child, ax);
    flex = LayoutUtility::GetFlexibleSize(child, ax);
  }
  // A weight of at least 1 gives every child a part of the spare room; larger weights are kept.
  if (expand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
  float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPref = combinedPadding, totalFlex = 0;
  // True when the axis runs across the stacking direction, as with the width of a vertical group.
  bool alongOther = vertical_ ^ (axis == 1);
  auto kids = rectChildren();
  for (size_t i = 0; i < kids.size(); ++i) {
    float mn, pf, fx;
    ChildSizes(kids[i], axis, control, expand, mn, pf, fx);
    if (alongOther) {
      // Across the stack the largest child decides; along it the sizes add up.
      totalMin = std::max(mn + combinedPadding, totalMin);
      totalPref = std::max(pf + combinedPadding, totalPref);
      totalFlex = std::max(fx, totalFlex);
    } else {
      totalMin += mn + spacing;
      totalPref += pf + spacing;
      totalFlex += fx;
    }
  }
  // The loop adds a gap after every child, one too many: three children of 50 with spacing 10 give
  // 180 - 10 = 170, plus padding.
  if (!alongOther && !kids.empty()) {
    totalMin -= spacing;
    totalPref -= spacing;
  }
  totalPref = std::max(totalMin, totalPref);
  SetTotals(axis, totalMin, totalPref, totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  RectTransform* self = RectTransform::Ensure(Owner());
  float size = RectSize(self, axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float align = AlignmentOnAxis(axis);
  bool alongOther = vertical_ ^ (axis == 1);
  auto kids = rectChildren();
  // Only the placing order turns round; the totals do not depend on it.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  if (alongOther) {
    float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : kids) {
      float mn, pf, fx;
      ChildSizes(child, axis, control, expand, mn, pf, fx);
      // A flexible child may fill the inner size, others stop at their preferred size: with 100
      // inside, minimum 20 and preferred 60, the result is 60, or 100 if flexible.
      float required = std::clamp(inner, mn, fx > 0 ? size : pf);
      float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its own size and is aligned inside the cell it was given.
        float offsetInCell = (required - Get(child->sizeDelta, axis)) * align;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0;
  float surplus = size - total_[axis][1];
  if (surplus > 0) {
    // With nothing flexible, the whole block is aligned in the spare room. StartOffset adds the
    // padding itself, so it is taken off the total here. Otherwise the surplus is split by weight:
    // 90 over weights 1 and 2 adds 30 and 60.
    if (total_[axis][2] == 0) pos = StartOffset(axis, total_[axis][1] - (axis == 0 ? padding.horizontal() : padding.vertical()));
    else flexMultiplier = surplus / total_[axis][2];
  }
  float minMaxLerp = 0;
  // Says how far the children get from minimum to preferred. Totals of 100 and 200 in a size of
  // 150 give 0.5, so a child with 20 and 60 gets 40. Equal totals would divide by zero and leave
  // it at 0.
  if (total_[axis][0] != total_[axis][1])
    minMaxLerp = std::clamp((size - total_[axis][0]) / (total_[axis][1] - total_[axis][0]), 0.0f, 1.0f);
  for (RectTransform* child : kids) {
    float mn, pf, fx;
    ChildSizes(child, axis, control, expand, mn, pf, fx);
    float childSize = mn + (pf - mn) * minMaxLerp + fx * flexMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - Get(child->sizeDelta, axis)) * align;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

// --- GridLayoutGroup ---

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  int n = static_cast<int>(rectChildren().size());
  int minCols = 0, prefCols = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minCols = prefCols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    // The small subtraction keeps rounding noise from adding a column to an exact division. Seven
    // children in 3 rows need 3 columns.
    minCols = prefCols = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else {
    minCols = 1;
    // Prefers a roughly square grid: 10 children ask for 4 columns, while one column is the least.
    prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  // There is one gap fewer than columns: three of 50 with spacing 5 take 55 * 3 - 5 = 160, plus
  // padding.
  auto width = [&](int cols) { return padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x; };
  SetTotals(0, width(minCols), width(prefCols), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren().size());
  int rows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    rows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount)) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
  } else {
    // Uses the width the object really has, so the horizontal pass must have run by now.
    float w = RectTransform::Ensure(Owner())->rect().width;
    // Adding one spacing makes up for the missing last gap: 160 inside gives (160 + 5) / 55 = 3
    // columns. The 0.001 keeps an exact fit from losing one.
    int cols = std::max(1, static_cast<int>(std::floor((w - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    rows = static_cast<int>(std::ceil(n / static_cast<float>(cols)));
  }
  float h = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
  SetTotals(1, h, h, -1);
}

void GridLayoutGroup::SetCells(int axis) {
  auto kids = rectChildren();
  // Sizes are set in the horizontal pass, positions in the vertical one.
  if (axis == 0) {
    for (RectTransform* c : kids) {
      c->anchorMin = c->anchorMax = {0, 1};
      c->sizeDelta = cellSize;
    }
    return;
  }
  Vec2 size = RectTransform::Ensure(Owner())->rect().size();
  int n = static_cast<int>(kids.size());
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    cellsX = static_cast<int>(std::ceil(n / static_cast<float>(cellsY) - 0.001f));
  } else {
    // A step of zero or less cannot be divided by, so the count becomes practically unlimited.
    cellsX = cellSize.x + spacing.x <= 0 ? 1 << 20
             : std::max(1, static_cast<int>(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    cellsY = cellSize.y + spacing.y <= 0 ? 1 << 20
             : std::max(1, static_cast<int>(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
  }
  // One part of the corner value mirrors the columns and the other the rows; 2 gives cornerX 0 and
  // cornerY 1.
  int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int cellsPrimary, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    cellsPrimary = cellsX;
    // Counts only columns in use: two children where five would fit make a block two wide, and
    // that block is what gets aligned.
    actualX = std::clamp(cellsX, 1, std::max(1, n));
    actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(n / static_cast<float>(cellsPrimary))));
  } else {
    cellsPrimary = cellsY;
    actualY = std::clamp(cellsY, 1, std::max(1, n));
    actualX = std::clamp(cellsX, 1, static_cast<int>(std::ceil(n / static_cast<float>(cellsPrimary))));
  }
  Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
  Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    // Filling by rows with 3 per row, child 4 lands in column 1 of row 1, both counted from 0.
    if (startAxis == StartAxis::Horizontal) { px = i % cellsPrimary; py = i / cellsPrimary; }
    else { px = i / cellsPrimary; py = i % cellsPrimary; }
    // Mirrored within the used columns, so in a block of three the first child goes to column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(kids[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::Fit(Axis axis, FitMode mode) {
  // An unconstrained axis is left untouched, so whatever else sizes it keeps control.
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Ensure(Owner());
  float s = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, s);
}

}  // namespace tdw::ui
