#pragma once
// The grid of every bag window: cells of 280 x 60 filled column by column, at most eight rows,
// scrolling sideways inside a masked viewport; the window widens with the number of columns
// (at most six) and keeps its pivot side in place.
#include "engine/Handle.h"
#include "ui/RectTransform.h"

namespace tdw::ui {
class GridLayoutGroup;
class ScrollRect;
}  // namespace tdw::ui

namespace tdw {

class InventoryGridLayout {
 public:
  static constexpr int MaxRows = 8;
  static constexpr int MaxColumns = 6;
  static constexpr engine::Vec2 CellSize{280, 60};
  static constexpr float Spacing = 4;
  static constexpr float SidePadding = 10;

  engine::Handle<ui::RectTransform> panel;
  engine::Handle<ui::GridLayoutGroup> grid;
  engine::Handle<ui::ScrollRect> scroll;
  float minPanelWidth = 0;
  int lastColumns = -1;

  InventoryGridLayout(ui::RectTransform* window, ui::RectTransform* content, float topInset, float bottomInset,
                      float minWidth);
  // The rows shown follow the visible count (1 to 8); the columns, and with them the
  // window's width, follow the total count.
  void Apply(int visibleCount, int totalCount);
  static int ColumnsFor(int totalCount);
  static float WidthFor(int columns, float minWidth);
};

}  // namespace tdw
