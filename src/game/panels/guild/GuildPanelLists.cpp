// The list and row routines every list of the guild window shares.
#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/market/MarketTree.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

// Builds one row under parent, or returns null when the prefab or parent is missing or the build
// fails, so callers must check. A marked row is one DestroyMarkedRows will later remove; an
// unmarked one needs its caller to clear it.
engine::GameObject* GuildPanelUI::MakeRow(const std::optional<util::Json>& prefab, engine::GameObject* parent,
                                          bool marked) {
  if (!prefab || !parent) return nullptr;
  MarketTree::Named named;
  engine::GameObject* row = MarketTree::Build(world(), *prefab, parent, named);
  if (!row) return nullptr;
  row->SetActive(true);
  if (marked) row->AddComponent<GuildListRowMarker>();
  return row;
}

// Finds the object that rows belong under: the scroll view's content if there is one, otherwise
// the list itself. Only a null list gives null.
engine::GameObject* GuildPanelUI::ResolveScrollContent(engine::GameObject* list) {
  if (!list) return nullptr;
  auto* scroll = list->GetComponent<ui::ScrollRect>();
  if (!scroll) return list;
  if (ui::RectTransform* viewport = scroll->viewport.Get()) viewport->Stretch();
  ui::RectTransform* content = scroll->content.Get();
  return content ? content->Owner() : list;
}

void GuildPanelUI::EnsureScrollContentLayout(engine::GameObject* content) {
  if (!content) return;
  if (auto* rt = ui::RectTransform::Of(content)) {
    // Pinned to the parent's top edge across its full width. With the pivot at the top, added rows
    // make the content grow downwards, and a sizeDelta.x of 0 means exactly the parent's width.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta.x = 0;
  }
  auto* layout = content->GetComponent<ui::VerticalLayoutGroup>();
  if (!layout) layout = content->AddComponent<ui::VerticalLayoutGroup>();
  layout->childAlignment = ui::TextAnchor::UpperLeft;
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  // Rows get their width from the layout but keep their own height, so a row without one needs
  // EnsureRowHeight.
  layout->childControlHeight = false;
  layout->childForceExpandHeight = false;
  // Spacing of 2 or more is respected: 0 becomes 4, while 3 stays 3.
  if (layout->spacing < 2) layout->spacing = 4;
  auto* fitter = content->GetComponent<ui::ContentSizeFitter>();
  if (!fitter) fitter = content->AddComponent<ui::ContentSizeFitter>();
  // The content's height follows its rows, which gives the scroll view its range.
  fitter->verticalFit = ui::FitMode::PreferredSize;
  fitter->horizontalFit = ui::FitMode::Unconstrained;
}

// Unlike EnsureScrollContentLayout, this adds only what is missing and leaves an existing layout's
// settings alone. The position is touched only when the layout is first added, so repeated calls
// do not move the content.
void GuildPanelUI::EnsureTopLeftVerticalLayout(engine::GameObject* content, float minimumTopOffset) {
  if (!content) return;
  auto* layout = content->GetComponent<ui::VerticalLayoutGroup>();
  auto* fitter = content->GetComponent<ui::ContentSizeFitter>();
  if (layout && fitter) return;
  if (!layout) {
    if (auto* rt = ui::RectTransform::Of(content)) {
      rt->pivot.y = 1;
      rt->anchorMin.y = 1;
      rt->anchorMax.y = 1;
      // Down is negative here: with a minimum of 40, a position of -10 becomes -40 and -60 stays.
      if (minimumTopOffset > 0 && rt->anchoredPosition.y > -minimumTopOffset) rt->anchoredPosition.y = -minimumTopOffset;
    }
    layout = content->AddComponent<ui::VerticalLayoutGroup>();
    layout->childAlignment = ui::TextAnchor::UpperLeft;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    layout->spacing = 4;
    layout->padding.top = 30;
  }
  if (!fitter) {
    fitter = content->AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::FitMode::PreferredSize;
    fitter->horizontalFit = ui::FitMode::Unconstrained;
  }
}

void GuildPanelUI::DestroyMarkedRows(engine::GameObject* content) {
  if (!content) return;
  std::vector<engine::GameObject*> doomed;
  for (engine::GameObject* c : content->children())
    if (c->GetComponent<GuildListRowMarker>()) doomed.push_back(c);
  // Destroyed in a second pass, because removing children during the first would disturb the list
  // being walked.
  for (engine::GameObject* c : doomed) content->world().DestroyImmediate(c);
}

void GuildPanelUI::EnsureRowHeight(engine::GameObject* row, float height) {
  auto* rt = row ? ui::RectTransform::Of(row) : nullptr;
  if (!rt) return;
  rt->anchorMin.y = 1;
  rt->anchorMax.y = 1;
  rt->pivot.y = 1;
  // With both vertical anchors equal, sizeDelta.y is the height itself. A row that already has a
  // height of at least 1 keeps it.
  if (rt->rect().height < 1) rt->sizeDelta.y = height;
}

void GuildPanelUI::EnsureRowSpacing(engine::GameObject* row, float minimumSpacing) {
  if (!row) return;
  std::vector<ui::HorizontalLayoutGroup*> rows = row->GetComponentsInChildren<ui::HorizontalLayoutGroup>(true);
  // Only the first horizontal group found is widened, and spacing is never reduced.
  if (!rows.empty() && rows.front()->spacing < minimumSpacing) rows.front()->spacing = minimumSpacing;
}

// Places columns from left to right at fixed widths. Columns and widths are paired up to the
// shorter list; heights and gaps may be shorter, and a missing gap counts as 0.
void GuildPanelUI::LayoutRowColumns(engine::GameObject* row, const std::vector<engine::GameObject*>& columns,
                                    const std::vector<float>& widths, const std::vector<float>& heights,
                                    const std::vector<float>& gaps) {
  if (!row || columns.empty() || widths.empty()) return;
  // A row layout places the columns' heights once, then steps aside for the fixed columns.
  if (auto* h = row->GetComponent<ui::HorizontalLayoutGroup>(); h && h->enabled()) {
    if (auto* rt = ui::RectTransform::Of(row)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    // Left enabled, the group would move the columns again at its next layout pass.
    h->SetEnabled(false);
  }
  const auto* rowRect = ui::RectTransform::Of(row);
  const float rowHeight = rowRect ? rowRect->rect().height : 0;
  float x = 0;
  for (size_t i = 0; i < std::min(columns.size(), widths.size()); ++i) {
    const float width = widths[i];
    engine::GameObject* column = columns[i];
    auto* rt = column ? ui::RectTransform::Of(column) : nullptr;
    if (!rt) {
      // A missing column still takes up its width, so the columns after it do not slide left.
      x += width;
      continue;
    }
    {
      column->transform().localScale = {1, 1, 1};
      // With both x anchors and the pivot at 0, anchoredPosition.x is the column's left edge and
      // sizeDelta.x its full width.
      rt->anchorMin.x = 0;
      rt->anchorMax.x = 0;
      rt->pivot.x = 0;
      float height = i < heights.size() && heights[i] > 0 ? heights[i] : rt->rect().height;
      // Without a given height the column keeps its own; one under 1 takes the row's height, or 30
      // when the row has none to offer.
      if (!(i < heights.size() && heights[i] > 0) && height < 1) height = rowHeight > 1 ? rowHeight : 30;
      // sizeDelta counts only what exceeds the anchor span: anchors 0 and 1 in a row 40 high need
      // -10 for a height of 30, while equal anchors need 30.
      rt->sizeDelta = {width, height - (rt->anchorMax.y - rt->anchorMin.y) * (rowRect ? rowRect->rect().height : 0)};
      rt->anchoredPosition.x = x;
      if (auto* t = column->GetComponent<ui::Text>()) {
        t->alignment = ui::TextAnchor::MiddleLeft;
        t->overflow = ui::TextOverflow::Truncate;
        t->enableWordWrapping = false;
      }
    }
    // Widths 100 and 50 with a first gap of 10 put the columns at 0 and 110.
    x += width + (i < gaps.size() ? gaps[i] : 0);
  }
}

}  // namespace tdw
