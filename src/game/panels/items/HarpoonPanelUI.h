#pragma once
// The harpoon bag: every harpoon of the harpoon table with the player's count, owned ones
// clickable; a click selects the harpoon the ship fires at sea monsters and closes the bag.
// Opened by its button on the action bar and by the harpoon key.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/panels/items/BagRow.h"
#include "game/panels/items/InventoryGridLayout.h"

namespace tdw::ui {
class Button;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

struct HarpoonDefinition;
class PlayerHarpoonOnline;

class HarpoonRowUI : public BagRow {
 public:
  const HarpoonDefinition* currentDef = nullptr;
  int32_t currentCount = 0;

  static std::string GetLocalizedName(const HarpoonDefinition* def);
  void Set(const HarpoonDefinition* def, int32_t count, bool selected, std::function<void(const HarpoonDefinition*)> onClick);
  void WriteTexts() override;
};

class HarpoonPanelUI : public engine::Component {
 public:
  static constexpr float GridTopInset = 21;
  static constexpr float GridBottomInset = 8;

  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<HarpoonRowUI> rowPrefab;
  engine::Handle<ui::RectTransform> rowContent;
  engine::Handle<ui::Button> openButton, closeButton;
  engine::Handle<PlayerHarpoonOnline> harpoon;
  std::vector<engine::Handle<HarpoonRowUI>> rows;
  std::unique_ptr<InventoryGridLayout> grid;

  void TogglePanel();
  void ClosePanel();
  void Refresh();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  PlayerHarpoonOnline* LocalHarpoon();
  void OnRowClicked(const HarpoonDefinition* def);
};

}  // namespace tdw
