#pragma once
// The depot page of the ship window: the cannons, sails or pirates (one category at a time,
// chosen in its dropdown) the own ship keeps in its depot and carries. A click on a stack
// moves one to the other side, a ctrl-right-click or a drag opens the amount popup, and the
// two bulk buttons equip the strongest or send everything to the depot. Every move is a
// server command of the local ship's inventories; the page redraws when those inventories
// tell it (CannonDepotChanged, SailDepotChanged, PirateDepotChanged), also while hidden.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"
#include "ui/EventSystem.h"

namespace tdw {

namespace ui {
class Button;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace ui

class PlayerCannonInventoryOnline;
class PlayerShipInventoryOnline;
class PlayerPirateInventoryOnline;
class ItemTooltipTrigger;
class ShipDepotUI;

enum class DepotCategory : int32_t { Cannons = 0, Sails = 1, Pirates = 2 };
enum class DepotSide : int32_t { Depot = 0, Equipped = 1 };

// One stack of a list.
class ShipDepotSlotUI : public engine::Component,
                        public ui::IPointerClickHandler,
                        public ui::IBeginDragHandler,
                        public ui::IDragHandler,
                        public ui::IEndDragHandler {
 public:
  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> amountText;
  engine::Handle<ItemTooltipTrigger> tooltipTrigger;
  std::string itemId;
  int32_t amount = 0;
  DepotSide side = DepotSide::Depot;
  DepotCategory category = DepotCategory::Cannons;
  engine::Handle<ShipDepotUI> owner;

  void Setup(ShipDepotUI* page, std::string_view id, int32_t count, DepotSide from, DepotCategory kind);

  void OnPointerClick(ui::PointerEventData& e) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;
};

class ShipDepotUI : public engine::Component {
 public:
  static constexpr render::Color DropZoneIdle{1, 0.82f, 0.45f, 0.06f};
  static constexpr render::Color DropZoneHover{1, 0.82f, 0.45f, 0.2f};

  // --- scene references ---
  engine::Handle<ui::Dropdown> categoryDropdown;
  engine::Handle<ui::RectTransform> depotContent, equippedContent;
  engine::Handle<engine::GameObject> slotTemplate;
  engine::Handle<ui::Button> autoEquipStrongestButton, unequipAllButton;
  engine::Handle<ui::Text> autoEquipStrongestButtonLabel, unequipAllButtonLabel;
  engine::Handle<ui::Text> depotTitleText, equippedTitleText;
  engine::Handle<engine::GameObject> amountPopup;
  engine::Handle<ui::Text> amountPopupTitleText, amountPopupInfoText;
  engine::Handle<ui::InputField> amountInput;
  engine::Handle<ui::Button> minusButton, plusButton, moveButton, cancelButton;

  // --- found on the local ship, or handed in ---
  engine::Handle<PlayerCannonInventoryOnline> cannonInventory;
  engine::Handle<PlayerShipInventoryOnline> shipInventory;
  engine::Handle<PlayerPirateInventoryOnline> pirateInventory;

  DepotCategory currentCategory = DepotCategory::Cannons;
  std::string pendingId;
  DepotSide pendingSide = DepotSide::Depot;
  int32_t pendingMaxAmount = 1;
  bool dragging = false;
  DepotSide dragFromSide = DepotSide::Depot;
  engine::Handle<ui::Image> dragGhost, depotHighlight, equippedHighlight;

  // --- entry points ---
  void Refresh(const PlayerCannonInventoryOnline& inventory);
  void RefreshShipInventory(const PlayerShipInventoryOnline& inventory);
  void RefreshPirateInventory(const PlayerPirateInventoryOnline& inventory);
  void RefreshAll();
  int redraws = 0;

  // --- controls ---
  void OnCategoryChanged(int index);
  static DepotCategory IndexToCategory(int index);
  void PopulateCategoryDropdown();
  void MoveOne(std::string_view id, DepotSide side, DepotCategory category);
  void OpenAmountPopup(std::string_view id, int32_t maxAmount, DepotSide side, DepotCategory category);
  bool PopupOpen() const;
  int32_t GetPopupAmount() const;
  void DecreaseAmount();
  void IncreaseAmount();
  void ConfirmAmountMove();
  void CloseAmountPopup();
  void AutoEquipStrongest();
  void UnequipAll();
  int32_t FreeEquipSlots(DepotCategory category) const;
  // What a drop from the depot moves: the stack, at most the free places; 0 with none free.
  static int32_t DropAmount(int32_t stack, int32_t free) { return free < 1 ? 0 : (stack < free ? stack : free); }

  // --- drag and drop (screen points as the event system gives them) ---
  void BeginSlotDrag(const ShipDepotSlotUI& slot, engine::Vec2 screenPoint);
  void UpdateSlotDrag(engine::Vec2 screenPoint);
  void EndSlotDrag(std::string_view id, int32_t amount, DepotSide side, DepotCategory category, engine::Vec2 screenPoint);
  void StopDrag();

  // --- what the lists show: (id, amount) per slot in list order ---
  using Rows = std::vector<std::pair<std::string, int>>;
  Rows Shown(DepotSide side) const;
  ShipDepotSlotUI* SlotOf(std::string_view id, DepotSide side) const;

  // --- texts ---
  static std::string FormatAmount(int64_t value);
  static std::string TooltipTitle(DepotCategory category, std::string_view id);
  static std::string TooltipBody(DepotCategory category, std::string_view id);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindInventories();
  void Send(DepotCategory category, bool toShip, const std::string& id, int32_t amount);
  void RefreshPopupCounter();
  void SetTitles();
  void Fill(ui::RectTransform* content, const Rows& rows, DepotSide side, DepotCategory category);
  ui::RectTransform* DropZone(DepotSide side) const;
  void EnsureDragParts();
  ViewSubscription cannons_, sails_, pirates_;
  uint64_t languageSub_ = 0;
};

}  // namespace tdw
