#pragma once
// The buff bag: the toggle supplies and the items flagged for the buff bag that the ship
// holds. A toggle that is on is highlighted; a click switches a toggle or uses the item, and
// an item on cooldown counts down. The item inventory refreshes it while it is open.
#include <memory>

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

struct UsableItemDefinition;
class PlayerItemInventoryOnline;

class BuffPanelRow : public BagRow {
 public:
  const UsableItemDefinition* item = nullptr;
  engine::Handle<PlayerItemInventoryOnline> inventory;
  int32_t currentAmount = 0;
  bool wasCoolingDown = false;

  // Minutes and seconds, rounded up, at least two digits each: 75 s gives "01:15".
  static std::string FormatTimer(double seconds);
  void Setup(const UsableItemDefinition* def, int32_t amount, bool active, PlayerItemInventoryOnline* inv);
  void WriteTexts() override;
  void OnClick();

 protected:
  void Update() override;
};

class BuffPanelUI : public engine::Component {
 public:
  static constexpr float GridTopInset = 21;
  static constexpr float GridBottomInset = 8;

  // Without a root of its own, the bag's object is the window.
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::RectTransform> content;
  engine::Handle<BuffPanelRow> rowPrefab;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::RectTransform> backgroundRect;
  float rowHeight = 0, rowSpacing = 4, topPadding = 12, bottomPadding = 12, minHeight = 0;
  engine::Handle<PlayerItemInventoryOnline> inventory;
  std::unique_ptr<InventoryGridLayout> grid;
  int refreshCount = 0;  // refreshes asked for while open (for the logbook and tests)

  bool IsOpen() const;
  void Show();
  void Hide();
  void Toggle();
  void Refresh();
  // Whether the row of this item shows its toggle on.
  static bool IsActive(const UsableItemDefinition& def, const PlayerItemInventoryOnline& inv);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override { refresh_.Reset(); }

 private:
  PlayerItemInventoryOnline* FindInventory();
  bool started_ = false;
  ViewSubscription refresh_;
};

}  // namespace tdw
