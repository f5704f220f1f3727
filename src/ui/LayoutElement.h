#pragma once
// Overrides the sizes an element reports to layout groups (values below 0 are unset), or
// takes it out of its group's layout altogether.
#include "engine/Component.h"
#include "ui/LayoutRebuilder.h"

namespace tdw::ui {

class LayoutElement : public engine::Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignore = false;
  float minWidthValue = -1, minHeightValue = -1;
  float preferredWidthValue = -1, preferredHeightValue = -1;
  float flexibleWidthValue = -1, flexibleHeightValue = -1;
  int priority = 1;

  bool ignoreLayout() const override { return ignore; }
  float minWidth() override { return minWidthValue; }
  float minHeight() override { return minHeightValue; }
  float preferredWidth() override { return preferredWidthValue; }
  float preferredHeight() override { return preferredHeightValue; }
  float flexibleWidth() override { return flexibleWidthValue; }
  float flexibleHeight() override { return flexibleHeightValue; }
  int layoutPriority() override { return priority; }
};

}  // namespace tdw::ui
