#pragma once
// The skill tree panel. Only the crystal read-out the wallet drives exists so far.
#include <algorithm>
#include <cstdint>

#include "engine/Component.h"

namespace tdw {

class SkillTreePanelUI : public engine::Component {
 public:
  void SetCrystals(int64_t value) { shownCrystals = std::max<int64_t>(0, value); }
  // The open button belongs to the skill tree's own panels; nothing to create before they exist.
  static void EnsureOpenButton() {}
  int64_t shownCrystals = 0;
};

}  // namespace tdw
