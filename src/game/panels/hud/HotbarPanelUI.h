#pragma once
// The hotbar: a row of action slots under the sea view. A slot uses an item, selects an
// ammunition or a harpoon, or switches a toggle buff; it fires on a click or on its key and
// shows the held amount and, for items, the cooldown. Slots are filled by dragging bag rows
// onto them (HotbarDragSource) and emptied by dragging them off the bar. Assignments and the
// bar's lock live in the client's preferences under the bar's prefix; the bar only sends
// requests, the server decides stock, cooldown and ownership.
//
// Other code drives slots by index through `slots` (the touch layer swaps its entries for
// round slots and back), so the bar never keeps slots anywhere else.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"
#include "render/Input.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class HotbarPanelUI;
class PlayerItemInventoryOnline;
class PlayerAmmoInventoryOnline;
class PlayerHarpoonOnline;
class PlayerTargeting;

class HotbarSlot : public engine::Component,
                   public ui::IPointerClickHandler,
                   public ui::IBeginDragHandler,
                   public ui::IDragHandler,
                   public ui::IEndDragHandler,
                   public ui::IDropHandler {
 public:
  // Stored in the preferences as this integer.
  enum class ActionType : int32_t { None = 0, Item = 1, Ammo = 2, Harpoon = 3, BuffItem = 4 };

  static constexpr const char* KeyBadgeName = "KeyBadge";
  static constexpr const char* KeyBadgePicture = "Hotbar/hotbar_key_badge";
  static constexpr float KeyBadgeSize = 12;
  static constexpr float KeyBadgeCellTopOffset = 3.25f;
  static constexpr int32_t NothingShown = INT32_MIN;

  // --- scene data (all optional) ---
  engine::Handle<ui::Image> icon, background, cooldownImage;
  engine::Handle<ui::Text> countText, keyLabelText;
  engine::Handle<ui::Text> cooldownText;  // made on the first cooldown
  render::Color emptyColor{0.15f, 0.1f, 0.1f, 0.5f};
  render::Color filledColor{0.2f, 0.15f, 0.1f, 0.9f};

  // --- state ---
  ActionType assignedType = ActionType::None;
  std::string assignedId;
  int32_t lastShownAmount = NothingShown;
  bool draggingOut = false;

  // Binds the slot to the bar and index, writes index + 1 into the key label, puts the
  // label into its badge and shows the slot empty. No preference is touched.
  void InitSlot(HotbarPanelUI* owner, int index);
  // Keeps an assignment (nothing for an empty id) and shows it; the owner saves it. Neither
  // the lock, nor the type, nor the stock is checked.
  void AssignFromDrag(ActionType type, const std::string& id, std::shared_ptr<render::Sprite> sprite);
  void Activate();
  // Shows an assigned slot empty and drops the saved assignment of its index.
  void ClearSlot();
  void SetEmpty();
  void RefreshCount();
  void SetCooldown(float fraction, float remainingSeconds);
  void PlaceKeyBadge(bool vertical);

  ActionType AssignedType() const { return assignedType; }
  const std::string& AssignedId() const { return assignedId; }
  bool HasAssignment() const { return assignedType != ActionType::None && !assignedId.empty(); }
  int index() const { return index_; }
  HotbarPanelUI* owner() const { return owner_.Get(); }

  // The count text: dots between groups of three digits, "∞" from 1000000 up.
  static std::string FormatAmount(int32_t amount);

  void OnPointerClick(ui::PointerEventData& e) override;
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;
  void OnDrop(ui::PointerEventData&) override {}

 private:
  void EnsureKeyBadge();
  engine::Handle<HotbarPanelUI> owner_;
  int index_ = -1;
};

// The drag handle on a bag row: a row dropped on a slot assigns the slot.
class HotbarDragSource : public engine::Component,
                         public ui::IBeginDragHandler,
                         public ui::IDragHandler,
                         public ui::IEndDragHandler {
 public:
  static constexpr const char* GhostName = "HotbarDragGhost";
  static constexpr float GhostSize = 64;
  static constexpr float GhostAlpha = 0.85f;

  HotbarSlot::ActionType actionType = HotbarSlot::ActionType::None;
  std::string actionId;
  std::shared_ptr<render::Sprite> iconSprite;
  bool configured = false;

  // Every bag row calls it when it is filled; configured exactly for a non-empty id.
  void Configure(HotbarSlot::ActionType type, const std::string& id, std::shared_ptr<render::Sprite> sprite);

  // True from the start of a drag of a configured source until it ends (per client world).
  static bool IsDragging(engine::World& world);
  // The one ghost of the world, shared by rows and slots; the element only finds the canvas.
  static void ShowGhost(engine::GameObject* reference, std::shared_ptr<render::Sprite> picture, engine::Vec2 screenPos);
  static void MoveGhost(engine::World& world, engine::Vec2 screenPos);
  static void HideGhost(engine::World& world);
  // The slot under a screen point (the element hit or one of its ancestors), topmost first.
  static HotbarSlot* SlotUnder(engine::World& world, engine::Vec2 screenPos);

  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;

 private:
  engine::Handle<engine::Component> button_;
  bool wasInteractable_ = false;
  bool dragging_ = false;
};

class HotbarPanelUI : public engine::Component {
 public:
  static constexpr const char* PrefPrefix = "HotbarSlot_";
  static constexpr int SlotCount = 9;
  static constexpr const char* NineBgPath = "Hotbar/hotbar9_bg";
  static constexpr float NineBgPixels = 1962;
  static constexpr float NineBgHeightPx = 239;
  static constexpr float FirstCellCenterPx = 124.5f;
  static constexpr float CellPitchPx = 213.9f;
  static constexpr const char* ToggleSpritePath = "Hotbar/hotbar_toggle";
  static constexpr const char* SliderName = "HotbarPanelSlider";
  static constexpr const char* TargetFirstKey = "ITEM_SELECT_TARGET_FIRST";
  static constexpr const char* TargetFirstFallback = "Önce bir hedef seçin!";

  // The key-binding ids of the slots, their default keys (the keypad digits) and the fixed
  // digit keys of the main keyboard, which fire slot i whatever its binding.
  static constexpr std::array<const char*, 9> ActionIds{"Hotbar1", "Hotbar2", "Hotbar3", "Hotbar4", "Hotbar5",
                                                        "Hotbar6", "Hotbar7", "Hotbar8", "Hotbar9"};
  static constexpr std::array<render::Key, 9> DefaultKeys{
      render::Key::Keypad1, render::Key::Keypad2, render::Key::Keypad3, render::Key::Keypad4, render::Key::Keypad5,
      render::Key::Keypad6, render::Key::Keypad7, render::Key::Keypad8, render::Key::Keypad9};
  static constexpr std::array<render::Key, 9> AlphaKeys{
      render::Key::Alpha1, render::Key::Alpha2, render::Key::Alpha3, render::Key::Alpha4, render::Key::Alpha5,
      render::Key::Alpha6, render::Key::Alpha7, render::Key::Alpha8, render::Key::Alpha9};

  // Indexed from 0; whatever slot stands at an index is the one the bar drives.
  std::vector<engine::Handle<HotbarSlot>> slots;

  // The local player's stores, found lazily.
  engine::Handle<PlayerItemInventoryOnline> itemInventory;
  engine::Handle<PlayerAmmoInventoryOnline> ammoInventory;
  engine::Handle<PlayerHarpoonOnline> harpoonInventory;
  engine::Handle<PlayerTargeting> targeting;

  std::string slotPrefPrefix = PrefPrefix;
  bool listenToHotkeys = true;
  bool isExtraPanel = false;
  std::string panelId = "hotbar";
  bool IsLocked = false;

  void ActivateSlot(HotbarSlot::ActionType type, const std::string& id);
  void ActivateUsableItem(const std::string& itemId);
  static std::shared_ptr<render::Sprite> GetIconFor(HotbarSlot::ActionType type, std::string_view id);
  int32_t GetAmountFor(HotbarSlot::ActionType type, std::string_view id) const;
  // (fill 0..1, seconds left); only items cool down here.
  std::pair<float, float> GetCooldownFor(HotbarSlot::ActionType type, std::string_view id) const;

  void SaveSlotAssignment(int index, HotbarSlot::ActionType type, const std::string& id);
  void ClearSlotAssignment(int index);
  // The keys of every slot index and the lock key.
  void DeleteAllSavedData();
  void SetLocked(bool locked);
  std::string LockPrefKey() const { return "HotbarLock_" + panelId; }
  std::string SlotKey(int index, std::string_view suffix) const;

  // The x centre of cell i of the nine-cell bar picture, from the picture's centre, in units
  // of `unitsPerPx` per picture pixel. The bottom action bar lines its buttons up with it.
  static float NineCellX(int i, float unitsPerPx) {
    return (static_cast<float>(i) * CellPitchPx + FirstCellCenterPx - NineBgPixels * 0.5f) * unitsPerPx;
  }
  // Grows a bar of 1 to 8 slots to nine cells of the nine-cell picture.
  void EnsureNineSlots();
  void ApplyToggleSprite();
  void LoadSavedAssignments();

  // The bar's creation once its slots are in place (the scene builder calls it; otherwise
  // the bar's start does): a main bar grows to nine cells and takes the tab picture, then
  // every slot is bound to its index. Later calls do nothing.
  void Create();

  // The key bound to an action: the one place where the bar asks the key bindings.
  static render::Key BoundKey(std::string_view actionId, render::Key defaultKey);

 protected:
  void Start() override;
  void Update() override;

 private:
  void FindLocalPlayerParts();
  bool created_ = false;
};

}  // namespace tdw
