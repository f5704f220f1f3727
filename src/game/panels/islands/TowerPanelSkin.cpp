#include "game/panels/islands/TowerPanelSkin.h"

#include "engine/GameObject.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"

namespace tdw {

TowerPanelSkin* TowerPanelSkin::Apply(GuildTowerManagePanelUI* panel) {
  if (!panel) return nullptr;
  engine::GameObject* window = panel->panelRoot.Get() ? panel->panelRoot.Get() : panel->Owner();
  if (auto* existing = window->GetComponent<TowerPanelSkin>()) return existing;
  return window->AddComponent<TowerPanelSkin>();
}

void TowerPanelSkin::Refresh(GuildTowerSlotSnapshot snapshot, int32_t selectedTier,
                             const std::vector<IslandTowerDefinition>& defs, const TierLookup&) {
  shownSnapshot = std::move(snapshot);
  shownTier = selectedTier;
  shownTierCount = defs.size();
  ++redraws;
}

}  // namespace tdw
