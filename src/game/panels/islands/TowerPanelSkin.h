#pragma once
// The tower panel's run-time look. For now it keeps the panel's own layout and its tier
// dropdown, and holds what the panel gave it at its last redraw (the slot's record, the chosen
// tier and the tier table), so that the look drawn over the panel reads the same data.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "game/common/GameMessages.h"
#include "game/guild/IslandManager.h"

namespace tdw {

class GuildTowerManagePanelUI;

class TowerPanelSkin : public engine::Component {
 public:
  using TierLookup = std::function<const IslandTowerDefinition*(int32_t)>;

  // The panel's skin, added to its window once; null without a panel.
  static TowerPanelSkin* Apply(GuildTowerManagePanelUI* panel);
  // Redraws from the panel's state.
  void Refresh(GuildTowerSlotSnapshot snapshot, int32_t selectedTier, const std::vector<IslandTowerDefinition>& defs,
               const TierLookup& lookup);

  GuildTowerSlotSnapshot shownSnapshot;
  int32_t shownTier = -1;
  size_t shownTierCount = 0;
  int redraws = 0;
};

}  // namespace tdw
