#pragma once
// The ammunition bag: the ammunition the ship holds, the selected one highlighted; a click
// selects the one it fires and closes the bag. Opened from the action bar and by the
// ammunition key; while open, the ammunition inventory refreshes it, and a refresh that finds
// stacks, selection and language unchanged leaves the rows alone.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/panels/items/BagRow.h"
#include "game/panels/items/InventoryGridLayout.h"

namespace tdw::ui {
class Button;
class RectTransform;
}  // namespace tdw::ui

namespace tdw {

struct AmmoDefinition;
class AmmoPanelUI;
class PlayerAmmoInventoryOnline;

class AmmoPanelRow : public BagRow {
 public:
  const AmmoDefinition* ammo = nullptr;
  engine::Handle<PlayerAmmoInventoryOnline> inventory;
  engine::Handle<AmmoPanelUI> panel;
  int32_t currentAmount = 0;

  static std::string GetLocalizedName(const AmmoDefinition* def);
  void Setup(const AmmoDefinition* def, int32_t amount, bool selected, PlayerAmmoInventoryOnline* inv,
             AmmoPanelUI* bag);
  void WriteTexts() override;
};

class AmmoPanelUI : public engine::Component {
 public:
  static constexpr float GridTopInset = 21;
  static constexpr float GridBottomInset = 8;

  engine::Handle<engine::GameObject> root;
  engine::Handle<AmmoPanelRow> rowPrefab;
  engine::Handle<ui::RectTransform> content;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::RectTransform> backgroundRect;
  float rowHeight = 0, rowSpacing = 4, topPadding = 12, bottomPadding = 12, minHeight = 0;
  std::unique_ptr<InventoryGridLayout> grid;
  std::string lastSignature;
  int rebuilds = 0;  // how many refreshes made rows (for the logbook and tests)

  void Show(PlayerAmmoInventoryOnline* inventory);
  void Hide();
  void Toggle(PlayerAmmoInventoryOnline* inventory);
  void Refresh(PlayerAmmoInventoryOnline* inventory);
  void SelectAmmoAndClose(const AmmoDefinition* def, PlayerAmmoInventoryOnline* inventory);
  bool IsOpen() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override { lastSignature.clear(); }
  void OnDestroy() override { refresh_.Reset(); }

 private:
  bool started_ = false;
  ViewSubscription refresh_;
};

}  // namespace tdw
