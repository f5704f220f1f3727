#pragma once
// Layout groups place their active children (those not ignoring layout): in a row, in a
// column, or in a grid of fixed cells. A group reports the space its children need, so
// groups nest and content-size fitters can size to them. Children are placed from the
// top-left corner of the padded area; childAlignment moves them within spare room.
#include <vector>

#include "engine/Component.h"
#include "ui/LayoutRebuilder.h"
#include "ui/Text.h"

namespace tdw::ui {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

class LayoutGroup : public engine::Component, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() override { return total_[0][0]; }
  float preferredWidth() override { return total_[0][1]; }
  float flexibleWidth() override { return total_[0][2]; }
  float minHeight() override { return total_[1][0]; }
  float preferredHeight() override { return total_[1][1]; }
  float flexibleHeight() override { return total_[1][2]; }

  // The children this group places, in order.
  std::vector<RectTransform*> rectChildren();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  float AlignmentOnAxis(int axis) const;
  float StartOffset(int axis, float requiredWithoutPadding);
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  void SetChildAlongAxis(RectTransform* child, int axis, float pos);
  void SetTotals(int axis, float min, float pref, float flex) { total_[axis][0] = min; total_[axis][1] = pref; total_[axis][2] = flex; }
  float total_[2][3] = {{0, 0, 0}, {0, 0, 0}};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;

  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  void ChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref, float& flex);
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCells(0); }
  void SetLayoutVertical() override { SetCells(1); }

 private:
  void SetCells(int axis);
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to what its content reports (a group's or a text's size).
class ContentSizeFitter : public engine::Component, public ILayoutSelfController {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutHorizontal() override { Fit(Axis::Horizontal, horizontalFit); }
  void SetLayoutVertical() override { Fit(Axis::Vertical, verticalFit); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(Axis axis, FitMode mode);
};

}  // namespace tdw::ui
