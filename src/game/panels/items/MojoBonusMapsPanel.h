#pragma once
// The bonus-map section of the mojo cauldron window; its rows, legend and refresh come with the
// bonus maps. So far it lays out one reward tile of the window: the icon on top, the count
// under it.
#include "engine/Component.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class MojoPanelUI;

class MojoBonusMapsPanel : public engine::Component {
 public:
  static constexpr float IconSize = 46;
  static constexpr float CountWidth = 56, CountHeight = 16, CountFontSize = 13;

  // Builds the bonus-map rows into the window once; there are none to build yet.
  void Build(MojoPanelUI& panel) {
    (void)panel;
    built = true;
  }
  // "ItemIcon" 46 x 46 at the top centre, "ItemCount" 56 x 16 at the bottom centre, size 13,
  // centred, on one line.
  static void FitRewardRow(engine::GameObject* tile);
  // Updates the bonus-map rows from the local player; nothing to update yet.
  void Refresh() { ++refreshCount; }

  bool built = false;
  int refreshCount = 0;
};

}  // namespace tdw
